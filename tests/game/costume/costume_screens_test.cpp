// The costume screen and the gacha as the game scene builds them, headless, with taps and drags through
// the input layer: the carousel's counter and name for its position, drags that snap or fling and stop at
// the ends, the buttons for each state, the conditional costumes, and the gacha's draw with exactly enough
// coins, its new costumes and duplicates, the early close that pays back, the reveal of every draw over
// several visits in one session, and the review request.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/CostumeScreens.h"
#include "engine/anim/Animator.h"
#include "engine/platform/Share.h"
#include "engine/render/Camera.h"
#include "game/common/Constants.h"
#include "game/common/RunLog.h"
#include "game/costume/CostumeUIController.h"
#include "game/costume/CostumeUIScrollController.h"
#include "game/costume/GachaAlreadyOwnedUIController.h"
#include "game/costume/GachaUIController.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/ui/ScreensFixture.h"

namespace brisvane::test {
namespace {

using COSTUME = Enums::COSTUME;

// Builds the game screens and the costume screens in one scene and keeps pointers to the four
// controllers. The tests either tap through the input layer or call a controller directly where
// the button would be hidden.
class CostumeScreensTest : public ScreensTest {
protected:
    explicit CostumeScreensTest(engine::PlatformProfile profile = engine::PlatformProfile::Android)
        : ScreensTest(profile) {}
    void SetUp() override {
        // An empty temporary folder stands in for the system's list of applications, so a game
        // installed on the test machine cannot unlock a costume.
        apps = engine::test::MakeTempFolder("costume-apps");
        engine::Share::SetApplicationFolders({apps});
        GameData::Initialize();
        BuildGameScreens();
        content::BuildCostumeScreens(app.ActiveScene());
        // The controllers are fetched through Instance only after the scene has run two frames,
        // and the assertion stops a test before it would use a null one.
        Frames(2);
        screen = CostumeUIController::Instance();
        carousel = CostumeUIScrollController::Instance();
        gacha = GachaUIController::Instance();
        owned = GachaAlreadyOwnedUIController::Instance();
        ASSERT_TRUE(screen && carousel && gacha && owned);
        EXPECT_FALSE(screen->IsPanelOpen());
        EXPECT_FALSE(gacha->IsPanelOpen());
    }
    void TearDown() override {
        // The folder list and the run log are global, so they are reset here or the next test
        // would inherit them.
        engine::Share::SetApplicationFolders({});
        std::filesystem::remove_all(apps);
        RunLog::End();
    }

    static PlayerStatistics& Record() { return GameData::PlayerStat(); }
    // The result of Find is used without a check, so the costume must be in the record.
    static bool Owns(COSTUME c) { return Record()._costume.Find(c)->isUnlockCostume; }
    static void SetOwned(COSTUME c, bool on) { Record()._costume.Find(c)->isUnlockCostume = on; }
    static bool Shown(const engine::Component* c) { return c && c->Owner()->ActiveInHierarchy(); }
    static bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }
    // Every costume the gacha can give owned (so each draw is a duplicate), or none of them.
    static void OwnTheGacha(bool on) {
        // The sweep covers the values 1 to 29 without asking which of them the gacha can give. The
        // three named below stand outside the pools and end up owned either way.
        for (int v = 1; v < 30; ++v) SetOwned(static_cast<COSTUME>(v), on);
        for (COSTUME c : {COSTUME::Escort, COSTUME::Mermaid, COSTUME::King}) SetOwned(c, true);
    }
    void Open() {
        screen->SetOnPopUI();
        // Gives the opening animation time to finish before a test taps or reads the screen.
        StepSeconds(0.4f);
    }
    // The walnut opens and the result shows, with the button bar back up.
    void DrawAndReveal() {
        Tap(gacha->Links().gachaButton.Get());
        // The draw itself is settled at the tap; this wait is only for the animation and the
        // reveal. Tests that look at the time in between tap the button themselves.
        StepSeconds(1.5f);
    }
    std::string CounterText() const { return std::string(screen->Links().costumeText.Get()->Text()); }
    engine::Vec2 CarouselCentre() const { return {270, 600}; }
    // A press on the carousel held for seconds while the pointer moves dx pixels, then the release.
    void Drag(float seconds, float dx) {
        const engine::Vec2 from = CarouselCentre();
        engine::Input::InjectPress(from.x, from.y, engine::PointerSource::Touch);
        Frames(1);
        // At 60 frames a second, 0.3 seconds are 18 frames: one after the press and 17 that move.
        // The lower limit of 1 keeps the division below away from zero for very short holds.
        const int frames = std::max(1, static_cast<int>(seconds * 60) - 1);
        for (int f = 1; f <= frames; ++f) {
            // The movement is spread evenly over the hold, and the last step reaches the full dx,
            // so the release adds no travel of its own.
            engine::Input::InjectMove(from.x + dx * static_cast<float>(f) / frames, from.y);
            Frames(1);
        }
        engine::Input::InjectRelease(from.x + dx, from.y, engine::PointerSource::Touch);
        Frames(1);
        // Long enough for the snap or fling to come to rest, so that callers read the final
        // position.
        StepSeconds(2.0f);
    }

