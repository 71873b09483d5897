/*
 * Opens and closes a panel around one named delayed call. Closing plays a clip and schedules the
 * call, which does the actual hiding; opening cancels it and brings the object back to the origin.
 * The pending call also serves as the mark that a panel is on its way out.
 */
#include "game/ui/PanelController.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioManager.h"

namespace brisvane {

namespace {
constexpr const char* kSwitchOff = "PanelSwitchOff";
}

void PanelController::Awake() {
    LocalCanvas();
}

// Searches again whenever the reference is empty, so it also works before Awake. The result may be
// nullptr.
engine::Canvas* PanelController::LocalCanvas() {
    if (!localCanvas) localCanvas = Owner()->GetComponentInParent<engine::Canvas>();
    return localCanvas.Get();
}

void PanelController::SetOnPanel(bool isPopupSound) {
    if (isPopupSound)
        if (AudioManager* audio = AudioManager::GetSharedInstance())
            audio->PlaySimpleSound(kPopupSound, 1, false);
    // Without this, a panel reopened within the quarter second after ClosePanel would be hidden by
    // the call still pending.
    CancelInvoke(kSwitchOff);
    if (engine::Canvas* canvas = LocalCanvas()) canvas->SetEnabled(true);
    if (auto* clips = Owner()->GetComponent<engine::ClipPlayer>()) clips->Play(kAppearClip);
    Owner()->SetActive(true);
    Owner()->GetTransform().SetLocalPosition({0, 0, 0});
}

void PanelController::ClosePanel() {
    if (auto* clips = Owner()->GetComponent<engine::ClipPlayer>()) clips->Play(kDisappearClip);
    // Scaled game time times the scale is a quarter second of real time; 0 under a stopped clock,
    // which fires on the next frame.
    Invoke(kSwitchOff, 0.25f * engine::Time::TimeScale(), [this] { SwitchOff(); });
}

void PanelController::SwitchOff() {
    Owner()->SetActive(false);
    Owner()->GetTransform().SetLocalPosition({0, kClosedY, 0});
    if (engine::Canvas* canvas = LocalCanvas()) canvas->SetEnabled(false);
}

bool PanelController::IsPanelOpen() const {
    return Owner()->ActiveSelf() && !IsInvoking(kSwitchOff);
}

}  // namespace brisvane
