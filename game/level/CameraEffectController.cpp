/*
 * Switches blur and colour grading on the main camera by counting requests. An On call raises its
 * effect's count and an Off call lowers it, and the camera is touched only when a count leaves
 * zero or returns to it. After two BlurOn calls, one BlurOff leaves the count at 1 and the blur
 * stays. The two counts are static and independent of each other.
 */
#include "game/level/CameraEffectController.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrading.h"

namespace brisvane {

CameraEffectController* CameraEffectController::instance = nullptr;
int CameraEffectController::isBlur = 0;
int CameraEffectController::isColorGrading = 0;

namespace {

enum class Switch { Off, On };

// Switches the main camera's effect of type T, adding it first when the camera lacks it.
template <class T>
void SwitchEffect(Switch to) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        engine::Log::Warning("CameraEffectController: no main camera for the screen effect");
        return;
    }
    T* effect = camera->Owner()->GetComponent<T>();
    if (!effect) effect = camera->Owner()->AddComponent<T>();
    effect->SetEnabled(to == Switch::On);
}

}  // namespace

CameraEffectController* CameraEffectController::Instance() {
    // The destructor clears this pointer, so a call after the component is gone builds a new one.
    // Without a current scene the result is nullptr, which callers must expect.
    if (instance) return instance;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::SceneObject* o = scene->CreateObject("CameraEffectController");
    instance = o->AddComponent<CameraEffectController>();
    engine::DontDestroyOnLoad(o);
    return instance;
}

CameraEffectController::~CameraEffectController() {
    if (instance == this) instance = nullptr;
}

void CameraEffectController::BlurOn() {
    if (++isBlur == 1) SwitchEffect<engine::BlurEffect>(Switch::On);
}

void CameraEffectController::BlurOff() {
    // A release without an open request is ignored. A count of -1 would make the next BlurOn reach
    // 0 instead of 1 and leave the blur off.
    if (isBlur == 0) return;
    if (--isBlur == 0) SwitchEffect<engine::BlurEffect>(Switch::Off);
}

void CameraEffectController::ColorGradingOn() {
    if (++isColorGrading == 1) SwitchEffect<engine::ColorGrading>(Switch::On);
}

void CameraEffectController::ColorGradingOff() {
    if (isColorGrading == 0) return;
    if (--isColorGrading == 0) SwitchEffect<engine::ColorGrading>(Switch::Off);
}

}  // namespace brisvane
