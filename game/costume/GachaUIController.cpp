/*
 * Runs the paid costume draw from payment to reveal, and lets the player put the result on.
 * SetOnPopUI resets the visit, OnGachaButton takes the price, and PlayerGacha draws, records and
 * saves the result before opening the walnut. ResultCostume then shows the model and hands a
 * duplicate to GachaAlreadyOwnedUIController, and AfterReveal brings the button bar back. Two
 * flags carry the state between these steps: isGacha blocks the draw button during a run, and
 * isPlaying marks a result not yet revealed.
 */
#include "game/costume/GachaUIController.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/common/RunLog.h"
#include "game/costume/CostumeUIController.h"
#include "game/costume/CostumeUIScrollController.h"
#include "game/costume/GachaAlreadyOwnedUIController.h"
#include "game/hero/PlayerController.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/progress/GameData.h"
#include "game/progress/GameServiceManager.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/MenuLinks.h"
#include "game/ui/PopupFunctionController.h"

namespace brisvane {

using COSTUME = Enums::COSTUME;

GachaUIController* GachaUIController::_instance = nullptr;

namespace {

void PlaySound(const char* path) {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(path, 1, false);
}

void RenewalCoin() {
    if (CoinUIDataController* coins = CoinUIDataController::Instance()) coins->RenewalCoin();
}

// Only names the grade for the run log; any value other than Rare or Epic reads as Normal.
const char* TierName(Enums::COSTUME_TYPE tier) {
    switch (tier) {
        case Enums::COSTUME_TYPE::Rare:
            return "Rare";
        case Enums::COSTUME_TYPE::Epic:
            return "Epic";
        default:
            return "Normal";
    }
}

void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* object = o.Get()) object->SetActive(on);
}

// Accepts null, so the Get() of an empty link can be passed straight in.
void SetActive(engine::Component* c, bool on) {
    if (c) c->Owner()->SetActive(on);
}

// Gives nullptr also when the costume screen exists but is closed, which is how CloseUI tells
// whether it was opened over that screen.
CostumeUIController* ShownCostumeScreen() {
    CostumeUIController* screen = CostumeUIController::Instance();
    return screen && screen->IsPanelOpen() ? screen : nullptr;
}

}  // namespace

GachaUIController::~GachaUIController() {
    if (_instance == this) _instance = nullptr;
}

void GachaUIController::Awake() {
    PanelController::Awake();
    _instance = this;
}

void GachaUIController::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void GachaUIController::Start() {
    if (engine::UiRect* bar = _links.buttons.Get()) bar->SetAnchoredPosition({0, HalfBarHeight()});
    SetActive(_links.newCostumeText, false);
    // Built once from the costume record. Unlocking a costume does not change the pools, so they
    // need no rebuild after a draw.
    _draw.BuildPools(GameData::PlayerStat()._costume);
    auto wire = [this](const engine::Ref<engine::Button>& b, void (GachaUIController::*fn)()) {
        if (engine::Button* button = b.Get())
            button->OnClick().AddListener(this, [this, fn] { (this->*fn)(); });
    };
    wire(_links.closeButton, &GachaUIController::CloseUI);
    wire(_links.gachaButton, &GachaUIController::OnGachaButton);
    wire(_links.selectPlayButton, &GachaUIController::PlaySelectCostume);
    HideModels();
    // Hidden at once, as the other screens start.
    if (engine::Canvas* canvas = LocalCanvas()) canvas->SetEnabled(false);
    Owner()->GetTransform().SetLocalPosition({0, kClosedY, 0});
    Owner()->SetActive(false);
}

// The bar rests at plus this value and hides at minus it: a bar 200 high moves between y 100 and y
// -100, its full height. Without a bar the result is 0.
float GachaUIController::HalfBarHeight() const {
    const engine::UiRect* bar = _links.buttons.Get();
    return bar ? bar->SizeDelta().y * 0.5f : 0.0f;
}

// The holder has one model per child, and all are switched off, so the next reveal shows a single
// one.
void GachaUIController::HideModels() {
    if (engine::SceneObject* holder = _links.displayHolder.Get())
        for (engine::Transform* child : holder->GetTransform().Children()) child->Owner()->SetActive(false);
}

void GachaUIController::PlaceDrawButton(engine::UiRect* anchor) {
    const bool enough = GameData::PlayerStatCoin() >= Constants::COSTUME_GACHA_PRICE;
    engine::SceneObject* shown = enough ? (_links.gachaButton ? _links.gachaButton.Get()->Owner() : nullptr)
                                        : _links.notEnoughMoneyButton.Get();
    engine::SceneObject* hidden = enough ? _links.notEnoughMoneyButton.Get()
                                         : (_links.gachaButton ? _links.gachaButton.Get()->Owner() : nullptr);
    if (shown) {
        if (anchor)
            if (auto* rect = shown->GetComponent<engine::UiRect>())
                rect->SetAnchoredPosition(anchor->AnchoredPosition());
        shown->SetActive(true);
    }
    if (hidden) hidden->SetActive(false);
}

