// The popup situations with their keys and actions, the back key on popups, and the cloud-data prompt's two
// answers, through taps and the back key on the built screens.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "game/progress/GameData.h"
#include "game/progress/PlatformCloudSave.h"
#include "game/ui/PopupFunctionController.h"

namespace brisvane::test {
namespace {

using REVIEW_TIMING = Enums::REVIEW_TIMING;

// What the popup's buttons did, as the suites see it.
struct Effects {
    int quits = 0;
    bool cloudWritten = false;
    std::string popupAfter;  // the message of the popup open afterwards, if one is
    std::vector<std::string> opened;
    REVIEW_TIMING review = REVIEW_TIMING::FIRST_GACHA_PLAY;
    // Compares all the fields, so a case also fails on a side effect it did not list.
    bool operator==(const Effects&) const = default;
};

class PopupTest : public ScreensTest {
protected:
    // A failed sign-in ends the set-up and the test body is not run, since the cases below depend
    // on being signed in.
    void SetUp() override {
        // The cloud prompt follows a sign-in.
        ASSERT_TRUE(SignIn());
        GameData::PlayerStat()._reviewTiming = REVIEW_TIMING::FIRST_GACHA_PLAY;
        BuildGameScreens();
    }

    // Takes a snapshot of everything a popup button may change. popupAfter stays empty when the
    // popup is closed, so an empty string stands for "no popup".
    Effects Now() const {
        Effects e;
        e.quits = quits;
        if (Popup().IsPanelOpen()) e.popupAfter = Popup().ScriptLabel()->Text();
        // Needs bytes to be there and to equal the record as it is serialised now. Another write,
        // or a record changed after the write, counts as not written.
        e.cloudWritten = !PlatformCloudSave::gameData.empty() &&
                         PlatformCloudSave::gameData == GameData::ObjectToByteArray(GameData::PlayerStat());
        e.opened = opened;
        e.review = GameData::PlayerStat()._reviewTiming;
        return e;
    }
};

// One row of what a popup must show. The strings are text keys, and the test passes them through
// T() when it compares, so the table does not depend on the language.
struct Situation {
    const char* name;
    void (*open)();
    const char* title;
    const char* script;
    const char* ok;
    const char* negative;  // nullptr: one button
    // When this is false and there is no negative button, OK is the only button on the popup, as
    // in DataLoadFailed.
    bool close;
};

// The sign-in row holds the Android text. The other profiles are covered by the platform test at
// the end.
const Situation kSituations[] = {
    {"ExitGame", PopupFunctionController::ExitGame, "Pop_Quit_Title", "Pop_Quit_Text", "Button_Yes",
     "Button_No", true},
    {"SignInFailed", PopupFunctionController::SignInFailed, "Pop_Notice_Title", "Pop_Notice_Text2",
     "Button_Ok", nullptr, true},
    {"Review", PopupFunctionController::Review, "Pop_Review_Title", "Pop_Review_Text", "Button_Ok",
     "Button_Cancel", true},
    {"GetConditionalCostume", PopupFunctionController::GetConditionalCostume, "Costume_Word_09",
     "Costume_Word_10", "Button_Ok", nullptr, true},
    {"Network", PopupFunctionController::Network, "Pop_Error_Title", "Pop_Error_Network", "Button_Ok",
     nullptr, true},
    {"DataCheck", PopupFunctionController::DataCheck, "Pop_Caution_Title", "Pop_Caution_Data", "Button_Yes",
     "Button_No", false},
    {"DataLoadFailed", PopupFunctionController::DataLoadFailed, "Pop_Caution_Title", "Pop_Caution_Data_Fail",
     "Button_Ok", nullptr, false},
    {"LinkFailed", PopupFunctionController::LinkFailed, "Pop_Notice_Title", "Pop_Link_Fail", "Button_Ok",
     nullptr, true},
};

TEST_F(PopupTest, EachSituationShowsItsKeysButtonsAndCloseButton) {
    // Counted before any popup opens. Each row must add exactly one entry to this number, so an
    // entry left over by an earlier row shows up as a failure in the next.
    const size_t bottom = BackEntries();
    for (const Situation& s : kSituations) {
        SCOPED_TRACE(s.name);
        s.open();
        Frames(1);
        EXPECT_TRUE(Popup().IsPanelOpen());
        EXPECT_EQ(Popup().TitleLabel()->Text(), T(s.title));
        EXPECT_EQ(Popup().ScriptLabel()->Text(), T(s.script));
        EXPECT_EQ(CaptionOf(Popup().OkButton()), T(s.ok));
        EXPECT_EQ(Popup().NegativeButtonShown(), s.negative != nullptr);
        if (s.negative) {
            EXPECT_EQ(CaptionOf(Popup().CancelButton()), T(s.negative));
        }
        EXPECT_EQ(Popup().CloseButtonShown(), s.close);
        // Alone, the OK button stands where the single-button anchor is; with a partner, at its own place.
        EXPECT_EQ(Popup().OkButtonPosition(),
                  s.negative ? Popup().GetOkButtonPos() : Popup().GetSingleButtonPos());
        EXPECT_EQ(BackEntries(), bottom + 1);
        // The close button, or else the OK button, closes it again (an answer may open its own notice).
        TapAndSettle(s.close ? Popup().CloseButton() : Popup().OkButton());
        Settle();
        // Longer than the quarter second a closed panel takes to switch off, so the next row opens
        // a popup that is fully off.
        StepSeconds(0.4f);
        // Rows without a close button were answered with OK, and the answer to DataCheck opens the
        // load-failure notice. Only the other rows can be held to a closed popup here.
        if (s.close) {
            EXPECT_FALSE(Popup().IsPanelOpen());
        }
        if (Popup().IsPanelOpen()) TapAndSettle(Popup().OkButton());  // the answer's own notice
    }
    // Guards the position check in the loop: if both places were the same, that check would pass
    // for either layout.
    EXPECT_NE(Popup().GetOkButtonPos(), Popup().GetSingleButtonPos());
}

TEST_F(PopupTest, EachButtonOfEachSituationDoesWhatItSays) {
    // The first three are taps on a button of the popup. Back goes through the key and the stack,
    // and may stand for the negative answer or for a plain close.
    enum Input { Ok, Negative, Close, Back };
    struct Case {
        const char* name;
        void (*open)();
        Input input;
        // Edits a snapshot taken before the input. An empty body therefore means that nothing may
        // change apart from the popup closing.
        std::function<void(Effects&)> expect;  // changes from the effects before
    } cases[] = {
        {"quit: yes quits", PopupFunctionController::ExitGame, Ok, [](Effects& e) { e.quits = 1; }},
        {"quit: no", PopupFunctionController::ExitGame, Negative, [](Effects&) {}},
        {"quit: close", PopupFunctionController::ExitGame, Close, [](Effects&) {}},
        {"quit: back closes it and does nothing else", PopupFunctionController::ExitGame, Back,
         [](Effects&) {}},
        {"review: ok opens the store page, never again", PopupFunctionController::Review, Ok,
         [](Effects& e) {
             // Exactly one link may be opened, so a page opened twice fails as well.
             e.opened = {"https://brisvane.example/store"};
             e.review = REVIEW_TIMING::NONE;
         }},
        {"review: cancel asks again at a best score", PopupFunctionController::Review, Negative,
         [](Effects& e) { e.review = REVIEW_TIMING::BEST_SCORE; }},
        {"review: back is cancel", PopupFunctionController::Review, Back,
         [](Effects& e) { e.review = REVIEW_TIMING::BEST_SCORE; }},
        {"review: close leaves the timing", PopupFunctionController::Review, Close, [](Effects&) {}},
        {"cloud prompt: yes loads (no copy here: the failure notice)", PopupFunctionController::DataCheck, Ok,
         [](Effects& e) { e.popupAfter = "Pop_Caution_Data_Fail"; }},
        {"cloud prompt: no writes the local record to the cloud", PopupFunctionController::DataCheck,
         Negative, [](Effects& e) { e.cloudWritten = true; }},
        {"cloud prompt: back is no", PopupFunctionController::DataCheck, Back,
         [](Effects& e) { e.cloudWritten = true; }},
        {"network: ok", PopupFunctionController::Network, Ok, [](Effects&) {}},
        {"costume: back", PopupFunctionController::GetConditionalCostume, Back, [](Effects&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record and the cloud bytes outlive a case. A timing left by a review case, or bytes
        // left by an earlier No answer, would otherwise be part of the next snapshot.
        GameData::PlayerStat()._reviewTiming = REVIEW_TIMING::FIRST_GACHA_PLAY;
        PlatformCloudSave::gameData.clear();
        c.open();
        Frames(1);
        // Taken while the popup is open, so popupAfter holds the prompt's own message. It is
        // cleared next, because the default outcome is a closed popup.
        Effects expected = Now();
        expected.popupAfter.clear();
        c.expect(expected);
        // A case names the text key, while Now() reads what the label shows, so the key is turned
        // into its text before the comparison.
        if (!expected.popupAfter.empty()) expected.popupAfter = T(expected.popupAfter.c_str());
        // Counted with the popup open, so its own entry is included and a clean close leaves one
        // fewer.
        const size_t entries = BackEntries();
        switch (c.input) {
            case Ok:
                TapAndSettle(Popup().OkButton());
                break;
            case Negative:
                TapAndSettle(Popup().CancelButton());
                break;
            case Close:
                TapAndSettle(Popup().CloseButton());
                break;
            case Back:
                PressBack();
                break;
        }
        Settle();
        StepSeconds(0.4f);
        EXPECT_EQ(Now(), expected);
        // With a follow-up notice the popup is open again and has its own entry, so the closed
        // state and the count are checked only when no notice is expected.
        if (expected.popupAfter.empty()) {
            EXPECT_FALSE(Popup().IsPanelOpen());
            EXPECT_EQ(BackEntries(), entries - 1);
        } else {
            // Dismisses the follow-up notice, so the next case does not open over it.
            TapAndSettle(Popup().OkButton());
        }
        // Both belong to the fixture and add up over the loop. Clearing them lets each case expect
        // plain values, such as quits being 1 and not one more than before.
        quits = 0;
        opened.clear();
    }
}

TEST_F(PopupTest, TheBottomEntryIsTheQuitPromptAndStays) {
    // Building the screens leaves one entry, the quit prompt. Like any last entry it runs without
    // being taken off.
    ASSERT_EQ(BackEntries(), 1u);
    PressBack();
    EXPECT_TRUE(Popup().IsPanelOpen());
    EXPECT_EQ(Popup().TitleLabel()->Text(), T("Pop_Quit_Title"));
    // The entry that opened the prompt stayed, and the prompt pushed its own on top: 1, then 2.
    // The next press takes only the upper one.
    EXPECT_EQ(BackEntries(), 2u);
    PressBack();  // closes the prompt
    EXPECT_FALSE(Popup().IsPanelOpen());
    EXPECT_EQ(BackEntries(), 1u);
    // Back on the quit prompt only closes it. Quitting takes a tap on Yes.
    EXPECT_EQ(quits, 0);
}

TEST_F(PopupTest, ReplacingAnOpenPopupTakesItsTextsAndActionsAndOneBackPressRestoresTheStack) {
    const size_t bottom = BackEntries();
    PopupFunctionController::DataCheck();
    PopupFunctionController::Network();  // replaces the prompt, pushing a second equal entry
    Frames(1);
    EXPECT_EQ(BackEntries(), bottom + 2);
    EXPECT_EQ(Popup().TitleLabel()->Text(), T("Pop_Error_Title"));
    EXPECT_FALSE(Popup().NegativeButtonShown());
    EXPECT_TRUE(Popup().CloseButtonShown());
    // Back on the cloud prompt counts as No, which writes to the cloud. If that action outlived
    // the replacement, the press below would run it from a popup that shows only an OK button.
    EXPECT_FALSE(Popup().HasCancelAction());
    PressBack();
    EXPECT_FALSE(Popup().IsPanelOpen());
    // One press clears two entries: the key takes the upper one and the close removes the equal
    // one under it. Otherwise a second press would be lost on a popup already closed.
    EXPECT_EQ(BackEntries(), bottom);
    // The prompt's No answer did not run: the one-button popup has no negative action.
    EXPECT_TRUE(PlatformCloudSave::gameData.empty());
}

TEST_F(PopupTest, ReopeningWithinAQuarterSecondOfClosingLeavesItOpen) {
    PopupFunctionController::Network();
    Frames(1);
    // A plain tap without settling, since the next popup has to open before the closed one is
    // switched off.
    Tap(Popup().OkButton());
    PopupFunctionController::GetConditionalCostume();
    // Half a second passes the moment when the first close would have switched the panel off. A
    // switch-off not cancelled by the reopen would hide the new popup here.
    StepSeconds(0.5f);
    EXPECT_TRUE(Popup().IsPanelOpen());
    EXPECT_TRUE(Shown(Popup().TitleLabel()));
    EXPECT_EQ(Popup().TitleLabel()->Text(), T("Costume_Word_09"));
}

TEST_F(PopupTest, AnsweringYesAdoptsTheCloudCopyAndRestartsFromTheIntro) {
    PlayerStatistics cloud;
    cloud._coin = 777;
    cloud._bestScore = 4321;
    WriteCloudCopy(GameData::ObjectToByteArray(cloud));
    // Differs from the cloud's 777, so the checks below can tell the moment at which the record is
    // replaced.
    GameData::PlayerStat()._coin = 5;

    PopupFunctionController::DataCheck();
    Frames(1);
    Tap(Popup().OkButton());
    // Shown while the platform works: its answer comes on a later frame than the tap's.
    EXPECT_EQ(overlay, (std::vector<bool>{true}));
    // The overlay is up but the load has not answered yet, so the local record is still in place.
    EXPECT_EQ(GameData::PlayerStatCoin(), 5);
    Settle();
    EXPECT_EQ(overlay, (std::vector<bool>{true, false}));
    EXPECT_EQ(GameData::PlayerStatCoin(), 777);
    EXPECT_EQ(GameData::PlayerStat()._bestScore, 4321);
    EXPECT_EQ(introRestarts, 1);
    EXPECT_FALSE(Popup().IsPanelOpen());
}

TEST_F(PopupTest, AFailedOrUnreadableCloudLoadKeepsTheRecordAndSaysSo) {
    struct Case {
        const char* name;
        bool write;  // a cloud copy is written first
        // An empty list with write set puts a copy of no bytes in the cloud, which is a different
        // case from no copy at all.
        std::vector<std::uint8_t> bytes;
        bool signOut;  // the account is lost before the answer
        // Every show and hide in order. When the account is already gone nothing is shown, so this
        // list stays empty.
        std::vector<bool> overlay;
    } cases[] = {
        {"there is no copy", false, {}, false, {true, false}},
        {"the copy is empty", true, {}, false, {true, false}},
        {"the copy is not a record", true, {0x01, 0x02, 0x03, 0x04}, false, {true, false}},
        {"signed out since the prompt", false, {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The services of the previous round are closed before new ones are installed over another
        // folder.
        engine::GameServices::CloseShared();
        // The pointer difference is the index of the case, giving folder-0, folder-1 and so on. No
        // case can find a copy written by another.
        InstallServices(services.OtherDataFolder(std::string("folder-") + std::to_string(&c - cases)));
        ASSERT_TRUE(SignIn());
        if (c.write) WriteCloudCopy(c.bytes);
        // Comes after the copy is written and before the prompt opens, so the answer is given
        // without an account.
        if (c.signOut) GameServiceManager::SignOut();
        GameData::PlayerStat()._coin = 5;
        // Drops whatever the sign-in and earlier cases recorded, leaving only the changes made by
        // this load.
        overlay.clear();
        PopupFunctionController::DataCheck();
        Frames(1);
        TapAndSettle(Popup().OkButton());
        Settle();
        StepSeconds(0.4f);
        EXPECT_EQ(overlay, c.overlay);
        EXPECT_EQ(GameData::PlayerStatCoin(), 5);
        // A failed load must not restart the game from the intro, which would suggest that a new
        // record had been taken over.
        EXPECT_EQ(introRestarts, 0);
        // The failure notice needs an answer: no close button.
        ASSERT_TRUE(Popup().IsPanelOpen());
        EXPECT_EQ(Popup().ScriptLabel()->Text(), T("Pop_Caution_Data_Fail"));
        EXPECT_FALSE(Popup().CloseButtonShown());
        TapAndSettle(Popup().OkButton());
        EXPECT_FALSE(Popup().IsPanelOpen());
    }
}

TEST_F(PopupTest, AnsweringNoWritesTheLocalRecordOverTheCloudCopy) {
    PlayerStatistics cloud;
    cloud._coin = 777;
    WriteCloudCopy(GameData::ObjectToByteArray(cloud));
    GameData::PlayerStat()._coin = 12;
    // Serialised before the prompt opens, so the last check also fails if answering changed the
    // record on its way to the cloud.
    const std::vector<std::uint8_t> local = GameData::ObjectToByteArray(GameData::PlayerStat());
    PopupFunctionController::DataCheck();
    Frames(1);
    TapAndSettle(Popup().CancelButton());
    Settle();
    // Writing does not bring up the overlay, unlike loading.
    EXPECT_EQ(overlay, (std::vector<bool>{}));
    EXPECT_EQ(introRestarts, 0);
    EXPECT_EQ(GameData::PlayerStatCoin(), 12);
    EXPECT_EQ(CloudCopy(), local);
}

// The same set-up under a suite name of its own.
class PopupPlatformTest : public PopupTest {};

TEST_F(PopupPlatformTest, PlatformsDifferInTheSignInNoticeTheReviewAndTheCloudName) {
    struct Case {
        engine::PlatformProfile profile;
        const char* signInText;  // nullptr: no notice
        bool reviewPopup;
        // Asks through the link hook instead of a popup. At most one of reviewPopup and
        // reviewRequested is set in a row.
        bool reviewRequested;
        const char* cloudName;  // nullptr: none
    } cases[] = {
        {engine::PlatformProfile::Android, "Pop_Notice_Text2", true, false, "BrisvaneData"},
        {engine::PlatformProfile::IOS, "Pop_Notice_Text1", false, true, "BrisvaneData"},
        {engine::PlatformProfile::Other, nullptr, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.profile));
        // Set after the screens were built, so the functions called below have to read the profile
        // at the time of the call.
        engine::Platform::SetProfile(c.profile);
        int requests = 0;
        // The counter is new in each round and captured by reference, so the hook is installed
        // again each time.
        MenuLinks::Current().iosReviewRequest = [&] { ++requests; };

        PopupFunctionController::SignInFailed();
        Frames(1);
        EXPECT_EQ(Popup().IsPanelOpen(), c.signInText != nullptr);
        if (c.signInText) {
            EXPECT_EQ(Popup().ScriptLabel()->Text(), T(c.signInText));
        }
        if (Popup().IsPanelOpen()) TapAndSettle(Popup().OkButton());

        GameData::PlayerStat()._reviewTiming = REVIEW_TIMING::FIRST_GACHA_PLAY;
        PopupFunctionController::RequestReview();
        Frames(1);
        EXPECT_EQ(Popup().IsPanelOpen(), c.reviewPopup);
        EXPECT_EQ(requests, c.reviewRequested ? 1 : 0);
        if (c.reviewRequested) {
            // On this path there is no popup to answer, so the timing becomes NONE with the
            // request itself. With the popup it waits for the button pressed.
            EXPECT_EQ(GameData::PlayerStat()._reviewTiming, REVIEW_TIMING::NONE);
        }
        if (Popup().IsPanelOpen()) TapAndSettle(Popup().CloseButton());
        // Only the first-gacha timing asks.
        GameData::PlayerStat()._reviewTiming = REVIEW_TIMING::BEST_SCORE;
        PopupFunctionController::RequestReview();
        Frames(1);
        EXPECT_FALSE(Popup().IsPanelOpen());

        // Without a cloud name the function gives an empty string.
        EXPECT_EQ(PopupFunctionController::CloudFileName(), c.cloudName ? c.cloudName : "");
    }
}

}  // namespace
}  // namespace brisvane::test
