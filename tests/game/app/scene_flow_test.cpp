// Start-up and scene flow on the real scenes, headless: intro, loading, game scene with its title, the
// managers kept once across scene changes, the sign-in choices at start-up, the loading label, and the
// pause screen's button delay, focus rules and its pause during a boss cut-scene, and the revive screen's
// countdown, its sounds and what each way of leaving it books.

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/Platform.h"
#include "engine/render/NullRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiModule.h"
#include "game/app/BrisvaneManager.h"
#include "game/app/CISceneController.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingUIController.h"
#include "game/app/SceneLoader.h"
#include "game/audio/AudioManager.h"
#include "game/common/RunLog.h"
#include "game/hero/PlayerController.h"
#include "game/progress/GameData.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PanelController.h"
#include "game/ui/PauseUIController.h"
#include "game/ui/ReviveUIController.h"

namespace brisvane {
namespace {

// Runs the real scenes without a window and checks what start-up, pausing and reviving leave
// behind. Flow builds the app with its input, UI and renderer modules, and Launch takes it from
// the intro to the game scene. The tests then call the screens' instances directly, or inject keys
// and focus, and step frames so that the scenes can react. DeadRun adds a run whose hero has no
// hearts left. Preferences, GameData, RunLog and the static instances are shared by the whole
// process, so set-up has to come before the scene or screen that reads it.
int CountOf(engine::Scene& scene, const char* name) {
    int n = 0;
    scene.ForEachObject([&](engine::SceneObject& o) { n += o.Name() == name ? 1 : 0; });
    return n;
}

class Flow {
public:
    // The members are built before this body runs, so app() can be used here. State held in
    // statics is set afresh, because an earlier test in the same process may have changed it.
    Flow() {
        // The comma expression registers the content and then yields true. As the initialiser of a
        // static local it runs for the first Flow of the process and is skipped for later ones.
        static const bool registered = (content::RegisterAll(), true);
        (void)registered;
        engine::Input::Reset();
        GameData::PlayerStat() = PlayerStatistics();
        GameData::SetOpeningWatched(true);
        // At scale 0 the intro's waits take no time, which keeps the frame limit of RunUntil
        // ample. The destructor puts the scale back to 1.
        CISceneController::SetWaitScale(0);
        app().AddModule(&_input);
        app().AddModule(&_ui);
        app().AddModule(&_renderer);
    }
    ~Flow() {
        CISceneController::SetWaitScale(1);
        // Drops the callbacks a test has installed. Those of the sign-in test capture counters of
        // a single loop pass by reference, and must not outlast it.
        BrisvaneManager::ResetServices();
        engine::Platform::SetProfile(engine::PlatformProfile::Android);
        engine::Input::Reset();
        // Pausing and reviving change the time scale, which is static and would otherwise carry
        // over into the next test.
        engine::Time::SetTimeScale(1);
    }
    engine::App& app() { return _headless.GetApp(); }
    void Frames(int n, float dt = 1.0f / 60.0f) { _headless.Step(n, dt); }
    // Runs frames until the named scene is active, at most maxFrames.
    bool RunUntil(const std::string& name, int maxFrames = 600) {
        // The name is checked before each step, so a scene that is already active costs no frame.
        // The check after the loop covers the scene reached by the last frame.
        for (int i = 0; i < maxFrames; ++i) {
            if (app().ActiveScene().Name() == name) return true;
            Frames(1);
        }
        return app().ActiveScene().Name() == name;
    }
    // ASSERT needs a function returning void, and when it fails it leaves Launch, not the test
    // that called it. Most callers therefore check the instances they fetch afterwards.
    void Launch() {
        ASSERT_TRUE(app().LoadSceneNow("CIScene"));
        ASSERT_TRUE(RunUntil("GameScene"));
        Frames(3);
    }

private:
    engine::InputModule _input{false};
    engine::UiModule _ui;
    engine::NullRenderer _renderer;
    // Declared last, so it is destroyed first: the modules above were handed to the app by address
    // and have to outlive it.
    engine::test::HeadlessApp _headless;
};

TEST(SceneFlow, IntroGoesThroughLoadingToTheTitleAndManagersStayOne) {
    Flow f;
    // Logging has to start before the first load, or the opening CIScene would be absent from the
    // list compared at the end.
    RunLog::Begin();
    ASSERT_TRUE(f.app().LoadSceneNow("CIScene"));
    EXPECT_TRUE(f.RunUntil("GameScene"));
    f.Frames(3);
    ASSERT_NE(LoadingUIController::Instance(), nullptr);
    EXPECT_FALSE(LoadingUIController::Instance()->IsShown());
    ASSERT_NE(BrisvaneManager::Instance(), nullptr);
    EXPECT_TRUE(BrisvaneManager::Instance()->GetFirstLoadDone());
    ASSERT_NE(MainUIController::Instance(), nullptr);
    EXPECT_TRUE(MainUIController::Instance()->GetStartTouchStatus());
    EXPECT_EQ(engine::Preferences::Shared().GetString("NewUser"), "True");
    EXPECT_EQ(engine::Preferences::Shared().GetString("UserLogInOut"), "LogOut");
    EXPECT_TRUE(engine::Preferences::Shared().HasKey("AdRewardKey"));
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine::Preferences::Shared().GetInt("Achievement_Spider", -1), 0);

