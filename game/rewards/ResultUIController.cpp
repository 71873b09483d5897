/*
 * Turns a finished run into changes of the player record and a choice of what comes next.
 * SetOnPopUI is the way in: it books the score, sets the gift and box buttons through RewardSetUp,
 * saves and takes the back button; CloseUI gives the back button up again and asks for the next
 * run. Claim times live in the preferences as text, and the box's running wait is kept in
 * isAdWaiting and _adClaimMs, so Update counts down without reading storage. The application's
 * hooks may be empty, so they are tested before each call.
 */
#include "game/rewards/ResultUIController.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/LocalTime.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NumberLabel.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/common/RunLog.h"
#include "game/level/GameSceneUIController.h"
#include "game/progress/GameData.h"
#include "game/progress/GameServiceManager.h"
#include "game/rewards/RewardUIController.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/RunHooks.h"

namespace brisvane {

ResultUIController* ResultUIController::instance = nullptr;

namespace {

void Show(engine::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
// Switches the whole object that owns the component, not just the component; a link that resolves
// to nothing is passed over.
template <class C>
void Show(const engine::Ref<C>& c, bool on) {
    if (C* p = c.Get()) p->Owner()->SetActive(on);
}

// Colour grading and blur go together over this screen.
void CameraEffects(bool on) {
    if (RunHooks* run = RunHooks::_current) {
        run->SetBlur(on);
        run->SetColorGrading(on);
    }
}

}  // namespace

// Clears the pointer only while it still names this screen, so the late end of an old screen
// cannot unregister a newer one that has run Awake.
ResultUIController::~ResultUIController() {
    if (instance == this) instance = nullptr;
}

void ResultUIController::Awake() {
    instance = this;
    PanelController::Awake();
}

void ResultUIController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ResultUIController::Start() {
    // A button the scene did not link is skipped, so a scene may leave out some of them.
    auto wire = [this](const engine::Ref<engine::Button>& b, void (ResultUIController::*fn)()) {
        if (engine::Button* button = b.Get())
            button->OnClick().AddListener(this, [this, fn] { (this->*fn)(); });
    };
    wire(_links.rankButton, &ResultUIController::OnRankButton);
    wire(_links.shareButton, &ResultUIController::OnShareButton);
    wire(_links.playButton, &ResultUIController::OnPlayButton);
    wire(_links.bonusButton, &ResultUIController::OnBonusButton);
    wire(_links.gachaButton, &ResultUIController::OnGachaButton);
    wire(_links.dailyPresentButton, &ResultUIController::OnDailyPresentButton);
    wire(_links.adRewardButton, &ResultUIController::OnAdRewardButton);
    // Starts hidden at once and without preparing a run: the scene has just built its first one, and a
    // closing screen would hold the first touches for its quarter second.
    if (engine::Canvas* canvas = LocalCanvas()) canvas->SetEnabled(false);
    Owner()->GetTransform().SetLocalPosition({0, kClosedY, 0});
    Owner()->SetActive(false);
}

void ResultUIController::PlayButtonSound() {
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound(kButtonSound, 1, false);
}

// Everything outside the share check also happens on a reopening: the reward buttons are set
// afresh, the music and camera effects start and the record is saved.
void ResultUIController::SetOnPopUI() {
    ++_shown;
    SetOnPanel(true);
    Show(_links.rankButton, GameServiceManager::GetIsSignIn());
    RewardSetUp();
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlayBGM(1, 1);
    CameraEffects(true);
    // Reopened while the share screen still closes: this run is booked already.
    if (!_hooks.shareShown || !_hooks.shareShown()) {
        PlayerStatistics& record = GameData::PlayerStat();
        // Without the hook the run counts as 0, which adds no progress and cannot beat a best
        // score of 0 or more.
        const int score = _hooks.runScore ? _hooks.runScore() : 0;
        if (engine::NumberLabel* n = _links.currentScoreNum.Get()) n->SetValue(score);
        const bool mayBook = !_hooks.mayBookBestScore || _hooks.mayBookBestScore();
        // Only a strictly higher score is booked; an equal one leaves the record alone and submits
        // nothing.
        if (record._bestScore < score && mayBook) {
            record._bestScore = score;
            GameServiceManager::RenewalBestScore();
        }
        if (engine::NumberLabel* n = _links.bestScoreNum.Get()) n->SetValue(record._bestScore);
        record._bonusScore += score;
        const int stages = static_cast<int>(Constants::_bonusStage.size());
        // A level past the end of the table stays on the last stage's goal: with 3 stages, level 5
        // becomes 2. The record is held by reference, so the corrected level is saved with it.
        if (record._bonusLevel >= stages) record._bonusLevel = stages - 1;
        if (record._bonusLevel < 0) {
            engine::Log::Warning("Result screen: bonus level " + std::to_string(record._bonusLevel) +
                                 " in the record, taken as 0");
            record._bonusLevel = 0;
        }
        const int goal = Constants::_bonusStage[static_cast<std::size_t>(record._bonusLevel)];
        const bool full = record._bonusScore >= goal;
        Show(_links.playButton, !full);
        Show(_links.bonusButton, full);
        // Progress beyond the goal is dropped, not carried over: at 40 of 50, a run of 15 makes
        // 55, which is stored, shown and logged as 50, and the bonus button takes the place of the
        // play button.
        if (full) record._bonusScore = goal;
        GetBonusProgress(record._bonusScore, goal);
        if (RunLog::Active())
            RunLog::Record({{"type", "result"},
                            {"score", score},
                            {"best_score", record._bestScore},
                            {"bonus_progress", record._bonusScore},
                            {"bonus_goal", goal}});
    }
    GameData::StandardSave();
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &ResultUIController::BackButtonEvent));
}

