// Hearts, death and the next run on the real game scene: falls, the delayed respawn a restart cancels,
// the revive and result screens, the run's booking, and the motion kept through a pause.

#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Button.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/ReviveUIController.h"

namespace brisvane::test {
namespace {

using engine::Vec3;

// Starts a hop and carries the hero off the course, so it drops to the fall plane.
void FallOff(GameSceneRun& run, float speed = 5) {
    // The shortest charge is enough: the hop only has to get the hero off its block, as the lines
    // below replace its position and motion.
    run.Hold(1);
    run.Frames(2);
    const Vec3 at = run.Hero().GetTransform().Position();
    run.Hero().GetTransform().SetPosition({at.x + 40, at.y, at.z});
    // No sideways speed, so the hero drops straight down 40 units from the course instead of
    // drifting back over a block.
    run.Hero().GetRigidbody()->SetVelocity({0, -speed, 0});
}

// Frames until the hero has fallen (at most 5 s of play).
bool UntilFallen(GameSceneRun& run) {
    for (int i = 0; i < 300; ++i) {
        run.Frames(1);
        // Returns on the frame the fall is seen, so callers can count the respawn delay from here.
        if (run.Hero().IsFallen()) return true;
    }
    return false;
}

TEST(Falls, EachCostsAHeartAndTheHeroRespawnsTwoSecondsLater) {
    GameSceneRun run;
    FallOff(run);
    ASSERT_TRUE(UntilFallen(run));
    EXPECT_EQ(run.Hero().GetHeartCount(), 2);
    // 2 s of game time at 2.5 is 0.8 s of real time: 48 frames. Not before.
    run.Frames(44);
    // The two checks bracket the 48th frame: at 44 the respawn must still be pending, and at 44 +
    // 8 = 52 it must have happened.
    EXPECT_FALSE(run.Hero().IsRespawned());
    run.Frames(8);
    ASSERT_TRUE(run.Hero().IsRespawned());
    EXPECT_FALSE(run.Hero().IsFallen());
    EXPECT_EQ(run.Hero().GetComboCount(), 0);
    const Vec3 block = run.Level().GetCurrentBlock()->GetTransform().Position();
    const Vec3 hero = run.Hero().GetTransform().Position();
    // Height is left out, since the hero reappears above the block and is still dropping.
    EXPECT_NEAR(hero.x, block.x, 1e-3f);
    EXPECT_NEAR(hero.z, block.z, 1e-3f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 2.5f);
    // It drops back onto its block and stands ready; the drop is no landing.
    ASSERT_TRUE(run.WaitUntilReady());
    // Another second of play, so that a landing counted late would show up in the checks below.
    run.Frames(60);
    EXPECT_EQ(run.Hero().GetLandingCount(), 0);
    EXPECT_EQ(run.Hero().GetHeartCount(), 2);
}

TEST(Falls, ThreeFallsEndTheRunAndTheNextBegins) {
    GameSceneRun run;
    ReviveUIController* revive = ReviveUIController::instance;
    ResultUIController* result = ResultUIController::instance;
    ASSERT_NE(revive, nullptr);
    ASSERT_NE(result, nullptr);
    // Hearts go 2, 1, 0. After the first two falls, 60 frames carry the run past the 48-frame
    // respawn, and the hero must stand ready before the next hop. The third fall ends the run, so
    // there is no respawn to wait for.
    for (int fall = 1; fall <= 3; ++fall) {
        FallOff(run);
        ASSERT_TRUE(UntilFallen(run)) << fall;
        EXPECT_EQ(run.Hero().GetHeartCount(), 3 - fall);
        if (fall < 3) {
            run.Frames(60);
            ASSERT_TRUE(run.WaitUntilReady()) << fall;
            run.Frames(10);
        }
    }
    EXPECT_TRUE(run.Hero().IsDead());
    EXPECT_EQ(revive->GetOfferCount(), 1) << "the third fall offers the revive";
    // Death sets the game speed back from 2.5 to 1, and the restart below must raise it again.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    run.Frames(6);
    EXPECT_EQ(result->GetShownCount(), 0) << "the revive screen waits for the player";
    // Declining goes through the button's own click, so the link from the close button to the
    // result screen is tested as well.
    revive->Links().closeButton->Click();
    run.Frames(1);
    EXPECT_EQ(result->GetShownCount(), 1) << "the declined revive opens the result screen";
    result->OnPlayButton();
    run.Frames(2);
    EXPECT_FALSE(run.Hero().IsDead());
    EXPECT_EQ(run.Hero().GetHeartCount(), 3);
    EXPECT_EQ(run.Hero().GetLandingCount(), 0);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 2.5f);
    ASSERT_TRUE(run.WaitUntilReady());
    EXPECT_NEAR(run.Hero().GetTransform().Position().z, PlayerController::kNormalPosition.z, 0.05f);
    // 120 frames are 5 s of game time at 2.5, well past the 2 s respawn delay, so a respawn left
    // over from the last run would have fired by now.
    run.Frames(120);
    EXPECT_EQ(run.Hero().GetHeartCount(), 3) << "the new run stands on its start block";
    EXPECT_FALSE(run.Hero().IsFallen());
}

TEST(Falls, ADeathAfterTheReviveGoesStraightToTheResult) {
    GameSceneRun run;
    // Marks the revive as already used. With one heart left, a single fall is then a death that
    // must skip the offer.
    ReviveUIController::instance->_isRevived = true;
    run.Hero().SetHeartCount(1);
    FallOff(run);
    ASSERT_TRUE(UntilFallen(run));
    run.Frames(3);
    EXPECT_EQ(ReviveUIController::instance->GetOfferCount(), 0);
    EXPECT_EQ(ResultUIController::instance->GetShownCount(), 1);
    ResultUIController::instance->OnPlayButton();
    run.Frames(2);
    // The flag has to be cleared by the restart, otherwise the next run would end without an
    // offer.
    EXPECT_FALSE(ReviveUIController::instance->GetIsRevived()) << "the restart offers it again";
}

TEST(Falls, ARestartCancelsADueRespawn) {
    GameSceneRun run;
    FallOff(run);
    ASSERT_TRUE(UntilFallen(run));
    // Only 10 of the 48 frames have passed, so the respawn is still due when the restart comes.
    // The 120 frames after it run well beyond that moment.
    run.Frames(10);
    run.Hero().CreateSelectedHero(0);
    run.Frames(120);
    EXPECT_FALSE(run.Hero().IsRespawned());
    // Three hearts rather than two: the restart refills what the fall took.
    EXPECT_EQ(run.Hero().GetHeartCount(), 3);
    const Vec3 hero = run.Hero().GetTransform().Position();
    EXPECT_NEAR(hero.z, PlayerController::kNormalPosition.z, 0.05f) << "still on the start block";
}

TEST(Falls, ASideTouchOfTheLastRunLeavesTheNextRunsStartBlockSolid) {
    GameSceneRun run;
    // A side touch arms the switch-off of the current block; the run ends before it is due.
    run.Hero().StartCheckHeroOnBlock();
    run.Hero().CreateSelectedHero(0);
    run.Frames(60);
    engine::BoxVolume* start = run.Level().GetStartBlock()->GetComponentInChildren<engine::BoxVolume>(true);
    ASSERT_NE(start, nullptr);
    // The start block is the current block in both runs, so a switch-off carried over would
    // disable this volume and drop the new hero through it.
    EXPECT_TRUE(start->Enabled());
    EXPECT_FALSE(run.Hero().IsFallen());
    EXPECT_EQ(run.Hero().GetHeartCount(), 3);
}

TEST(Pause, InFlightTheHeroGoesOnWithTheSameMotion) {
    GameSceneRun run;
    run.Hold(60);
    run.Frames(5);
    ASSERT_TRUE(run.Hero().IsJumping());
    engine::PhysicsBody* body = run.Hero().GetRigidbody();
    // Motion and position are noted before the pause, as they are what the resume must bring back.
    const Vec3 velocity = body->Velocity();
    const Vec3 at = run.Hero().GetTransform().Position();
    run.Hero().OnPauseHero();
    run.Frames(30);
    EXPECT_NEAR(glm::length(run.Hero().GetTransform().Position() - at), 0.0f, 1e-4f) << "frozen";
    run.Hero().OnResumeHero();
    // Compared with no frame in between, so gravity has not yet changed the restored velocity.
    EXPECT_NEAR(glm::length(body->Velocity() - velocity), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(run.Hero().GetTransform().Position() - at), 0.0f, 1e-4f);
    ASSERT_TRUE(run.WaitUntilReady());
    EXPECT_EQ(run.Hero().GetLandingCount(), 1) << "the jump still ends on the next block";
}

TEST(Pause, WhileChargingTheChargeIsLostAndTheHeroStandsOnTheBlock) {
    GameSceneRun run;
    run.Press();
    run.PhysicsSteps(40);
    ASSERT_TRUE(run.Hero().IsPressed());
    // Makes sure a real charge has built up, so the zero after the pause means it was dropped.
    ASSERT_GT(run.Hero().GetPowerValue(), 3.0f);
    run.Hero().OnPauseHero();
    EXPECT_FALSE(run.Hero().IsPressed());
    EXPECT_EQ(run.Hero().GetPowerValue(), 0.0f);
    // Nothing is kept for the resume: a hero that was standing must not be given a motion.
    EXPECT_EQ(run.Hero().GetSavedVelocity(), Vec3(0));
    // The finger lifts during the pause. This release belongs to a charge that no longer exists,
    // so neither it nor the resume may launch the hero.
    run.Release();
    run.Frames(10);
    run.Hero().OnResumeHero();
    const Vec3 block = run.Level().GetCurrentBlock()->GetTransform().Position();
    const Vec3 hero = run.Hero().GetTransform().Position();
    EXPECT_NEAR(hero.x, block.x, 1e-4f);
    // Height is checked here as well, because the resume must leave the hero standing on the block
    // and not above or inside it.
    EXPECT_NEAR(hero.y, 2.98f, 1e-4f);
    EXPECT_NEAR(hero.z, block.z, 1e-4f);
    EXPECT_FALSE(run.Hero().IsJumping());
    run.Frames(30);
    EXPECT_EQ(run.Hero().GetLandingCount(), 0) << "the lost charge launched nothing";
}

// Ends the same seven-point run with and without the chapter one clear. Without it the play count
// and score total stay at 0; with it they become 1 and 7.
TEST(GameOver, BooksTheRunOnlyAfterTheFirstChapterOneClear) {
    struct Case {
        bool cleared;
        int playCount;
        int scoreTotal;
    };
    for (const Case& c : {Case{false, 0, 0}, Case{true, 1, 7}}) {
        GameSceneRun run;
        // These values outlive the scene, so they are reset for each case; otherwise the second
        // would start from the 4 and 30 set at the end of the first.
        GameData::SetPlayCount(0);
        GameData::SetScoreTotal(0);
        GameData::PlayerStat()._isCH1Clear = c.cleared;
        // Seven points: one landing on each of the first seven blocks.
        for (int i = 0; i < 7; ++i) {
            // A short hop puts the hero in flight, and the lines below set it down over the middle
            // of block i, so the landing does not depend on the charge.
            run.Hold(1);
            run.Frames(2);
            engine::SceneObject* block = run.Level().GetBlockList().at(static_cast<size_t>(i)).Get();
            const Vec3 top = block->GetTransform().Position();
            run.Hero().GetTransform().SetPosition({top.x, top.y + 0.6f, top.z});
            run.Hero().GetRigidbody()->SetVelocity({0, -1, 0});
            ASSERT_TRUE(run.WaitUntilReady());
            run.Frames(2);
        }
        ASSERT_EQ(run.Hero().GetLandingCount(), 7);
        // Called directly, so the booking is tested without losing hearts or passing through the
        // revive screen.
        run.Hero().GameOver();
        EXPECT_EQ(GameData::GetPlayCount(), c.playCount) << c.cleared;
        EXPECT_EQ(GameData::GetScoreTotal(), c.scoreTotal) << c.cleared;
        // Overwrites the booked values, so the average is the same in both cases: 30 / 4 = 7.5,
        // cut to 7.
        GameData::SetPlayCount(4);
        GameData::SetScoreTotal(30);
        EXPECT_EQ(PlayerController::GetAverageValue(), 7.0f) << "whole-number division";
    }
}

}  // namespace
}  // namespace brisvane::test