    // A second launch of the intro (a cloud load goes back to it) and a trip to the bonus stage: every
    // process-wide manager stays one, and later passes use the scene loader.
    BrisvaneManager* manager = BrisvaneManager::Instance();
    // The loader passes through LoadingScene on its way to the intro. RunUntil steps past it, and
    // the next wait for LoadingScene then means the one that follows the intro.
    SceneLoader::Instance()->ChangeCIScene();
    EXPECT_TRUE(f.RunUntil("CIScene"));
    EXPECT_TRUE(f.RunUntil("LoadingScene"));
    EXPECT_TRUE(f.RunUntil("GameScene"));
    SceneLoader::Instance()->ChangeBonusScene();
    EXPECT_TRUE(f.RunUntil("BonusScene"));
    f.Frames(2);
    EXPECT_EQ(BrisvaneManager::Instance(), manager);
    // Objects kept across scene changes live in the persistent scene, so a manager made twice by
    // the second intro would be counted twice here.
    engine::Scene& kept = f.app().PersistentScene();
    for (const char* name : {"BrisvaneManager", "SceneLoader", "LoadingCanvas", "LocalizationParsingManager"})
        EXPECT_EQ(CountOf(kept, name), 1) << name;
    // None is accepted as well as one, unlike the managers above, which must be there.
    EXPECT_LE(CountOf(kept, "GameManager"), 1);
    // The intro has run twice by now, but the stored record was loaded in the first pass only.
    EXPECT_EQ(manager->GetLoadCount(), 1);
    std::vector<std::string> scenes;
    for (const auto& e : RunLog::Events())
        if (e["type"] == "scene") scenes.push_back(e["name"]);
    RunLog::End();
    // The first load of CIScene is direct and has no LoadingScene before it. Each later trip
    // through the scene loader adds one, which is why LoadingScene stands before the second
    // CIScene and before BonusScene.
    const std::vector<std::string> expected{"CIScene",      "LoadingScene", "GameScene",
                                            "LoadingScene", "CIScene",      "LoadingScene",
                                            "GameScene",    "LoadingScene", "BonusScene"};
    EXPECT_EQ(scenes, expected);
}

TEST(SceneFlow, StartUpSignInFollowsPlatformAndStoredState) {
    struct Case {
        engine::PlatformProfile profile;
        const char* newUser;
        const char* logIn;
        int signIns;
        int signOuts;
    };
    // On Android a new user is left alone, and a known one is signed in or out as stored. On iOS a
    // stored LogIn signs in even a new user, while LogOut calls neither service. The other
    // platform calls neither even for a known user with LogIn stored.
    const Case cases[] = {
        {engine::PlatformProfile::Android, "True", "LogIn", 0, 0},
        {engine::PlatformProfile::Android, "False", "LogIn", 1, 0},
        {engine::PlatformProfile::Android, "False", "LogOut", 0, 1},
        {engine::PlatformProfile::IOS, "True", "LogIn", 1, 0},
        {engine::PlatformProfile::IOS, "True", "LogOut", 0, 0},
        {engine::PlatformProfile::Other, "False", "LogIn", 0, 0},
    };
    for (const Case& c : cases) {
        Flow f;
        // The profile, the preferences and the services must all be in place before the intro
        // loads, since start-up acts on them within the two frames stepped below.
        engine::Platform::SetProfile(c.profile);
        engine::Preferences::Shared().SetString("NewUser", c.newUser);
        engine::Preferences::Shared().SetString("UserLogInOut", c.logIn);
        int signIns = 0, signOuts = 0;
        BrisvaneManager::Services s;
        s.isSignedIn = [] { return false; };
        // Answers at once, inside the call, so no sign-in is left pending when the counters are
        // compared.
        s.signIn = [&](std::function<void(bool)> done) {
            ++signIns;
            done(true);
        };
        s.signOut = [&] { ++signOuts; };
        BrisvaneManager::SetServices(s);
        ASSERT_TRUE(f.app().LoadSceneNow("CIScene"));
        f.Frames(2);
        const std::string label = std::string(c.newUser) + "/" + c.logIn;
        EXPECT_EQ(signIns, c.signIns) << label;
        EXPECT_EQ(signOuts, c.signOuts) << label;
        ASSERT_NE(BrisvaneManager::Instance(), nullptr);
        // The stored record is loaded in every case, once.
        EXPECT_EQ(BrisvaneManager::Instance()->GetLoadCount(), 1) << label;
    }
}

TEST(SceneFlow, KoreanFirstLaunchWaitsOnTheTermsUntilAgreed) {
    Flow f;
    engine::Preferences::Shared().SetInt("LocalizationIndex", 1);
    ASSERT_TRUE(f.app().LoadSceneNow("CIScene"));
    // With the waits scaled to 0, two seconds are far more than the intro needs. If it is still
    // the active scene, the terms are holding it.
    f.Frames(120);
    EXPECT_EQ(f.app().ActiveScene().Name(), "CIScene");
    ASSERT_NE(CISceneController::Instance(), nullptr);
    EXPECT_TRUE(CISceneController::Instance()->TermsShown());
    engine::Button* agree = nullptr;
    f.app().ActiveScene().ForEachObject([&](engine::SceneObject& o) {
        if (o.Name() == "AgreeButton") agree = o.GetComponent<engine::Button>();
    });
    ASSERT_NE(agree, nullptr);
    // Agreeing is what stores NewUser as False. A launch that shows no terms leaves it True, as
    // the first test checks.
    agree->Click();
    EXPECT_EQ(engine::Preferences::Shared().GetString("NewUser"), "False");
    EXPECT_TRUE(f.RunUntil("GameScene"));
}

TEST(SceneFlow, LoadingLabelCyclesItsDotsOnlyWhileShown) {
    Flow f;
    // The intro's own four seconds keep the overlay to this test.
    CISceneController::SetWaitScale(1);
    ASSERT_TRUE(f.app().LoadSceneNow("CIScene"));
    f.Frames(1);
    LoadingUIController* overlay = LoadingUIController::Instance();
    ASSERT_NE(overlay, nullptr);
    overlay->SetOnOffUI(true);
    f.Frames(1, 0.04f);
    // The starting text is taken one frame after the overlay is shown, so 0.04 s has already
    // gathered when the loop begins.
    const std::string first = overlay->LoadingText()->Text();
    std::vector<std::string> seen{first};
    std::vector<int> changedAt;
    // Frames of 0.04 s: the label moves on once more than 0.5 s has gathered (13 frames).
    for (int i = 1; i <= 48; ++i) {
        f.Frames(1, 0.04f);
        if (overlay->LoadingText()->Text() != seen.back()) {
            seen.push_back(overlay->LoadingText()->Text());
            changedAt.push_back(i);
        }
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], seen[0] + ".");
    EXPECT_EQ(seen[2], seen[0] + "..");
    EXPECT_EQ(seen[3], seen[0]);
    // With the frame before the loop, pass 12 is the 13th frame: 0.52 s, the first total above
    // 0.5. The next changes come 13 frames apart, at 25 and 38. A fourth would fall on pass 51,
    // beyond the 48 run here, so four texts are seen in all.
    EXPECT_EQ(changedAt, (std::vector<int>{12, 25, 38}));
    overlay->SetOnOffUI(false);
    const std::string hidden = overlay->LoadingText()->Text();
    // The same 48 frames brought three changes while the overlay was shown.
    f.Frames(48, 0.04f);
    EXPECT_EQ(overlay->LoadingText()->Text(), hidden);
}

