// Transforms: local and world poses, Euler degrees, reparenting.

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformTest, EulerDegreesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {0, 270, 0}, {30, 45, 60}, {10, 200, 350}, {80, 10, 20}};
    for (const Vec3& e : cases) {
        Quat q = EulerToQuat(e);
        ExpectNear(QuatToEuler(q), e, 1e-3f);
    }
    // Yaw of +90 turns forward (+Z) to the right (+X).
    ExpectNear(EulerToQuat(Vec3(0, 90, 0)) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    // Pitch of +90 turns forward down.
    ExpectNear(EulerToQuat(Vec3(90, 0, 0)) * Vec3(0, 0, 1), Vec3(0, -1, 0));
}

TEST(TransformTest, WorldPoseFollowsParents) {
    test::HeadlessApp app;
    Scene& s = app.ActiveScene();
    SceneObject* parent = s.CreateObject("p");
    SceneObject* child = s.CreateObject("c", parent);
    parent->GetTransform().SetPosition(Vec3(1, 0, 0));
    parent->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
    parent->GetTransform().SetLocalScale(Vec3(2));
    child->GetTransform().SetLocalPosition(Vec3(0, 0, 1));
    ExpectNear(child->GetTransform().Position(), Vec3(3, 0, 0));
    ExpectNear(child->GetTransform().EulerAngles(), Vec3(0, 90, 0));
    ExpectNear(child->GetTransform().LossyScale(), Vec3(2));

    child->GetTransform().SetPosition(Vec3(1, 4, 0));
    ExpectNear(child->GetTransform().LocalPosition(), Vec3(0, 2, 0));

    // Reparenting keeps the world pose by default, and can keep the local one instead.
    child->SetParent(nullptr);
    ExpectNear(child->GetTransform().Position(), Vec3(1, 4, 0));
    ExpectNear(child->GetTransform().LossyScale(), Vec3(2));
    child->SetParent(parent, false);
    ExpectNear(child->GetTransform().LocalPosition(), Vec3(1, 4, 0));
    EXPECT_EQ(child->Path(), "p/c");
}

TEST(TransformTest, VersionChangesWhenAnAncestorMoves) {
    test::HeadlessApp app;
    SceneObject* parent = app.ActiveScene().CreateObject("p");
    SceneObject* child = app.ActiveScene().CreateObject("c", parent);
    uint64_t v = child->GetTransform().Version();
    (void)child->GetTransform().Position();
    parent->GetTransform().SetPosition(Vec3(0, 1, 0));
    EXPECT_NE(child->GetTransform().Version(), v);
    ExpectNear(child->GetTransform().Position(), Vec3(0, 1, 0));
}