    std::string apps;
    CostumeUIController* screen = nullptr;
    CostumeUIScrollController* carousel = nullptr;
    GachaUIController* gacha = nullptr;
    GachaAlreadyOwnedUIController* owned = nullptr;
};

// ---- the costume screen ----

TEST_F(CostumeScreensTest, OpensOnTheWornCostumeWithItsNumberAndName) {
    // The costume is made owned before it is worn, so the entry is expected in colour while its
    // unowned neighbour is grey.
    SetOwned(COSTUME::LittleSwan, true);
    Record()._currentCostume = COSTUME::LittleSwan;  // 12
    Open();
    EXPECT_TRUE(screen->IsPanelOpen());
    EXPECT_TRUE(Shown(screen->Links().costumeCollection.Get()));
    // 12 costumes of 2.25 each put the root at -27. The counter shows one more than the index, so
    // 12 reads as 13 of 33.
    EXPECT_FLOAT_EQ(carousel->RootX(), -27);
    EXPECT_FLOAT_EQ(carousel->EntryScale(12), 1.2f);
    EXPECT_FLOAT_EQ(carousel->EntryScale(11), 0.8f);
    EXPECT_TRUE(carousel->EntryTurning(12));
    EXPECT_FALSE(carousel->EntryTurning(13));
    EXPECT_EQ(CounterText(), "13/33");
    EXPECT_EQ(screen->Links().costumeNameText.Get()->key, "Costume_First_17");
    EXPECT_FALSE(carousel->EntryGrey(12)) << "owned";
    EXPECT_TRUE(carousel->EntryGrey(13)) << "not owned";
    // Only the entries near the middle are on; the far ones are off screen.
    for (int i : {9, 12, 15}) EXPECT_TRUE(carousel->EntryShown(i)) << i;
    // The visible window reaches three entries to each side of the centre: 9 and 15 are in, 8 and
    // 16 are already out.
    for (int i : {0, 8, 16, 32}) EXPECT_FALSE(carousel->EntryShown(i)) << i;

    screen->CloseUI();
    StepSeconds(0.4f);
    EXPECT_FALSE(Shown(screen->Links().costumeCollection.Get())) << "the carousel goes with the screen";
}

TEST_F(CostumeScreensTest, TheButtonsFitTheCentredCostumesState) {
    // An owned costume offers the play and random buttons, an unowned one from the gacha offers
    // the gacha button, and an unowned conditional one the unlock button. The first two rows are
    // owned from the start.
    const struct {
        COSTUME costume;
        bool wear, gachaButton, unlock;
    } cases[] = {
        {COSTUME::Normal, true, false, false},  {COSTUME::Escort, true, false, false},
        {COSTUME::Elf, false, true, false},     {COSTUME::Matches, false, true, false},
        {COSTUME::Talvorn, false, false, true}, {COSTUME::PipwenPrincess, false, false, true},
    };
    Open();
    const auto& L = screen->Links();
    for (const auto& c : cases) {
        // Called directly with the index, so the buttons are checked without moving the carousel
        // to each costume.
        screen->CostumeSelect(static_cast<int>(c.costume));
        EXPECT_EQ(Shown(L.playButton.Get()), c.wear) << static_cast<int>(c.costume);
        EXPECT_EQ(Shown(L.randomButton.Get()), c.wear) << static_cast<int>(c.costume);
        EXPECT_EQ(Shown(L.gachaButton.Get()), c.gachaButton) << static_cast<int>(c.costume);
        EXPECT_EQ(Shown(L.unlockButton.Get()), c.unlock) << static_cast<int>(c.costume);
    }
}

TEST_F(CostumeScreensTest, ConditionalCostumesShowTheirUnlockTexts) {
    // Two costumes show an image on the button with the text below it, at -18.9. The third has no
    // image, and its text moves up to 9.45.
    const struct {
        COSTUME costume;
        const char *button, *mission;
        bool image;
        engine::Vec2 textAt;
    } cases[] = {
        {COSTUME::Talvorn, "Costume_Word_06", "Costume_Word_03", true, {0, -18.9f}},
        {COSTUME::Dolmen, "Costume_Word_06", "Costume_Word_04", true, {0, -18.9f}},
        {COSTUME::PipwenPrincess, "Costume_Word_07", "Costume_Word_05", false, {0, 9.45f}},
    };
    Open();
    const auto& L = screen->Links();
    for (const auto& c : cases) {
        screen->CostumeTextSetting(static_cast<int>(c.costume));
        EXPECT_EQ(L.unlockButtonText.Get()->key, c.button);
        EXPECT_EQ(L.unlockMissionText.Get()->key, c.mission);
        EXPECT_EQ(L.unlockButtonImage.Get()->ActiveSelf(), c.image);
        const engine::Vec2 at =
            L.unlockButtonText.Get()->Owner()->GetComponent<engine::UiRect>()->AnchoredPosition();
        EXPECT_NEAR(at.y, c.textAt.y, 1e-4f);
    }
    // The princess's button only closes the screen.
    carousel->CostumePosSetUp(static_cast<int>(COSTUME::PipwenPrincess));
    // The screen needs a frame to take in the new position before its button is tapped; the other
    // tests that jump to a costume wait in the same way.
    Frames(1);
    TapAndSettle(L.unlockButton.Get());
    EXPECT_FALSE(screen->IsPanelOpen());
    EXPECT_FALSE(Owns(COSTUME::PipwenPrincess));
}

TEST_F(CostumeScreensTest, DragsSnapOrFlingAndStopAtTheEnds) {
    // About 0.01 world units a pixel: 50 pixels is well under half a costume, 120 about half of one.
    const struct {
        // A fling counts from the costume nearest at the release. A drag of -120 pixels from 10
        // moves about 1.2 units, or 0.53 of a costume, so the nearest is 11 and four on is 15. A
        // slow drag of -250 moves about 1.11 costumes and snaps to 11.
        const char* what;
        int from;
        float seconds, dx;
        int to;
    } cases[] = {
        {"a fling to the left moves four on", 10, 0.3f, -5, 14},
        {"a fling to the right moves four back", 10, 0.3f, 5, 6},
        {"a fling to the left stops at the last costume", 30, 0.3f, -5, 32},
        {"a fling to the right stops at the first costume", 2, 0.3f, 5, 0},
        {"a press held too long snaps back", 10, 0.6f, -50, 10},
        {"a press let go too soon snaps back", 10, 0.1f, -50, 10},
        {"a fling after a drag counts from where the drag left it", 10, 0.3f, -120, 15},
        {"a long drag snaps to the nearest", 10, 0.8f, -250, 11},
    };
    Open();
    for (const auto& c : cases) {
        // Position and sizes are set outright, so a case starts at its own costume wherever the
        // one before it ended.
        carousel->CostumePosSetUp(c.from);
        carousel->ScaleCostumeSetUp(c.from);
        Frames(1);
        Drag(c.seconds, c.dx);
        EXPECT_EQ(static_cast<int>(carousel->GetSelectCostume()), c.to) << c.what;
        // With no drag or tween left, the selected index is the resting one and not a value read
        // in passing.
        EXPECT_FALSE(carousel->IsDragging() || carousel->IsTweening()) << c.what;
        EXPECT_TRUE(carousel->EntryTurning(c.to)) << c.what;
        EXPECT_EQ(CounterText(), std::to_string(c.to + 1) + "/33") << c.what;
    }
}

TEST_F(CostumeScreensTest, TheModelCameraSeesTheCarouselRightWayRound) {
    Open();
    const engine::Camera* camera = nullptr;
    // The model camera is recognised by drawing over the canvases, since the carousel has to
    // appear in front of the screen's panel.
    for (engine::Camera* c : engine::Camera::AllByDepth())
        if (c->DrawsOverCanvases()) camera = c;
    ASSERT_NE(camera, nullptr) << "the model camera is on while the screen shows";
    // The mask holds a single bit, so this camera draws the model layer and nothing else of the
    // scene.
    EXPECT_EQ(camera->CullingMask(), 1u << content::kModelLayer);
    // The next costume lies to the right on screen, so a swipe to the left brings it in.
    const engine::Vec3 centred = carousel->Owner()->GetTransform().Position();
    // One gap to the right in the world must also be to the right on screen. A mirrored view would
    // leave the carousel's arithmetic intact but make swipes run against the picture.
    EXPECT_GT(camera->WorldToScreenPoint(centred + engine::Vec3(2.25f, 0, 0)).x,
              camera->WorldToScreenPoint(centred).x);
    screen->CloseUI();
    StepSeconds(0.4f);
    for (engine::Camera* c : engine::Camera::AllByDepth())
        EXPECT_FALSE(c->DrawsOverCanvases()) << "off again";
}

TEST_F(CostumeScreensTest, WearingAndChoosingAtRandom) {
    Open();
    // Only the worn costume owned: the random button keeps it.
    for (int v = 1; v < 33; ++v) SetOwned(static_cast<COSTUME>(v), false);
    EXPECT_EQ(CostumeUIController::RandomItem(), COSTUME::Normal);
    // Otherwise always another owned costume.
    OwnTheGacha(false);
    // Elf joins the three that OwnTheGacha keeps owned, so there are several to choose from. The
    // worn costume must still be left out in 50 tries.
    SetOwned(COSTUME::Elf, true);
    for (int i = 0; i < 50; ++i) {
        const COSTUME c = CostumeUIController::RandomItem();
        EXPECT_NE(c, COSTUME::Normal);
        EXPECT_TRUE(Owns(c));
    }
    // Wearing needs an owned costume in the middle; the play button does nothing on a locked one.
    carousel->CostumePosSetUp(static_cast<int>(COSTUME::Prince));
    Frames(1);
    // The handler is called directly because the play button is hidden on an unowned costume. It
    // must refuse by itself, leaving both the worn costume and the open screen as they were.
    screen->OnPlayButton();
    EXPECT_EQ(Record()._currentCostume, COSTUME::Normal);
    EXPECT_TRUE(screen->IsPanelOpen());
    carousel->CostumePosSetUp(static_cast<int>(COSTUME::Elf));
    Frames(1);
    // The log starts just before the tap, after the refused attempt, so its last event has to come
    // from this change of costume.
    RunLog::Begin();
    TapAndSettle(screen->Links().playButton.Get());
    EXPECT_EQ(Record()._currentCostume, COSTUME::Elf);
    EXPECT_FALSE(screen->IsPanelOpen());
    ASSERT_FALSE(RunLog::Events().empty());
    EXPECT_EQ(RunLog::Events().back()["type"], "costume");
    EXPECT_EQ(RunLog::Events().back()["worn"], static_cast<int>(COSTUME::Elf));
}

TEST_F(CostumeScreensTest, AnInstalledGameUnlocksItsCostumeOnceWhenTheScreenOpens) {
    // The number of costumes is kept separately from the flags being tested, so both are compared:
    // the flag for the unlock and the count for how often it was added.
    const int before = Record().CostumeNum();
    Open();
    EXPECT_FALSE(Owns(COSTUME::Talvorn));
    screen->CloseUI();
    StepSeconds(0.4f);
    // An entry named after the bundle id is what marks a game as installed. The stream is a
    // temporary and closes at the end of the statement, so the file is complete before the screen
    // opens and looks for it.
    std::ofstream(apps + "/" + Constants::TALVORN_BUNDLE_ID.Value() + ".desktop") << "[Desktop Entry]\n";
    Open();
    EXPECT_TRUE(Owns(COSTUME::Talvorn));
    // Only the game whose id matches is unlocked; the other conditional costume stays locked.
    EXPECT_FALSE(Owns(COSTUME::Dolmen));
    EXPECT_EQ(Record().CostumeNum(), before + 1);
    screen->CloseUI();
    StepSeconds(0.4f);
    Open();
    // The entry is still there on the third opening, but the costume is already owned, so the
    // count must not rise again.
    EXPECT_EQ(Record().CostumeNum(), before + 1) << "counted once";
}

TEST_F(CostumeScreensTest, TheUnlockButtonOpensTheStorePageAndUnlocksASecondLater) {
    const int before = Record().CostumeNum();
    Open();
    carousel->CostumePosSetUp(static_cast<int>(COSTUME::Dolmen));
    Frames(1);
    Tap(screen->Links().unlockButton.Get());
    // Both taps fall within the waiting second, so two unlocks may be on their way. The count
    // below must still rise by one only.
    Tap(screen->Links().unlockButton.Get());  // twice before the second is up
    ASSERT_FALSE(opened.empty());
    // The page is recognised by the bundle id in its address, whatever surrounds it.
    EXPECT_NE(opened.back().find(Constants::MIRELLE_BUNDLE_ID.Value()), std::string::npos) << opened.back();
    // Opening the page does not unlock anything yet; the costume follows only after the wait of a
    // second, which the 1.2 seconds below cover.
    EXPECT_FALSE(Owns(COSTUME::Dolmen));
    StepSeconds(1.2f);
    EXPECT_TRUE(Owns(COSTUME::Dolmen));
    EXPECT_EQ(Record().CostumeNum(), before + 1);
    EXPECT_TRUE(Popup().IsPanelOpen()) << "the conditional-costume popup";
}

// ---- the gacha ----

TEST_F(CostumeScreensTest, ExactlyEnoughCoinsForOneDraw) {
    OwnTheGacha(false);
    // The balance equals the price, so the draw must be allowed at exactly 200 and must leave 0.
    GameData::SetPlayerStatCoin(200);
    Open();
    // The screen offers the gacha only on a costume that is not owned, and Elf was just made
    // unowned.
    carousel->CostumePosSetUp(static_cast<int>(COSTUME::Elf));
    Frames(1);
    TapAndSettle(screen->Links().gachaButton.Get());
    ASSERT_TRUE(gacha->IsPanelOpen());
    const auto& L = gacha->Links();
    EXPECT_TRUE(Shown(L.gachaButton.Get()));
    EXPECT_FALSE(Shown(L.notEnoughMoneyButton.Get()));
    EXPECT_FALSE(Shown(screen->Links().costumeCollection.Get())) << "the carousel hides under the gacha";
    DrawAndReveal();
    EXPECT_EQ(GameData::PlayerStatCoin(), 0);
    EXPECT_FALSE(Shown(L.gachaButton.Get()));
    ASSERT_TRUE(Shown(L.notEnoughMoneyButton.Get()));
    // After the draw the left place goes to the button for too few coins, because the button for
    // wearing the new costume is now showing as well.
    EXPECT_EQ(L.notEnoughMoneyButton.Get()->GetComponent<engine::UiRect>()->AnchoredPosition(),
              L.leftButtonAnchor.Get()->AnchoredPosition());
    EXPECT_TRUE(Shown(L.selectPlayButton.Get()));
    // A press that still reaches the draw takes nothing.
    gacha->OnGachaButton();
    // The handler checks the balance itself and does not rely on the button being hidden, so the
    // coins cannot go below zero.
    EXPECT_EQ(GameData::PlayerStatCoin(), 0);
}

TEST_F(CostumeScreensTest, ANewCostumeIsUnlockedAndSavedBeforeTheWalnutOpens) {
    OwnTheGacha(false);
    GameData::SetPlayerStatCoin(500);
    const int before = Record().CostumeNum();
    RunLog::Begin();
    gacha->SetOnPopUI();
    StepSeconds(0.4f);
    // A plain tap without the long wait stops the clock between the draw and the reveal, the
    // moment this test is about.
    Tap(gacha->Links().gachaButton.Get());
    const COSTUME drawn = gacha->GetResultCostume();
    // Normal is what a draw with empty pools returns, so this also shows that a real costume was
    // drawn.
    ASSERT_NE(drawn, COSTUME::Normal);
    EXPECT_TRUE(Owns(drawn)) << "before any animation";
    EXPECT_EQ(Record().CostumeNum(), before + 1);
    // The stored record already has it.
    PlayerStatistics kept = GameData::ByteArrayToObject(GameData::ObjectToByteArray(Record()));
    // The record is turned into bytes and back, which shows that the flag is part of what gets
    // stored and not only set in memory.
    EXPECT_TRUE(kept._costume.Find(drawn)->isUnlockCostume);
    // The costume is owned already, but the screen must not give the result away before the walnut
    // opens.
    EXPECT_FALSE(Shown(gacha->Links().newCostumeText.Get()));
    StepSeconds(1.5f);
    EXPECT_TRUE(Shown(gacha->Links().newCostumeText.Get()));
    EXPECT_FALSE(owned->IsPanelOpen());
    const nlohmann::json* event = nullptr;
    // The loop keeps the last matching event. The pointer stays valid because nothing is logged
    // between here and the checks.
    for (const auto& e : RunLog::Events())
        if (e["type"] == "gacha") event = &e;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ((*event)["costume"], static_cast<int>(drawn));
    EXPECT_EQ((*event)["duplicate"], false);
    // The event holds the balance after paying: 500 - 200 = 300.
    EXPECT_EQ((*event)["coins"], 300);
    EXPECT_TRUE((*event)["tier"] == "Normal" || (*event)["tier"] == "Rare" || (*event)["tier"] == "Epic");
}

TEST_F(CostumeScreensTest, TheFirstDuplicateOffersAFreeDrawAndHidesTheCloseButton) {
    OwnTheGacha(true);
    // The coins through this test: 400 - 200 leaves 200, the back key adds 20 for 220, the second
    // draw leaves 20, and the second reward makes 40.
    GameData::SetPlayerStatCoin(400);
    gacha->SetOnPopUI();
    StepSeconds(0.4f);
    DrawAndReveal();
    ASSERT_TRUE(owned->IsPanelOpen());
    const auto& O = owned->Links();
    EXPECT_TRUE(Shown(O.freeButton.Get()));
    EXPECT_TRUE(Shown(O.rewardButton.Get()));
    EXPECT_TRUE(Shown(O.chooseRewardText.Get()));
    EXPECT_FALSE(Shown(O.gachaButton.Get()));
    EXPECT_FALSE(Shown(O.gachaCoinLackButton.Get()));
    // While the free draw is on offer the popup has to be answered first, so the close button is
    // out of reach until then.
    EXPECT_FALSE(Shown(gacha->Links().closeButton.Get()));
    EXPECT_EQ(GameData::PlayerStatCoin(), 200);

    // The back key takes the coins and brings the close button back.
    PressBack();
    // The back key acts on the popup alone and leaves the gacha open beneath it. It counts as
    // choosing the coins, so the duplicate is not lost without a reward.
    EXPECT_FALSE(owned->IsPanelOpen());
    EXPECT_TRUE(gacha->IsPanelOpen());
    EXPECT_EQ(GameData::PlayerStatCoin(), 220);
    EXPECT_TRUE(Shown(gacha->Links().closeButton.Get()));

    // The second duplicate of the visit offers the coins or a paid draw, and the close button stays.
    DrawAndReveal();
    ASSERT_TRUE(owned->IsPanelOpen());
    EXPECT_FALSE(Shown(O.freeButton.Get()));
    EXPECT_FALSE(Shown(O.chooseRewardText.Get()));
    // 20 coins do not cover the price of 200, so the paid draw is replaced by the button for too
    // few coins.
    EXPECT_FALSE(Shown(O.gachaButton.Get())) << "20 coins are fewer than the price";
    EXPECT_TRUE(Shown(O.gachaCoinLackButton.Get()));
    EXPECT_TRUE(Shown(gacha->Links().closeButton.Get()));
    TapAndSettle(O.rewardButton.Get());
    EXPECT_EQ(GameData::PlayerStatCoin(), 40);
    // One back press now closes the gacha itself.
    PressBack();
    EXPECT_FALSE(gacha->IsPanelOpen());
}

TEST_F(CostumeScreensTest, TheFreeDrawTakesNoCoins) {
    OwnTheGacha(true);
    // Enough for one paid draw only. The second can then happen only if it is free, and a balance
    // still at 0 shows that nothing was taken.
    GameData::SetPlayerStatCoin(200);
    gacha->SetOnPopUI();
    StepSeconds(0.4f);
    DrawAndReveal();
    ASSERT_TRUE(owned->IsPanelOpen());
    TapAndSettle(owned->Links().freeButton.Get());
    // TapAndSettle lets the tap take effect; the walnut still needs its own time to reveal the
    // second draw.
    StepSeconds(1.5f);
    EXPECT_EQ(GameData::PlayerStatCoin(), 0);
    ASSERT_TRUE(owned->IsPanelOpen()) << "another duplicate";
    EXPECT_FALSE(Shown(owned->Links().freeButton.Get())) << "only the first is free";
}

TEST_F(CostumeScreensTest, ClosingBeforeTheRevealPaysADuplicateBackOnce) {
    // With the whole gacha owned the draw must be a duplicate, whatever costume comes out.
    OwnTheGacha(true);
    GameData::SetPlayerStatCoin(300);
    gacha->SetOnPopUI();
    StepSeconds(0.4f);
    Tap(gacha->Links().gachaButton.Get());
    EXPECT_TRUE(gacha->GetIsPlaying());
    gacha->CloseUI();
    // 300 - 200 + 20 = 120. The coins come back at once on closing, since the popup that would
    // have paid them no longer appears.
    EXPECT_EQ(GameData::PlayerStatCoin(), 120);
    // Runs past the moment the reveal was due, so a reveal still pending would open the popup or
    // pay a second time here.
    StepSeconds(2);
    EXPECT_FALSE(owned->IsPanelOpen()) << "no popup after the screen closed";
    EXPECT_EQ(GameData::PlayerStatCoin(), 120);
    // Closing again pays nothing more.
    gacha->CloseUI();
    EXPECT_EQ(GameData::PlayerStatCoin(), 120);
}

TEST_F(CostumeScreensTest, ClosingAfterANewCostumeKeepsItAndPaysNothing) {
    OwnTheGacha(false);
    GameData::SetPlayerStatCoin(300);
    gacha->SetOnPopUI();
    StepSeconds(0.4f);
    Tap(gacha->Links().gachaButton.Get());
    const COSTUME drawn = gacha->GetResultCostume();
    gacha->CloseUI();
    StepSeconds(2);
    // Only the price is gone: 300 - 200 = 100. A new costume is its own reward, so the early close
    // adds no coins.
    EXPECT_EQ(GameData::PlayerStatCoin(), 100);
    EXPECT_TRUE(Owns(drawn));
}

TEST_F(CostumeScreensTest, WearingTheDrawnCostumeClosesTheCostumeScreenToo) {
    OwnTheGacha(false);
    GameData::SetPlayerStatCoin(400);
    // Opened from the costume screen here, unlike the tests that open the gacha alone, because
    // that screen lies beneath it and must close along with it.
    Open();
    carousel->CostumePosSetUp(static_cast<int>(COSTUME::Elf));
    Frames(1);
    TapAndSettle(screen->Links().gachaButton.Get());
    ASSERT_TRUE(gacha->IsPanelOpen());
    DrawAndReveal();
    // Read before the tap, while the result is still on show, to compare with what ends up worn.
    const COSTUME drawn = gacha->GetResultCostume();
    TapAndSettle(gacha->Links().selectPlayButton.Get());
    EXPECT_EQ(Record()._currentCostume, drawn);
    EXPECT_FALSE(gacha->IsPanelOpen());
    EXPECT_FALSE(screen->IsPanelOpen());
    EXPECT_FALSE(Shown(screen->Links().costumeCollection.Get()));
}

// Every draw of a session reveals its costume and gives the button back, however the visits before it
// ended: the walnut is switched off with the screen while it stands open, and opens again at the next visit.
TEST_F(CostumeScreensTest, EveryDrawOfASessionRevealsAndGivesTheButtonBack) {
    // One opening of the gacha: where it is opened from, whether its draws are duplicates, and how
    // many there are.
    struct Visit {
        bool fromCostumeScreen;
        bool duplicate;
        int draws;
    };
    struct Case {
        const char* name;
        std::vector<Visit> visits;
    };
    const Case cases[] = {
        {"two visits of one new draw each", {{false, false, 1}, {false, false, 1}}},
        {"a duplicate's visit in between", {{false, false, 1}, {false, true, 1}, {false, false, 1}}},
        {"two draws in a visit, then another visit", {{false, false, 2}, {false, false, 1}}},
        {"from the costume screen", {{true, false, 1}, {true, true, 1}, {true, false, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case. The longest case makes four draws for 800 coins, so no draw is
        // short of money.
        GameData::SetPlayerStatCoin(5000);
        int visitNumber = 0;
        for (const Visit& v : c.visits) {
            SCOPED_TRACE("visit " + std::to_string(++visitNumber));
            if (v.fromCostumeScreen) {
                // The screen offers the gacha on a costume not owned yet.
                SetOwned(COSTUME::Elf, false);
                // Closing the gacha leaves the costume screen open beneath it, so from the second
                // visit on it is usually there already.
                if (!screen->IsPanelOpen()) Open();
                carousel->CostumePosSetUp(static_cast<int>(COSTUME::Elf));
                Frames(1);
                TapAndSettle(screen->Links().gachaButton.Get());
            } else {
                gacha->SetOnPopUI();
                StepSeconds(0.4f);
            }
            ASSERT_TRUE(gacha->IsPanelOpen());
            // Set only once the gacha is open. Opening it from the costume screen needs Elf
            // unowned, while a duplicate visit needs it owned, so the order cannot be turned
            // round.
            OwnTheGacha(v.duplicate);
            for (int d = 0; d < v.draws; ++d) {
                const int coins = GameData::PlayerStatCoin();
                DrawAndReveal();
                // The balance is compared before the duplicate's reward is taken below, so only
                // the price should be missing.
                EXPECT_EQ(GameData::PlayerStatCoin(), coins - Constants::COSTUME_GACHA_PRICE) << "paid once";
                // Both flags must have cleared by now. If one stayed set after an earlier visit,
                // the next draw could not start or would never show its costume.
                EXPECT_FALSE(gacha->GetIsGacha()) << "the draw button unblocks";
                EXPECT_FALSE(gacha->GetIsPlaying()) << "the reveal came";
                // The models start at costume 1, since Normal is not drawn, so costume n is child
                // n - 1. The range check guards the index used below.
                const int k = static_cast<int>(gacha->GetResultCostume()) - 1;
                const auto& models = gacha->Links().displayHolder.Get()->GetTransform().Children();
                ASSERT_TRUE(k >= 0 && k < static_cast<int>(models.size()));
                EXPECT_TRUE(Shown(models[static_cast<size_t>(k)]->Owner()));
                EXPECT_TRUE(Shown(gacha->Links().nameText.Get()));
                // The popup opens for a duplicate and stays away for a new costume.
                EXPECT_EQ(owned->IsPanelOpen(), v.duplicate);
                // The duplicate's coins, which also bring the close button back.
                if (v.duplicate) TapAndSettle(owned->Links().rewardButton.Get());
            }
            // This tap relies on the reward taken above: after the first duplicate of a visit the
            // close button is hidden until the popup is answered.
            TapAndSettle(gacha->Links().closeButton.Get());
            EXPECT_FALSE(gacha->IsPanelOpen());
        }
        // Visits from the costume screen leave it open, so it is closed here and the next case
        // starts from the same state.
        if (screen->IsPanelOpen()) {
            screen->CloseUI();
            StepSeconds(0.4f);
        }
    }
}

// The same screens and helpers under the iOS profile, which the review request needs.
class CostumeScreensIosTest : public CostumeScreensTest {
protected:
    CostumeScreensIosTest() : CostumeScreensTest(engine::PlatformProfile::IOS) {}
};

TEST_F(CostumeScreensIosTest, TheFirstCostumeWornFromTheGachaAsksForAReviewOnce) {
    int requests = 0;
    // Replaces the platform's request with a counter, so the test sees how often it was asked for
    // and no real dialog is needed.
    MenuLinks::Current().iosReviewRequest = [&] { ++requests; };
    OwnTheGacha(false);
    GameData::SetPlayerStatCoin(1000);
    // The request depends on this stage of the record. Without it the count below would be 0 for a
    // reason that has nothing to do with the gacha.
    ASSERT_EQ(Record()._reviewTiming, Enums::REVIEW_TIMING::FIRST_GACHA_PLAY);
    // The second visit repeats the same steps with the stage already used up, so it must add no
    // second request.
    for (int visit = 0; visit < 2; ++visit) {
        gacha->SetOnPopUI();
        StepSeconds(0.4f);
        DrawAndReveal();
        TapAndSettle(gacha->Links().selectPlayButton.Get());
    }
    EXPECT_EQ(requests, 1);
    // The stage is stored in the record itself, so it is the record that keeps the question from
    // being asked again.
    EXPECT_EQ(Record()._reviewTiming, Enums::REVIEW_TIMING::NONE);
}

}  // namespace
}  // namespace brisvane::test
