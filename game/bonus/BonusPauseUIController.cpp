#include "game/bonus/BonusPauseUIController.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuilder.h"
#include "game/audio/AudioManager.h"
#include "game/bonus/BonusSceneUIController.h"
#include "game/bonus/BonusStageController.h"
#include "game/common/RunLog.h"
#include "game/level/CameraEffectController.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/ui/AndroidBackButtonManager.h"

namespace brisvane {

BonusPauseUIController* BonusPauseUIController::_instance = nullptr;

namespace {
constexpr const char* kButtonSound = "Sounds/SFX/sfx_button";
}

BonusPauseUIController::~BonusPauseUIController() {
    if (_instance == this) _instance = nullptr;
}

void BonusPauseUIController::Awake() {
    _instance = this;
    PanelController::Awake();
}

void BonusPauseUIController::Start() {
    auto wire = [this](engine::Button* b, void (BonusPauseUIController::*fn)()) {
        if (b) b->OnClick().AddListener(this, [this, fn] { (this->*fn)(); });
    };
    wire(_links.resumeButton, &BonusPauseUIController::CloseUI);
    wire(_links.restartButton, &BonusPauseUIController::Restart);
    wire(_links.bgm.button, &BonusPauseUIController::ToggleBgm);
    wire(_links.sfx.button, &BonusPauseUIController::ToggleSfx);
    if (_links.buttons && _links.layoutAnchor)
        _links.buttons->GetTransform().SetLocalPosition(_links.layoutAnchor->GetTransform().LocalPosition());
    // Hidden at once rather than through the closing clip, which would cover the stage's first moments.
    if (engine::Canvas* canvas = LocalCanvas()) canvas->SetEnabled(false);
    Owner()->GetTransform().SetLocalPosition({0, kClosedY, 0});
    Owner()->SetActive(false);
}

void BonusPauseUIController::OnDestroy() {
    if (_open) {
        // The stage can end within the 0.3 s before the clock stops; the next scene must not inherit the
        // blur or a back action of a screen that is gone.
        _open = false;
        if (CameraEffectController* effects = CameraEffectController::Instance()) effects->BlurOff();
        if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
            back->RemoveBackButtonEvent(BackAction::Of(this, &BonusPauseUIController::BackButtonEvent));
    }
    if (_instance == this) _instance = nullptr;
}

void BonusPauseUIController::SetOnPopUI() {
    if (_open) return;
    _open = true;
    SetOnPanel(true);
    if (_links.buttons && _links.layoutAnchor)
        _links.buttons->GetTransform().SetLocalPosition(_links.layoutAnchor->GetTransform().LocalPosition());
    // Game seconds that last kStopDelay of real time at the running scale.
    Invoke(kStopInvoke, kStopDelay * engine::Time::TimeScale(), [this] { TimeScale(); });
    if (CameraEffectController* effects = CameraEffectController::Instance()) effects->BlurOn();
    // Slid away while the screen is up, as the game scene's pause does.
    if (CoinUIDataController* coins = CoinUIDataController::Instance()) coins->HideCoinAnchor(true);
    if (BonusSceneUIController* ui = BonusSceneUIController::Instance()) ui->HidePauseButton(true);
    _links.bgm.ShowBgm();
    _links.sfx.ShowSfx();
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &BonusPauseUIController::BackButtonEvent));
    if (RunLog::Active()) RunLog::Record({{"type", "pause"}, {"scene", "BonusScene"}});
}

void BonusPauseUIController::TimeScale() {
    engine::Time::SetTimeScale(0);
}

void BonusPauseUIController::CloseUI() {
    ClosePanel();
    // A screen closed within its first 0.3 s would otherwise stop the clock with nothing on screen.
    CancelInvoke(kStopInvoke);
    engine::Time::SetTimeScale(BonusStageController::kTimeScale);
    if (!_open) return;
    _open = false;
    if (CameraEffectController* effects = CameraEffectController::Instance()) effects->BlurOff();
    if (CoinUIDataController* coins = CoinUIDataController::Instance()) coins->HideCoinAnchor(false);
    if (BonusSceneUIController* ui = BonusSceneUIController::Instance()) ui->HidePauseButton(false);
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &BonusPauseUIController::BackButtonEvent));
    if (RunLog::Active()) RunLog::Record({{"type", "resume"}, {"scene", "BonusScene"}});
}

void BonusPauseUIController::BackButtonEvent() {
    CloseUI();
}

void BonusPauseUIController::Restart() {
    // Only resumes: the stage is not played again.
    CloseUI();
    PlayButtonSound();
}

void BonusPauseUIController::PlayButtonSound() {
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound(kButtonSound, 1, false);
}

void BonusPauseUIController::ToggleBgm() {
    _links.bgm.ToggleBgm();
    PlayButtonSound();
}

void BonusPauseUIController::ToggleSfx() {
    _links.sfx.ToggleSfx();
    // After the switch, so it is silent when the effects have just been muted.
    PlayButtonSound();
}

}  // namespace brisvane