// Writes to the label and the bar and returns nothing. 30 of 120 fills the bar to 0.25; a goal of
// 0 or less leaves it empty instead of dividing by it.
void ResultUIController::GetBonusProgress(int currentProgress, int goalProgress) {
    if (engine::Label* text = _links.bonusStageProgressText.Get())
        text->SetText(std::to_string(currentProgress) + " / " + std::to_string(goalProgress));
    if (engine::Image* bar = _links.bonusStageProgressImage.Get())
        bar->SetFillAmount(
            goalProgress > 0 ? static_cast<float>(currentProgress) / static_cast<float>(goalProgress) : 0.0f);
}

void ResultUIController::CloseUI() {
    ClosePanel();
    // The next run is prepared only once the opening has been watched and while no share screen is
    // up. The scene's in-game display goes first; the hook is used only without one, so a run is
    // never prepared twice here.
    if (GameData::GetOpeningWatched() && (!_hooks.shareShown || !_hooks.shareShown())) {
        if (GameSceneUIController* display = GameSceneUIController::_sharedInstance)
            display->Restart();
        else if (_hooks.nextRun)
            _hooks.nextRun();
    }
    CameraEffects(false);
    // Must name the same object and method as the registration in SetOnPopUI, as that pair
    // identifies the entry to remove.
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &ResultUIController::BackButtonEvent));
}

void ResultUIController::BackButtonEvent() {
    CloseUI();
}

// ---- Buttons ----

void ResultUIController::OnRankButton() {
    // On other platforms a press does nothing.
    const engine::PlatformProfile p = engine::Platform::Profile();
    if (p == engine::PlatformProfile::Android || p == engine::PlatformProfile::IOS)
        GameServiceManager::GetLeaderBoard();
}

void ResultUIController::OnShareButton() {
    // The share screen opens before CloseUI because CloseUI asks shareShown; in the other order it
    // would prepare a next run behind the share screen.
    if (_hooks.openShare)
        _hooks.openShare();
    else
        engine::Log::Warning("Result screen: no share screen in this scene");
    CloseUI();
    PlayButtonSound();
}

void ResultUIController::OnPlayButton() {
    CloseUI();
    PlayButtonSound();
}

void ResultUIController::OnBonusButton() {
    if (_hooks.startBonus)
        _hooks.startBonus();
    else
        engine::Log::Warning("Result screen: no way to the bonus stage in this scene");
    CloseUI();
    PlayButtonSound();
    // A missing preference reads as 0 and leads to the achievement call; any other value only
    // saves the game data.
    if (engine::Preferences::Shared().GetInt(Constants::PlayerprefAchievement_CoinRoad, 0) == 0)
        GameServiceManager::GetAchievement_CoinRoad();
    else
        GameData::StandardSave();
}

// Does not call CloseUI, so the result screen stays open, keeps its back button entry and prepares
// no run.
void ResultUIController::OnGachaButton() {
    if (_hooks.openGacha)
        _hooks.openGacha();
    else
        engine::Log::Warning("Result screen: no gacha screen in this scene");
    PlayButtonSound();
}

// ---- Daily gift and reward box ----

std::optional<std::int64_t> ResultUIController::ClaimTime(std::string_view key, std::int64_t now) {
    const std::string text = engine::Preferences::Shared().GetString(key, "");
    if (text.empty()) return std::nullopt;
    const std::optional<std::int64_t> at = engine::LocalTime::Parse(text);
    if (!at) {
        engine::Log::Warning("Rewards: unreadable claim time \"" + text + "\" under " + std::string(key) +
                             ", taken as never claimed");
        return std::nullopt;
    }
    if (*at > now) {
        // The clock went back: a claim in the future counts as made now, so no wait grows beyond its
        // length and nothing is paid twice.
        engine::Log::Info("Rewards: claim time " + text + " under " + std::string(key) +
                          " lies after the clock, taken as now");
        StoreClaimTime(key, now);
        return now;
    }
    return at;
}

// The text must stay readable to the Parse in ClaimTime: an unreadable one counts as never claimed
// and would make the gift and the box available again at once.
void ResultUIController::StoreClaimTime(std::string_view key, std::int64_t now) {
    engine::Preferences& prefs = engine::Preferences::Shared();
    prefs.SetString(key, engine::LocalTime::Format(now));
    prefs.Save();
}