// A screen that is open in the game scene (the result screen and the other panels count alike).
class OpenScreen : public PanelController {};

TEST(SceneFlow, PauseButtonsWaitAndFocusPausesOnlyARunWithNoScreenOpen) {
    Flow f;
    f.Launch();
    GameManager::GetSharedInstance();
    PauseUIController* pause = PauseUIController::instance;
    ASSERT_NE(pause, nullptr);

    // On the title, regaining focus does not pause.
    f.app().SendFocus(true);
    f.Frames(1);
    EXPECT_FALSE(pause->IsPanelOpen());

    MainUIController::Instance()->TouchToStart();
    // Half a second lets the title give way to the run before focus comes back.
    f.Frames(30);
    f.app().SendFocus(true);
    f.Frames(1);
    ASSERT_TRUE(pause->IsPanelOpen());

    // Restart within 0.4 s of real time does nothing; resume works at once.
    engine::Button* restart = nullptr;
    engine::Button* resume = nullptr;
    f.app().ActiveScene().ForEachObject([&](engine::SceneObject& o) {
        if (o.Name() == "RestartButton") restart = o.GetComponent<engine::Button>();
        if (o.Name() == "ResumeButton") resume = o.GetComponent<engine::Button>();
    });
    ASSERT_TRUE(restart && resume);
    // The frame stepped after the focus call counts too, so 21 frames or 0.35 s have passed since
    // the screen opened, still short of 0.4 s.
    f.Frames(20);  // 0.33 s
    restart->Click();
    EXPECT_FALSE(pause->GetRestarted());
    EXPECT_TRUE(pause->IsPanelOpen());
    resume->Click();
    // Closing takes some frames, so the panel is looked at half a second after the click.
    f.Frames(30);
    EXPECT_FALSE(pause->IsPanelOpen());

    // After the delay restart works and brings back the title.
    pause->SetOnPopUI();
    f.Frames(25);  // 0.42 s
    restart->Click();
    EXPECT_TRUE(pause->GetRestarted());
    EXPECT_TRUE(MainUIController::Instance()->GetStartTouchStatus());
    f.Frames(30);

    // During a run with another screen open, regaining focus leaves things as they are.
    MainUIController::Instance()->TouchToStart();
    f.Frames(30);
    // A bare panel is enough, since what matters is that some PanelController is open, not which
    // screen it is.
    engine::SceneObject* screen = f.app().ActiveScene().CreateObject("ResultUI");
    screen->AddComponent<OpenScreen>()->SetOnPanel(false);
    f.Frames(1);
    f.app().SendFocus(true);
    f.Frames(1);
    EXPECT_FALSE(pause->IsPanelOpen());
}

