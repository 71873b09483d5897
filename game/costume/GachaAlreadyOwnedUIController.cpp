/*
 * Offers the choice after a duplicate draw and passes its outcome back to GachaUIController.
 * SetOnPopUI opens the popup, names the costume and picks the buttons. From there the free and
 * paid buttons start another draw through PlayerGacha, while the reward button and the back key go
 * through TakeReward. Every choice that goes through ends in CloseUI, which gives the gacha its
 * close button and back key again.
 */
#include "game/costume/GachaAlreadyOwnedUIController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/costume/CostumeUIController.h"
#include "game/costume/GachaUIController.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/progress/GameData.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/ui/AndroidBackButtonManager.h"

namespace brisvane {

// Null until Awake has run and again after destruction, so callers test Instance() before use.
GachaAlreadyOwnedUIController* GachaAlreadyOwnedUIController::_instance = nullptr;

namespace {

void Show(const engine::Ref<engine::Button>& b, bool on) {
    if (engine::Button* button = b.Get()) button->Owner()->SetActive(on);
}

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* object = o.Get()) object->SetActive(on);
}

}  // namespace

// Clears the pointer only while it still refers to this object, so a later popup that has
// registered itself is not wiped.
GachaAlreadyOwnedUIController::~GachaAlreadyOwnedUIController() {
    if (_instance == this) _instance = nullptr;
}

void GachaAlreadyOwnedUIController::Awake() {
    PanelController::Awake();
    _instance = this;
}

void GachaAlreadyOwnedUIController::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void GachaAlreadyOwnedUIController::Start() {
    // The listener is registered under this object and calls the given method on it; an empty
    // button link is skipped.
    auto wire = [this](const engine::Ref<engine::Button>& b, void (GachaAlreadyOwnedUIController::*fn)()) {
        if (engine::Button* button = b.Get())
            button->OnClick().AddListener(this, [this, fn] { (this->*fn)(); });
    };
    wire(_links.freeButton, &GachaAlreadyOwnedUIController::OnFreeButton);
    wire(_links.rewardButton, &GachaAlreadyOwnedUIController::OnRewardButton);
    wire(_links.gachaButton, &GachaAlreadyOwnedUIController::OnGachaButton);
    if (engine::Canvas* canvas = LocalCanvas()) canvas->SetEnabled(false);
    Owner()->GetTransform().SetLocalPosition({0, kClosedY, 0});
    Owner()->SetActive(false);
}

void GachaAlreadyOwnedUIController::SetOnPopUI(int index, bool isFirst) {
    SetOnPanel(true);
    if (LocalizationTextSetting* name = _links.nameText.Get())
        name->ChangeKey(CostumeUIController::NameKey(index));
    // Exactly one draw choice applies. The first duplicate gets the free button whatever the
    // coins; later ones get the paid button when the coins are at least the price, and the
    // coin-lack one below it.
    const bool enough = GameData::PlayerStatCoin() >= Constants::COSTUME_GACHA_PRICE;
    Show(_links.freeButton, isFirst);
    Show(_links.chooseRewardText, isFirst);
    Show(_links.rewardButton, true);
    Show(_links.gachaButton, !isFirst && enough);
    Show(_links.gachaCoinLackButton, !isFirst && !enough);
    AndroidBackButtonManager::GetSharedInstance()->SetBackButtonEvent(
        BackAction::Of(this, &GachaAlreadyOwnedUIController::BackButtonEvent));
}

// Removal builds the action from the same object and method as SetOnPopUI did, so the two must
// change together.
void GachaAlreadyOwnedUIController::CloseUI() {
    ClosePanel();
    if (GachaUIController* gacha = GachaUIController::Instance()) {
        gacha->HideCloseButton(false);
        gacha->OverlapRewardCoinRenewal();
    }
    AndroidBackButtonManager::GetSharedInstance()->RemoveBackButtonEvent(
        BackAction::Of(this, &GachaAlreadyOwnedUIController::BackButtonEvent));
}

void GachaAlreadyOwnedUIController::TakeReward() {
    // The counter counts from the total before the reward, so the coins are added after it starts.
    if (GachaUIController* gacha = GachaUIController::Instance()) gacha->CostumeOverlapRewardParticle();
    // With 50 coins and a reward of 20, the counter is started while the total reads 50, and the
    // total then becomes 70.
    GameData::SetPlayerStatCoin(GameData::PlayerStatCoin() + Constants::COSTUME_OVERLAP_REWARD);
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound(kRewardSound, 1, false);
}

void GachaAlreadyOwnedUIController::BackButtonEvent() {
    CloseUI();
    TakeReward();
}

// No coins are taken here, since PlayerGacha leaves payment to its caller.
void GachaAlreadyOwnedUIController::OnFreeButton() {
    if (GachaUIController* gacha = GachaUIController::Instance()) gacha->PlayerGacha();
    CloseUI();
}

void GachaAlreadyOwnedUIController::OnRewardButton() {
    // Coins come first, because CloseUI chooses the gacha's draw button from the current total.
    TakeReward();
    CloseUI();
}

void GachaAlreadyOwnedUIController::OnGachaButton() {
    const int coins = GameData::PlayerStatCoin();
    // The total is read again at the press; too few coins leave the popup open and nothing is
    // spent.
    if (coins < Constants::COSTUME_GACHA_PRICE) return;
    GameData::SetPlayerStatCoin(coins - Constants::COSTUME_GACHA_PRICE);
    if (CoinUIDataController* counter = CoinUIDataController::Instance()) counter->RenewalCoin();
    // Calls PlayerGacha and not the gacha's own button handler, which would refuse while isGacha
    // is still set and would charge a second time.
    if (GachaUIController* gacha = GachaUIController::Instance()) gacha->PlayerGacha();
    CloseUI();
}

}  // namespace brisvane
