// The bonus stage on the real bonus scene, headless, driven through the input layer: the road's first
// blocks and its recycling from the pools, the start delay and the countdown in game time, the fall, the
// coins taken in the grace period, the record update and the return to the game scene with "BonusPlayed",
// the hero's straight hops, the pause screen's stop of time after 0.3 s of real time and the coin counter
// and the pause button sliding away under it, and the camera's fixed height.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "HeadlessApp.h"
#include "content/Content.h"
#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Screen.h"
#include "engine/render/Trail.h"
#include "engine/serial/Base64.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "game/app/BrisvaneManager.h"
#include "game/app/CISceneController.h"
#include "game/app/SceneLoader.h"
#include "game/audio/AudioManager.h"
#include "game/bonus/BonusCameraFollow.h"
#include "game/bonus/BonusPauseUIController.h"
#include "game/bonus/BonusPlayerController.h"
#include "game/bonus/BonusStageController.h"
#include "game/common/RunLog.h"
#include "game/hero/PlayerController.h"
#include "game/level/CameraEffectController.h"
#include "game/progress/GameData.h"
#include "game/rewards/CoinUIDataController.h"

namespace brisvane {
namespace {

using engine::SceneObject;
using engine::Vec3;

// The real bonus scene with the modules the program runs, so that injected input reaches the hero.
class BonusRun {
public:
    // Static state left by an earlier test is cleared first, then the scene is loaded and run for
    // one frame, and only then is the zero read from which the tests measure the start delay and
    // the countdown.
    explicit BonusRun(uint64_t seed = 1) : _headless(seed) {
        // The static initialiser runs once per process, so the content is registered for the first
        // run only, however many tests build one.
        static const bool registered = (content::RegisterAll(), true);
        (void)registered;
        engine::Input::Reset();
        // A fresh record keeps the coins, score and level of an earlier test out of this one.
        GameData::PlayerStat() = PlayerStatistics();
        GameData::SetOpeningWatched(true);
        App().AddModule(&_input);
        App().AddModule(&_ui);
        EXPECT_TRUE(App().LoadSceneNow("BonusScene"));
        App().AddModule(&_renderer);
        Frames(1);
        _start = engine::Time::GameTime();
    }
    // Input and the time scale are static and outlive the app. The stage runs at scale 2.5 and a
    // pause leaves 0, so the scale goes back to 1 for the next test.
    ~BonusRun() {
        engine::Input::Reset();
        engine::Time::SetTimeScale(1);
    }

    engine::App& App() { return _headless.GetApp(); }
    // Dereferences the static instance unchecked, so call it only while the bonus scene is up;
    // after a scene change, test the pointer first.
    BonusStageController& Stage() { return *BonusStageController::_sharedInstance; }
    BonusPlayerController& Hero() { return *BonusPlayerController::_sharedInstance; }
    SceneObject* HeroObject() { return Hero().Owner(); }

    // dt is real time: at the stage's scale of 2.5 the default frame moves game time by 2.5 / 60,
    // about 0.042 s.
    void Frames(int n, float dt = 1.0f / 60.0f) { _headless.Step(n, dt); }
    // Game seconds since the stage started.
    double Since() const { return engine::Time::GameTime() - _start; }
    // Runs frames until the stage has run for seconds of game time.
    void RunTo(double seconds) {
        // Stops on the first frame at or past the mark, so it can overshoot by up to one frame.
        // The guard ends the loop when the time scale is 0 and Since() stands still.
        for (int guard = 0; Since() < seconds && guard < 100000; ++guard) Frames(1);
    }
    // The name is checked before the first frame, so a scene that is already active costs none.
    // The default 2000 frames are about 83 game seconds at scale 2.5, well beyond the fall at 39.5
    // and the grace after it. False means the frames ran out.
    bool RunUntilScene(const std::string& name, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && App().ActiveScene().Name() != name; ++i) Frames(1);
        return App().ActiveScene().Name() == name;
    }
    // Runs short frames until n more physics steps have run.
    void PhysicsSteps(int n) {
        const uint64_t until = Steps() + static_cast<uint64_t>(n);
        // Frames of 0.004 s are 0.01 s of game time at scale 2.5, short enough to stop close to
        // the wanted step.
        for (int guard = 0; Steps() < until && guard < 100000; ++guard) Frames(1, 0.004f);
    }
    static uint64_t Steps() { return engine::PhysicsWorld::Current()->StepCount(); }
    // Each look follows a frame, so input injected just before the call is handled first. A hop of
    // 15 upwards under gravity 22 lasts 30 / 22, about 1.36 game seconds or 33 frames, well within
    // the 600.
    bool WaitUntilReady(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Frames(1);
            if (!Hero().IsJumping() && !Hero().IsPressed()) return true;
        }
        return false;
    }
    // Puts the hero at z on the road's line, held there by its transform.
    void PlaceHero(float z) {
        engine::PhysicsBody* body = Hero().GetRigidbody();
        // A kinematic body is no longer moved by gravity or a launch velocity. Nothing here
        // switches it back, so a run that has placed the hero cannot hop afterwards.
        body->SetKinematic(true);
        HeroObject()->GetTransform().SetPosition({0, 0.08f, z});
    }

