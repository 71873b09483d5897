// Screens open and close as panels; the back key reaches the screen on top through the stack.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Canvas.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/PanelController.h"

namespace brisvane::test {
namespace {

using engine::Vec3;

// A screen as the game's screens are: it pushes its back action when it opens, removes it when it
// closes, and counts what ran.
class TestScreen : public PanelController {
public:
    // Nothing here checks for an entry already on the stack, so each call pushes one more. Two
    // calls leave two equal entries, which the double-open test counts.
    void Open() {
        SetOnPanel(false);
        AndroidBackButtonManager::GetSharedInstance()->SetBackButtonEvent(
            BackAction::Of(this, &TestScreen::Close));
    }
    // Runs from a direct call, as a close button would make it, and from the back key through the
    // stored action.
    void Close() {
        ++closes;
        // Builds a new BackAction instead of keeping the pushed one. The removal still matches
        // because actions compare by object and method.
        AndroidBackButtonManager::GetSharedInstance()->RemoveBackButtonEvent(
            BackAction::Of(this, &TestScreen::Close));
        ClosePanel();
    }
    void Prompt() { ++prompts; }
    int closes = 0;
    int prompts = 0;
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        _app.GetApp().AddModule(&_input);
        engine::Scene& scene = _app.ActiveScene();
        engine::SceneObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        _bottom = scene.CreateObject("Menu")->AddComponent<TestScreen>();
        // The second screen sits under a canvas of its own, so a test can see that canvas go off
        // together with the panel.
        engine::SceneObject* holder = scene.CreateObject("SettingCanvas", canvas);
        _canvas = holder->AddComponent<engine::Canvas>();
        _screen = scene.CreateObject("Setting", holder)->AddComponent<TestScreen>();
        _back = AndroidBackButtonManager::GetSharedInstance();
        // The manager is shared and outlives a test, so it is emptied before the bottom entry goes
        // in. Every test then starts with a stack of exactly one.
        _back->ClearBackButtonEvent();
        _back->SetBackButtonEvent(BackAction::Of(_bottom, &TestScreen::Prompt));
        _app.Step();
    }
    // The app was given a pointer to a member of this fixture. Members die in reverse order,
    // _input before _app, so the module is taken out while both still exist.
    void TearDown() override { _app.GetApp().RemoveModule(&_input); }

    // The key is down for one frame and up for the next. Without the release a second call would
    // be a held key and not a new press.
    void PressBack() {
        engine::Input::InjectKey(engine::Key::Escape);
        _app.Step();
        engine::Input::InjectKey(engine::Key::Escape, false);
        _app.Step();
    }