// A game pad's Start arrives as the pause key.
TEST(SceneFlow, ThePauseKeyPausesOnlyARunWithNoScreenOpen) {
    Flow f;
    f.Launch();
    GameManager::GetSharedInstance();
    PauseUIController* pause = PauseUIController::instance;
    ASSERT_NE(pause, nullptr);
    // Press and release each get a frame of their own, so the game sees the key go down and come
    // up, and the next call counts as a new press.
    auto pressPause = [&f] {
        engine::Input::InjectKey(engine::Key::Pause, true);
        f.Frames(1);
        engine::Input::InjectKey(engine::Key::Pause, false);
        f.Frames(1);
    };

    // On the title the key does nothing.
    pressPause();
    EXPECT_FALSE(pause->IsPanelOpen());

    MainUIController::Instance()->TouchToStart();
    f.Frames(30);
    pressPause();
    ASSERT_TRUE(pause->IsPanelOpen());
    // Pressed again on the open screen it neither closes nor reopens it.
    pressPause();
    EXPECT_TRUE(pause->IsPanelOpen());
    engine::Button* resume = nullptr;
    f.app().ActiveScene().ForEachObject([&](engine::SceneObject& o) {
        if (o.Name() == "ResumeButton") resume = o.GetComponent<engine::Button>();
    });
    ASSERT_NE(resume, nullptr);
    resume->Click();
    f.Frames(30);
    EXPECT_FALSE(pause->IsPanelOpen());

    // With another screen open the key leaves things as they are.
    engine::SceneObject* screen = f.app().ActiveScene().CreateObject("ResultUI");
    screen->AddComponent<OpenScreen>()->SetOnPanel(false);
    f.Frames(1);
    pressPause();
    EXPECT_FALSE(pause->IsPanelOpen());
}