// ---- opening and closing ----

void GachaUIController::SetOnPopUI() {
    SetOnPanel(true);
    if (CostumeUIController* screen = CostumeUIController::Instance()) screen->CostumeCollectionOpen(false);
    // Clearing isOverlap makes the first duplicate of this visit free again, and clearing
    // isGachaRepeat lets the first draw open the walnut without closing it first.
    isGachaRepeat = isOverlap = isGacha = isNew = isPlaying = false;
    // Normal stands for nothing drawn yet: CloseUI then leaves the carousel where it is, and
    // PlaySelectCostume does nothing.
    resultCostume = COSTUME::Normal;
    isGachaPopupOpen = true;
    SetActive(_links.newCostumeText, false);
    SetActive(_links.nameText.Get(), false);
    if (engine::UiRect* bar = _links.buttons.Get()) bar->SetAnchoredPosition({0, HalfBarHeight()});
    // Stays hidden until ResultCostume has a costume to wear; the draw button has the middle place
    // until then.
    SetActive(_links.selectPlayButton.Get(), false);
    SetActive(_links.closeButton.Get(), true);
    PlaceDrawButton(_links.middleButtonAnchor.Get());
    // The walnut starts closed at every visit.
    if (engine::Animator* walnut = _links.walnutAnim.Get()) walnut->SetBool(kOpenParameter, false);
    AndroidBackButtonManager::GetSharedInstance()->SetBackButtonEvent(
        BackAction::Of(this, &GachaUIController::BackButtonEvent));
}

void GachaUIController::CloseUI() {
    ClosePanel();
    // The carousel comes back only over the costume screen (the gacha also opens from the result screen).
    CostumeUIController* screen = ShownCostumeScreen();
    if (screen) screen->CostumeCollectionOpen(true);
    HideModels();
    SetActive(_links.nameText.Get(), false);
    isGachaPopupOpen = false;
    // Between draw and reveal isPlaying is still set. A new costume needs no refund, as Gacha has
    // already unlocked it.
    if (isPlaying && !isNew) {
        // A duplicate closed before its reveal: its coins come back now, and only once.
        isPlaying = false;
        GameData::SetPlayerStatCoin(GameData::PlayerStatCoin() + Constants::COSTUME_OVERLAP_REWARD);
        RenewalCoin();
    }
    // Brings the costume screen to the drawn costume. The carousel root moves to -index * gap, so
    // costume 4 puts it at x = -9 with a gap of 2.25.
    if (screen && resultCostume != COSTUME::Normal) {
        const int c = static_cast<int>(resultCostume);
        if (CostumeUIScrollController* carousel = CostumeUIScrollController::Instance()) {
            carousel->ScaleCostumeSetUp(c);
            carousel->CostumePosSetUp(c);
        }
        screen->CostumeTextSetting(c);
        screen->CostumeSelect(c);
    }
    AndroidBackButtonManager::GetSharedInstance()->RemoveBackButtonEvent(
        BackAction::Of(this, &GachaUIController::BackButtonEvent));
}

void GachaUIController::BackButtonEvent() {
    CloseUI();
}

// ---- the draw ----

void GachaUIController::OnGachaButton() {
    // Ignores presses from the start of a draw until ButtonUp has brought the bar back, so a
    // double tap pays once.
    if (isGacha) return;
    const int coins = GameData::PlayerStatCoin();
    if (coins < Constants::COSTUME_GACHA_PRICE) {
        // The button is hidden then; a press that still arrives takes nothing.
        engine::Log::Warning("Gacha: fewer coins than the price; no draw");
        OverlapRewardCoinRenewal();
        return;
    }
    isGacha = true;
    // Paid before PlayerGacha, since Gacha saves at once and the save and the run log must hold
    // the reduced total.
    GameData::SetPlayerStatCoin(coins - Constants::COSTUME_GACHA_PRICE);
    RenewalCoin();
    PlayerGacha();
    PlaySound(kButtonSound);
    GameServiceManager::GetAchievement_FirstSeed();
}

