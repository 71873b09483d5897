// The hero's input and launch in the real game scene, driven through the input layer: charging per
// physics step, the launch velocity toward the next block, the input lock, presses and releases in the
// wrong state, the scripted throw, the facing and the block that sinks with the charge.

#include <gtest/gtest.h>

#include <cmath>

#include "GameSceneFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/level/Block.h"
#include "game/play/AutoPlayer.h"

namespace brisvane::test {
namespace {

using engine::Vec3;

// At 0.1 a step, about 250 steps put full power near 25. The 270 steps leave some to show that the
// value then stays put.
TEST(HeroLaunch, ChargesOneTenthAStepAndHoldsAtFullPowerAfterAbout250Steps) {
    GameSceneRun run;
    run.Press();
    float previous = 0;
    int firstFull = -1;
    for (int step = 1; step <= 270; ++step) {
        run.PhysicsSteps(1);
        const float power = run.Hero().GetPowerValue();
        // The limit is applied a step late: the step that crosses it may overshoot by up to one
        // increment, and the next one brings the power back to the maximum.
        ASSERT_LE(power, Constants::_maxPowerValue + Constants::_powerUpValue) << "step " << step;
        // Judged by the previous power, so the crossing step still counts as a normal rise of 0.1.
        // After that the value must equal the maximum exactly.
        if (firstFull < 0 && previous < Constants::_maxPowerValue) {
            EXPECT_NEAR(power - previous, 0.1f, 1e-4f) << "step " << step;
        } else {
            if (firstFull < 0) firstFull = step;
            EXPECT_EQ(power, Constants::_maxPowerValue) << "held at step " << step;
        }
        previous = power;
    }
    // Repeated float additions of 0.1 do not sum exactly, so the step that first holds is given a
    // small range.
    EXPECT_GE(firstFull, 250);
    EXPECT_LE(firstFull, 252);
    EXPECT_TRUE(run.Hero().IsPressed());
    EXPECT_FALSE(run.Hero().IsJumping());
}

// With no physics step between press and release the power stays 0, yet the jump still happens,
// because the upward speed does not depend on the charge.
TEST(HeroLaunch, AReleaseBeforeAnyStepHopsStraightUpAndComesDownOnItsOwnBlock) {
    GameSceneRun run;
    engine::SceneObject* start = run.Level().GetCurrentBlock();
    const Vec3 before = run.Hero().Owner()->GetTransform().Position();
    run.Press();
    run.Release();
    run.Frames(1);
    EXPECT_EQ(run.Hero().GetLastLaunchPower(), 0.0f);
    EXPECT_TRUE(run.Hero().IsJumping());
    ASSERT_TRUE(run.WaitUntilReady());
    run.Frames(30);
    EXPECT_EQ(run.Level().GetCurrentBlock(), start);
    const Vec3 after = run.Hero().Owner()->GetTransform().Position();
    // The hero rests about 0.08 above its block's position, the same margin the computed jump
    // below checks.
    EXPECT_NEAR(after.y, 2.98f, 0.02f);
    EXPECT_NEAR(after.z, before.z, 0.05f) << "no power: nothing along the course; from " << before.z << " to "
                                          << after.z << ", x " << before.x << " to " << after.x;
}

TEST(HeroLaunch, OneStepOfChargeGivesPowerOneTenth) {
    GameSceneRun run;
    run.Hold(1);
    EXPECT_NEAR(run.Hero().GetLastLaunchPower(), 0.1f, 1e-6f);
}

struct VelocityCase {
    const char* name;
    // Selects the axis that takes the power: negative x when true, positive z when false. The
    // other horizontal axis takes the sideways offset.
    bool towardMinusX;
    Vec3 nextOffset;  // where the next block stands relative to the hero
    float power;
    Vec3 expected;
};

class LaunchVelocity : public ::testing::TestWithParam<VelocityCase> {};

// Calls the calculation without jumping, so the velocity is compared before gravity or contacts
// can change it.
TEST_P(LaunchVelocity, IsThePowerAlongTheCourseFifteenUpAndTheSidewaysOffset) {
    const VelocityCase& c = GetParam();
    GameSceneRun run;
    engine::SceneObject* next = run.Level().GetNextBlock();
    ASSERT_NE(next, nullptr);
    // The direction is set on the next block itself, and its position is set relative to the hero,
    // so the case does not depend on where the scene put that block.
    next->GetComponent<Block>()->SetBlockDirection(c.towardMinusX);
    next->GetTransform().SetPosition(run.Hero().Owner()->GetTransform().Position() + c.nextOffset);
    const Vec3 v = run.Hero().CalculateLaunchData(c.power).initialVelocity;
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
}

// In the first case power 7 becomes -7 on x and the half unit in z becomes 0.5, while the distance
// of 6 along the course does not enter. The last case shows that zero power still leaves 15 up and
// the sideways part.
INSTANTIATE_TEST_SUITE_P(
    Courses, LaunchVelocity,
    ::testing::Values(VelocityCase{"MinusXWithHalfUnitOffsetInZ", true, {-6, 0, 0.5f}, 7, {-7, 15, 0.5f}},
                      VelocityCase{"MinusXStraight", true, {-4, 0, 0}, 12.5f, {-12.5f, 15, 0}},
                      VelocityCase{"PlusZWithOffsetInX", false, {-0.3f, 0, 5}, 9, {-0.3f, 15, 9}},
                      VelocityCase{"PlusZZeroPower", false, {0.25f, 0, 5}, 0, {0.25f, 15, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeroLaunch, TheLaunchUsesTheChargedPowerAndTheLaunchGravity) {
    GameSceneRun run;
    run.Hold(60);
    // 60 steps at 0.1 each.
    EXPECT_NEAR(run.Hero().GetLastLaunchPower(), 6.0f, 1e-4f);
    // Gravity belongs to the physics world and not to the hero, so the launch has to set it for
    // the arc to come out as calculated.
    EXPECT_EQ(engine::Physics::Gravity(), Vec3(0, Constants::_gravity, 0));
    EXPECT_TRUE(run.Hero().IsJumping());
    EXPECT_FALSE(run.Hero().IsPressed());
    EXPECT_EQ(run.Hero().GetFlightTrail()->Time(), 1.0f) << "the trail shows in flight";
}

// Ties the calculation to the simulation: a power worked out from the two positions is charged
// through the input and must bring the hero to the next block.
TEST(HeroLaunch, AComputedPowerLandsOnTheNextBlock) {
    GameSceneRun run;
    engine::SceneObject* next = run.Level().GetNextBlock();
    ASSERT_NE(next, nullptr);
    const Vec3 h = run.Hero().Owner()->GetTransform().Position();
    const Vec3 n = next->GetTransform().Position();
    // The last argument is the height of the ground under the hero, who stands 0.08 above it.
    const float power = AutoPlayer::PowerFor(h, n, run.Level().GetDirection(), h.y - 0.08f);
    // Charge comes in whole steps, so the power is rounded to the nearest one: 6.04 would be held
    // for 60 steps and launch at 6.0. The error stays within half a step, one reason the landing
    // is only required to be near the centre.
    run.Hold(static_cast<int>(std::lround(power / Constants::_powerUpValue)));
    ASSERT_TRUE(run.WaitUntilReady());
    run.Frames(30);
    EXPECT_EQ(run.Level().GetCurrentBlock(), next);
    const Vec3 at = run.Hero().Owner()->GetTransform().Position();
    EXPECT_NEAR(at.y, n.y + 0.08f, 0.03f) << "standing on its top";
    EXPECT_LT(std::hypot(at.x - n.x, at.z - n.z), 0.6f) << "near the centre";
    EXPECT_EQ(run.Hero().GetLandingCount(), 1);
    EXPECT_EQ(run.Hero().GetFlightTrail()->Time(), 0.0f) << "the trail hides on landing";
}

struct LockCase {
    const char* name;
    bool openingWatched;
    bool bossCutScene;
};

class InputLock : public ::testing::TestWithParam<LockCase> {};

// A locked hero reports itself as jumping, the state in which a press is ignored, so neither the
// 40 steps of holding nor the release has an effect.
TEST_P(InputLock, ForcesAirborneAndChargesNothing) {
    const LockCase& c = GetParam();
    GameSceneRun run(1, c.openingWatched);
    if (c.bossCutScene) run.Hero().SetBossModeSetting(true);
    run.Press();
    run.PhysicsSteps(40);
    EXPECT_EQ(run.Hero().GetPowerValue(), 0.0f);
    EXPECT_TRUE(run.Hero().IsJumping());
    EXPECT_FALSE(run.Hero().IsPressed());
    run.Release();
    run.Frames(5);
    EXPECT_EQ(run.Hero().GetLastLaunchPower(), 0.0f);
    // A launch starts at 15 upward, so a vertical speed this small a few frames later means that
    // none took place.
    EXPECT_LT(std::abs(run.Hero().GetRigidbody()->Velocity().y), 0.5f) << "no launch";
}

// The second case has the opening already watched, which leaves the boss cut scene as the one
// cause of its lock.
INSTANTIATE_TEST_SUITE_P(Causes, InputLock,
                         ::testing::Values(LockCase{"BeforeTheOpening", false, false},
                                           LockCase{"DuringABossCutScene", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeroLaunch, BeforeTheOpeningTheHeroWaitsAtTheIntroPosition) {
    GameSceneRun run(1, false);
    EXPECT_EQ(run.Hero().GetStartingPosition(), PlayerController::kIntroPosition);
}

TEST(HeroLaunch, APressInTheAirAndAReleaseWithoutAPressDoNothing) {
    GameSceneRun run;
    run.Release();
    run.Frames(3);
    EXPECT_FALSE(run.Hero().IsJumping()) << "a release without a press launches nothing";

    // 50 steps give a power of 5, a flight long enough that the hero is still in the air ten
    // frames later.
    run.Hold(50);
    run.Frames(10);
    ASSERT_TRUE(run.Hero().IsJumping());
    const float firstPower = run.Hero().GetLastLaunchPower();
    run.Press();
    run.PhysicsSteps(10);
    EXPECT_FALSE(run.Hero().IsPressed()) << "pressing in the air is ignored";
    run.Release();
    run.Frames(2);
    // Exact equality is meant: a second launch would have replaced the stored power with that of
    // the ten steps held in the air.
    EXPECT_EQ(run.Hero().GetLastLaunchPower(), firstPower) << "and so is its release";
}

TEST(HeroLaunch, TheBlockSinksWithTheChargeAndTheChargeToneRises) {
    GameSceneRun run;
    engine::SceneObject* block = run.Level().GetCurrentBlock();
    auto* animator = block->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    run.Press();
    // 125 steps charge to about 12.5, half of full power, enough for the squash and the rise in
    // pitch to show clearly.
    run.PhysicsSteps(125);
    run.Frames(1);
    // Read after the frame, which may itself run further physics steps. The tolerance of 0.25
    // allows the animators to be up to two and a half steps behind.
    const float power = run.Hero().GetPowerValue();
    EXPECT_NEAR(animator->GetFloat("JumpSpeed"), power, 0.25f);
    EXPECT_LT(block->Find("Mesh")->GetTransform().LocalScale().y, 0.95f) << "the block's visual squashes";
    EXPECT_NEAR(run.Hero().GetAnimator()->GetFloat("PlayerReady"), power, 0.25f) << "the hero crouches";
    engine::AudioSource* tone = AudioManager::GetSharedInstance()->GetAudioSource("Jump01");
    ASSERT_NE(tone, nullptr);
    EXPECT_TRUE(tone->IsPlaying());
    EXPECT_GT(tone->Pitch(), 1.3f);
    EXPECT_FLOAT_EQ(tone->AppliedPitch(), tone->Pitch()) << "the mixer plays it at that pitch";
    run.Release();
    run.Frames(1);
    EXPECT_FALSE(tone->IsPlaying()) << "the tone stops on release";
}

// The throw peaks 5 above the start under a gravity of 22. Rise and fall take sqrt(10 / 22) =
// 0.674 s each at equal height, 1.348 s together, and covering 6 units in that time needs about
// 4.45 along z.
TEST(HeroLaunch, ADirectThrowAtEqualHeightTakesAboutOnePointThreeFiveSeconds) {
    GameSceneRun run;
    engine::PhysicsBody* body = run.Hero().GetRigidbody();
    const Vec3 p = body->Owner()->GetTransform().Position();
    const DirectLaunchData d = run.Hero().DirectCalculateLaunchData(body, p + Vec3(0, 0, 6));
    EXPECT_NEAR(d.timeToTarget, 2 * std::sqrt(10.0f / 22.0f), 1e-4f);
    EXPECT_NEAR(d.timeToTarget, 1.348f, 0.002f);
    EXPECT_NEAR(d.initialVelocity.y, std::sqrt(2 * 22.0f * 5), 1e-3f);
    EXPECT_NEAR(d.initialVelocity.z, 6 / d.timeToTarget, 1e-4f);
    EXPECT_EQ(d.initialVelocity.x, 0.0f);
}

TEST(HeroLaunch, FacesTheNextBlockAndTheLastBlockAlwaysFacesPlusZ) {
    GameSceneRun run;
    engine::SceneObject* guide = run.Level().GetDirectionGuideObject();
    engine::SceneObject* left = guide->Find("Fx_Direction_Guide_Set/Left");
    engine::SceneObject* right = guide->Find("Fx_Direction_Guide_Set/Right");
    struct Case {
        bool direction, lastBlock;
        float yaw;
        bool leftShown;
    };
    // The third case repeats the first one's direction with the last-block flag set, and the flag
    // wins: yaw 180 and the right-hand guide.
    for (const Case& c :
         {Case{true, false, 90, true}, Case{false, false, 180, false}, Case{true, true, 180, false}}) {
        run.Hero().SetPlayerDirection(c.direction, c.lastBlock);
        EXPECT_NEAR(run.Hero().Owner()->GetTransform().EulerAngles().y, c.yaw, 1e-3f);
        EXPECT_EQ(left->ActiveSelf(), c.leftShown);
        EXPECT_EQ(right->ActiveSelf(), !c.leftShown);
    }
    // The loop leaves the hero at yaw 180. The same call gave 90 in its first case, so staying at
    // 180 shows that the chapter clear stops the turn.
    run.Hero().SetChapterClear(true);
    run.Hero().SetPlayerDirection(true, false);
    EXPECT_NEAR(run.Hero().Owner()->GetTransform().EulerAngles().y, 180, 1e-3f)
        << "no turn in a chapter clear";
}

TEST(HeroLaunch, DrawPathSamplesTheFirstSecondOfTheArc) {
    GameSceneRun run;
    // Switched on before the press, so the arc is recorded while the power builds up.
    run.Hero().SetDebugPath(true);
    run.Press();
    run.PhysicsSteps(30);
    const Vec3 p = run.Hero().Owner()->GetTransform().Position();
    // No step runs between reading the power and reading the arc, so both belong to the same
    // charge of about 3.
    const Vec3 v = run.Hero().CalculateLaunchData(run.Hero().GetPowerValue()).initialVelocity;
    const auto& arc = run.Hero().DrawnPath();
    // Position after one second, p + v t + g t² / 2 with t = 1. The 30 samples are 1/30 s apart
    // and start at 1/30, so index 29 falls on the full second.
    const Vec3 last = p + v * 1.0f + Vec3(0, Constants::_gravity, 0) * 0.5f;
    EXPECT_NEAR(arc[29].y, last.y, 1e-3f);
    EXPECT_NEAR(arc[29].z, last.z, 1e-3f);
    // At t = 1/30 the gravity term is g / 2 / 900, hence the 1800. The first sample is already one
    // interval along the arc, not at the hero.
    EXPECT_NEAR(arc[0].y, p.y + v.y / 30 + Constants::_gravity / 1800, 1e-3f);
}

}  // namespace
}  // namespace brisvane::test
