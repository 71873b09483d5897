// The terms screen of a first launch in Korean: its pages open in the browser, and agreeing stores
// "NewUser" as "False" before the intro goes on, half a second of real time later.

#include <gtest/gtest.h>

#include <string>

#include "ScreensFixture.h"
#include "engine/storage/Preferences.h"
#include "game/ui/TermsUIController.h"

namespace brisvane::test {
namespace {

class TermsTest : public ScreensTest {
protected:
    void SetUp() override {
        // A first launch on a Korean device: no language chosen yet, the terms not accepted.
        engine::Platform::SetDeviceLanguage("ko-KR");
        engine::Preferences::Shared().SetString("NewUser", "True");
        terms = content::BuildTermsScreen(app.ActiveScene(), [this] {
            ++gameSceneChanges;
            newUserWhenLeaving = engine::Preferences::Shared().GetString("NewUser");
        });
        Frames(2);
        StepSeconds(0.5f);
    }
    void TearDown() override { engine::Platform::SetDeviceLanguage("en"); }

    engine::Button* ButtonNamed(const char* name) { return Find(name)->GetComponent<engine::Button>(); }

    TermsUIController* terms = nullptr;
    int gameSceneChanges = 0;
    std::string newUserWhenLeaving;
};

// Under the run's time scale too: the wait is real time.
class TermsClockTest : public TermsTest, public ::testing::WithParamInterface<float> {};

TEST_P(TermsClockTest, AgreeingStoresTheAnswerFirstAndGoesOnHalfASecondOfRealTimeLater) {
    EXPECT_EQ(Languages().currentLanguage(), LanguageType::Korean);
    EXPECT_FALSE(engine::Preferences::Shared().HasKey("LocalizationIndex"));
    EXPECT_FALSE(terms->IsPanelOpen());
    engine::Time::SetTimeScale(GetParam());
    terms->SetOnPopUI();
    Frames(1);
    ASSERT_TRUE(terms->IsPanelOpen());
    EXPECT_EQ(TextOf("TermsTitle"), T("Terms_Title"));
    EXPECT_EQ(Find("TermsTitle")->GetComponent<engine::Label>()->Font(), "Font/BMDOHYEON_ttf");
    EXPECT_FALSE(Find("check")->ActiveSelf());

    Tap(ButtonNamed("AgreeButton"));
    EXPECT_TRUE(Find("check")->ActiveSelf());
    EXPECT_EQ(engine::Preferences::Shared().GetString("NewUser"), "False");
    Tap(ButtonNamed("AgreeButton"));  // a second tap changes nothing
    StepSeconds(0.4f);
    EXPECT_EQ(gameSceneChanges, 0);
    StepSeconds(0.15f);
    EXPECT_EQ(gameSceneChanges, 1);
    EXPECT_EQ(newUserWhenLeaving, "False");
    StepSeconds(1.0f);
    EXPECT_EQ(gameSceneChanges, 1);
    EXPECT_FALSE(terms->IsPanelOpen());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, TermsClockTest, ::testing::Values(1.0f, 2.5f));

TEST_F(TermsTest, ThePagesOpenInTheBrowserAndAMissingBrowserIsTold) {
    terms->SetOnPopUI();
    Frames(1);
    Tap(ButtonNamed("termsButton"));
    Tap(ButtonNamed("privacyButton"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://brisvane.example/terms",
                                                "https://brisvane.example/privacy"}));
    // A missing browser is a log line and a popup over the terms, which stay.
    openerPresent = false;
    Tap(ButtonNamed("termsButton"));
    EXPECT_TRUE(app.Log().ContainsFragment("cannot be started"));
    ASSERT_TRUE(PopupUIController::instance());
    EXPECT_TRUE(Popup().IsPanelOpen());
    EXPECT_EQ(Popup().ScriptLabel()->Text(), T("Pop_Link_Fail"));
    TapAndSettle(Popup().OkButton());
    EXPECT_FALSE(Popup().IsPanelOpen());
    EXPECT_TRUE(terms->IsPanelOpen());
    EXPECT_EQ(gameSceneChanges, 0);
}

}  // namespace
}  // namespace brisvane::test
