// The settings screen: the sound switches and their pictures, exactly one sign-in button per state, the
// sign-in flows with the cloud-copy check, and the support mail with its escaped text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/hero/PracticeArc.h"
#include "game/progress/GameServiceManager.h"
#include "game/ui/ExternalLinks.h"

namespace brisvane::test {
namespace {

class SettingTest : public ScreensTest {
protected:
    // The profile goes to the base constructor and so is known before SetUp builds the screens.
    // The iOS suite passes its own this way.
    explicit SettingTest(engine::PlatformProfile profile = engine::PlatformProfile::Android)
        : ScreensTest(profile) {}

    // Does not sign in, unlike the popup suite: the tests here start signed out and bring about
    // the sign-in themselves.
    void SetUp() override { BuildGameScreens(); }

    // A copy of the record in the cloud, written while signed in from another installation; signed out after.
    void PrepareCloudCopy() {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(SignIn());
        PlayerStatistics cloud;
        cloud._coin = 900;
        WriteCloudCopy(GameData::ObjectToByteArray(cloud));
        GameServiceManager::SignOut();
        ASSERT_FALSE(GameServiceManager::GetIsSignIn());
    }
    // The names follow the state shown, not what a tap does. This button is visible while signed
    // in, with the "connected" caption, and tapping it signs out.
    engine::Button* Connect() { return Find("googlePlayConnectButton")->GetComponent<engine::Button>(); }
    // The counterpart of Connect(): visible while signed out, and tapping it starts the sign-in.
    engine::Button* Disconnect() {
        return Find("googlePlayDisconnectButton")->GetComponent<engine::Button>();
    }
    engine::Button* GameCenter() { return Find("gameCenterConnectButton")->GetComponent<engine::Button>(); }
    engine::Button* ButtonNamed(const char* name) { return Find(name)->GetComponent<engine::Button>(); }
    // The fallback "(none)" keeps "nothing stored yet" apart from a stored "LogOut".
    std::string SignInState() { return engine::Preferences::Shared().GetString("UserLogInOut", "(none)"); }
};

TEST_F(SettingTest, OpensWithTheVersionAndClosesByButtonOrBackKey) {
    EXPECT_FALSE(Setting().IsPanelOpen());
    Setting().SetOnPopUI();
    Frames(1);
    EXPECT_TRUE(Setting().IsPanelOpen());
    EXPECT_EQ(TextOf("versionText"), "Brisvane Ver " + engine::Platform::AppVersion());
    // The quit prompt at the bottom and the settings screen above it.
    EXPECT_EQ(BackEntries(), 2u);
    TapAndSettle(ButtonNamed("settingCloseButton"));
    EXPECT_FALSE(Setting().IsPanelOpen());
    EXPECT_EQ(BackEntries(), 1u);
    Setting().SetOnPopUI();
    // No frame runs between opening and the press, so the entry has to be on the stack as soon as
    // SetOnPopUI returns.
    PressBack();
    EXPECT_FALSE(Setting().IsPanelOpen());
    EXPECT_EQ(BackEntries(), 1u);
    // The next back press reaches the quit prompt.
    PressBack();
    EXPECT_TRUE(Popup().IsPanelOpen());
}

TEST_F(SettingTest, SoundSwitchesTurnGreyWithTheMutedIconAtOnceAndAreStored) {
    AudioManager* audio = AudioManager::GetSharedInstance();
    // Both start unmuted, whatever was stored before, because the loop expects blue first and grey
    // after one tap.
    audio->SetMute(false);
    audio->SetSfxMute(false);
    Setting().SetOnPopUI();
    Frames(1);
    struct Case {
        const char* button;
        const char* icon;
        const char* preference;
        // A pointer to the getter, so one loop body can ask the audio manager itself and not only
        // look at the picture.
        bool (AudioManager::*muted)() const;
    } cases[] = {
        {"bgmMuteButton", "bgmMuteButtonImage", "IsBgmMute", &AudioManager::IsBgmMute},
        {"sfxMuteButton", "sfxMuteButtonImage", "IsSfxMute", &AudioManager::IsSfxMute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        engine::Image* back = Find(c.button)->GetComponent<engine::Image>();
        engine::Image* icon = Find(c.icon)->GetComponent<engine::Image>();
        // Kept for comparison: muting must change the picture, and the second tap must bring this
        // very one back.
        const auto playIcon = icon->GetTexture();
        ASSERT_TRUE(playIcon);
        EXPECT_EQ(back->Color(), engine::UiStyle::ButtonBlue());
        Tap(ButtonNamed(c.button));
        EXPECT_TRUE((audio->*c.muted)());
        EXPECT_EQ(back->Color(), engine::UiStyle::ButtonGrey());
        EXPECT_NE(icon->GetTexture(), playIcon);
        EXPECT_EQ(engine::Preferences::Shared().GetInt(c.preference), 1);
        Tap(ButtonNamed(c.button));
        EXPECT_FALSE((audio->*c.muted)());
        EXPECT_EQ(back->Color(), engine::UiStyle::ButtonBlue());
        EXPECT_EQ(icon->GetTexture(), playIcon);
    }
    // Opening again shows the states as they are now, whoever changed them.
    TapAndSettle(ButtonNamed("settingCloseButton"));
    // Changed behind the screen's back, without its button, so only a fresh read on opening can
    // turn the button grey.
    audio->SetMute(true);
    Setting().SetOnPopUI();
    Frames(1);
    EXPECT_EQ(Find("bgmMuteButton")->GetComponent<engine::Image>()->Color(), engine::UiStyle::ButtonGrey());
    // The music switch alone was changed, so the other one has to stay blue.
    EXPECT_EQ(Find("sfxMuteButton")->GetComponent<engine::Image>()->Color(), engine::UiStyle::ButtonBlue());
}

TEST_F(SettingTest, OnAndroidExactlyOneSignInButtonShowsThroughSignInAndSignOut) {
    Setting().SetOnPopUI();
    Frames(1);
    // True when exactly one of the two is visible. It fails when both are shown as well as when
    // neither is.
    auto oneShown = [&] { return Shown(Connect()) != Shown(Disconnect()); };
    EXPECT_FALSE(Shown(GameCenter()));
    EXPECT_TRUE(Shown(Disconnect()));
    EXPECT_TRUE(oneShown());
    Tap(Disconnect());
    // The sign-in is still under way here. The pair must not be empty or doubled while the answer
    // is pending.
    EXPECT_TRUE(oneShown());
    Settle();
    EXPECT_TRUE(GameServiceManager::GetIsSignIn());
    EXPECT_EQ(SignInState(), "LogIn");
    EXPECT_TRUE(Shown(Connect()));
    EXPECT_TRUE(oneShown());
    EXPECT_EQ(CaptionOf(Connect()), T("Setting_Connected"));
    Tap(Connect());
    // No settling before this check: signing out takes effect within the tap, while signing in
    // needs later frames.
    EXPECT_FALSE(GameServiceManager::GetIsSignIn());
    EXPECT_EQ(SignInState(), "LogOut");
    EXPECT_TRUE(Shown(Disconnect()));
    EXPECT_TRUE(oneShown());
    // Start-up tells the screen its silent sign-in's outcome.
    Setting().CheckGooglePlaySignIn(true);
    // The services are signed out at this point, so the outcome passed in decides which button
    // shows.
    EXPECT_TRUE(Shown(Connect()));
    EXPECT_TRUE(oneShown());
}

TEST_F(SettingTest, AndroidSignInFlowsByOutcomeAndCloudCopy) {
    struct Case {
        const char* name;
        bool copy;                  // a cloud copy exists
        bool folderMissing;         // the services folder cannot be reached: the sign-in fails
        // The first show and hide belong to the sign-in, the second pair to the cloud check after
        // it. A failed sign-in has no cloud check and stops after the first pair.
        std::vector<bool> overlay;  // every show and hide in order
        const char* popupScript;    // nullptr: no popup
    } cases[] = {
        {"signed in with a cloud copy", true, false, {true, false, true, false}, "Pop_Caution_Data"},
        {"signed in without a copy", false, false, {true, false, true, false}, nullptr},
        {"sign-in failed", false, true, {true, false}, "Pop_Notice_Text2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets new services. The unreachable path makes the sign-in fail, and the others
        // use a folder named by the case index so that copies do not carry over.
        InstallServices(c.folderMissing
                            ? "/nonexistent/brisvane-services"
                            : services.OtherDataFolder(std::string("folder-") + std::to_string(&c - cases)));
        if (c.copy) PrepareCloudCopy();
        // Cleared after the cloud copy is prepared, because that signs in and out too and the list
        // must hold only what the tap below causes.
        overlay.clear();
        Setting().SetOnPopUI();
        Frames(1);
        Tap(Disconnect());
        // The overlay is up at once and the hide comes with the answer, on a later frame.
        EXPECT_EQ(overlay, (std::vector<bool>{true}));
        Settle();
        EXPECT_EQ(overlay, c.overlay);
        EXPECT_EQ(Popup().IsPanelOpen(), c.popupScript != nullptr);
        if (c.popupScript) {
            EXPECT_EQ(Popup().ScriptLabel()->Text(), T(c.popupScript));
            // The cloud prompt must be answered; the failure notice can be closed.
            EXPECT_EQ(Popup().CloseButtonShown(), c.folderMissing);
            // The cloud prompt is answered with No, which keeps the account signed in. The notice
            // has nothing to decide and is simply closed.
            TapAndSettle(c.folderMissing ? Popup().CloseButton() : Popup().CancelButton());
            Settle();
        }
        // The visible button and the stored value have to agree with the outcome: Connect() and
        // "LogIn" on success, Disconnect() and "LogOut" on failure.
        EXPECT_EQ(Shown(Connect()), !c.folderMissing);
        EXPECT_EQ(SignInState(), c.folderMissing ? "LogOut" : "LogIn");
        // Brings the next case back to the same start, signed out and with the screen closed. The
        // 0.4 seconds let the closing panel switch off first.
        GameServiceManager::SignOut();
        Setting().CloseUI();
        StepSeconds(0.4f);
    }
}

TEST_F(SettingTest, ASignInAlreadyMadeGoesStraightToTheCloudCheck) {
    PrepareCloudCopy();
    // PrepareCloudCopy ended signed out, so the account is signed in again while the copy stays in
    // the cloud.
    ASSERT_TRUE(SignIn());
    Setting().SetOnPopUI();
    Frames(1);
    // The services never answer a sign-in made while signed in; the overlay would stay up.
    Setting().AndroidSignIn();
    Settle();
    // The same four changes as a sign-in made from the button, ending in a hide, so the overlay is
    // not left standing.
    EXPECT_EQ(overlay, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(Popup().IsPanelOpen());
    EXPECT_EQ(Popup().ScriptLabel()->Text(), T("Pop_Caution_Data"));
}

TEST_F(SettingTest, ThePracticeArcSwitchStoresTheSettingAndShowsItsStateInTheCurrentLanguage) {
    // Starts from off, so the first tap turns it on as the first step expects.
    PracticeArc::SetEnabled(false);
    Setting().SetOnPopUI();
    Frames(1);
    engine::Image* back = Find("practiceArcButton")->GetComponent<engine::Image>();
    auto* on = Find("practiceArcOnText")->GetComponent<engine::Label>();
    auto* off = Find("practiceArcOffText")->GetComponent<engine::Label>();
    struct Step {
        bool enabled;
        engine::Vec4 color;
    } steps[] = {{true, engine::UiStyle::ButtonBlue()}, {false, engine::UiStyle::ButtonGrey()}};
    EXPECT_EQ(back->Color(), engine::UiStyle::ButtonGrey());
    EXPECT_TRUE(Shown(off));
    EXPECT_FALSE(Shown(on));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.enabled);
        Tap(ButtonNamed("practiceArcButton"));
        EXPECT_EQ(PracticeArc::Enabled(), step.enabled);
        // The fallback -1 is neither of the two stored values, so a setting that was never written
        // cannot pass for "off".
        EXPECT_EQ(engine::Preferences::Shared().GetInt("PracticeArc", -1), step.enabled ? 1 : 0);
        EXPECT_EQ(back->Color(), step.color);
        EXPECT_EQ(Shown(on), step.enabled);
        EXPECT_EQ(Shown(off), !step.enabled);
    }
    EXPECT_EQ(off->Text(), T("Setting_Off"));
    // After a language change while open, the state shown next is in the new language too.
    Languages().ChangeLanguage(LanguageType::Japanese);
    Frames(1);
    // T() follows the current language, so the same expression now asks for the Japanese text. The
    // label was visible during the change and has to be updated in place.
    EXPECT_EQ(off->Text(), T("Setting_Off"));
    Tap(ButtonNamed("practiceArcButton"));
    // This label was hidden when the language changed and must still come up in the new one.
    EXPECT_EQ(on->Text(), T("Setting_On"));
    // Makes sure the two languages really differ here. If they did not, the check above would pass
    // with the old text.
    EXPECT_NE(T("Setting_On"), "On");
    // Set elsewhere, it shows as it is when the screen opens again.
    TapAndSettle(ButtonNamed("settingCloseButton"));
    PracticeArc::SetEnabled(false);
    Setting().SetOnPopUI();
    Frames(1);
    EXPECT_EQ(back->Color(), engine::UiStyle::ButtonGrey());
    EXPECT_TRUE(Shown(off));
}

TEST_F(SettingTest, TheHelpButtonWritesTheSupportMailWithItsTextEscaped) {
    // Shows the escaping on known input: "Pixel 7+" becomes Pixel%207%2B, with %20 for the space
    // and %2B for the plus. Line breaks become %0A and asterisks %2A.
    EXPECT_EQ(ExternalLinks::SupportMailLink("Pixel 7+", "Android 14"),
              "mailto:support@brisvane.example?subject=Brisvane&body="
              "%0A%0A%0A%0A%0A%2A%2A%2A%2A%2A%2A%2A%2A%2A%0ADevice%20Model%20%3A%20Pixel%207%2B"
              "%0A%0ADevice%20OS%20%3A%20Android%2014%0A%0A%2A%2A%2A%2A%2A%2A%2A%2A%2A");
    Setting().SetOnPopUI();
    Frames(1);
    Tap(ButtonNamed("helpButton"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ExternalLinks::SupportMailLink(engine::Platform::DeviceModel(),
                                                        engine::Platform::OperatingSystem()));
    // Holds whatever the device calls itself: a raw space from the model or system name must not
    // reach the link.
    EXPECT_EQ(opened[0].find(' '), std::string::npos);
    EXPECT_FALSE(Popup().IsPanelOpen());
}

TEST_F(SettingTest, AMissingMailHandlerGivesALogLineAndAPopup) {
    // With no program to take the link, the tap has to end in a notice and not in silence.
    openerPresent = false;
    Setting().SetOnPopUI();
    Frames(1);
    Tap(ButtonNamed("helpButton"));
    EXPECT_TRUE(app.Log().ContainsFragment("cannot be started"));
    EXPECT_TRUE(Popup().IsPanelOpen());
    EXPECT_EQ(Popup().ScriptLabel()->Text(), T("Pop_Link_Fail"));
    // The popup closes over the settings screen, which stays open.
    PressBack();
    EXPECT_FALSE(Popup().IsPanelOpen());
    EXPECT_TRUE(Setting().IsPanelOpen());
}

class SettingIosTest : public SettingTest {
protected:
    SettingIosTest() : SettingTest(engine::PlatformProfile::IOS) {}
};

TEST_F(SettingIosTest, TheGameCenterButtonShowsUntilASignInSucceeds) {
    // The first attempt has to fail, so the services are given a folder that cannot be reached.
    InstallServices("/nonexistent/brisvane-services");
    Setting().SetOnPopUI();
    Frames(1);
    EXPECT_FALSE(Shown(Connect()));
    EXPECT_FALSE(Shown(Disconnect()));
    ASSERT_TRUE(Shown(GameCenter()));
    Tap(GameCenter());
    Settle();
    // A failed attempt leaves the button in place, so the player can try again, as the second half
    // of the test does.
    EXPECT_TRUE(Shown(GameCenter()));
    EXPECT_EQ(Popup().ScriptLabel()->Text(), T("Pop_Notice_Text1"));
    TapAndSettle(Popup().OkButton());

    InstallServices();
    // The failed attempt used the overlay too. Only the changes of the successful one are compared
    // below.
    overlay.clear();
    Tap(GameCenter());
    Settle();
    EXPECT_FALSE(Shown(GameCenter()));
    // The cloud check ran after the sign-in (no copy here, so no prompt).
    EXPECT_EQ(overlay, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(Popup().IsPanelOpen());
    // The button follows the stored outcome when the screen opens again.
    Setting().CloseUI();
    StepSeconds(0.4f);
    // Written straight to the preferences while the services are still signed in. The button
    // coming back shows that the screen goes by the stored value and not by the services.
    engine::Preferences::Shared().SetString(Constants::PlayerPrefLogInKey, Constants::PlayerPrefLogOutValue);
    Setting().SetOnPopUI();
    Frames(1);
    EXPECT_TRUE(Shown(GameCenter()));
    engine::Preferences::Shared().SetString(Constants::PlayerPrefLogInKey, Constants::PlayerPrefLogInValue);
    // Called while the screen is already open: the stored value is read again and the button hides
    // at once, without a frame in between.
    Setting().SetOnPopUI();
    EXPECT_FALSE(Shown(GameCenter()));
}

}  // namespace
}  // namespace brisvane::test
