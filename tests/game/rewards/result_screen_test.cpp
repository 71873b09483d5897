// The result screen and the reward popup as the game scene builds them, on stepped frames with the wall
// clock injected: the run's booking and the bonus progress with its cap, the share screen's reopening
// that books nothing twice, the daily gift by calendar date, the reward box's wait and countdown, a
// clock set back, and the popup's reward.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "HeadlessApp.h"
#include "content/ResultScreens.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/LocalTime.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Screen.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NumberLabel.h"
#include "game/common/Constants.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/progress/GameData.h"
#include "game/progress/PlayerStatistics.h"
#include "game/rewards/ResultUIController.h"
#include "game/rewards/RewardUIController.h"
#include "game/ui/AndroidBackButtonManager.h"

namespace brisvane::test {
namespace {

// Plays the result screen and the reward popup through a fixture whose fields stand for the
// outside world: the clock, the run's score, the permission to book a best score and the share
// screen. A case sets those fields, opens the screen, steps frames, and then reads the widgets,
// the statistics and the stored preferences. The screen reads the fields through the hooks and the
// clock source, so a change reaches it without any new wiring. Times are written as ISO text and
// converted here; text that does not parse fails the case and yields 0.
std::int64_t At(const char* iso) {
    const auto ms = engine::LocalTime::ParseIso(iso);
    EXPECT_TRUE(ms) << iso;
    return ms.value_or(0);
}

class ResultScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Local dates are the subject: one fixed zone whatever the machine's.
        setenv("TZ", "UTC", 1);
        // The C library takes up a changed TZ for certain only after this call; without it, local
        // dates could still follow the machine's zone.
        tzset();
        engine::Screen::SetSize(540, 960);
        // The statistics are reached through a static call, not owned by the fixture, so they are
        // replaced before each case to keep earlier scores and coins out.
        GameData::PlayerStat() = PlayerStatistics();
        GameData::SetOpeningWatched(true);
        engine::WallClock::SetSource([this] { return now; });
        engine::Scene& scene = app.ActiveScene();
        scene.CreateObject("LocalizationParsingManager")->AddComponent<LocalizationParsingManager>();
        content::BuildResultScreens(scene, nullptr);
        result = ResultUIController::Instance();
        reward = RewardUIController::Instance();
        // A fatal failure here ends SetUp, and the test framework then skips the case's body,
        // which uses both pointers unchecked.
        ASSERT_NE(result, nullptr);
        ASSERT_NE(reward, nullptr);
        // The hooks go in before the first frames, so that a next run wrongly prepared at start
        // would be counted below.
        result->SetHooks(Hooks());
        app.Step(2);
        EXPECT_EQ(nextRuns, 0) << "hidden at start without a run of its own";
        EXPECT_FALSE(result->IsPanelOpen());
    }
    // The source captures the fixture, so it must be removed before the fixture is destroyed, or a
    // later clock read would reach a dead object.
    void TearDown() override { engine::WallClock::SetSource({}); }

    // The lambdas read the fields when called, not when made. Opening the share screen merely sets
    // a flag, which a case has to clear itself.
    ResultUIController::Hooks Hooks() {
        ResultUIController::Hooks h;
        h.runScore = [this] { return score; };
        h.mayBookBestScore = [this] { return mayBook; };
        h.shareShown = [this] { return shareShown; };
        h.openShare = [this] { shareShown = true; };
        h.nextRun = [this] { ++nextRuns; };
        return h;
    }
    const ResultUIController::SceneLinks& L() const { return result->Links(); }
    // Looks at the whole parent chain, so an active widget inside a hidden panel counts as hidden.
    // A null link counts as hidden too.
    static bool Shown(const engine::Component* c) { return c && c->Owner()->ActiveInHierarchy(); }
    static bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }
    std::string TimerText() const { return std::string(L().adRewardTimerText.Get()->Text()); }
    std::string Stored(std::string_view key) const {
        return engine::Preferences::Shared().GetString(key, "");
    }
    // Writes the time in the same form as the screen stores its claims, for example 2024/03/01
    // 09:00:00.
    void Store(std::string_view key, const char* iso) {
        engine::Preferences::Shared().SetString(key, engine::LocalTime::Format(At(iso)));
    }
    // Opens the screen at a time and lets it pop in.
    void OpenAt(const char* iso) {
        // The clock must be set before opening, because the screen compares the stored claims with
        // it at that moment.
        now = At(iso);
        result->SetOnPopUI();
        app.Step(20);
    }
    void Close() {
        result->CloseUI();
        app.Step(20);
    }

    engine::test::HeadlessApp app;
    ResultUIController* result = nullptr;
    RewardUIController* reward = nullptr;
    // Moves only when a case assigns it: stepping frames leaves the wall clock where it is.
    std::int64_t now = 0;
    int score = 0;
    bool mayBook = true;
    bool shareShown = false;
    int nextRuns = 0;
};