TEST(SceneFlow, StartingFixesTheHeroHearts) {
    struct Case {
        bool restarted;
        int hearts;
        int expected;
    };
    // A restarted hero begins with 3 hearts whatever was left, so 1 becomes 3. Without a restart
    // the count is kept: 1 stays 1 and 2 stays 2.
    for (const Case c : {Case{true, 1, 3}, Case{false, 1, 1}, Case{false, 2, 2}}) {
        Flow f;
        f.Launch();
        PlayerController* hero = PlayerController::_sharedInstance;
        ASSERT_NE(hero, nullptr);
        hero->SetRestarted(c.restarted);
        hero->SetHeartCount(c.hearts);
        // No frame is stepped before the checks, so the hearts must be settled and the title left
        // within this call.
        MainUIController::Instance()->TouchToStart();
        EXPECT_EQ(hero->GetHeartCount(), c.expected) << c.restarted << " " << c.hearts;
        EXPECT_FALSE(MainUIController::Instance()->GetStartTouchStatus());
    }
}

TEST(SceneFlow, InGameBarSlidesOnlyWhenNotAlreadyThere) {
    Flow f;
    f.Launch();
    MainUIController* menu = MainUIController::Instance();
    // On the title the in-game bar is hidden above the screen.
    menu->HideInGameUI(true);
    // The bar is already hidden, so asking to hide it starts no tween. Showing it starts the first
    // one. Once it has arrived, asking again leaves the count at 1.
    EXPECT_EQ(menu->GetInGameTweenCount(), 0);
    menu->HideInGameUI(false);
    EXPECT_EQ(menu->GetInGameTweenCount(), 1);
    f.Frames(30);
    menu->HideInGameUI(false);
    EXPECT_EQ(menu->GetInGameTweenCount(), 1);
}

TEST(SceneFlow, PauseDuringABossCutSceneNeitherFreezesNorMovesTheHero) {
    Flow f;
    f.Launch();
    MainUIController::Instance()->TouchToStart();
    f.Frames(30);
    PlayerController* hero = PlayerController::_sharedInstance;
    PauseUIController* pause = PauseUIController::instance;
    ASSERT_TRUE(hero && pause && hero->GetRigidbody());
    // Boss mode has to be on before the pause screen opens, because opening is the moment at which
    // the hero would otherwise be frozen.
    hero->SetBossModeSetting(true);
    pause->SetOnPopUI();
    f.Frames(1);
    EXPECT_TRUE(pause->IsPanelOpen());
    EXPECT_FALSE(hero->GetRigidbody()->IsKinematic()) << "the cut-scene keeps moving the hero";
    // The cut-scene carries the hero elsewhere at standing height; resuming must not put it back.
    engine::Vec3 moved = hero->GetTransform().Position();
    moved.x += 1.5f;
    hero->GetTransform().SetPosition(moved);
    pause->CloseUI();
    // Read straight after CloseUI with no frame between, so neither physics nor the cut-scene can
    // move the hero and hide a jump back to the place where the pause began.
    const engine::Vec3 after = hero->GetTransform().Position();
    EXPECT_NEAR(after.x, moved.x, 1e-4f);
    EXPECT_NEAR(after.z, moved.z, 1e-4f);
    hero->SetBossModeSetting(false);
}

