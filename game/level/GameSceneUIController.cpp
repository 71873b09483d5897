/*
 * Drives the in-game display: score, three hearts, combo effect, coin anchor, chapter title and
 * boss warning. The constructor takes the scene's references, Awake looks up the child components
 * inside them, and the setters push values into whatever was found, so a missing piece is skipped.
 * The chapter title and the boss warning are routines that show an object, wait and hide it again,
 * with texts picked by the level controller's current chapter. Restart clears the display and
 * passes the new run on to the audio, the current block, the hero and finally the menu.
 */
#include "game/level/GameSceneUIController.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NumberLabel.h"
#include "game/audio/AudioManager.h"
#include "game/level/Block.h"
#include "game/level/GameController.h"
#include "game/level/HeroFacts.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/progress/GameData.h"
#include "game/ui/MainUIController.h"

namespace brisvane {

using engine::SceneObject;

GameSceneUIController* GameSceneUIController::_sharedInstance = nullptr;

namespace {
constexpr int kBossTrack = 4;

// 0, 1 or 2 for the first three chapters; -1 for the fourth, whose texts stay as they are.
int ChapterIndex() {
    // Without a level controller the display behaves as in chapter 1, so callers get index 0
    // rather than -1.
    const GameController* level = GameController::_sharedInstance;
    const Enums::CHAPTER chapter = level ? level->GetChapter() : Enums::CHAPTER::Chapter1;
    return chapter == Enums::CHAPTER::Chapter4 ? -1 : static_cast<int>(chapter);
}

// Finds a component on a named child. A null parent gives an empty reference silently, since that
// part was not wired; a wired parent without the child or component also logs a warning.
template <class T>
engine::Ref<T> ChildComponent(SceneObject* parent, const char* name) {
    SceneObject* child = parent ? parent->Find(name) : nullptr;
    T* found = child ? child->GetComponent<T>() : nullptr;
    if (parent && !found)
        engine::Log::Warning("In-game display: \"" + parent->Name() + "\" has no \"" + name + "\" to show");
    return found;
}
}  // namespace

GameSceneUIController::GameSceneUIController() : GameSceneUIController(SceneLinks{}) {}

GameSceneUIController::GameSceneUIController(SceneLinks links)
    : _score(links.score),
      _heart(links.heart),
      _heartOn(std::move(links.heartOn)),
      _heartOff(std::move(links.heartOff)),
      _comboEffect(links.comboEffect),
      _coinAnchor(links.coinAnchor),
      _chpaterTitle(links.chpaterTitle),
      _bossModeUI(links.bossModeUI) {
    // The instance constructed last becomes the shared one.
    _sharedInstance = this;
}

GameSceneUIController::~GameSceneUIController() {
    // Cleared only while it still points here, so destroying an older display leaves a newer one
    // registered.
    if (_sharedInstance == this) _sharedInstance = nullptr;
}

void GameSceneUIController::Awake() {
    PanelController::Awake();
    if (SceneObject* holder = _heart.Get())
        for (int i = 0; i < 3; ++i) {
            SceneObject* child = holder->Find("Heart_" + std::to_string(i));
            _heartImages[static_cast<size_t>(i)] =
                child ? child->GetComponentInChildren<engine::Image>(true) : nullptr;
        }
    _comboNumber = ChildComponent<engine::NumberLabel>(_comboEffect.Get(), "Text_Num");
    _chapterText = ChildComponent<engine::Label>(_chpaterTitle.Get(), "Text");
    _chapterThemeName = ChildComponent<LocalizationTextSetting>(_chpaterTitle.Get(), "Text_ThemeName");
    _bossName = ChildComponent<LocalizationTextSetting>(_bossModeUI.Get(), "Text_BossName");
}

void GameSceneUIController::Start() {
    // With no hero yet, the hearts keep the look the scene gave them.
    if (HeroFacts* hero = HeroFacts::_current) SetPlayerHeart(hero->GetHeartCount());
}

engine::NumberLabel* GameSceneUIController::GetScoreLabel() const {
    return _score.Get();
}

engine::Image* GameSceneUIController::GetHeartImage(int i) const {
    return i >= 0 && i < 3 ? _heartImages[static_cast<size_t>(i)].Get() : nullptr;
}

void GameSceneUIController::SetScore(int score) {
    if (engine::NumberLabel* label = _score.Get()) label->SetValue(score);
}

// Counts outside 0 to 3 are ignored and the hearts stay as they were. A count of 2 gives images 0
// and 1 the full texture and image 2 the empty one.
void GameSceneUIController::SetPlayerHeart(int heartCount) {
    if (heartCount < 0 || heartCount > 3) return;
    for (int i = 0; i < 3; ++i)
        if (engine::Image* image = _heartImages[static_cast<size_t>(i)].Get())
            image->SetTexture(i < heartCount ? _heartOn : _heartOff);
}

void GameSceneUIController::SetOnComboUI(bool isOn) {
    if (SceneObject* combo = _comboEffect.Get()) combo->SetActive(isOn);
}

// Replays the clip and sets the number but does not activate the effect; SetOnComboUI does that.
void GameSceneUIController::SetComboEffect(int combo) {
    SceneObject* effect = _comboEffect.Get();
    if (!effect) return;
    if (auto* clips = effect->GetComponent<engine::ClipPlayer>()) clips->Play(kComboClip);
    if (engine::NumberLabel* number = _comboNumber.Get()) number->SetValue(combo);
}

// The flag goes straight to the anchor: true shows it, false hides it.
void GameSceneUIController::SetOffCoinAnchor(bool isOn) {
    if (SceneObject* anchor = _coinAnchor.Get()) anchor->SetActive(isOn);
}

// Whole keys, so that the table check sees every key the display uses.
constexpr const char* kThemeKeys[3] = {"Game_CH1", "Game_CH2", "Game_CH3"};
// Indexed by ChapterIndex like the theme keys, so -1 must be ruled out before the lookup.
constexpr const char* kBossKeys[3] = {"Game_Boss_01", "Game_Boss_02", "Game_Boss_03"};

engine::Routine GameSceneUIController::ShowChapterTitle() {
    const ObjectRef title = _chpaterTitle;
    if (!title) co_return;
    // Over the title screen the chapter's name would go unseen (and cover the logo): it waits for the
    // touch that starts the run.
    while (MainUIController* menu = MainUIController::Instance()) {
        // The menu is fetched again each frame, so the wait also ends if it disappears.
        if (!menu->GetStartTouchStatus()) break;
        co_await engine::NextFrame();
    }
    // The reference is tested again after each wait because the object may be destroyed while the
    // routine is suspended.
    if (!title) co_return;
    title->SetActive(true);
    // Read after the wait, so the title names the chapter current when it appears. Index 1 gives
    // "CHAPTER 2" and "Game_CH2"; for -1 the title still shows, with the texts it already had.
    if (const int chapter = ChapterIndex(); chapter >= 0) {
        if (engine::Label* text = _chapterText.Get()) text->SetText("CHAPTER " + std::to_string(chapter + 1));
        if (LocalizationTextSetting* theme = _chapterThemeName.Get()) theme->ChangeKey(kThemeKeys[chapter]);
    }
    co_await engine::Wait(kChapterTitleSeconds);
    if (title) title->SetActive(false);
}

// Works like the chapter title but without waiting for the menu. The warning shows in the fourth
// chapter too, keeping its previous boss name.
engine::Routine GameSceneUIController::StartBossModeUI() {
    const ObjectRef warning = _bossModeUI;
    if (!warning) co_return;
    warning->SetActive(true);
    if (const int chapter = ChapterIndex(); chapter >= 0)
        if (LocalizationTextSetting* name = _bossName.Get()) name->ChangeKey(kBossKeys[chapter]);
    co_await engine::Wait(kBossWarningSeconds);
    if (warning) warning->SetActive(false);
}

void GameSceneUIController::SetOffBossUI() {
    if (SceneObject* warning = _bossModeUI.Get(); warning && warning->ActiveSelf()) warning->SetActive(false);
}

// The menu's RestartGame comes last, after the chapter and the current block have been read for
// the steps here.
void GameSceneUIController::Restart() {
    CancelInvoke();
    SetOffBossUI();
    const int chapter = ChapterIndex();
    if (AudioManager* audio = AudioManager::GetSharedInstance()) {
        // The music changes only if this track is playing. Chapter index 2 asks for PlayBGM(3, 1);
        // the fourth chapter, at -1, leaves the track running.
        engine::AudioSource* boss = audio->Track(kBossTrack);
        if (boss && boss->IsPlaying() && chapter >= 0) audio->PlayBGM(chapter + 1, 1);
    }
    // GetCurrentBlock returns the child "StartBlock" when the hero is on a start group, and that
    // one is left alone; on other blocks the item is deleted.
    if (GameController* level = GameController::_sharedInstance)
        if (SceneObject* current = level->GetCurrentBlock(); current && current->Name() != "StartBlock")
            if (Block* block = current->GetComponent<Block>()) block->DeleteItem();
    if (HeroFacts* hero = HeroFacts::_current)
        hero->CreateSelectedHero(static_cast<int>(GameData::PlayerStat()._currentCostume));
    else
        engine::Log::Warning("In-game display: no hero to dress for the new run");
    if (MainUIController* menu = MainUIController::Instance()) menu->RestartGame();
}

void GameSceneUIController::Describe(nlohmann::json& out) const {
    if (const engine::NumberLabel* score = _score.Get()) out["score"] = score->Value();
    int full = 0;
    // Hearts are counted from the textures on show, not from the hero, so the dump reports what
    // the display holds. An image without a texture never counts, even if the full-heart texture
    // is empty too.
    for (const auto& image : _heartImages)
        if (image && image->GetTexture() && image->GetTexture() == _heartOn) ++full;
    out["hearts"] = full;
}

}  // namespace brisvane