// Settles the result before any animation plays. Leaving during the walnut therefore cannot lose a
// new costume, and the later steps only show what is decided here.
void GachaUIController::Gacha() {
    isNew = false;
    isPlaying = false;
    const GachaDraw::Result drawn = _draw.Draw();
    resultCostume = drawn.costume;
    PlayerStatistics& record = GameData::PlayerStat();
    PlayerStatistics::CostumeInfo* info = record._costume.Find(resultCostume);
    // Only the first unlock raises the costume count. A costume already unlocked, or one without a
    // record, leaves isNew false and is handled as a duplicate.
    if (info && !info->isUnlockCostume) {
        info->isUnlockCostume = true;
        record.SetCostumeNum(record.CostumeNum() + 1);
        isNew = true;
    }
    isPlaying = true;
    GameData::StandardSave();
    if (RunLog::Active())
        RunLog::Record({{"type", "gacha"},
                        {"costume", static_cast<int>(resultCostume)},
                        {"tier", TierName(drawn.tier)},
                        {"duplicate", !isNew},
                        {"coins", GameData::PlayerStatCoin()}});
}

// Takes no coins: OnGachaButton and the popup's paid button charge beforehand, and the popup's
// free button does not charge.
void GachaUIController::PlayerGacha() {
    // No second draw starts while this one runs, whichever button began it.
    isGacha = true;
    Gacha();
    SetActive(_links.newCostumeText, false);
    HideModels();
    if (engine::UiRect* bar = _links.buttons.Get()) {
        const float down = -HalfBarHeight();
        // Skipped when the bar is already down, so no idle tween is started. The tween ignores the
        // time scale and runs even while the game is paused.
        if (bar->AnchoredPosition().y != down)
            engine::UiTweens::AnchoredPositionY(bar, down, buttonTweenTime)
                .SetEase(engine::Ease::Linear)
                .SetIgnoreTimeScale(true);
    }
    SetActive(_links.nameText.Get(), false);
    // After an earlier reveal the walnut is still open, so it has to close before it can open
    // again.
    if (isGachaRepeat) {
        StartRoutine(ReopenWalnut());
    } else if (engine::Animator* walnut = _links.walnutAnim.Get()) {
        walnut->SetBool(kOpenParameter, true);
    }
}

// Closes the walnut, waits in real time for as long as the bar takes to move, then opens it. The
// link is fetched again after the wait, because the animator may be gone by then.
engine::Routine GachaUIController::ReopenWalnut() {
    if (engine::Animator* walnut = _links.walnutAnim.Get()) walnut->SetBool(kOpenParameter, false);
    co_await engine::WaitRealtime(buttonTweenTime);
    if (engine::Animator* walnut = _links.walnutAnim.Get()) walnut->SetBool(kOpenParameter, true);
}

void GachaUIController::ResultCostume() {
    // Nothing to show when the screen was closed before the walnut opened (a duplicate was paid back).
    if (!isGachaPopupOpen || !isPlaying) return;
    isGachaRepeat = true;
    // From here CloseUI no longer refunds a duplicate; the popup or the fallback below pays it, so
    // the coins come back once.
    isPlaying = false;
    SetActive(_links.newCostumeText, false);
    if (engine::SceneObject* holder = _links.displayHolder.Get()) {
        const auto& models = holder->GetTransform().Children();
        // The models start at costume 1, so costume 5 is child 4. Normal would give -1, and the
        // range check skips it.
        const int k = static_cast<int>(resultCostume) - 1;
        if (k >= 0 && k < static_cast<int>(models.size())) {
            engine::SceneObject* model = models[static_cast<size_t>(k)]->Owner();
            model->SetActive(true);
            // Starts from nothing, so the elastic tween makes the model spring out to full size.
            model->GetTransform().SetLocalScale(engine::Vec3(0));
            engine::TweenManager::Current()
                .Scale(model, engine::Vec3(1), kRevealSeconds)
                .SetEase(engine::Ease::OutElastic)
                .SetIgnoreTimeScale(true);
        }
    }
    if (!isNew) {
        GachaAlreadyOwnedUIController* owned = GachaAlreadyOwnedUIController::Instance();
        // Read before isOverlap is set; the other way round, no duplicate would count as the
        // first.
        const bool first = !isOverlap;
        isOverlap = true;
        if (owned) {
            owned->SetOnPopUI(static_cast<int>(resultCostume), first);
            // Only the first duplicate forces a choice. The popup's CloseUI brings the close
            // button back.
            if (first) HideCloseButton(true);
        } else {
            engine::Log::Warning("Gacha: no already-owned popup; the duplicate is paid back");
            GameData::SetPlayerStatCoin(GameData::PlayerStatCoin() + Constants::COSTUME_OVERLAP_REWARD);
            RenewalCoin();
        }
    }
    // The draw button moves left to make room for the wear button on the right.
    PlaceDrawButton(_links.leftButtonAnchor.Get());
    if (engine::Button* wear = _links.selectPlayButton.Get()) {
        if (engine::UiRect* anchor = _links.rightButtonAnchor.Get())
            if (auto* rect = wear->Owner()->GetComponent<engine::UiRect>())
                rect->SetAnchoredPosition(anchor->AnchoredPosition());
        wear->Owner()->SetActive(true);
    }
    // isNew is passed by value, so another draw started during the delay cannot change which label
    // this reveal shows.
    StartRoutine(AfterReveal(isNew));
}