// The game scene with a run under way that has just lost its last heart, as the hero's death leaves it.
struct DeadRun {
    // Declared first, so the app exists before the constructor body fetches the screens and is
    // destroyed after the other members. The pointers below belong to the scene and are not freed
    // here.
    Flow f;
    PlayerController* hero = nullptr;
    ReviveUIController* revive = nullptr;
    ResultUIController* result = nullptr;
    int playCount = 0;
    DeadRun() {
        f.Launch();
        GameData::PlayerStat()._isCH1Clear = true;  // only then are runs booked
        MainUIController::Instance()->TouchToStart();
        f.Frames(30);
        hero = PlayerController::_sharedInstance;
        revive = ReviveUIController::instance;
        result = ResultUIController::instance;
        // Taken before the run ends, so that a test can tell whether leaving the revive screen
        // booked it.
        playCount = GameData::GetPlayCount();
        hero->SetHeartCount(0);
        // At scale 1 sixty frames make one second, which the countdown tests rely on when they
        // turn seconds into frames.
        engine::Time::SetTimeScale(1);
        revive->SetOnPopUI();
        // This frame already takes 1/60 s off the ten seconds, leaving 9.98, which is why the
        // label reads 9 from the start.
        f.Frames(1);
    }
    std::vector<std::string> Actions() const {
        std::vector<std::string> actions;
        for (const auto& e : RunLog::Events())
            if (e["type"] == "revive") actions.push_back(e["action"]);
        return actions;
    }
};

TEST(SceneFlow, ReviveCountdownRunsTenSecondsWithItsTwoSoundsAndEndsUnbooked) {
    // Begun before DeadRun, whose constructor opens the revive screen and so causes the "offered"
    // event.
    RunLog::Begin();
    DeadRun run;
    ASSERT_TRUE(run.revive && run.result && run.hero);
    AudioManager* audio = AudioManager::GetSharedInstance();
    ASSERT_TRUE(audio->GetAudioSource(ReviveUIController::kTimerSlow));
    ASSERT_TRUE(audio->GetAudioSource(ReviveUIController::kTimerFast));
    EXPECT_TRUE(run.revive->IsPanelOpen());
    EXPECT_EQ(run.revive->Links().timerText->Text(), "9") << "whole seconds, 9 at once";
    EXPECT_TRUE(audio->GetIsAudioSourcePlaying(ReviveUIController::kTimerSlow));
    EXPECT_FALSE(audio->GetIsAudioSourcePlaying(ReviveUIController::kTimerFast));

    // With the frame from the constructor 427 frames have run, about 7.12 s. That leaves 2.88 s,
    // shown as 2 because the fraction is dropped, and by now the fast sound has taken over from
    // the slow one.
    run.f.Frames(60 * 7 + 6);  // 7.1 s
    EXPECT_FALSE(audio->GetIsAudioSourcePlaying(ReviveUIController::kTimerSlow));
    EXPECT_TRUE(audio->GetIsAudioSourcePlaying(ReviveUIController::kTimerFast));
    EXPECT_EQ(run.revive->Links().timerText->Text(), "2");
    // 2.88 s of 10 left is a fill of 0.288. The tolerance is worth about 0.11 s, or six frames.
    EXPECT_NEAR(run.revive->Links().timerImage->FillAmount(), 0.29f, 0.011f);

    // Now 595 frames, about 9.92 s, so the countdown still has some 0.08 s to go. Twelve more make
    // 607, about 10.12 s, and end it.
    run.f.Frames(60 * 2 + 48);  // 9.9 s
    EXPECT_TRUE(run.revive->IsCounting());
    EXPECT_EQ(run.revive->Links().timerText->Text(), "0") << "0 in the last second";
    EXPECT_EQ(run.result->GetShownCount(), 0);
    run.f.Frames(12);  // 10.1 s: over, not a frame more than it takes to notice
    EXPECT_FALSE(run.revive->IsCounting());
    EXPECT_EQ(run.result->GetShownCount(), 1);
    EXPECT_EQ(GameData::GetPlayCount(), run.playCount) << "a run that timed out is not booked";
    EXPECT_FALSE(audio->GetIsAudioSourcePlaying(ReviveUIController::kTimerFast));
    run.f.Frames(30);
    EXPECT_FALSE(run.revive->IsPanelOpen());
    EXPECT_EQ(run.Actions(), (std::vector<std::string>{"offered", "timeout"}));
    RunLog::End();
}