    engine::test::HeadlessApp _app{1};
    engine::InputModule _input{false};
    AndroidBackButtonManager* _back = nullptr;
    TestScreen* _bottom = nullptr;
    TestScreen* _screen = nullptr;
    engine::Canvas* _canvas = nullptr;
};

TEST_F(PanelTest, TheBottomEntryAnswersEveryBackPressAndStays) {
    for (int i = 0; i < 3; ++i) PressBack();
    EXPECT_EQ(_bottom->prompts, 3);
    // The press runs the last entry without taking it off, which is why three presses give three
    // prompts.
    EXPECT_EQ(_back->GetBackButtonEvents().size(), 1u);
}

TEST_F(PanelTest, BackClosesTheScreenOnTopThenReachesTheBottom) {
    _screen->Open();
    ASSERT_EQ(_back->GetBackButtonEvents().size(), 2u);
    PressBack();
    EXPECT_EQ(_screen->closes, 1);
    // One press reaches one entry only. The stack goes from Prompt, Close to Prompt, and Prompt
    // waits for the next press.
    EXPECT_EQ(_bottom->prompts, 0);
    EXPECT_EQ(_back->GetBackButtonEvents().size(), 1u) << "the back key took the entry; the close found none";
    PressBack();
    EXPECT_EQ(_bottom->prompts, 1);
}

TEST_F(PanelTest, ClosingByButtonRemovesTheEntryAndADoubleOpenNeedsTwoBacks) {
    _screen->Open();
    _screen->Close();  // its close button
    EXPECT_EQ(_back->GetBackButtonEvents().size(), 1u);
    PressBack();
    EXPECT_EQ(_bottom->prompts, 1);

    // Opened twice, it holds two entries; the back key takes the top one and the close removes the
    // other, so the next press reaches the bottom entry.
    _screen->Open();
    _screen->Open();
    EXPECT_EQ(_back->GetBackButtonEvents().size(), 3u);
    PressBack();
    // One close came from the button above and one from this press, although the press cleared two
    // entries: 3, then 2 by the key, then 1 by Close.
    EXPECT_EQ(_screen->closes, 2);
    EXPECT_EQ(_back->GetBackButtonEvents().size(), 1u);
    PressBack();
    EXPECT_EQ(_bottom->prompts, 2);
}

TEST_F(PanelTest, ActionsAreEqualByObjectAndOperation) {
    const BackAction a = BackAction::Of(_screen, &TestScreen::Close);
    EXPECT_EQ(a, BackAction::Of(_screen, &TestScreen::Close));
    EXPECT_FALSE(a == BackAction::Of(_screen, &TestScreen::Prompt));
    EXPECT_FALSE(a == BackAction::Of(_bottom, &TestScreen::Close));
    _back->RemoveBackButtonEvent(a);  // not on the stack: nothing happens
    EXPECT_EQ(_back->GetBackButtonEvents().size(), 1u);
    // An action whose screen is gone does nothing.
    _back->SetBackButtonEvent(a);
    engine::Destroy(_screen->Owner());
    // Gives the destruction a frame to finish, so the press below meets an action whose object is
    // gone. _screen must not be used from here on.
    _app.Step();
    PressBack();
    // Two entries have become one: the dead action does not stay behind to swallow a later press.
    EXPECT_EQ(_back->GetBackButtonEvents().size(), 1u);
}

TEST_F(PanelTest, ASwitchOffFollowsAQuarterSecondOfRealTimeAndAReopenCancelsIt) {
    const struct {
        float timeScale;
        // A quarter second is 15 frames. At scale 2.5 scaled time would need only 6, so 15 again
        // shows that real time counts. At scale 0 the panel goes off almost at once, with no such
        // wait.
        int framesBeforeOff;  // at 60 frames a second
    } cases[] = {{1.0f, 15}, {2.5f, 15}, {0.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeScale);
        engine::Time::SetTimeScale(c.timeScale);
        _screen->SetOnPanel(false);
        EXPECT_EQ(_screen->Owner()->GetTransform().LocalPosition(), Vec3(0));
        EXPECT_TRUE(_canvas->Enabled());
        _screen->ClosePanel();
        // For 15 this steps 14 frames and the panel must still be on. The two steps below reach
        // frame 16, which leaves one frame of tolerance around the switch-off.
        _app.Step(c.framesBeforeOff - 1);
        EXPECT_TRUE(_screen->Owner()->ActiveSelf());
        _app.Step(2);
        EXPECT_FALSE(_screen->Owner()->ActiveSelf());
        EXPECT_EQ(_screen->Owner()->GetTransform().LocalPosition(), Vec3(0, PanelController::kClosedY, 0));
        EXPECT_FALSE(_canvas->Enabled());
    }
    // The scale is static and the last case left it at 0.
    engine::Time::SetTimeScale(1.0f);
    _screen->SetOnPanel(false);
    _screen->ClosePanel();
    _app.Step(5);
    _screen->SetOnPanel(false);
    // The first close would have switched the panel off about 10 frames after the reopen, so 30
    // frames go well past that point.
    _app.Step(30);
    EXPECT_TRUE(_screen->IsPanelOpen()) << "reopened within a quarter second, it stays open";
}

}  // namespace
}  // namespace brisvane::test
