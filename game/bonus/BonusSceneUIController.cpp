/*
 * Keeps the bonus scene's pause button and coin counter in step with the rest of the scene. Start
 * refreshes the counter, remembers where the button rests and wires its click to the pause screen;
 * HidePauseButton then slides the button between that height and a scaled one.
 */
#include "game/bonus/BonusSceneUIController.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "game/bonus/BonusPauseUIController.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/ui/MainUIController.h"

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
    if (engine::Button* pause = _links.pauseButton.Get()) {
        if (auto* rect = pause->Owner()->GetComponent<engine::UiRect>())
            _pauseShownY = rect->AnchoredPosition().y;
        pause->OnClick().AddListener(this, [] {
            if (BonusPauseUIController* screen = BonusPauseUIController::Instance()) screen->SetOnPopUI();
        });
    }
}

void BonusSceneUIController::HidePauseButton(bool isHide) {
    // Start must have run first: until then the shown height is 0 and both targets are the same.
    engine::Button* pause = _links.pauseButton.Get();
    auto* rect = pause ? pause->Owner()->GetComponent<engine::UiRect>() : nullptr;
    if (!rect) return;
    // Ends a slide still running, so that two tweens don't move the button at once.
    _pauseSlide.Kill();
    // The game scene's slide, on real time: the pause screen stops the clock while the button is still
    // on its way.
    _pauseSlide =
        MainUIController::Slide(rect, isHide ? _pauseShownY * MainUIController::kHiddenFactor : _pauseShownY);
}

}  // namespace brisvane
