/*
 * Runs the costume screen and writes the worn costume and new unlocks into the player record.
 * Start wires the buttons and hides the screen, SetOnPopUI shows it set to the worn costume, and
 * CloseUI takes it down again. While the carousel moves, it calls CostumeTextSetting and
 * CostumeSelect with the nearest costume, and the play and unlock buttons ask it which costume is
 * selected. Changes to the record stay in memory until StandardSave is called, which the handlers
 * that wear or unlock a costume do themselves.
 */
#include "game/costume/CostumeUIController.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Opener.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Share.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/common/RunLog.h"
#include "game/costume/CostumeUIScrollController.h"
#include "game/costume/GachaUIController.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameSceneUIController.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/progress/GameData.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/PopupFunctionController.h"

namespace brisvane {

using COSTUME = Enums::COSTUME;

CostumeUIController* CostumeUIController::_instance = nullptr;

// The first two entries have another game behind them (see GameOf). PipwenPrincess has none, so it
// shows no image and OnUnlockButton treats it separately.
const CostumeUIController::Conditional CostumeUIController::kConditionals[3] = {
    {COSTUME::Talvorn, "Costume_Word_06", "Costume_Word_03", true, {0, -18.9f}},
    {COSTUME::Dolmen, "Costume_Word_06", "Costume_Word_04", true, {0, -18.9f}},
    {COSTUME::PipwenPrincess, "Costume_Word_07", "Costume_Word_05", false, {0, 9.45f}},
};

namespace {

constexpr int kCount = static_cast<int>(COSTUME::Count);

// Gives nullptr when the record has no entry for the costume. Callers test for that, and Owned
// counts it as not owned.
PlayerStatistics::CostumeInfo* Info(int index) {
    return GameData::PlayerStat()._costume.Find(static_cast<COSTUME>(index));
}

bool Owned(int index) {
    const PlayerStatistics::CostumeInfo* info = Info(index);
    return info && info->isUnlockCostume;
}

void Show(const engine::Ref<engine::Button>& b, bool on) {
    if (engine::Button* button = b.Get()) button->Owner()->SetActive(on);
}

void PlaySound(const char* path) {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(path, 1, false);
}

// The other game a conditional costume stands for, or nullptr.
const ConfiguredIdentifier* GameOf(COSTUME costume) {
    if (costume == COSTUME::Talvorn) return &Constants::TALVORN_BUNDLE_ID;
    if (costume == COSTUME::Dolmen) return &Constants::MIRELLE_BUNDLE_ID;
    return nullptr;
}

// The store page of another game for the platform the game presents.
std::string StorePageOf(const std::string& packageId) {
    // Every profile other than iOS asks for the Android page.
    const char* platform = engine::Platform::Profile() == engine::PlatformProfile::IOS ? "ios" : "android";
    return Constants::StorePageURL.Value() + "?id=" + packageId + "&platform=" + platform;
}

void Unlock(COSTUME costume) {
    PlayerStatistics::CostumeInfo* info = Info(static_cast<int>(costume));
    // Leaving early for an unlocked costume keeps the stored count right, since each costume may
    // add to it only once.
    if (!info || info->isUnlockCostume) return;
    info->isUnlockCostume = true;
    PlayerStatistics& record = GameData::PlayerStat();
    record.SetCostumeNum(record.CostumeNum() + 1);
}

}  // namespace

CostumeUIController::~CostumeUIController() {
    // The test matters when a newer screen has already registered itself: the old one must not
    // clear the newer one's pointer.
    if (_instance == this) _instance = nullptr;
}

void CostumeUIController::Awake() {
    PanelController::Awake();
    _instance = this;
}

void CostumeUIController::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void CostumeUIController::Start() {
    const int c = static_cast<int>(GameData::PlayerStat()._currentCostume);
    if (CostumeUIScrollController* carousel = _links.carousel.Get()) carousel->ScaleCostumeSetUp(c);
    CostumeSelect(c);
    auto wire = [this](const engine::Ref<engine::Button>& b, void (CostumeUIController::*fn)()) {
        // A link left empty is skipped, so a scene lacking one of the buttons still starts.
        if (engine::Button* button = b.Get())
            button->OnClick().AddListener(this, [this, fn] { (this->*fn)(); });
    };
    wire(_links.closeButton, &CostumeUIController::CloseUI);
    wire(_links.randomButton, &CostumeUIController::OnRandomButton);
    wire(_links.playButton, &CostumeUIController::OnPlayButton);
    wire(_links.gachaButton, &CostumeUIController::OnGachaButton);
    wire(_links.unlockButton, &CostumeUIController::OnUnlockButton);
    // Hidden at once: a closing screen would hold the scene's first touches for its quarter second.
    CostumeCollectionOpen(false);
    if (engine::Canvas* canvas = LocalCanvas()) canvas->SetEnabled(false);
    Owner()->GetTransform().SetLocalPosition({0, kClosedY, 0});
    Owner()->SetActive(false);
}

// ---- opening and closing ----

void CostumeUIController::SetOnPopUI() {
    SetOnPanel(true);
    CostumeCollectionOpen(true);
    // CloseUI removes this action by the same object and method, so the two calls must keep naming
    // the same pair.
    AndroidBackButtonManager::GetSharedInstance()->SetBackButtonEvent(
        BackAction::Of(this, &CostumeUIController::BackButtonEvent));
    // Comes before the carousel and the buttons are set up, so a costume unlocked here already
    // appears in colour and with the buttons of an owned one.
    CheckConditional();
    const int c = static_cast<int>(GameData::PlayerStat()._currentCostume);
    if (CostumeUIScrollController* carousel = _links.carousel.Get()) {
        // The first call sizes and colours the entries, the second slides the row until the worn
        // costume is in the middle.
        carousel->ScaleCostumeSetUp(c);
        carousel->CostumePosSetUp(c);
    }
    CostumeTextSetting(c);
    CostumeSelect(c);
}

void CostumeUIController::CloseUI() {
    ClosePanel();
    CostumeCollectionOpen(false);
    if (CostumeUIScrollController* carousel = _links.carousel.Get()) carousel->CloseCostumeAnimationStop();
    AndroidBackButtonManager::GetSharedInstance()->RemoveBackButtonEvent(
        BackAction::Of(this, &CostumeUIController::BackButtonEvent));
}

void CostumeUIController::BackButtonEvent() {
    CloseUI();
}

void CostumeUIController::CostumeCollectionOpen(bool isOpen) {
    if (engine::SceneObject* collection = _links.costumeCollection.Get()) collection->SetActive(isOpen);
}

// ---- texts and buttons ----

void CostumeUIController::CostumeSelect(int index) {
    // An index outside the costumes leaves the buttons as they are.
    if (index < 0 || index >= kCount) return;
    const PlayerStatistics::CostumeInfo* info = Info(index);
    // Three states are possible: owned shows random and play, not owned but conditional shows
    // unlock, and otherwise gacha shows. A costume without a record entry falls into the last.
    const bool owned = info && info->isUnlockCostume;
    const bool conditional = info && info->isConditionalCostume;
    Show(_links.randomButton, owned);
    Show(_links.playButton, owned);
    Show(_links.gachaButton, !owned && !conditional);
    Show(_links.unlockButton, !owned && conditional);
}

std::string CostumeUIController::NameKey(int index) {
    char digits[16];
    // Name keys start five above the index: costume 0 gives "Costume_First_05" and costume 32
    // gives "Costume_First_37".
    std::snprintf(digits, sizeof digits, "%02d", index + 5);
    return std::string(kNameKeyPrefix) + digits;
}

void CostumeUIController::CostumeTextSetting(int index) {
    if (index < 0 || index >= kCount) return;
    // Called every frame by the carousel: only a change of costume or of its state reaches the labels.
    char counter[16];
    // The player counts from 1, so index 4 reads "5/33".
    std::snprintf(counter, sizeof counter, "%d/%d", index + 1, kCount);
    if (engine::Label* text = _links.costumeText.Get())
        if (text->Text() != counter) text->SetText(counter);
    if (LocalizationTextSetting* name = _links.costumeNameText.Get()) {
        // Makes the same key as NameKey, but in a local buffer, so no string is built on frames
        // where nothing changes. The two formats must stay alike.
        char key[32];
        std::snprintf(key, sizeof key, "%s%02d", kNameKeyPrefix, index + 5);
        if (name->key != key) name->ChangeKey(key);
    }
    // The unlock texts keep their last content for an owned costume, whose unlock button
    // CostumeSelect hides.
    if (Owned(index)) return;
    for (const Conditional& c : kConditionals) {
        if (static_cast<int>(c.costume) != index) continue;
        if (LocalizationTextSetting* button = _links.unlockButtonText.Get()) {
            if (button->key != c.buttonKey) button->ChangeKey(c.buttonKey);
            if (auto* rect = button->Owner()->GetComponent<engine::UiRect>())
                rect->SetAnchoredPosition(c.textPosition);
        }
        if (LocalizationTextSetting* mission = _links.unlockMissionText.Get())
            if (mission->key != c.missionKey) mission->ChangeKey(c.missionKey);
        if (engine::SceneObject* image = _links.unlockButtonImage.Get()) image->SetActive(c.showImage);
    }
}

void CostumeUIController::CheckConditional() {
    for (COSTUME costume : {COSTUME::Talvorn, COSTUME::Dolmen}) {
        const PlayerStatistics::CostumeInfo* info = Info(static_cast<int>(costume));
        if (!info || info->isUnlockCostume) continue;
        // A fresh string for each costume keeps one failed query from being reported again for the
        // next.
        std::string error;
        // GameOf cannot give nullptr here, because the loop names just the two costumes that have
        // a game. A query that fails leaves its costume locked, and the loop goes on.
        if (engine::Share::IsAppInstalled(GameOf(costume)->Value(), error))
            Unlock(costume);
        else if (!error.empty())
            engine::Log::Warning("Costume screen: " + error);
    }
}

COSTUME CostumeUIController::RandomItem() {
    const COSTUME worn = GameData::PlayerStat()._currentCostume;
    // Room for every costume, so the list cannot overflow. Owning 0, 3 and 7 while wearing 3
    // leaves 0 and 7 to draw from.
    COSTUME candidates[kCount];
    int count = 0;
    for (int i = 0; i < kCount; ++i)
        if (Owned(i) && static_cast<COSTUME>(i) != worn) candidates[count++] = static_cast<COSTUME>(i);
    // With nothing else owned there is no range to draw from, so the worn costume is returned.
    if (!count) return worn;
    return candidates[engine::Random::Range(0, count)];
}

// ---- buttons ----

void CostumeUIController::Wear(COSTUME costume) {
    // Changes the record in memory only; both callers save after closing the screen.
    GameData::PlayerStat()._currentCostume = costume;
    if (RunLog::Active()) RunLog::Record({{"type", "costume"}, {"worn", static_cast<int>(costume)}});
}

void CostumeUIController::OnRandomButton() {
    // Swaps the hero in place and does not restart the run, unlike the play button. When no other
    // costume is owned, the same one is put on again.
    Wear(RandomItem());
    if (PlayerController* hero = PlayerController::_sharedInstance)
        hero->CreateSelectedHero(static_cast<int>(GameData::PlayerStat()._currentCostume));
    CloseUI();
    PlaySound(kOnSound);
    GameData::StandardSave();
}

void CostumeUIController::OnPlayButton() {
    CostumeUIScrollController* carousel = _links.carousel.Get();
    if (!carousel) return;
    const COSTUME centred = carousel->GetSelectCostume();
    // During a drag the buttons follow the nearest costume while GetSelectCostume counts whole
    // gaps, so the two can differ. Testing ownership again keeps a locked costume from being worn.
    if (!Owned(static_cast<int>(centred))) return;
    PlaySound(kOnSound);
    Wear(centred);
    // Restart is given no costume, so the choice must be in the record before this call. Without
    // the scene's display the hero alone is rebuilt.
    if (GameSceneUIController* display = GameSceneUIController::_sharedInstance)
        display->Restart();
    else if (PlayerController* hero = PlayerController::_sharedInstance)
        hero->CreateSelectedHero(static_cast<int>(centred));
    CloseUI();
    GameData::StandardSave();
}

void CostumeUIController::OnGachaButton() {
    if (GachaUIController* gacha = GachaUIController::Instance())
        gacha->SetOnPopUI();
    else
        engine::Log::Warning("Costume screen: no gacha screen to open");
}

void CostumeUIController::OnUnlockButton() {
    CostumeUIScrollController* carousel = _links.carousel.Get();
    if (!carousel) return;
    const COSTUME centred = carousel->GetSelectCostume();
    // This costume has no store page to open, so its button just closes the screen.
    if (centred == COSTUME::PipwenPrincess) return CloseUI();
    const ConfiguredIdentifier* game = GameOf(centred);
    // Ends here for a costume without a game, and for one that was unlocked since the button was
    // shown.
    if (!game || Owned(static_cast<int>(centred))) return;
    if (engine::Opener::Open(StorePageOf(game->Value())) != engine::Opener::Result::Opened)
        PopupFunctionController::LinkFailed();
    StartRoutine(ConditionalUnlock(centred));
}

engine::Routine CostumeUIController::ConditionalUnlock(COSTUME costume) {
    _unlockWaiting = true;
    // Waits a real second, so a paused or slowed game does not hold the unlock back.
    co_await engine::WaitRealtime(1);
    _unlockWaiting = false;
    // A second press while waiting finds it unlocked already and counts nothing again.
    if (Owned(static_cast<int>(costume))) co_return;
    PopupFunctionController::GetConditionalCostume();
    Unlock(costume);
    // Saves at once, whereas CheckConditional leaves its unlocks to a later save.
    GameData::StandardSave();
}

}  // namespace brisvane
