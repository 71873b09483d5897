// Scripted, recorded and automatic play: the script format, the bot's aim, a recorded run replayed frame
// for frame, the run log's launch events, and the bot's way from the result screen into the bonus stage.

#include <gtest/gtest.h>

#include <cmath>

#include "GameSceneFixture.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/app/SceneLoader.h"
#include "game/bonus/BonusStageController.h"
#include "game/common/Constants.h"
#include "game/play/AutoPlayer.h"
#include "game/play/InputScript.h"
#include "game/rewards/ResultUIController.h"

namespace brisvane::test {
namespace {

using Action = ScriptEvent::Action;

// The tap at frame 3 is written after the release at frame 12, yet the expected list has it
// second, so the parser has to order events by frame. The trailing comment, the spaces before it
// and a last line without a newline must parse too.
TEST(InputScript, ReadsEveryActionCommentsAndBlankLines) {
    const ParsedScript s = ParseInputScript(
        "# a run\n"
        "0 press\n"
        "\n"
        "12 release   # let go\n"
        "3 tap StartButton\n"
        "40 back\n"
        "41 focus-lost\n"
        "42 focus-gained\n"
        "90 quit");
    ASSERT_TRUE(s.Ok()) << s.error;
    const std::vector<ScriptEvent> expected = {{0, Action::Press, ""},      {3, Action::Tap, "StartButton"},
                                               {12, Action::Release, ""},   {40, Action::Back, ""},
                                               {41, Action::FocusLost, ""}, {42, Action::FocusGained, ""},
                                               {90, Action::Quit, ""}};
    EXPECT_EQ(s.events, expected);
    EXPECT_EQ(s.events[1].line, 5);
    for (const ScriptEvent& e : s.events) EXPECT_EQ(ParseInputScript(FormatScriptEvent(e)).events.at(0), e);
}

TEST(InputScript, AMalformedLineNamesItsNumber) {
    struct Case {
        const char* text;
        int line;
        const char* fragment;
    };
    for (const Case& c :
         {Case{"0 press\nx release\n", 2, "not a whole number"},
          Case{"0 press\n1 jump\n", 2, "unknown action"}, Case{"5\n", 1, "no action"},
          Case{"# ok\n\n2 tap\n", 3, "needs the name"}, Case{"1 press now\n", 1, "unexpected"},
          Case{"-1 press\n", 1, "not a whole number"}}) {
        const ParsedScript s = ParseInputScript(c.text);
        EXPECT_EQ(s.errorLine, c.line) << c.text;
        EXPECT_NE(s.error.find(c.fragment), std::string::npos) << c.text << ": " << s.error;
        // One bad line discards the good ones too: the valid "0 press" ahead of a faulty second
        // line must not come back as an event.
        EXPECT_TRUE(s.events.empty());
    }
}

TEST(AutoPlayerAim, FlightTimeAndPowerFollowTheBallisticArc) {
    EXPECT_NEAR(AutoPlayer::FlightTime(2.9f, 2.9f), 30.0f / 22.0f, 1e-5f);
    EXPECT_GT(AutoPlayer::FlightTime(2.9f, 1.9f), 30.0f / 22.0f) << "a lower target is reached later";
    const engine::Vec3 hero(10, 2.98f, 5);
    // Power is distance over flight time. With false the distance runs along z, 5 to 11; with true
    // along x, 10 to 4. Both are 6 units at level height, so 6 / (30/22) = 4.4, positive even
    // though x falls.
    EXPECT_NEAR(AutoPlayer::PowerFor(hero, {10, 2.9f, 11}, false, 2.9f), 6 * 22.0f / 30.0f, 1e-4f);
    EXPECT_NEAR(AutoPlayer::PowerFor(hero, {4, 2.9f, 5}, true, 2.9f), 6 * 22.0f / 30.0f, 1e-4f);
}

TEST(AutoPlayerAim, AccuracyHalfMissesAboutHalfTheBlocks) {
    struct Case {
        float accuracy, low, high;
    };
    // Accuracy is not the share of hits: 0.5 misses about half the draws, but 0.9 may miss at most
    // 1 in 100, which is 40 of the 4000. At 1.0 no draw may miss.
    for (const Case& c : {Case{1.0f, 0, 0}, Case{0.5f, 0.46, 0.54}, Case{0.9f, 0, 0.01}}) {
        AutoPlayer bot(c.accuracy, 7);
        const float half = 1.5f;
        int misses = 0;
        const int n = 4000;
        // An error beyond half the block's width is a miss; the comparison adds 1 or 0.
        for (int i = 0; i < n; ++i) misses += std::abs(bot.DrawAimError(half)) > half;
        const double share = double(misses) / n;
        EXPECT_GE(share, c.low) << c.accuracy;
        EXPECT_LE(share, c.high) << c.accuracy;
    }
}

TEST(AutoPlayerAim, TheSameSeedDrawsTheSameErrors) {
    AutoPlayer a(0.5f, 11), b(0.5f, 11), c(0.5f, 12);
    bool differs = false;
    for (int i = 0; i < 20; ++i) {
        const float x = a.DrawAimError(2), y = b.DrawAimError(2), z = c.DrawAimError(2);
        EXPECT_EQ(x, y);
        // Seeds 11 and 12 may agree on single draws, so one difference within the 20 is enough.
        differs |= x != z;
    }
    EXPECT_TRUE(differs);
}

struct RunResult {
    nlohmann::json events;
    std::string recorded;
    int score = 0;
};

// Plays one run and gathers what two runs are compared by. The driver is declared outside the
// inner block because the scene is given its address and must be gone before the driver is.
RunResult PlayRun(uint64_t seed, int frames, PlayDriver::Options options) {
    PlayDriver driver(std::move(options));
    RunResult r;
    {
        GameSceneRun run(seed, true, &driver);
        // The log starts once the scene is built, so both runs record from the same point.
        RunLog::Begin();
        run.Frames(frames);
        driver.Finish();
        r.score = run.Hero().GetLandingCount();
    }
    // Events are copied out before the log is ended, and after the scene has been destroyed.
    r.events = RunLog::Events();
    r.recorded = driver.RecordedText();
    RunLog::End();
    return r;
}

TEST(RecordedPlay, TheBotLandsOnBlocksAndAReplayOfItsInputIsTheSameRun) {
    PlayDriver::Options bot;
    bot.autoplay = 1.0f;
    bot.record = true;
    bot.seed = 9;
    const RunResult first = PlayRun(9, 900, bot);
    EXPECT_GE(first.score, 8) << "the bot keeps landing";
    int launches = 0, perfect = 0;
    for (const auto& e : first.events) {
        if (e["type"] == "launch") {
            ++launches;
            EXPECT_TRUE(e.contains("power") && e["velocity"].size() == 3);
        }
        // The two best judgements both count as near the centre; the comparison adds 1 or 0.
        if (e["type"] == "landing") perfect += e["judgement"] == "Perfect" || e["judgement"] == "Great";
    }
    // A launch need not end in a landing, for example when the last frame comes mid-flight, so
    // launches may exceed the score.
    EXPECT_GE(launches, first.score);
    EXPECT_GE(perfect, first.score - 1) << "aimed landings come down near the centre";

    const ParsedScript script = ParseInputScript(first.recorded);
    ASSERT_TRUE(script.Ok()) << script.error;
    // Autoplay and the bot's seed stay unset here, so the input comes from the recorded script
    // alone. The scene seed must again be 9, or the same presses would meet a different course.
    PlayDriver::Options replay;
    replay.script = script.events;
    const RunResult second = PlayRun(9, 900, replay);
    EXPECT_EQ(second.events, first.events);
    EXPECT_EQ(second.score, first.score);
}

TEST(RecordedPlay, ATapOnAnElementNotShownLogsALine) {
    PlayDriver::Options options;
    options.script = ParseInputScript("2 tap NoSuchButton\n").events;
    RunLog::Begin();
    PlayDriver driver(std::move(options));
    GameSceneRun run(1, true, &driver);
    run.Frames(5);
    // The tap is due at frame 2 and the run goes on to frame 5, so a count of 1 also shows that
    // the failed tap is not retried on later frames.
    EXPECT_EQ(driver.Failures(), 1);
    EXPECT_TRUE(run.Log().ContainsFragment("no shown element named \"NoSuchButton\""));
    RunLog::End();
}

// With the bonus progress full the result screen offers the stage in place of the play button; the bot
// takes the screen's rewards first, then taps it as a player would, and plays the stage.
TEST(AutoPlayerScreens, TheBotGoesFromTheResultScreenIntoTheBonusStageWhenItIsOffered) {
    PlayDriver::Options options;
    options.autoplay = 1.0f;
    options.seed = 3;
    PlayDriver driver(std::move(options));
    GameSceneRun run(3, true, &driver);
    run.App().ActiveScene().CreateObject("SceneLoader")->AddComponent<SceneLoader>();
    // The progress has to be full before the screen opens, because the button it offers is checked
    // straight after opening.
    GameData::PlayerStat()._bonusScore = Constants::_bonusStage[0];
    ResultUIController* result = ResultUIController::Instance();
    ASSERT_NE(result, nullptr);
    result->SetOnPopUI();
    ASSERT_TRUE(result->Links().bonusButton.Get()->IsActiveAndEnabled());
    ASSERT_FALSE(result->Links().playButton.Get()->IsActiveAndEnabled());

    // The instance is read anew on each call, since it does not exist until the stage has been
    // entered.
    auto stage = [] { return BonusStageController::_sharedInstance; };
    // Gives the bot up to 3600 frames, a minute at 60 a second, and stops at the first coin. The
    // null check comes first because the stage is missing while the bot is still on the result
    // screen.
    for (int i = 0; i < 60 * 60 && !(stage() && stage()->BonusCoin() > 0); ++i) run.Frames(1);
    ASSERT_NE(stage(), nullptr) << "the bot never entered the bonus stage";
    EXPECT_GT(stage()->BonusCoin(), 0) << "the bot hops through the stage's coins";
}

}  // namespace
}  // namespace brisvane::test