    static engine::Vec2 Middle() { return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f}; }
    // The hero sees an injected press or release when the next frame runs, so a test has to run
    // frames before it looks at the result.
    void Press() { engine::Input::InjectPress(Middle().x, Middle().y); }
    void Release() { engine::Input::InjectRelease(Middle().x, Middle().y); }
    // Key down and key up get a frame each, so every call counts as one new press. Both frames
    // together take 0.002 s of real time, which the pause tests have to add to their sums.
    void Back() {
        engine::Input::InjectKey(engine::Key::Escape, true);
        Frames(1, 0.001f);
        engine::Input::InjectKey(engine::Key::Escape, false);
        Frames(1, 0.001f);
    }

private:
    // Members are destroyed in reverse order, so the app inside _headless goes before the modules
    // whose addresses it was given. Were the modules declared after it, they would be gone while
    // the app still held their pointers.
    engine::InputModule _input{false};
    engine::UiModule _ui;
    engine::NullRenderer _renderer;
    engine::test::HeadlessApp _headless;
    double _start = 0;
};

// Keeps the order of the road, oldest block first. A dead reference gives -1, which matches none
// of the expected positions, so the comparison fails instead of this helper reading through null.
std::vector<float> BlockZs(const BonusStageController& stage) {
    std::vector<float> zs;
    for (const auto& b : stage.ActiveBlocks()) zs.push_back(b.Get() ? b->GetTransform().Position().z : -1);
    return zs;
}

void ExpectZs(const std::vector<float>& actual, const std::vector<float>& expected) {
    // Different sizes end the helper before the loop can index past the shorter list. The calling
    // test goes on, since a fatal check returns only from its own function.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "block " << i;
}

// ---- The road ----