void ResultUIController::RewardSetUp() {
    const std::int64_t now = engine::WallClock::NowMs();
    const std::optional<std::int64_t> gift = ClaimTime(Constants::PlayerPrefDailyGiftTimeKey, now);
    // Days are compared, not hours: a gift claimed at 23:50 is offered again at 00:10. A claim
    // time ahead of the clock comes back as now, so the gift then stays hidden until the next day.
    if (!gift || engine::LocalTime::CalendarDay(now) > engine::LocalTime::CalendarDay(*gift)) {
        Show(_links.dailyPresentButton, true);
        Show(_links.dailyFreeGiftParticle.Get(), true);
    } else {
        Show(_links.dailyPresentButton, false);
    }
    Show(_links.adRewardButton, true);
    const std::optional<std::int64_t> box = ClaimTime(Constants::PlayerPrefAdGiftTimeKey, now);
    // Set before Update runs below, which measures the wait from it. Four minutes after a claim,
    // 240000 of 300000 ms have passed and the box still waits; at exactly 300000 it is ready.
    if (box && now - *box < kRewardTimeMs) _adClaimMs = *box;
    ShowBoxWaiting(box && now - *box < kRewardTimeMs);
    // Writes the countdown at once, so the panel does not open with an old text.
    if (isAdWaiting) Update();
}

void ResultUIController::ShowBoxWaiting(bool waiting) {
    Show(_links.adRewardTimerPanel.Get(), waiting);
    Show(_links.adRewardParticle.Get(), !waiting);
    if (engine::Button* b = _links.adRewardButton.Get()) b->SetInteractable(!waiting);
    isAdWaiting = waiting;
    // The remaining seconds are never negative, so -1 matches none of them and the next Update
    // writes the text even if the number is the same as before.
    _shownRemaining = -1;
}

void ResultUIController::Update() {
    if (!isAdWaiting) return;
    const std::int64_t elapsed = engine::WallClock::NowMs() - _adClaimMs;
    if (elapsed >= kRewardTimeMs) {
        ShowBoxWaiting(false);
        return;
    }
    // A clock set back while waiting: the wait starts again from now rather than growing.
    if (elapsed < 0) {
        _adClaimMs = engine::WallClock::NowMs();
        StoreClaimTime(Constants::PlayerPrefAdGiftTimeKey, _adClaimMs);
    }
    // Whole elapsed seconds are taken off 300: after 61500 ms that is 300 - 61 = 239, shown as
    // 3:59. The value runs from 300 down to 1, as a full wait has returned above. After a clock
    // set back, elapsed is still the old negative number, and the max turns it into 0, giving
    // 5:00.
    const int remaining = static_cast<int>(kRewardTimeMs / 1000 - std::max<std::int64_t>(elapsed, 0) / 1000);
    // Called far more often than once a second, so the label is touched only when the second
    // changes.
    if (remaining == _shownRemaining) return;
    _shownRemaining = remaining;
    if (engine::Label* text = _links.adRewardTimerText.Get()) {
        char buf[16];
        const int n = std::snprintf(buf, sizeof buf, "%d:%02d", remaining / 60, remaining % 60);
        text->SetText(std::string_view(buf, static_cast<std::size_t>(n)));
    }
}

void ResultUIController::OnDailyPresentButton() {
    Show(_links.dailyFreeGiftParticle.Get(), false);
    if (RewardUIController* reward = RewardUIController::Instance())
        reward->SetOnPopUI(true);
    else
        engine::Log::Warning("Result screen: no reward popup in this scene");
    // RewardSetUp brings the button back when the screen opens on a later day than the claim
    // stored below.
    Show(_links.dailyPresentButton, false);
    PlayButtonSound();
    StoreClaimTime(Constants::PlayerPrefDailyGiftTimeKey, engine::WallClock::NowMs());
    GameData::StandardSave();
}

void ResultUIController::OnAdRewardButton() {
    PlayButtonSound();
    // The routine goes on after this handler returns, so the save below runs before the popup
    // opens and the claim is stored.
    StartRoutine(ClaimAdReward());
    GameData::StandardSave();
}

engine::Routine ResultUIController::ClaimAdReward() {
    // Multiplying by the time scale keeps the delay at 0.2 s of real time: at half speed it waits
    // 0.1 s of game time.
    co_await engine::Wait(kClaimDelay * engine::Time::TimeScale());
    if (RewardUIController* reward = RewardUIController::Instance())
        reward->SetOnPopUI(false);
    else
        engine::Log::Warning("Result screen: no reward popup in this scene");
    // The five minutes count from the popup, not from the press. The time is set before
    // ShowBoxWaiting and Update, which start the countdown from it.
    _adClaimMs = engine::WallClock::NowMs();
    StoreClaimTime(Constants::PlayerPrefAdGiftTimeKey, _adClaimMs);
    ShowBoxWaiting(true);
    Update();
}

void ResultUIController::Describe(nlohmann::json& out) const {
    out["shown"] = _shown;
    out["ad_waiting"] = isAdWaiting;
}

}  // namespace brisvane
