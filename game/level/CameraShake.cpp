/*
 * Runs two hit effects in real time: an offset on the main camera and a tint over the screen. A
 * static call finds or creates the component and loads its strength and time, then LateUpdate
 * counts that time down. Each component holds one effect, so a new request either replaces the one
 * under way or is dropped.
 */
#include "game/level/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"

namespace brisvane {

void CameraShake::Shake(float strength, float seconds) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera || strength <= 0 || seconds <= 0) return;
    engine::SceneObject* o = camera->Owner();
    auto* shake = o->GetComponent<CameraShake>();
    if (!shake) shake = o->AddComponent<CameraShake>();
    // The strength left now, falling linearly. A shake of 0.4 for 0.5 s is down to 0.2 after 0.25
    // s, so a new one of 0.15 is dropped and one of 0.3 takes over with its own full time.
    const float now = shake->_duration > 0 ? shake->_strength * shake->_remaining / shake->_duration : 0;
    if (strength < now) return;
    shake->_strength = strength;
    shake->_duration = seconds;
    shake->_remaining = seconds;
}

void CameraShake::LateUpdate() {
    engine::Transform& t = GetTransform();
    // The old offset comes off before the early return below, otherwise offsets would add up and
    // the camera would drift from its path.
    if (_offset != engine::Vec3(0)) t.SetPosition(t.Position() - _offset);
    _offset = engine::Vec3(0);
    if (_remaining <= 0) return;
    const float dt = engine::Time::UnscaledDeltaTime();
    _remaining = std::max(0.0f, _remaining - dt);
    _phase += dt;
    // Fixed incommensurate waves rather than random draws: the game's own draws stay untouched.
    const float fade = _strength * _remaining / _duration;
    // Once the remaining time reaches 0 the fade is 0 too, so the last step adds nothing and the
    // camera rests where it belongs.
    _offset = engine::Vec3(std::sin(_phase * 71.0f), std::sin(_phase * 53.0f + 1.3f) * 0.6f,
                           std::sin(_phase * 61.0f + 2.1f)) *
              fade;
    t.SetPosition(t.Position() + _offset);
}

void CameraShake::OnDisable() {
    // LateUpdate can't take the offset back while the component is disabled, so it is removed
    // here; zeroing the time keeps the shake from resuming later.
    if (_offset != engine::Vec3(0)) GetTransform().SetPosition(GetTransform().Position() - _offset);
    _offset = engine::Vec3(0);
    _remaining = 0;
}

// ---- Screen flash ----

namespace {
// Above the game's display and its screens, so that the tint covers all of the picture.
constexpr int kFlashSortOrder = 900;
}  // namespace

void ScreenFlash::Flash(const engine::Vec4& colour, float seconds) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene || seconds <= 0 || colour.a <= 0) return;
    // Looked up by name: hits are few, and the flash goes with its scene.
    engine::SceneObject* root = scene->Find("HitFlash");
    ScreenFlash* flash = root ? root->GetComponent<ScreenFlash>() : nullptr;
    if (!flash) {
        engine::Canvas* canvas = engine::UiBuilder::CreateCanvas(*scene, "HitFlash", kFlashSortOrder);
        engine::Image* image = engine::UiBuilder::CreateImage(canvas->Owner(), "Tint", engine::Vec4(0),
                                                              engine::Vec2(0), engine::Vec2(0));
        image->GetComponent<engine::UiRect>()->StretchToParent();
        image->SetRaycastTarget(false);
        flash = canvas->Owner()->AddComponent<ScreenFlash>();
        flash->_image = image;
    }
    const float now = flash->_duration > 0 ? flash->_colour.a * flash->_remaining / flash->_duration : 0;
    if (colour.a < now) return;
    flash->_colour = colour;
    flash->_duration = seconds;
    flash->_remaining = seconds;
    if (engine::Image* image = flash->_image.Get()) {
        image->SetColor(colour);
        image->Owner()->SetActive(true);
    }
}

engine::Vec4 ScreenFlash::Colour() const {
    if (_remaining <= 0 || _duration <= 0) return engine::Vec4(_colour.r, _colour.g, _colour.b, 0);
    // Eases out: bright at once, then fading quickly at first and gently at the end.
    const float k = _remaining / _duration;
    // With alpha 0.6 and half the time left, k is 0.5 and the tint shows 0.6 x 0.25 = 0.15.
    return engine::Vec4(_colour.r, _colour.g, _colour.b, _colour.a * k * k);
}

void ScreenFlash::LateUpdate() {
    engine::Image* image = _image.Get();
    if (_remaining <= 0 || !image) return;
    _remaining = std::max(0.0f, _remaining - engine::Time::UnscaledDeltaTime());
    image->SetColor(Colour());
    // Only the image's object is hidden; Flash finds the canvas by name again and reactivates the
    // image.
    if (_remaining <= 0) image->Owner()->SetActive(false);
}

}  // namespace brisvane