TEST(BonusRoad, RecyclesOnlyOnceTheHeroIsFifteenPastTheOldestBlock) {
    struct Case {
        float heroZ;
        float spawnZ;
        bool recycle;
    };
    // Five blocks 8.9 apart put the oldest 44.5 behind spawnZ, so the limit is spawnZ - 44.5 + 15:
    // 24 for 53.5 and 32.9 for 62.4. The hero must be strictly past it, and there is no upper end,
    // as the row with 60 shows.
    const Case cases[] = {
        {0, 53.5f, false},     {24.0f, 53.5f, false}, {24.01f, 53.5f, true},
        {32.9f, 62.4f, false}, {32.91f, 62.4f, true}, {60.0f, 62.4f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BonusStageController::ShouldRecycle(c.heroZ, c.spawnZ), c.recycle)
            << "hero " << c.heroZ << " spawn " << c.spawnZ;
}

TEST(BonusRoad, FirstFiveBlocksThenOneRecyclingPerFrameFromThePools) {
    BonusRun run;
    BonusStageController& stage = run.Stage();
    ExpectZs(BlockZs(stage), {9, 17.9f, 26.8f, 35.7f, 44.6f});
    // The spawn position is the place of the next block, one spacing beyond the last: 44.6 + 8.9.
    EXPECT_NEAR(stage.GetSpawnZ(), 53.5f, 1e-3f);
    ASSERT_EQ(stage.CoinPatterns().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const SceneObject* pattern = stage.CoinPatterns()[i].Get();
        ASSERT_NE(pattern, nullptr);
        const Vec3 block = stage.ActiveBlocks()[i]->GetTransform().Position();
        EXPECT_EQ(pattern->GetTransform().Position(), block + Vec3(0, 1.5f, 0)) << "pattern " << i;
    }
    // Counted once the first blocks and patterns exist; the same count after the long catch-up
    // proves that recycling creates nothing.
    const int made = stage.CreatedObjects();

    // At 24 the oldest block is exactly 15 behind: nothing yet.
    run.PlaceHero(24.0f);
    run.Frames(3);
    ExpectZs(BlockZs(stage), {9, 17.9f, 26.8f, 35.7f, 44.6f});
    // Held before the recycling, because the block then leaves the list and could not be reached
    // through it any more.
    SceneObject* oldest = stage.ActiveBlocks()[0].Get();

    run.PlaceHero(24.1f);
    run.Frames(1);
    ExpectZs(BlockZs(stage), {17.9f, 26.8f, 35.7f, 44.6f, 53.5f});
    EXPECT_FALSE(oldest->ActiveSelf()) << "the block at 9 leaves the road";
    run.Frames(3);
    EXPECT_NEAR(stage.GetSpawnZ(), 62.4f, 1e-3f) << "the next recycling waits for 32.9";
    run.PlaceHero(33.0f);
    run.Frames(1);
    ExpectZs(BlockZs(stage), {26.8f, 35.7f, 44.6f, 53.5f, 62.4f});

    // Far ahead at once: one block a frame catches up, all from the pools.
    run.PlaceHero(400.0f);
    // spawnZ stands at 71.3 and must reach at least 429.5, where the limit 29.5 behind it is no
    // longer below 400. At 8.9 a frame that takes 41 frames, so 60 are enough.
    run.Frames(60);
    EXPECT_EQ(stage.ActiveBlocks().size(), 5u);
    EXPECT_EQ(stage.CoinPatterns().size(), 5u);
    EXPECT_EQ(stage.CreatedObjects(), made);
    // The last block lies 8.9 before spawnZ, so it ends at 429.5 - 8.9 = 420.6 or later, which is
    // 20.6 past the hero.
    EXPECT_GT(BlockZs(stage).back(), 400.0f + 20.6f - 1e-3f);
}

// ---- The clock ----

TEST(BonusClock, StartsAfterOneSecondShowsTenToZeroAndFallsThreeAndAHalfSecondsAfterZero) {
    BonusRun run;
    EXPECT_EQ(engine::Time::TimeScale(), 2.5f);
    engine::NumberLabel* number = nullptr;
    SceneObject* ready = nullptr;
    // The objects are looked up once and kept, since their visibility is read from them even while
    // they are hidden.
    run.App().ActiveScene().ForEachObject([&](SceneObject& o) {
        if (o.Name() == "LimitedTime") number = o.GetComponent<engine::NumberLabel>();
        if (o.Name() == "CountDownTime") ready = &o;
    });
    ASSERT_NE(number, nullptr);
    ASSERT_NE(ready, nullptr);
    struct Sample {
        double at;  // game seconds since the stage started
        bool started;
        int shown;  // -1: the number is hidden
        bool timesUp;
    };
    // The edges are sampled 0.1 s before and after, more than RunTo can overshoot. The count
    // starts at 1 and each number stays for 3.5 s, so 9 appears at 1 + 3.5 = 4.5, 0 at 1 + 10 *
    // 3.5 = 36, and the fall comes at 36 + 3.5 = 39.5.
    const Sample samples[] = {
        {0.9, false, 10, false}, {1.1, true, 10, false}, {4.4, true, 10, false}, {4.6, true, 9, false},
        {35.9, true, 1, false},  {36.1, true, 0, false}, {39.4, true, 0, false}, {39.6, true, -1, true},
    };
    for (const Sample& s : samples) {
        run.RunTo(s.at);
        EXPECT_EQ(run.Stage().GetGameStarted(), s.started) << "at " << s.at;
        EXPECT_EQ(ready->ActiveSelf(), !s.started) << "start-delay text at " << s.at;
        EXPECT_EQ(number->Owner()->ActiveSelf(), s.shown >= 0) << "at " << s.at;
        if (s.shown >= 0) {
            EXPECT_EQ(number->Value(), s.shown) << "at " << s.at;
        }
        EXPECT_EQ(run.Stage().GetTimesUp(), s.timesUp) << "at " << s.at;
    }
    // Everything falls: the blocks, their coins and the start block have bodies and drop.
    for (const auto& block : run.Stage().ActiveBlocks())
        EXPECT_NE(block->GetComponent<engine::PhysicsBody>(), nullptr);
    SceneObject* start = run.App().ActiveScene().Find("StartBlock");
    ASSERT_NE(start, nullptr);
    EXPECT_NE(start->GetComponent<engine::PhysicsBody>(), nullptr);
    const SceneObject* pattern = run.Stage().CoinPatterns().back().Get();
    ASSERT_NE(pattern, nullptr);
    const float patternY = pattern->GetTransform().Position().y;
    const float blockY = run.Stage().ActiveBlocks().back()->GetTransform().Position().y;
    // Ten frames are about 0.42 game seconds. Free fall under a gravity of 22 covers about 1.9
    // units in that time, so a drop of 0.5 is a loose bound.
    run.Frames(10);
    EXPECT_LT(pattern->GetTransform().Position().y, patternY - 0.5f);
    EXPECT_LT(run.Stage().ActiveBlocks().back()->GetTransform().Position().y, blockY - 0.5f);
    // No more road after the fall.
    const float spawnZ = run.Stage().GetSpawnZ();
    // A hero this far ahead would call for a new block in every frame if the road still ran. The
    // stage has not left yet, as only about 0.6 game seconds pass after the samples, so Stage() is
    // still valid.
    run.PlaceHero(500.0f);
    run.Frames(5);
    EXPECT_EQ(run.Stage().GetSpawnZ(), spawnZ);
}

// ---- Leaving ----

TEST(BonusLeaving, TheStoredLevelGoesUpBelowSixAndBackToFiveAtSix) {
    // From 5 on the level alternates: 5 gives 6 and 6 gives 5 again.
    const int cases[][2] = {{0, 1}, {1, 2}, {4, 5}, {5, 6}, {6, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(BonusStageController::NextBonusLevel(c[0]), c[1]) << "level " << c[0];
}

TEST(BonusLeaving, BooksCoinsLevelAndScoreAndTheHeroDropsOntoTheStartBlock) {
    struct Case {
        int level;
        int storedLevel;
    };
    // Each pass builds its own run and destroys it at the end, so the second case starts from a
    // newly loaded stage and a fresh record.
    for (const Case c : {Case{0, 1}, Case{5, 6}}) {
        BonusRun run;
        // Taken after BonusRun has reset the record. It refers to the live record, so the checks
        // after the scene change read what the stage booked.
        PlayerStatistics& record = GameData::PlayerStat();
        record._bonusLevel = c.level;
        record._bonusScore = 70;
        record._coin = 100;
        // Begun before the start delay ends at 1 s, so that the log catches the "start" action.
        RunLog::Begin();
        run.RunTo(2.0);
        // This is the stage's own count; 100 + 37 = 137 reaches the record only when the stage
        // ends.
        run.Stage().SetBonusCoin(37);
        ASSERT_TRUE(run.RunUntilScene("GameScene")) << "level " << c.level;
        EXPECT_EQ(engine::Preferences::Shared().GetInt("BonusPlayed", 0), 1);
        // The game scene's hero starts from its bonus position, above the start block.
        run.Frames(1);
        ASSERT_NE(PlayerController::_sharedInstance, nullptr);
        EXPECT_EQ(PlayerController::_sharedInstance->GetStartingPosition(), PlayerController::kBonusPosition);
        EXPECT_EQ(record._bonusScore, 0);
        EXPECT_EQ(record._bonusLevel, c.storedLevel);
        EXPECT_EQ(record._coin, 137);
        // The stored record carries all three.
        const PlayerStatistics stored = GameData::ByteArrayToObject(
            engine::serial::Base64::Decode(engine::Preferences::Shared().GetString("GameData")));
        EXPECT_EQ(stored._coin, 137);
        EXPECT_EQ(stored._bonusLevel, c.storedLevel);
        EXPECT_EQ(stored._bonusScore, 0);
        std::vector<std::string> actions;
        // Other event types are skipped. No input is injected, so no "coin" action is expected
        // between the three, and their order counts.
        for (const auto& e : RunLog::Events())
            if (e["type"] == "bonus") actions.push_back(e["action"]);
        RunLog::End();
        EXPECT_EQ(actions, (std::vector<std::string>{"start", "fall", "end"})) << "level " << c.level;
    }
}

TEST(BonusLeaving, GoesBackThroughTheLoadingSceneWhenTheSceneLoaderRuns) {
    // The program's way: the intro brings up the process-wide managers, the result screen's change goes
    // to the stage, and the stage's end goes back through the loading scene.
    BonusRun run;
    // The scale is static, so it has to be set back to 1 at the end or later tests would run the
    // intro without its waits.
    CISceneController::SetWaitScale(0);
    RunLog::Begin();
    // BonusRun has already loaded the stage; the intro replaces it here and goes on to the game
    // scene by itself.
    ASSERT_TRUE(run.App().LoadSceneNow("CIScene"));
    ASSERT_TRUE(run.RunUntilScene("GameScene"));
    ASSERT_NE(SceneLoader::Instance(), nullptr);
    GameData::PlayerStat()._coin = 5;
    SceneLoader::Instance()->ChangeBonusScene();
    ASSERT_TRUE(run.RunUntilScene("BonusScene"));
    run.Frames(1);
    ASSERT_NE(BonusStageController::_sharedInstance, nullptr);
    BonusStageController::_sharedInstance->SetBonusCoin(12);
    // The name is read after each frame, so the loading scene must stay active across a frame to
    // be seen. Waiting for the game scene alone would also pass on a direct change.
    ASSERT_TRUE(run.RunUntilScene("LoadingScene"));
    ASSERT_TRUE(run.RunUntilScene("GameScene"));
    run.Frames(1);
    EXPECT_EQ(GameData::PlayerStatCoin(), 17);
    ASSERT_NE(PlayerController::_sharedInstance, nullptr);
    EXPECT_EQ(PlayerController::_sharedInstance->GetStartingPosition(), PlayerController::kBonusPosition);
    std::vector<std::string> scenes;
    for (const auto& e : RunLog::Events())
        if (e["type"] == "scene") scenes.push_back(e["name"]);
    RunLog::End();
    CISceneController::SetWaitScale(1);
    // The managers the intro brought up are process-wide, and a scene loader left running could
    // send the stage of another test through the loading scene too.
    BrisvaneManager::ResetServices();
    const std::vector<std::string> tail{"BonusScene", "LoadingScene", "GameScene"};
    // end() - 3 below needs at least three entries. Only the tail is compared, since the log also
    // holds the scenes before the stage.
    ASSERT_GE(scenes.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(scenes.end() - 3, scenes.end()), tail);
}

TEST(BonusLeaving, CoinsTakenInTheGraceAfterTheFallStillCount) {
    BonusRun run;
    GameData::PlayerStat()._coin = 10;
    run.RunTo(39.6);
    ASSERT_TRUE(run.Stage().GetTimesUp());
    // Any coin still in the air: the hero touches it during the two seconds before the stage leaves.
    engine::BoxVolume* coin = nullptr;
    run.App().ActiveScene().ForEachObject([&](SceneObject& o) {
        if (!coin && o.CompareTag("coin") && o.ActiveInHierarchy())
            coin = o.GetComponent<engine::BoxVolume>();
    });
    ASSERT_NE(coin, nullptr);
    // Read instead of taken as 0, so the sums hold whatever the hero has collected by now.
    const int before = run.Stage().BonusCoin();
    // The trigger handler is called directly, so the test does not depend on the falling hero
    // meeting a coin.
    run.Hero().OnTriggerStart(*coin);
    EXPECT_EQ(run.Stage().BonusCoin(), before + 2);
    EXPECT_FALSE(coin->Owner()->ActiveSelf()) << "a taken coin leaves";
    run.Hero().OnTriggerStart(*coin);
    EXPECT_EQ(run.Stage().BonusCoin(), before + 2) << "a coin counts once";
    ASSERT_TRUE(run.RunUntilScene("GameScene"));
    EXPECT_EQ(GameData::PlayerStatCoin(), 10 + before + 2);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("BonusPlayed", 0), 1);
}

// ---- The hero ----

TEST(BonusHero, HopsStraightAheadWithThePowerAsForwardSpeed) {
    BonusRun run;
    // Before the start delay has passed, presses and releases do nothing.
    run.Press();
    // With the frame after the release this is about 0.17 game seconds, well before the start at
    // 1.
    run.Frames(3);
    run.Release();
    run.Frames(1);
    EXPECT_FALSE(run.Hero().IsJumping());
    EXPECT_FALSE(run.Hero().IsPressed());
    run.RunTo(1.2);

    // A release without a press hops with power 1 (the play area forwards only releases of its own
    // presses, so the handler is called as a second finger's release would be).
    run.Hero().OnRelease();
    EXPECT_TRUE(run.Hero().IsJumping());
    EXPECT_EQ(run.Hero().GetLastLaunchVelocity(), Vec3(0, 15, 1));
    // A press in the air is ignored; the landing makes the hero ready again.
    run.Press();
    run.Frames(1);
    EXPECT_FALSE(run.Hero().IsPressed());
    // Ends the press that was ignored, so that the next Press() is a new one.
    run.Release();
    ASSERT_TRUE(run.WaitUntilReady());

    // Held far past full power: (0, 15, 25), and the hero lands further up the road.
    const float z = run.HeroObject()->GetTransform().Position().z;
    run.Press();
    // At the 0.1 of _powerUpValue a step, 250 steps give 25; the rest show that the power stops
    // there.
    run.PhysicsSteps(300);
    EXPECT_EQ(run.Hero().GetPowerValue(), 25.0f);
    run.Release();
    run.Frames(1, 0.0001f);
    EXPECT_EQ(run.Hero().GetLastLaunchVelocity(), Vec3(0, 15, 25));
    ASSERT_TRUE(run.WaitUntilReady());
    const Vec3 landed = run.HeroObject()->GetTransform().Position();
    EXPECT_NEAR(landed.x, 0, 1e-3f);
    // Launched at 15 against gravity 22, the hero is in the air for 2 * 15 / 22 s, about 1.36, and
    // at 25 forward covers about 34.1 units. The tolerance takes up the coarseness of the
    // simulation steps.
    EXPECT_NEAR(landed.z - z, 25 * 30.0f / 22.0f, 1.5f);
}

TEST(BonusHero, WearsTheCostumeAndChargingCrouchesAndShowsTheChargeEffect) {
    BonusRun run;
    ASSERT_EQ(run.Hero().EffectCount(), static_cast<size_t>(PlayerController::kEffectCount));
    ASSERT_NE(run.Hero().GetBoxCollider(), nullptr) << "the worn costume's box";
    EXPECT_EQ(run.Hero().GetBoxCollider()->Material().dynamicFriction, 0.6f);
    engine::Animator* animator = run.Hero().GetAnimator();
    engine::ParticleEffect* charge = run.Hero().GetEffect(PlayerController::kTensionEffect);
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(charge, nullptr);
    run.RunTo(1.2);
    run.Press();
    // Forty steps of 0.1 give about 4, hence the lower bound of 3.5 below.
    run.PhysicsSteps(40);
    run.Frames(1, 0.001f);
    EXPECT_TRUE(charge->IsEmitting());
    // The tolerance is just over one step of 0.1, so the animator may be one step behind the
    // power.
    EXPECT_NEAR(animator->GetFloat("PlayerReady"), run.Hero().GetPowerValue(), 0.11f);
    EXPECT_GT(animator->GetFloat("PlayerReady"), 3.5f);
    run.Release();
    // Two very short frames handle the release and keep the hero in the air, where the trail can
    // be checked.
    run.Frames(2, 0.001f);
    EXPECT_FALSE(charge->IsEmitting()) << "the release stops the charge effect";
    ASSERT_NE(run.Hero().GetFlightTrail(), nullptr);
    EXPECT_EQ(run.Hero().GetFlightTrail()->Time(), 1.0f) << "the trail shows in flight";
    ASSERT_TRUE(run.WaitUntilReady());
    EXPECT_EQ(run.Hero().GetFlightTrail()->Time(), 0.0f);
    // The flight lasts about 1.36 s, so the half second is over by the time the landing is seen.
    EXPECT_EQ(animator->GetFloat("PlayerReady"), 0.0f) << "half a second after take-off the crouch is let go";
}

TEST(BonusHero, EachCoinAddsTwoAndTheCounterCountsFromTheStoredTotal) {
    BonusRun run;
    GameData::PlayerStat()._coin = 50;
    RunLog::Begin();
    std::vector<engine::BoxVolume*> coins;
    run.App().ActiveScene().ForEachObject([&](SceneObject& o) {
        // Collecting stops at three coins, which makes the expected sum 3 * 2 = 6.
        if (o.CompareTag("coin") && o.ActiveInHierarchy() && coins.size() < 3)
            coins.push_back(o.GetComponent<engine::BoxVolume>());
    });
    ASSERT_EQ(coins.size(), 3u);
    for (engine::BoxVolume* c : coins) run.Hero().OnTriggerStart(*c);
    EXPECT_EQ(run.Stage().BonusCoin(), 6);
    EXPECT_EQ(GameData::PlayerStatCoin(), 50) << "the stored total changes only at the end";
    int logged = 0;
    for (const auto& e : RunLog::Events()) {
        if (e["type"] == "bonus" && e["action"] == "coin") {
            // An event carries the running total and not the worth of one coin: 2, 4, 6. The
            // increment inside the check counts the events at the same time.
            EXPECT_EQ(e["coins"], 2 * ++logged);
        }
    }
    RunLog::End();
    EXPECT_EQ(logged, 3);
}

// ---- Pause and back key ----

TEST(BonusPause, StopsTimeOnlyAfterAThirdOfASecondOfRealTimeAndClosingRestoresIt) {
    BonusRun run;
    run.RunTo(5.0);
    BonusPauseUIController* pause = BonusPauseUIController::Instance();
    ASSERT_NE(pause, nullptr);
    // The back key opens the screen.
    run.Back();
    ASSERT_TRUE(pause->IsOpen());
    EXPECT_EQ(CameraEffectController::BlurDepth(), 1);
    run.Frames(7, 0.04f);  // 0.28 s of real time (with the back key's frames)
    EXPECT_EQ(engine::Time::TimeScale(), 2.5f) << "the stage still moves";
    // 0.282 s have passed so far; 0.08 more make 0.362 and cross the limit of 0.3.
    run.Frames(2, 0.04f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    const float time = run.Stage().GetLimitedTime();
    const double game = engine::Time::GameTime();
    // Five seconds of real time. The comparisons after it are exact because a stopped clock adds
    // nothing at all.
    run.Frames(300);
    EXPECT_EQ(engine::Time::GameTime(), game) << "nothing moves while paused";
    EXPECT_EQ(run.Stage().GetLimitedTime(), time);
    // The back key again closes it.
    run.Back();
    EXPECT_FALSE(pause->IsOpen());
    // Closing brings back the stage's own scale of 2.5 and not the normal 1.
    EXPECT_EQ(engine::Time::TimeScale(), 2.5f);
    EXPECT_EQ(CameraEffectController::BlurDepth(), 0);
}

TEST(BonusPause, ClosingWithinTheThirdOfASecondCancelsTheStopOfTime) {
    BonusRun run;
    run.RunTo(5.0);
    BonusPauseUIController* pause = BonusPauseUIController::Instance();
    run.Back();
    ASSERT_TRUE(pause->IsOpen());
    // 0.12 s, still short of the stop at 0.3.
    run.Frames(3, 0.04f);
    run.Back();
    ASSERT_FALSE(pause->IsOpen());
    // 1.2 s of real time, so a stop still waiting from the first opening would have struck by now.
    run.Frames(30, 0.04f);
    EXPECT_EQ(engine::Time::TimeScale(), 2.5f);
}

// The coin counter is drawn under the pause screen and, as in the game scene, it and the pause button slide
// away while the screen is up, however it was opened or closed, and come back when the stage runs again.
TEST(BonusPause, TheCoinCounterAndThePauseButtonSlideAwayUnderThePauseScreen) {
    BonusRun run;
    run.RunTo(5.0);
    BonusPauseUIController* pause = BonusPauseUIController::Instance();
    ASSERT_NE(pause, nullptr);
    CoinUIDataController* coins = CoinUIDataController::Instance();
    ASSERT_NE(coins, nullptr);
    SceneObject* counter = coins->Owner()->Find("Coin");
    ASSERT_NE(counter, nullptr);
    const auto* counterCanvas = counter->GetComponentInParent<engine::Canvas>();
    const auto* pauseCanvas = pause->Owner()->GetComponentInParent<engine::Canvas>();
    ASSERT_TRUE(counterCanvas && pauseCanvas);
    EXPECT_LT(counterCanvas->SortOrder(), pauseCanvas->SortOrder()) << "the counter draws under the pause";
    // Clicks the component itself, so the position of the button and anything drawn over it play
    // no part. The lambda returns nothing, which ASSERT_NE needs to be able to leave it.
    auto click = [&](const char* name) {
        SceneObject* o = run.App().ActiveScene().Find(name);
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<engine::Button>()->Click();
    };
    // Read while the stage runs, because the hidden position is this value times kHiddenFactor.
    const float shown = counter->GetComponent<engine::UiRect>()->AnchoredPosition().y;
    SceneObject* button = run.App().ActiveScene().Find("PauseButton");
    ASSERT_NE(button, nullptr);
    // The button must be active and overlap the window in both directions; merely touching an edge
    // counts as out of sight.
    const auto inSight = [button] {
        const engine::UiBox box = button->GetComponent<engine::UiRect>()->WindowRect();
        return button->ActiveInHierarchy() && box.max.y > 0 && box.min.y < engine::Screen::Height() &&
               box.max.x > 0 && box.min.x < engine::Screen::Width();
    };
    ASSERT_TRUE(inSight()) << "the pause button shows while the stage runs";
    // The order matters: each step starts from the state the one before it left, so opening and
    // closing take turns.
    const struct {
        const char* step;
        std::function<void()> act;
        bool open;
    } cases[] = {
        {"the back key opens it", [&] { run.Back(); }, true},
        {"the back key closes it", [&] { run.Back(); }, false},
        {"the pause button opens it", [&] { click("PauseButton"); }, true},
        {"the resume button closes it", [&] { click("ResumeButton"); }, false},
    };
    for (const auto& c : cases) {
        c.act();
        ASSERT_EQ(pause->IsOpen(), c.open) << c.step;
        run.Frames(30, 0.04f);  // past the stop of time and the slide
        EXPECT_FLOAT_EQ(counter->GetComponent<engine::UiRect>()->AnchoredPosition().y,
                        c.open ? shown * CoinUIDataController::kHiddenFactor : shown)
            << c.step;
        EXPECT_EQ(inSight(), !c.open) << c.step << ": the pause button";
    }
}

TEST(BonusPause, TheSwitchesToggleMuteAndTheirLook) {
    BonusRun run;
    BonusPauseUIController* pause = BonusPauseUIController::Instance();
    pause->SetOnPopUI();
    run.Frames(2);
    AudioManager* audio = AudioManager::GetSharedInstance();
    ASSERT_NE(audio, nullptr);
    // Both sounds start unmuted, so the first click on a switch mutes, the second unmutes, and the
    // test ends as it began.
    audio->SetMute(false);
    audio->SetSfxMute(false);
    struct Case {
        const char* button;
        bool (AudioManager::*muted)() const;
    };
    for (const Case c :
         {Case{"BgmMuteButton", &AudioManager::IsBgmMute}, Case{"SfxMuteButton", &AudioManager::IsSfxMute}}) {
        SceneObject* o = run.App().ActiveScene().Find(c.button);
        ASSERT_NE(o, nullptr) << c.button;
        engine::Button* button = o->GetComponent<engine::Button>();
        SceneObject* mark = o->Find("MutedMark");
        ASSERT_NE(mark, nullptr);
        for (bool expected : {true, false}) {
            button->Click();
            EXPECT_EQ((audio->*c.muted)(), expected) << c.button;
            EXPECT_EQ(mark->ActiveSelf(), expected) << c.button;
        }
    }
    pause->CloseUI();
}

// ---- The camera ----

TEST(BonusCamera, SitsAtFortyAndKeepsItsStartingOffsetFromTheHero) {
    struct Case {
        Vec3 hero;
        Vec3 offset;
        Vec3 camera;
    };
    // The result is the hero's x and z plus the offset's, with y fixed. In the second row 0 + 6
    // gives 6 and 100 - 22 gives 78, while the hero's -30 and the offset's 60 have no effect on
    // the height of 40.
    const Case cases[] = {
        {{0, 0.08f, 0}, {6, 12, -22}, {6, 40, -22}},
        {{0, -30, 100}, {6, 60, -22}, {6, 40, 78}},
        {{1, 5, 9}, {0, 0, 0}, {1, 40, 9}},
    };
    for (const Case& c : cases) EXPECT_EQ(BonusCameraFollow::Follow(c.hero, c.offset), c.camera);

    BonusRun run;
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Vec3 offset = camera->Owner()->GetComponent<BonusCameraFollow>()->GetStartOffset();
    EXPECT_EQ(camera->Owner()->GetTransform().Position().y, 40.0f) << "from the first frame on";
    run.PlaceHero(57.0f);
    run.Frames(1);
    const Vec3 at = camera->Owner()->GetTransform().Position();
    // PlaceHero puts the hero at x 0, so the camera's x is the offset alone.
    EXPECT_NEAR(at.x, offset.x, 1e-4f);
    EXPECT_NEAR(at.z, 57.0f + offset.z, 1e-4f);
    EXPECT_EQ(at.y, 40.0f);
}

}  // namespace
}  // namespace brisvane