TEST(SceneFlow, LeavingTheReviveScreenBooksTheRunOnlyThroughTheCloseButton) {
    enum class Way { CloseButton, BackKey };
    struct Case {
        Way way;
        int booked;
    };
    // Both ways stop the countdown, show the result once and log "declined". They differ only in
    // the play count, which the close button raises by 1 and the back key leaves as it was.
    for (const Case c : {Case{Way::CloseButton, 1}, Case{Way::BackKey, 0}}) {
        RunLog::Begin();
        DeadRun run;
        ASSERT_TRUE(run.revive && run.result);
        // One second in, the slow sound is still the one playing, so that is the one checked for
        // silence after leaving.
        run.f.Frames(60);
        if (c.way == Way::CloseButton) {
            run.revive->Links().closeButton->Click();
        } else {
            // The back key arrives as Escape. It is held for one frame so that the screen sees it,
            // then released.
            engine::Input::InjectKey(engine::Key::Escape, true);
            run.f.Frames(1);
            engine::Input::InjectKey(engine::Key::Escape, false);
        }
        run.f.Frames(1);
        EXPECT_FALSE(run.revive->IsCounting()) << c.booked;
        EXPECT_EQ(run.result->GetShownCount(), 1) << c.booked;
        EXPECT_EQ(GameData::GetPlayCount(), run.playCount + c.booked);
        EXPECT_FALSE(
            AudioManager::GetSharedInstance()->GetIsAudioSourcePlaying(ReviveUIController::kTimerSlow));
        EXPECT_EQ(run.Actions(), (std::vector<std::string>{"offered", "declined"}));
        RunLog::End();
    }
}

TEST(SceneFlow, ReviveGivesOneHeartOnceAndClosesAPauseUnderIt) {
    RunLog::Begin();
    // DeadRun does not fit here, because the pause screen must be open before the revive screen
    // appears.
    Flow f;
    f.Launch();
    MainUIController::Instance()->TouchToStart();
    f.Frames(30);
    PlayerController* hero = PlayerController::_sharedInstance;
    ReviveUIController* revive = ReviveUIController::instance;
    PauseUIController* pause = PauseUIController::instance;
    ASSERT_TRUE(hero && revive && pause);
    pause->SetOnPopUI();
    f.Frames(1);
    hero->SetHeartCount(0);
    // The revive screen is opened at normal speed, as in DeadRun, so the 2.5 found after the click
    // comes from reviving.
    engine::Time::SetTimeScale(1);
    revive->SetOnPopUI();
    f.Frames(1);
    EXPECT_FALSE(pause->IsPanelOpen()) << "the revive screen closes the pause screen first";
    f.Frames(60);
    revive->Links().reviveButton->Click();
    // The heart, the revived flag and the time scale are checked before any frame is stepped, so
    // the click itself must set them. The panel is given half a second to close.
    EXPECT_EQ(hero->GetHeartCount(), 1);
    EXPECT_TRUE(revive->GetIsRevived());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 2.5f) << "the hero is respawned";
    EXPECT_FALSE(revive->IsCounting());
    f.Frames(30);
    EXPECT_FALSE(revive->IsPanelOpen());
    // Accepting must skip the result screen altogether, while a timeout or a refusal shows it
    // once.
    EXPECT_EQ(ResultUIController::instance->GetShownCount(), 0);
    EXPECT_FALSE(AudioManager::GetSharedInstance()->GetIsAudioSourcePlaying(ReviveUIController::kTimerSlow));
    std::vector<std::string> actions;
    for (const auto& e : RunLog::Events())
        if (e["type"] == "revive") actions.push_back(e["action"]);
    EXPECT_EQ(actions, (std::vector<std::string>{"offered", "accepted"}));
    RunLog::End();
}

}  // namespace
}  // namespace brisvane