TEST_F(ResultScreenTest, BooksTheRunAndTheBonusProgressWithItsCap) {
    struct Case {
        const char* name;
        int bonusScore, bonusLevel, score;
        const char* text;
        int stored;
        bool full;
    };
    // The stored progress is the sum cut at the goal: 60 + 30 = 90 becomes 70, and 490 + 40 = 530
    // becomes 500. Reaching the goal exactly already counts as full.
    const Case cases[] = {
        {"first run", 0, 0, 45, "45 / 70", 45, false},
        {"reaching the goal", 60, 0, 30, "70 / 70", 70, true},
        {"exactly at the goal", 0, 0, 70, "70 / 70", 70, true},
        {"bonus level past the table", 100, 6, 20, "120 / 500", 120, false},
        {"last goal, capped", 490, 5, 40, "500 / 500", 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for every case, since the opening before it has booked its own score into the
        // same statistics.
        GameData::PlayerStat()._bonusScore = c.bonusScore;
        GameData::PlayerStat()._bonusLevel = c.bonusLevel;
        score = c.score;
        OpenAt("2024-03-01T12:00:00");
        EXPECT_EQ(L().bonusStageProgressText.Get()->Text(), c.text);
        EXPECT_EQ(GameData::PlayerStat()._bonusScore, c.stored);
        // Levels past the last table entry keep using it: level 6 reads index 5, whose goal is
        // 500.
        const int goal = Constants::_bonusStage[std::min(c.bonusLevel, 5)];
        EXPECT_FLOAT_EQ(L().bonusStageProgressImage.Get()->FillAmount(),
                        static_cast<float>(c.stored) / static_cast<float>(goal));
        // The two buttons exclude each other: a full bar offers the bonus stage in place of play.
        EXPECT_EQ(Shown(L().playButton.Get()), !c.full);
        EXPECT_EQ(Shown(L().bonusButton.Get()), c.full);
        EXPECT_EQ(L().currentScoreNum.Get()->Value(), c.score);
        // Back closes it like play and prepares the next run, also while the bonus stage is offered.
        const int before = nextRuns;
        result->BackButtonEvent();
        app.Step(20);
        EXPECT_EQ(nextRuns, before + 1);
        EXPECT_FALSE(result->IsPanelOpen());
    }
}

TEST_F(ResultScreenTest, BestScoreOnlyForABetterRunOutsidePractice) {
    struct Case {
        const char* name;
        int best, score;
        bool mayBook;
        int after;
    };
    // Practice blocks the booking even for a higher score: 40 against a best of 10 leaves 10.
    const Case cases[] = {
        {"better", 10, 12, true, 12},
        {"equal", 12, 12, true, 12},
        {"worse", 12, 3, true, 12},
        {"better but practice", 10, 40, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData::PlayerStat()._bestScore = c.best;
        score = c.score;
        mayBook = c.mayBook;
        OpenAt("2024-03-01T12:00:00");
        EXPECT_EQ(GameData::PlayerStat()._bestScore, c.after);
        // The label shows the best score after booking, so a better run sees its own score there
        // at once.
        EXPECT_EQ(L().bestScoreNum.Get()->Value(), c.after);
        Close();
    }
}

TEST_F(ResultScreenTest, ReopeningFromTheShareScreenBooksNothingTwice) {
    GameData::PlayerStat()._bestScore = 5;
    score = 20;
    OpenAt("2024-03-01T12:00:00");
    ASSERT_EQ(GameData::PlayerStat()._bonusScore, 20);
    L().shareButton.Get()->OnClick().Invoke();
    EXPECT_EQ(nextRuns, 0) << "the share screen took the result screen's place";
    // The share screen closes and reopens the result screen while it is still shown.
    score = 99;
    // The score hook now answers 99. Booking again would raise the best score to 99 and the bonus
    // progress to 20 + 99, cut to 70; both must stay at 20.
    result->SetOnPopUI();
    app.Step(20);
    EXPECT_EQ(GameData::PlayerStat()._bonusScore, 20);
    EXPECT_EQ(GameData::PlayerStat()._bestScore, 20);
    EXPECT_EQ(L().currentScoreNum.Get()->Value(), 20) << "the same numbers";
    EXPECT_EQ(L().bonusStageProgressText.Get()->Text(), "20 / 70");
    // With the share screen gone, leaving through play prepares the next run, and exactly once for
    // the two openings.
    shareShown = false;
    L().playButton.Get()->OnClick().Invoke();
    EXPECT_EQ(nextRuns, 1);
}

TEST_F(ResultScreenTest, TheDailyGiftComesBackOnTheNextCalendarDate) {
    struct Case {
        const char* claimed;
        const char* reopened;
        bool offered;
    };
    // The date decides, not the hours passed: two minutes across midnight bring the gift back,
    // while 23:59:59 within one day does not. The other rows cross the end of a month and of a
    // year.
    const Case cases[] = {
        {"2024-03-01T23:59:00", "2024-03-02T00:01:00", true},
        {"2024-01-31T10:00:00", "2024-02-01T09:00:00", true},
        {"2023-12-31T23:00:00", "2024-01-01T00:00:00", true},
        {"2024-03-01T00:00:00", "2024-03-01T23:59:59", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claimed);
        engine::Preferences::Shared().SetString(Constants::PlayerPrefDailyGiftTimeKey, "");
        OpenAt(c.claimed);
        ASSERT_TRUE(Shown(L().dailyPresentButton.Get())) << "never claimed";
        ASSERT_TRUE(Shown(L().dailyFreeGiftParticle.Get()));
        L().dailyPresentButton.Get()->OnClick().Invoke();
        EXPECT_FALSE(Shown(L().dailyPresentButton.Get()));
        EXPECT_EQ(Stored(Constants::PlayerPrefDailyGiftTimeKey), engine::LocalTime::Format(At(c.claimed)));
        // The popup is closed before the result screen beneath it, so that the reopening starts
        // with neither on show.
        reward->CloseUI();
        Close();
        OpenAt(c.reopened);
        EXPECT_EQ(Shown(L().dailyPresentButton.Get()), c.offered);
        Close();
    }
}

TEST_F(ResultScreenTest, TheRewardBoxWaitsFiveMinutesWithItsCountdown) {
    OpenAt("2024-03-01T10:00:00");
    engine::Button* box = L().adRewardButton.Get();
    ASSERT_TRUE(box->Interactable()) << "a fresh installation";
    EXPECT_TRUE(Shown(L().adRewardParticle.Get()));
    EXPECT_FALSE(Shown(L().adRewardTimerPanel.Get()));
    box->OnClick().Invoke();
    // The popup follows 0.2 s later, and the wait begins then.
    app.Step(6);
    // At 60 frames a second these 6 frames are 0.1 s, and the 8 that follow make about 0.23 s, so
    // the two checks lie on either side of the delay.
    EXPECT_FALSE(reward->IsPanelOpen());
    app.Step(8);
    ASSERT_TRUE(reward->IsPanelOpen());
    EXPECT_TRUE(result->GetIsAdWaiting());
    EXPECT_FALSE(box->Interactable());
    // The full wait is still shown because the wall clock has not moved during the stepped frames.
    EXPECT_EQ(TimerText(), "5:00");
    reward->CloseUI();

    struct Tick {
        const char* at;
        const char* shown;
    };
    // What is left is 300 s minus the time since the claim: after 55 s it is 245 s, shown as 4:05,
    // and after 299 s it is 0:01.
    for (const Tick& t : {Tick{"2024-03-01T10:00:55", "4:05"}, Tick{"2024-03-01T10:02:30", "2:30"},
                          Tick{"2024-03-01T10:04:59", "0:01"}}) {
        // The clock jumps and a single frame follows, so the countdown has to come from the wall
        // clock and not from added frame times.
        now = At(t.at);
        app.Step(1);
        EXPECT_EQ(TimerText(), t.shown) << t.at;
        EXPECT_FALSE(box->Interactable());
        EXPECT_FALSE(Shown(L().adRewardParticle.Get()));
        EXPECT_TRUE(Shown(L().adRewardTimerPanel.Get()));
    }
    // Exactly 300 s after the claim the wait is over; the limit itself is already free.
    now = At("2024-03-01T10:05:00");
    app.Step(1);
    EXPECT_FALSE(result->GetIsAdWaiting());
    EXPECT_TRUE(box->Interactable());
    EXPECT_TRUE(Shown(L().adRewardParticle.Get()));
    EXPECT_FALSE(Shown(L().adRewardTimerPanel.Get()));
    Close();

    // Opened again: waiting while inside the five minutes, free after them.
    Store(Constants::PlayerPrefAdGiftTimeKey, "2024-03-01T10:00:00");
    // The wait is worked out again from the stored claim: 60 s of the 300 have passed, which
    // leaves 4:00.
    OpenAt("2024-03-01T10:01:00");
    EXPECT_FALSE(box->Interactable());
    EXPECT_EQ(TimerText(), "4:00");
    Close();
    // This is 62 minutes after the claim. Comparing the minutes of the hour alone would see only 2
    // and keep the box waiting, so the hours have to count.
    OpenAt("2024-03-01T11:02:00");
    EXPECT_TRUE(box->Interactable());
}

TEST_F(ResultScreenTest, AClockSetBackNeverLengthensAWaitNorPaysTwice) {
    // Claims stored after the clock: taken as made now.
    Store(Constants::PlayerPrefDailyGiftTimeKey, "2024-03-05T08:00:00");
    Store(Constants::PlayerPrefAdGiftTimeKey, "2024-03-05T08:00:00");
    OpenAt("2024-03-01T09:00:00");
    // The stored claim lies almost four days ahead of the clock. It is treated as a claim of
    // today, so the gift is withheld now but not until that later date.
    EXPECT_FALSE(Shown(L().dailyPresentButton.Get())) << "the gift was taken: not again today";
    EXPECT_FALSE(L().adRewardButton.Get()->Interactable());
    EXPECT_EQ(TimerText(), "5:00") << "no wait beyond five minutes";
    // Opening rewrites both stored claims to the current time, and the waits checked below are
    // measured from there.
    EXPECT_EQ(Stored(Constants::PlayerPrefAdGiftTimeKey), "2024/03/01 09:00:00");
    EXPECT_EQ(Stored(Constants::PlayerPrefDailyGiftTimeKey), "2024/03/01 09:00:00");
    now = At("2024-03-01T09:05:00");
    app.Step(1);
    EXPECT_TRUE(L().adRewardButton.Get()->Interactable());
    Close();
    // One second into the next date is enough, because the claim now carries the first of March
    // instead of the fifth.
    OpenAt("2024-03-02T00:00:01");
    EXPECT_TRUE(Shown(L().dailyPresentButton.Get()));
    Close();

    // Set back while the countdown runs: it starts over from now, never above 5:00.
    Store(Constants::PlayerPrefAdGiftTimeKey, "2024-03-03T10:00:00");
    OpenAt("2024-03-03T10:04:00");
    EXPECT_EQ(TimerText(), "1:00");
    // The clock is now an hour before the claim. A plain difference would leave 65 minutes to
    // wait; the countdown restarts at five instead.
    now = At("2024-03-03T09:00:00");
    app.Step(1);
    EXPECT_EQ(TimerText(), "5:00");
    // Five minutes after the restart, although still earlier than the claim first stored.
    now = At("2024-03-03T09:05:00");
    app.Step(1);
    EXPECT_TRUE(L().adRewardButton.Get()->Interactable());

    // An unreadable stored time is logged and counts as never claimed.
    Close();
    engine::Preferences::Shared().SetString(Constants::PlayerPrefAdGiftTimeKey, "yesterday");
    OpenAt("2024-03-03T12:00:00");
    EXPECT_TRUE(L().adRewardButton.Get()->Interactable());
    EXPECT_TRUE(app.Log().ContainsFragment("unreadable claim time"));
}

TEST_F(ResultScreenTest, ThePopupPaysWhatItShowsAndClosesByButtonOrBack) {
    OpenAt("2024-03-01T10:00:00");
    AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance();
    // The amount may differ from one opening to the next, so the range is checked over many
    // rounds. Even rounds close by the button, odd ones by the back handler.
    for (int i = 0; i < 40; ++i) {
        // The coins add up over the rounds, so each payment is measured against the total just
        // before its opening.
        const int before = GameData::PlayerStatCoin();
        reward->SetOnPopUI(i % 2 == 0);
        app.Step(1);
        const int amount = reward->GetRewardCount();
        EXPECT_GE(amount, Constants::AD_REWARD_MIN);
        EXPECT_LE(amount, Constants::AD_REWARD_MAX);
        EXPECT_EQ(reward->Links().rewardText.Get()->Text(), "+" + std::to_string(amount));
        // The coins are booked within a frame of opening, while the popup is still on show, and
        // they match the amount in its text.
        EXPECT_EQ(GameData::PlayerStatCoin(), before + amount);
        EXPECT_TRUE(reward->Links().rewardTextObject.Get()->ActiveSelf());
        // The popup's handler is the last in the list, which is why the odd rounds call the last
        // entry to close it.
        EXPECT_EQ(back->GetBackButtonEvents().size(), 2u) << "result and popup";
        if (i % 2 == 0)
            reward->Links().closeButton.Get()->OnClick().Invoke();
        else
            back->GetBackButtonEvents().back()();
        app.Step(20);
        EXPECT_FALSE(reward->IsPanelOpen());
        EXPECT_FALSE(reward->Links().rewardTextObject.Get()->ActiveSelf());
        // Closing has to take the popup's handler out again either way; otherwise the list would
        // grow with each round and back would reach a closed popup.
        EXPECT_EQ(back->GetBackButtonEvents().size(), 1u) << "only the result screen's";
    }
}

}  // namespace
}  // namespace brisvane::test
