#include "game/bonus/BonusSceneUIController.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/bonus/BonusPauseUIController.h"
#include "game/rewards/CoinUIDataController.h"

namespace brisvane {

BonusSceneUIController* BonusSceneUIController::_instance = nullptr;

BonusSceneUIController::~BonusSceneUIController() {
    if (_instance == this) _instance = nullptr;
}

void BonusSceneUIController::Awake() {
    _instance = this;
}

void BonusSceneUIController::Start() {
    if (CoinUIDataController* coins = CoinUIDataController::Instance()) coins->RenewalCoin();
    if (engine::Button* pause = _links.pauseButton.Get())
        pause->OnClick().AddListener(this, [] {
            if (BonusPauseUIController* screen = BonusPauseUIController::Instance()) screen->SetOnPopUI();
        });
}

}  // namespace brisvane
