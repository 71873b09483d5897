// The exact box tests with which ray and box casts refine Bullet's candidates.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/physics/BoxGeometry.h"
#include "engine/physics/BulletMath.h"

using namespace engine;

namespace {

// Ray-against-box and box-against-box helpers are checked against tables of named cases that can
// be worked out by hand. Each case gives a rotation, built here from degrees and an axis, and it
// is turned into a Bullet transform before the helper is called. The ray helper returns whether it
// hit and writes the distance and face normal, which are compared only after a hit. The overlap
// helper is asked in both orders, because the answer must not depend on which box comes first.
Quat Turn(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

}  // namespace

TEST(BoxGeometryTest, RayEntersTheFirstFaceItMeetsAndSkipsWhatItCannotEnter) {
    struct Case {
        std::string name;
        Quat rotation;
        Vec3 origin, dir;
        bool hit;
        float distance;
        Vec3 normal;
    };
    // The scalar part comes first in this constructor, so this is the identity rotation.
    const Quat none(1, 0, 0, 0);
    // From (-5, 0, -4) this ray passes z = -3 after 1 unit but reaches x = -1 only after 4, so the
    // x face is the one it enters, 4√2 along the ray. The quarter turn about z puts the half
    // extent of 2 along x, giving 5 - 2 = 3, and leaves 1 along y, so a ray at y = 1.5 misses.
    const Vec3 diagonal = glm::normalize(Vec3(1, 0, 1));
    // A box of half extents (1, 2, 3) at the origin, turned as the case says.
    const Case cases[] = {
        {"from -x", none, Vec3(-5, 0, 0), Vec3(1, 0, 0), true, 4, Vec3(-1, 0, 0)},
        {"from above", none, Vec3(0, 10, 0), Vec3(0, -1, 0), true, 8, Vec3(0, 1, 0)},
        {"from -z", none, Vec3(0, 0, -10), Vec3(0, 0, 1), true, 7, Vec3(0, 0, -1)},
        {"slanted, x face first", none, Vec3(-5, 0, -4), diagonal, true, 4 * std::sqrt(2.0f), Vec3(-1, 0, 0)},
        {"turned a quarter about z", Turn(90, Vec3(0, 0, 1)), Vec3(-5, 0, 0), Vec3(1, 0, 0), true, 3,
         Vec3(-1, 0, 0)},
        {"passes beside", none, Vec3(-5, 2.5f, 0), Vec3(1, 0, 0), false, 0, Vec3(0)},
        {"points away", none, Vec3(-5, 0, 0), Vec3(-1, 0, 0), false, 0, Vec3(0)},
        {"starts inside", none, Vec3(0, 0, 0), Vec3(1, 0, 0), false, 0, Vec3(0)},
        {"passes the turned box's old extent", Turn(90, Vec3(0, 0, 1)), Vec3(-5, 1.5f, 0), Vec3(1, 0, 0),
         false, 0, Vec3(0)},
    };
    for (const Case& c : cases) {
        float distance = -1;
        Vec3 normal(0);
        bool hit = RayBox(c.origin, c.dir, ToBt(c.rotation, Vec3(0)), btVector3(1, 2, 3), distance, normal);
        ASSERT_EQ(hit, c.hit) << c.name;
        if (!hit) continue;
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(glm::length(normal - c.normal), 0.0f, 1e-4f) << c.name;
    }
}

TEST(BoxGeometryTest, BoxesOverlapUnlessAFaceOrEdgeAxisSeparatesThem) {
    struct Case {
        std::string name;
        Quat rotation;  // of the second box; the first is a unit cube at the origin
        Vec3 center;
        bool overlap;
    };
    const Quat none(1, 0, 0, 0);
    // Turned so that only an axis across one edge of each box can separate them along (0, 1, 1).
    const Quat crossed = Turn(45, Vec3(1, 0, 0)) * Turn(45, Vec3(0, 0, 1));
    const Case cases[] = {
        {"apart along x", none, Vec3(1.2f, 0, 0), false},
        {"faces touching", none, Vec3(1, 0, 0), true},
        {"sunk in", none, Vec3(0.6f, 0.3f, -0.2f), true},
        {"turned corner reaches across the gap", Turn(45, Vec3(0, 1, 0)), Vec3(1.15f, 0, 0), true},
        {"turned, far apart", Turn(45, Vec3(0, 1, 0)), Vec3(1.3f, 0, 0), false},
        {"crossed edges interlocked", crossed, Vec3(0, 0.9f, 0.9f), true},
        {"crossed edges touching", crossed, Vec3(0, 1, 1), true},
        {"crossed edges apart", crossed, Vec3(0, 1.15f, 1.15f), false},
    };
    // Half extents of 0.5 put the limits within reach of the table. A cube turned 45 degrees
    // reaches 0.5√2 ≈ 0.707 along x, so with the first cube's 0.5 it overlaps at 1.15 but not at
    // 1.3. Along (0, 1, 1) the crossed cubes reach 0.707 each, so centres √2 apart just touch,
    // which counts as overlap.
    const btVector3 half(0.5f, 0.5f, 0.5f);
    const btTransform first = ToBt(none, Vec3(0));
    for (const Case& c : cases) {
        btTransform second = ToBt(c.rotation, c.center);
        EXPECT_EQ(BoxesOverlap(first, half, second, half), c.overlap) << c.name;
        EXPECT_EQ(BoxesOverlap(second, half, first, half), c.overlap) << c.name << " (swapped)";
    }
}
