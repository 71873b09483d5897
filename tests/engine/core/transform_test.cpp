// Transforms: local and world poses, Euler degrees, reparenting.

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

#include "HeadlessApp.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
// Compares each component by itself, so a failure names the axis that is off.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformTest, EulerDegreesRoundTrip) {
    // Angles come back from 0 up to 360, so 270 must return as 270 and not as -90. Pitch stays
    // below 90, because there yaw and roll turn about the same axis and many triples describe one
    // rotation.
    const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {0, 270, 0}, {30, 45, 60}, {10, 200, 350}, {80, 10, 20}};
    for (const Vec3& e : cases) {
        Quat q = EulerToQuat(e);
        // The tolerance is in degrees and wider than the default, as the way through the
        // quaternion loses some precision.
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
    // Scale applies first, then rotation, then position: (0, 0, 1) grows to (0, 0, 2), the yaw of
    // 90 turns it to (2, 0, 0), and the parent's position adds up to (3, 0, 0).
    ExpectNear(child->GetTransform().Position(), Vec3(3, 0, 0));
    ExpectNear(child->GetTransform().EulerAngles(), Vec3(0, 90, 0));
    ExpectNear(child->GetTransform().LossyScale(), Vec3(2));

    child->GetTransform().SetPosition(Vec3(1, 4, 0));
    // The same steps backwards: (1, 4, 0) less the parent's position is (0, 4, 0), the yaw leaves
    // Y alone, and dividing by the scale of 2 gives (0, 2, 0).
    ExpectNear(child->GetTransform().LocalPosition(), Vec3(0, 2, 0));

    // Reparenting keeps the world pose by default, and can keep the local one instead.
    child->SetParent(nullptr);
    ExpectNear(child->GetTransform().Position(), Vec3(1, 4, 0));
    // The parent's scale of 2 no longer applies, so the child must have taken it into its own
    // local scale.
    ExpectNear(child->GetTransform().LossyScale(), Vec3(2));
    child->SetParent(parent, false);
    // The local values from the top level are reused as they are, so the child now sits elsewhere
    // in the world, at (1, 8, -2).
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
    // Nothing was set on the child itself. A moved ancestor must show in its version, so that code
    // holding on to a pose can tell it is out of date.
    EXPECT_NE(child->GetTransform().Version(), v);
    ExpectNear(child->GetTransform().Position(), Vec3(0, 1, 0));
}

