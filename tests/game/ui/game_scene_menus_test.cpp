// The menu screens inside the real game scene: the back key asks to quit on the title and pauses during a
// run, the title's settings button opens the settings screen, and the quit prompt's Yes ends the game.

#include <gtest/gtest.h>

#include <string>

#include "GameSceneFixture.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseUIController.h"
#include "game/ui/PopupUIController.h"
#include "game/ui/SettingUIController.h"

namespace brisvane::test {
namespace {

class GameSceneMenusTest : public ::testing::Test {
protected:
    // The scene as it opens for the player: on the title (the fixture starts the run for the hero's suites).
    GameSceneMenusTest() {
        MainUIController::Instance()->RestartGame();
        run.Frames(30);
    }
    ~GameSceneMenusTest() override { engine::Platform::ClearQuit(); }

    void Tap(const std::string& name) {
        engine::SceneObject* o = engine::FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        const engine::Vec2 c = o->GetComponent<engine::UiRect>()->WindowRect().Center();
        engine::Input::InjectPress(c.x, c.y);
        run.Frames(1);
        engine::Input::InjectRelease(c.x, c.y);
        run.Frames(30);  // half a second: panels settle
    }
    void Back() {
        engine::Input::InjectKey(engine::Key::Escape);
        run.Frames(1);
        engine::Input::InjectKey(engine::Key::Escape, false);
        run.Frames(30);
    }
    static std::string T(const char* key) {
        return *LocalizationParsingManager::instance()->LocalizationText(key);
    }
    static bool PopupOpen() { return PopupUIController::instance()->IsPanelOpen(); }

    GameSceneRun run;
};

TEST_F(GameSceneMenusTest, TheBackKeyAsksToQuitOnTheTitleAndPausesDuringARun) {
    ASSERT_NE(PopupUIController::instance(), nullptr);
    ASSERT_TRUE(MainUIController::Instance()->GetStartTouchStatus());
    Back();
    ASSERT_TRUE(PopupOpen());
    EXPECT_EQ(PopupUIController::instance()->TitleLabel()->Text(), T("Pop_Quit_Title"));
    Tap("cancelButton");  // No
    EXPECT_FALSE(PopupOpen());
    EXPECT_FALSE(engine::Platform::QuitRequested());

    Tap("SettingButton");
    EXPECT_TRUE(SettingUIController::Instance()->IsPanelOpen());
    Back();
    EXPECT_FALSE(SettingUIController::Instance()->IsPanelOpen());
    EXPECT_FALSE(PopupOpen());

    Tap("StartButton");
    ASSERT_FALSE(MainUIController::Instance()->GetStartTouchStatus());
    Back();
    EXPECT_FALSE(PopupOpen());
    ASSERT_NE(PauseUIController::instance, nullptr);
    EXPECT_TRUE(PauseUIController::instance->IsPanelOpen());
}

TEST_F(GameSceneMenusTest, YesOnTheQuitPromptEndsTheGame) {
    Back();
    ASSERT_TRUE(PopupOpen());
    Tap("okButton");
    EXPECT_TRUE(engine::Platform::QuitRequested());
}

}  // namespace
}  // namespace brisvane::test
