/*
 * Ties a coin grant to opening a panel: SetOnPopUI draws the amount, starts the effects and
 * changes the stored total in the same call, so the coins do not depend on an animation ending or
 * on the popup being closed. The close button and the back-button event both lead to CloseUI,
 * which also withdraws the event that opening registered. Scene links and shared managers are
 * tested before use, so a missing one skips its own effect and the grant still happens.
 */
#include "game/rewards/RewardUIController.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/common/RunLog.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/progress/GameData.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/ui/AndroidBackButtonManager.h"

namespace brisvane {

RewardUIController* RewardUIController::_instance = nullptr;

RewardUIController::~RewardUIController() {
    if (_instance == this) _instance = nullptr;
}

void RewardUIController::Awake() {
    _instance = this;
    PanelController::Awake();
}

void RewardUIController::OnDestroy() {
    // Another popup's Awake may already have replaced the pointer; the test keeps this teardown
    // from clearing the newer registration.
    if (_instance == this) _instance = nullptr;
}

void RewardUIController::Start() {
    if (engine::Button* close = _links.closeButton.Get())
        close->OnClick().AddListener(this, [this] { CloseUI(); });
    CloseUI();
}

void RewardUIController::SetOnPopUI(bool isDaily) {
    SetOnPanel(true);
    rewardCount = engine::Random::Range(Constants::AD_REWARD_MIN, Constants::AD_REWARD_MAX + 1);
    if (engine::Label* text = _links.rewardText.Get()) text->SetText("+" + std::to_string(rewardCount));
    if (engine::SceneObject* burst = _links.coinBurstEffectObject.Get()) burst->SetActive(true);
    if (engine::SceneObject* holder = _links.rewardTextObject.Get()) holder->SetActive(true);
    // Read before the grant, as the counter takes the old total and the gain separately: with 200
    // stored and 75 drawn it gets 200 and 75, and 275 is stored below.
    const int before = GameData::PlayerStatCoin();
    if (CoinUIDataController* counter = CoinUIDataController::Instance())
        counter->StartCoinCounting(before, rewardCount, 0.6f, 3.5f, 0.7f);
    if (engine::ClipPlayer* burst = _links.coinBurstParticle.Get()) burst->Play(kBurstClip);
    GameData::SetPlayerStatCoin(before + rewardCount);
    if (LocalizationTextSetting* title = _links.titleText.Get())
        title->ChangeKey(isDaily ? kDailyTitleKey : kBoxTitleKey);
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound(kBoxOpenSound, 1, false);
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &RewardUIController::BackButtonEvent));
    if (RunLog::Active()) RunLog::Record({{"type", isDaily ? "gift" : "reward_box"}, {"coins", rewardCount}});
}

void RewardUIController::CloseUI() {
    ClosePanel();
    if (engine::SceneObject* holder = _links.rewardTextObject.Get()) holder->SetActive(false);
    // Start also comes through here, so a removal can be asked for before SetOnPopUI has set an
    // event.
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &RewardUIController::BackButtonEvent));
}

void RewardUIController::BackButtonEvent() {
    CloseUI();
}

}  // namespace brisvane