namespace {
// World pose computed afresh from the local values up the chain.
Mat4 ExpectedWorld(const Transform& t) {
    // Read from right to left: scale, then rotation, then translation, the order that the world
    // pose must follow.
    Mat4 local = glm::translate(Mat4(1), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                 glm::scale(Mat4(1), t.LocalScale());
    // Goes up until a transform has no parent. Nothing is stored on the way, so this result can't
    // repeat an outdated pose held by the transform under test.
    return t.Parent() ? ExpectedWorld(*t.Parent()) * local : local;
}
}  // namespace

TEST(TransformTest, WorldPoseFollowsEveryKindOfChange) {
    test::HeadlessApp app;
    Scene& s = app.ActiveScene();
    SceneObject* root = s.CreateObject("root");
    SceneObject* mid = s.CreateObject("mid", root);
    SceneObject* leaf = s.CreateObject("leaf", mid);
    Transform& r = root->GetTransform();
    Transform& m = mid->GetTransform();
    Transform& l = leaf->GetTransform();
    struct Case {
        const char* name;
        // The changes capture the transforms by reference and build on each other, so leaving one
        // out or moving it alters the poses of all later cases.
        std::function<void()> change;
    };
    // Applied one after the other, the poses read in between, so that a pose kept from before a change
    // would show.
    const Case cases[] = {
        {"leaf position", [&] { l.SetLocalPosition(Vec3(0, 0, 2)); }},
        {"root position", [&] { r.SetLocalPosition(Vec3(1, 2, 3)); }},
        {"mid rotation", [&] { m.SetLocalEulerAngles(Vec3(0, 90, 0)); }},
        {"leaf scale", [&] { l.SetLocalScale(Vec3(2, 1, 1)); }},
        {"root scale", [&] { r.SetLocalScale(Vec3(3)); }},
        {"leaf rotation", [&] { l.SetLocalEulerAngles(Vec3(30, 0, 10)); }},
        {"leaf world position", [&] { l.SetPosition(Vec3(-4, 1, 0)); }},
        {"mid world rotation", [&] { m.SetEulerAngles(Vec3(0, 0, 45)); }},
        {"leaf moved to root keeping its pose", [&] { leaf->SetParent(root); }},
        {"leaf moved back keeping its local values", [&] { leaf->SetParent(mid, false); }},
        {"leaf to the top level", [&] { leaf->SetParent(nullptr); }},
        {"leaf under mid again", [&] { leaf->SetParent(mid); }},
        {"root turned", [&] { r.Rotate(Vec3(0, 20, 0)); }},
    };
    (void)l.LocalToWorld();
    for (const Case& c : cases) {
        c.change();
        // All three are read after each change, not just the one that was touched, because a
        // change to root or mid must also reach what hangs below it.
        for (const Transform* t : {&l, &m, &r}) {
            // Built from the current local values, so this checks that the two agree, and not that
            // a reparenting kept the world pose it had before.
            Mat4 expected = ExpectedWorld(*t);
            const Mat4& world = t->LocalToWorld();
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    EXPECT_NEAR(world[col][row], expected[col][row], 1e-4f)
                        << c.name << ", " << t->Owner()->Name() << " [" << col << "][" << row << "]";
            // With a fourth component of 0 the position drops out and only the direction remains.
            // The scales can leave it longer or shorter than 1, so it is normalised before the
            // comparison.
            Vec3 expectedForward = Vec3(expected * Vec4(0, 0, 1, 0));
            ExpectNear(t->Forward(), expectedForward / glm::length(expectedForward));
        }
    }
}

TEST(TransformTest, KeepingAVersionCurrentActsAsReadingThePose) {
    // The same moves in two hierarchies; where one reads a world pose the other only keeps its version
    // current. Every version must change at the same steps in both.
    test::HeadlessApp app;
    Scene& s = app.ActiveScene();
    Transform* reads[3];
    Transform* keeps[3];
    // Both hierarchies are built alike, so from here on they differ only in how the looks are
    // done.
    for (Transform** chain : {reads, keeps}) {
        SceneObject* root = s.CreateObject("root");
        SceneObject* mid = s.CreateObject("mid", root);
        SceneObject* leaf = s.CreateObject("leaf", mid);
        chain[0] = &root->GetTransform();
        chain[1] = &mid->GetTransform();
        chain[2] = &leaf->GetTransform();
    }
    enum Action { Move, Look };
    struct Step {
        Action action;
        int node;  // 0 root, 1 mid, 2 leaf
    };
    // The moves hit every level, some in a row and some right after a look at the same node or
    // another one, as the version may depend on whether the pose was looked at since the last
    // change.
    const Step steps[] = {{Move, 0}, {Look, 2}, {Move, 0}, {Move, 0}, {Move, 1}, {Look, 1}, {Move, 0},
                          {Move, 2}, {Look, 2}, {Move, 1}, {Move, 0}, {Look, 0}, {Move, 0}, {Look, 2},
                          {Move, 2}, {Move, 0}, {Look, 1}, {Move, 1}, {Move, 0}, {Look, 2}, {Move, 1}};
    // Row 0 belongs to the hierarchy that reads, row 1 to the one that keeps its version current.
    uint64_t before[2][3];
    for (int n = 0; n < 3; ++n) {
        before[0][n] = reads[n]->Version();
        before[1][n] = keeps[n]->Version();
    }
    int leafChanges = 0, moves = 0;
    float x = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& st = steps[i];
        if (st.action == Move) {
            ++moves;
            // Each move goes to a new x, so no step sets a value that the node already has.
            x += 1;
            reads[st.node]->SetLocalPosition(Vec3(x, 0, 0));
            keeps[st.node]->SetLocalPosition(Vec3(x, 0, 0));
        } else {
            (void)reads[st.node]->LocalToWorld();
            // The one difference between the two: the version is brought up to date here without
            // asking for the matrix.
            keeps[st.node]->KeepVersionCurrent();
        }
        for (int n = 0; n < 3; ++n) {
            bool readChanged = reads[n]->Version() != before[0][n];
            bool keepChanged = keeps[n]->Version() != before[1][n];
            // The version numbers themselves may differ between the hierarchies. What has to match
            // is whether each one changed in this step.
            EXPECT_EQ(keepChanged, readChanged) << "step " << i << ", node " << n;
            if (n == 2 && readChanged) ++leafChanges;
            // Renewed after every step, so a change is counted in the step that made it and not
            // again later.
            before[0][n] = reads[n]->Version();
            before[1][n] = keeps[n]->Version();
        }
    }
    // The steps exercise both outcomes: some moves change the leaf's version, and some moves above it,
    // with no look since an earlier one, do not.
    EXPECT_GT(leafChanges, 0);
    // If the leaf's version changed on every move or on none, the comparison above could pass
    // without telling the two cases apart.
    EXPECT_LT(leafChanges, moves);
    // In the second hierarchy no pose was asked for until now. Keeping the version current must
    // not have left an outdated one behind.
    for (int n = 0; n < 3; ++n) ExpectNear(keeps[n]->Position(), reads[n]->Position());
}
