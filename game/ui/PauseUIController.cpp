/*
 * Runs the pause screen of a run on top of PanelController. Opening halts the hero, hides the
 * in-game bar and the coin counter, blurs the view and takes the back key; CloseUI reverses this,
 * but leaves the hero halted after a restart. Two flags steer it: isPopup holds back restart and
 * the switches until the delay routine sets it, and isResarted tells CloseUI how the screen was
 * left.
 */
#include "game/ui/PauseUIController.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuilder.h"
#include "game/audio/AudioManager.h"
#include "game/common/RunLog.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/ReviveUIController.h"
#include "game/ui/RunHooks.h"

namespace brisvane {

PauseUIController* PauseUIController::instance = nullptr;

PauseUIController::~PauseUIController() {
    // If another screen's Awake has already taken the pointer, the end of this one must not clear
    // it.
    if (instance == this) instance = nullptr;
}

void PauseUIController::Awake() {
    instance = this;
    PanelController::Awake();
}

void PauseUIController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PauseUIController::Start() {
    // Skips buttons the scene does not provide. The listener copies fn, because it is called long
    // after Start has returned.
    auto wire = [this](engine::Button* b, void (PauseUIController::*fn)()) {
        if (b) b->OnClick().AddListener(this, [this, fn] { (this->*fn)(); });
    };
    wire(_links.resumeButton, &PauseUIController::Resume);
    wire(_links.restartButton, &PauseUIController::Restart);
    wire(_links.bgm.button, &PauseUIController::ToggleBgm);
    wire(_links.sfx.button, &PauseUIController::ToggleSfx);
    if (_links.buttons && _links.layoutAnchor)
        _links.buttons->GetTransform().SetLocalPosition(_links.layoutAnchor->GetTransform().LocalPosition());
    // Starts hidden at once: a closing screen would hold the first touches of the run for its quarter
    // second.
    if (engine::Canvas* canvas = LocalCanvas()) canvas->SetEnabled(false);
    // Together with the canvas and the active flag this gives the same state as the base's
    // SwitchOff, but with no call pending.
    Owner()->GetTransform().SetLocalPosition({0, kClosedY, 0});
    Owner()->SetActive(false);
}

void PauseUIController::PlayButtonSound() {
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound(MainUIController::kButtonSound, 1, false);
}

void PauseUIController::SetOnPopUI() {
    SetOnPanel(true);
    isPopup = false;
    if (_links.buttons && _links.layoutAnchor)
        _links.buttons->GetTransform().SetLocalPosition(_links.layoutAnchor->GetTransform().LocalPosition());
    RunHooks* run = RunHooks::_current;
    if (run) run->PauseHero();
    // A delay left from an earlier opening would set isPopup too soon: opened at 0 s and again at
    // 0.3 s, the old routine would enable Restart at 0.4 s, only 0.1 s into the second opening.
    if (_delay) StopRoutine(_delay);
    _delay = StartRoutine(ButtonDelay());
    if (MainUIController* menu = MainUIController::Instance()) menu->HideInGameUI(true);
    if (run) {
        run->HideCoinCounter(true);
        run->SetBlur(true);
    }
    _links.bgm.ShowBgm();
    _links.sfx.ShowSfx();
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &PauseUIController::BackButtonEvent));
    if (RunLog::Active()) RunLog::Record({{"type", "pause"}});
}

engine::Routine PauseUIController::ButtonDelay() {
    // Real time: the game's clock may run at any scale under the screen.
    co_await engine::WaitRealtime(kButtonDelay);
    // 0 means no delay is running, so the next opening does not try to stop a finished routine.
    _delay = 0;
    SetIsPopup();
}

void PauseUIController::Resume() {
    isResarted = false;
    CloseUI();
}

void PauseUIController::Restart() {
    if (!isPopup) return;
    // Has to be set before CloseUI, which would otherwise resume the hero of the run being
    // restarted.
    isResarted = true;
    if (RunHooks* run = RunHooks::_current) run->RestartRun();
    CloseUI();
    PlayButtonSound();
}

void PauseUIController::ToggleBgm() {
    if (!isPopup) return;
    _links.bgm.ToggleBgm();
    PlayButtonSound();
}

void PauseUIController::ToggleSfx() {
    if (!isPopup) return;
    _links.sfx.ToggleSfx();
    PlayButtonSound();
}

void PauseUIController::CloseUI() {
    ClosePanel();
    RunHooks* run = RunHooks::_current;
    if (!isResarted && run) run->ResumeHero();
    // Under the revive screen the in-game bar stays hidden.
    if (ReviveUIController* revive = ReviveUIController::instance; !revive || !revive->IsPanelOpen()) {
        if (MainUIController* menu = MainUIController::Instance()) menu->HideInGameUI(false);
        if (run) run->HideCoinCounter(false);
    }
    if (run) run->SetBlur(false);
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &PauseUIController::BackButtonEvent));
    if (RunLog::Active()) RunLog::Record({{"type", "resume"}});
}

void PauseUIController::BackButtonEvent() {
    CloseUI();
}

}  // namespace brisvane
