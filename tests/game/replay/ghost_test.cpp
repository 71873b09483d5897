// The ghost of the best run follows the recorded jumps.

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/Preferences.h"
#include "game/replay/GhostRunner.h"

namespace brisvane {
namespace {

using engine::Vec3;

// Two landings and a miss between them, as the recorder writes them.
const std::vector<ReplayJump> kJumps = {
    {2.0f, 3.5f, 1, {24, 3, -30}, {24, 2.5f, -25}},
    {5.0f, 8.0f, 0, {24, 2.5f, -25}, {24, 2.5f, -25}},
    {9.0f, 10.0f, 2, {24, 2.5f, -25}, {16, 2.5f, -25}},
};

// Compares within a small tolerance, since positions along an arc come out of float arithmetic.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(GhostPose, MakesTheRecordedJumpsAtTheirMoments) {
    // At 2.75 the first jump (2.0 to 3.5) is half done: the straight line gives y 2.75 and z
    // -27.5, and the arc adds its full height. At 9.25 the last jump is a quarter done: x has gone
    // from 24 to 22 on its way to 16, and the arc adds 0.75 of its height, as 4p(1 - p) gives for
    // p = 0.25.
    const float top = GhostRunner::kArcHeight;
    const struct {
        const char* what;
        float t;
        bool shown;
        Vec3 at;
        float yaw;
    } cases[] = {
        {"waiting for its first jump", 0.5f, true, {24, 3, -30}, 180},
        {"at its first take-off", 2.0f, true, {24, 3, -30}, 180},
        {"half way up the first arc", 2.75f, true, {24, 2.75f + top, -27.5f}, 180},
        {"landed, waiting for the next", 4.0f, true, {24, 2.5f, -25}, 180},
        {"falling after a miss", 6.0f, false, {24, 2.5f, -25}, 180},
        {"back where it stood after the miss", 8.5f, true, {24, 2.5f, -25}, 180},
        {"a quarter into a jump toward -X", 9.25f, true, {22, 2.5f + 0.75f * top, -25}, 90},
        {"on the block two ahead", 10.5f, true, {16, 2.5f, -25}, 90},
        {"gone once its run is over", 10.0f + GhostRunner::kLinger + 0.1f, false, {16, 2.5f, -25}, 90},
    };
    for (const auto& c : cases) {
        const GhostRunner::Pose pose = GhostRunner::PoseAt(kJumps, c.t);
        EXPECT_EQ(pose.shown, c.shown) << c.what;
        // Place and yaw count only while the ghost is shown, so those columns carry no weight in
        // the hidden rows.
        if (pose.shown) {
            ExpectNear(pose.at, c.at, c.what);
            EXPECT_EQ(pose.yaw, c.yaw) << c.what;
        }
    }
    EXPECT_FALSE(GhostRunner::PoseAt({}, 1.0f).shown) << "no best run, no ghost";
}

class Ghost : public ::testing::Test {
protected:
    engine::test::HeadlessApp _app{3};
};

TEST_F(Ghost, TheFigureFollowsTheJumpsAsGameTimePasses) {
    engine::SceneObject* o = _app.ActiveScene().CreateObject("Ghost");
    int built = 0;
    auto* ghost = o->AddComponent<GhostRunner>("", [&](engine::SceneObject* parent, int costume) {
        ++built;
        EXPECT_EQ(costume, 5);
        return _app.ActiveScene().CreateObject("GhostFigure", parent);
    });
    _app.Step();
    ghost->Begin(kJumps, 5);
    ASSERT_TRUE(ghost->Running());
    ASSERT_NE(ghost->Figure(), nullptr);
    // Read right after Begin with no step between, so t below counts from the moment the run
    // started.
    const double start = engine::Time::GameTime();
    // At 60 frames a second this is 13 seconds, past the last landing at 10 and the time the ghost
    // lingers, so the loop also covers its disappearance.
    for (int frame = 0; frame < 60 * 13; ++frame) {
        _app.Step();
        // Subtracted as doubles and only then narrowed, which keeps the precision of a large game
        // time.
        const float t = static_cast<float>(engine::Time::GameTime() - start);
        const GhostRunner::Pose pose = GhostRunner::PoseAt(kJumps, t);
        ASSERT_EQ(ghost->Shown(), pose.shown) << "at " << t;
        if (pose.shown) ExpectNear(ghost->Figure()->GetTransform().Position(), pose.at, "the figure");
    }
    EXPECT_FALSE(ghost->Shown());
    ghost->Begin(kJumps, 5);
    EXPECT_EQ(built, 1) << "the same costume's figure is kept for the next run";
}

TEST_F(Ghost, TheSettingHidesItAndIsKept) {
    EXPECT_TRUE(GhostRunner::Enabled()) << "shown unless switched off";
    GhostRunner::SetEnabled(false);
    EXPECT_FALSE(GhostRunner::Enabled());
    // The default passed here is 1, so a 0 can only come from a stored value.
    EXPECT_EQ(engine::Preferences::Shared().GetInt(GhostRunner::kPreferenceKey, 1), 0);
    GhostRunner::SetEnabled(true);
    EXPECT_TRUE(GhostRunner::Enabled());
}

}  // namespace
}  // namespace brisvane