engine::Routine GachaUIController::AfterReveal(bool showNew) {
    co_await engine::WaitRealtime(kLabelDelay);
    if (showNew) PrintNewCostumeText();
    ButtonUp();
}

void GachaUIController::PrintNewCostumeText() {
    SetActive(_links.newCostumeText, true);
}

// Ends the run: isGacha is released only when the bar has arrived. Without a bar there is no tween
// to wait for, so it is released at once; otherwise the draw button would stay blocked.
void GachaUIController::ButtonUp() {
    if (engine::UiRect* bar = _links.buttons.Get())
        engine::UiTweens::AnchoredPositionY(bar, HalfBarHeight(), buttonTweenTime)
            .SetEase(engine::Ease::Linear)
            .SetIgnoreTimeScale(true)
            .OnComplete([this] { isGacha = false; });
    else
        isGacha = false;
    if (LocalizationTextSetting* name = _links.nameText.Get()) {
        name->Owner()->SetActive(true);
        name->ChangeKey(CostumeUIController::NameKey(static_cast<int>(resultCostume)));
    }
}

// ---- putting it on ----

void GachaUIController::PlaySelectCostume() {
    if (resultCostume == COSTUME::Normal) return;
    PlaySound(kOnSound);
    PlayerStatistics& record = GameData::PlayerStat();
    // Stored before the hero is rebuilt and the screens close; the save at the end of the method
    // keeps it.
    record._currentCostume = resultCostume;
    if (RunLog::Active()) RunLog::Record({{"type", "costume"}, {"worn", static_cast<int>(resultCostume)}});
    if (PlayerController* hero = PlayerController::_sharedInstance)
        hero->CreateSelectedHero(static_cast<int>(resultCostume));
    ResultUIController* result = ResultUIController::Instance();
    // Noted before the gacha closes, to know which screen lies under it. That one is closed too:
    // the result screen if it was open, otherwise the costume screen.
    const bool resultShown = result && result->IsPanelOpen();
    CloseUI();
    if (resultShown)
        result->CloseUI();
    else if (CostumeUIController* screen = CostumeUIController::Instance())
        screen->CloseUI();
    // On iOS the request is made directly and the timing cleared here, so the next costume put on
    // does not ask again. Other platforms open the review popup.
    if (record._reviewTiming == Enums::REVIEW_TIMING::FIRST_GACHA_PLAY) {
        if (engine::Platform::Profile() == engine::PlatformProfile::IOS) {
            MenuLinks::IosReviewRequest();
            record._reviewTiming = Enums::REVIEW_TIMING::NONE;
        } else {
            PopupFunctionController::Review();
        }
    }
    GameData::StandardSave();
}

// ---- the close button and the duplicate's coins ----

void GachaUIController::HideCloseButton(bool isHide) {
    // The button and the back key are switched together, so a duplicate that must be answered
    // cannot be skipped with the back key.
    SetActive(_links.closeButton.Get(), !isHide);
    AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance();
    const BackAction action = BackAction::Of(this, &GachaUIController::BackButtonEvent);
    // Removed first either way, so the gacha never has two entries on the stack.
    back->RemoveBackButtonEvent(action);
    if (!isHide) back->SetBackButtonEvent(action);
}

// Rechecks the coins after they change. Unlike PlaceDrawButton it moves nothing, so the buttons
// keep their present places.
void GachaUIController::OverlapRewardCoinRenewal() {
    const bool enough = GameData::PlayerStatCoin() >= Constants::COSTUME_GACHA_PRICE;
    SetActive(_links.gachaButton.Get(), enough);
    SetActive(_links.notEnoughMoneyButton, !enough);
}

// Call this before the reward is added, as it hands the counter the current total. The effect
// object, counter and burst are each skipped when absent.
void GachaUIController::CostumeOverlapRewardParticle() {
    SetActive(_links.rewardEffectObject, true);
    if (CoinUIDataController* coins = CoinUIDataController::Instance())
        coins->StartCoinCounting(GameData::PlayerStatCoin(), Constants::COSTUME_GACHA_PRICE, 0.6f, 3.5f,
                                 0.7f);
    if (engine::ClipPlayer* burst = _links.coinBurstParticle.Get()) burst->Play(kBurstClip);
}

// isPlaying true means a costume is drawn but not revealed; isGacha true means the draw button is
// still blocked.
void GachaUIController::Describe(nlohmann::json& out) const {
    out["resultCostume"] = static_cast<int>(resultCostume);
    out["isGacha"] = isGacha;
    out["isPlaying"] = isPlaying;
    out["isNew"] = isNew;
    out["isOverlap"] = isOverlap;
}

}  // namespace brisvane
