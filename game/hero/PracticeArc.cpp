#include "game/hero/PracticeArc.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/Preferences.h"
#include "game/common/RunLog.h"
#include "game/hero/PlayerController.h"

namespace brisvane {
namespace {

bool gPractice = false;
constexpr float kDotSize = 0.12f;

}  // namespace

bool PracticeArc::Enabled() {
    return engine::Preferences::Shared().GetInt(kPreferenceKey, 0) != 0;
}

void PracticeArc::SetEnabled(bool on) {
    engine::Preferences& prefs = engine::Preferences::Shared();
    prefs.SetInt(kPreferenceKey, on ? 1 : 0);
    prefs.Save();
}

bool PracticeArc::RunIsPractice() {
    return gPractice;
}

void PracticeArc::ClearPracticeMark() {
    gPractice = false;
}

void PracticeArc::Start() {
    auto* hero = Owner()->GetComponent<PlayerController>();
    if (!hero) {
        engine::Log::Error("PracticeArc needs the hero on its object; it stays off");
        return;
    }
    _hero = hero;
    // One white material for every dot; the dots sit in the scene root so the hero's turns leave them be.
    std::shared_ptr<engine::Material> white =
        engine::Material::Create("Standard", engine::Vec4(1, 1, 1, 0.9f));
    for (int i = 0; i < kDots; ++i) {
        engine::SceneObject* dot = Owner()->GetScene()->CreateObject("PracticeArcDot");
        dot->GetTransform().SetLocalScale(engine::Vec3(kDotSize));
        dot->AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, white);
        dot->SetActive(false);
        _dots[static_cast<size_t>(i)] = dot;
    }
}

void PracticeArc::Show(bool on) {
    if (on == _showing) return;
    _showing = on;
    for (auto& dot : _dots)
        if (engine::SceneObject* d = dot.Get()) d->SetActive(on);
}

void PracticeArc::LateUpdate() {
    auto* hero = static_cast<PlayerController*>(_hero.Get());
    if (!hero) return;
    const bool enabled = Enabled();
    const bool charging = hero->IsPressed() && !hero->IsJumping();
    // A new run played without the arc is a normal run again; the mark lasts the whole run otherwise.
    if (gPractice && !enabled && !charging && hero->GetLandingCount() == 0 && !hero->IsJumping())
        gPractice = false;
    const bool show = enabled && charging;
    if (show && !gPractice) {
        gPractice = true;
        if (RunLog::Active()) RunLog::Record({{"type", "practice"}});
    }
    Show(show);
    if (!show) return;
    // Sampled here rather than through the hero's own debug flag, which stays the developer's.
    hero->DrawPath();
    const auto& path = hero->DrawnPath();
    for (size_t i = 0; i < _dots.size(); ++i)
        if (engine::SceneObject* d = _dots[i].Get()) d->GetTransform().SetPosition(path[i]);
}

void PracticeArc::OnDestroy() {
    for (auto& dot : _dots)
        if (engine::SceneObject* d = dot.Get()) engine::Destroy(d);
}

}  // namespace brisvane
