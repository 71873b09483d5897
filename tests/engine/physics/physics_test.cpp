// Bodies, volumes, contacts, triggers, casts and determinism of the physics world.

#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "CountingNew.h"
#include "HeadlessApp.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Fifty steps make one simulated second, so Steps(150) below stands for three seconds of falling
// and settling.
constexpr float kStep = 0.02f;

// Counts the physics callbacks its object receives.
class Hits : public Component {
public:
    // The contact is copied and the other side's name stored as a string, so a test can compare
    // both long after the callback has returned.
    void OnContactStart(const Contact& c) override {
        ++contacts;
        last = c;
        others.push_back(c.other->Name());
    }
    void OnTriggerStart(BoxVolume& other) override {
        ++triggers;
        others.push_back(other.Owner()->Name());
    }
    int contacts = 0;
    int triggers = 0;
    // Holds only the newest contact and stays default-constructed until one arrives, so tests
    // check the count or pointCount before they read points[0].
    Contact last;
    // Contacts and triggers append to this one list in order of arrival, so comparing it with a
    // one-element vector checks the name and the number of calls together.
    std::vector<std::string> others;
};

// Counts without keeping anything (no allocation in its callbacks).
class Counter : public Component {
public:
    void OnContactStart(const Contact&) override { ++contacts; }
    void OnTriggerStart(BoxVolume&) override { ++triggers; }
    int contacts = 0;
    int triggers = 0;
};

// On its first contact deactivates the other side and destroys its own object.
class Breaker : public Component {
public:
    // The delivery is counted before anything is switched off or destroyed, so even the callback
    // that ends its own object is recorded.
    void OnContactStart(const Contact& c) override {
        ++gDeliveries;
        c.other->SetActive(false);
        Destroy(Owner());
    }
    // Static because the instances are destroyed during the test: the total must outlive them, and
    // both sides of a contact add to the same number. It also outlives the test, so a test has to
    // reset it first.
    static inline int gDeliveries = 0;
};

class PhysicsTest : public ::testing::Test {
protected:
    // One fixed step per frame.
    void Steps(int n) { app.Step(n, kStep); }

    // Places a box-shaped volume centred on its object. With a parent, pos is local to that
    // parent; without one it is a world position. No body is added, so the result is static until
    // Body() is called on it or on an object above it.
    SceneObject* Box(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger = false,
                     SceneObject* parent = nullptr) {
        SceneObject* o = app.ActiveScene().CreateObject(name, parent);
        if (parent)
            o->GetTransform().SetLocalPosition(pos);
        else
            o->GetTransform().SetPosition(pos);
        o->AddComponent<BoxVolume>(size, Vec3(0), trigger);
        return o;
    }
    // Rotation is frozen unless a test asks otherwise. A box then stays upright, and its resting
    // height follows from its half height alone, which the expected values below rely on.
    PhysicsBody* Body(SceneObject* o, bool freezeRotation = true) {
        auto* b = o->AddComponent<PhysicsBody>();
        b->SetFreezeRotation(freezeRotation);
        return b;
    }
    // One unit thick and centred on the origin, so its top is at y = 0.5. A unit box resting on it
    // has its centre at 0.5 + 0.5 = 1.0, the height many tests expect.
    SceneObject* Ground() { return Box("ground", Vec3(0, 0, 0), Vec3(20, 1, 20)); }
    float Y(SceneObject* o) { return o->GetTransform().Position().y; }

    test::HeadlessApp app;
};

}  // namespace

// There is no ground here: landing means coming back to the starting height of 5. With speed 15 up
// and gravity 22 the flight lasts 2 * 15 / 22 = 1.36 s, about 68 steps, and peaks at 5 + 225 / 44
// = 10.1.
TEST_F(PhysicsTest, BallisticFlightReturnsToTakeOffHeightOnTime) {
    Physics::SetGravity(Vec3(0, -22, 0));
    SceneObject* hero = Box("hero", Vec3(3, 5, -2), Vec3(1));
    PhysicsBody* body = Body(hero);
    const float power = 7.5f;
    body->SetVelocity(Vec3(0, 15, power));
    int landedStep = -1;
    float peak = 0;
    // Stops at the first step at or below the start height. If 120 steps pass without one,
    // landedStep stays -1 and the assertion after the loop fails.
    for (int i = 1; i <= 120 && landedStep < 0; ++i) {
        Steps(1);
        peak = std::max(peak, Y(hero));
        if (Y(hero) <= 5.0f) landedStep = i;
    }
    ASSERT_GT(landedStep, 0);
    // The crossing is only noticed at a whole step, so the measured time may be off by up to one
    // step.
    EXPECT_NEAR(landedStep * kStep, 30.0f / 22.0f, kStep);
    EXPECT_NEAR(peak, 5.0f + 15.0f * 15.0f / 44.0f, 0.2f);
    // The narrow tolerance also shows that nothing slows the horizontal motion: the distance is
    // speed times time, with no drag taken off.
    EXPECT_NEAR(hero->GetTransform().Position().z, -2.0f + power * landedStep * kStep, 1e-3f);
    EXPECT_FLOAT_EQ(hero->GetTransform().Position().x, 3.0f);
}

TEST_F(PhysicsTest, BodyDroppedOnStaticBoxComesToRestOnIt) {
    Ground();
    SceneObject* box = Box("box", Vec3(0, 4, 0), Vec3(1));
    PhysicsBody* body = Body(box);
    Steps(150);
    EXPECT_NEAR(Y(box), 1.0f, 0.02f);
    EXPECT_LT(glm::length(body->Velocity()), 0.05f);
}

TEST_F(PhysicsTest, VolumeOnChildShapesTheBodyWithItsOffset) {
    Ground();
    // The object that carries the body has no volume of its own. Its shape must come from the
    // child, whose box is centred 0.5 above the hero's origin and so has its bottom exactly at
    // that origin.
    SceneObject* hero = app.ActiveScene().CreateObject("hero");
    hero->GetTransform().SetPosition(Vec3(0, 3, 0));
    Box("costume", Vec3(0, 0.5f, 0), Vec3(1), false, hero);
    Body(hero);
    Steps(150);
    // The box's bottom sits on the ground's top (0.5): box centre 1.0, object 0.5 below it.
    EXPECT_NEAR(Y(hero), 0.5f, 0.02f);
}

TEST_F(PhysicsTest, VolumeBelowAChildOfTheBodyFollowsWhenThatChildMoves) {
    // The body's steps move it, not the pivot between it and the volume: a later move of the pivot
    // alone must still reshape the body.
    struct Case {
        const char* name;
        Vec3 pivotPosition;
        Vec3 pivotDegrees;
        float restingY;  // the body's object on the ground's top (0.5)
    };
    // Each height is the ground's top, 0.5, minus the box's bottom relative to the hero. Raised by
    // one, the bottom is at 1 + 0.5 - 0.5 = 1, giving -0.5. Upside down, the box hangs below the
    // pivot, so its bottom is at 1.5 - 0.5 - 0.5 = 0.5, giving 0. Moved aside, the bottom stays at
    // 0.
    const Case cases[] = {
        {"raised by one", Vec3(0, 1, 0), Vec3(0), -0.5f},
        {"raised and turned upside down", Vec3(0, 1.5f, 0), Vec3(180, 0, 0), 0.0f},
        {"moved aside", Vec3(2, 0, 0), Vec3(0), 0.5f},
    };
    Ground();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Side by side on the ground, each its own hero.
        float x = -6.0f + 6.0f * static_cast<float>(i);
        // Heroes of earlier cases stay in the scene. They stand 6 apart and the last box is moved
        // to x = 8, still inside the ground's edge at 10, so no case disturbs another.
        SceneObject* hero = app.ActiveScene().CreateObject("hero");
        hero->GetTransform().SetPosition(Vec3(x, 3, 0));
        SceneObject* pivot = app.ActiveScene().CreateObject("pivot", hero);
        Box("costume", Vec3(0, 0.5f, 0), Vec3(1), false, pivot);
        Body(hero);
        Steps(150);
        // An assertion rather than an expectation: if the hero has not settled with the pivot in
        // its first place, the height after the move proves nothing.
        ASSERT_NEAR(Y(hero), 0.5f, 0.02f) << c.name;
        pivot->GetTransform().SetLocalPosition(c.pivotPosition);
        pivot->GetTransform().SetLocalEulerAngles(c.pivotDegrees);
        Steps(150);
        EXPECT_NEAR(Y(hero), c.restingY, 0.02f) << c.name;
        // Reshaping must not drag the body sideways. In the last case the box stands 2 units off
        // the hero's origin, and the frozen rotation keeps the hero from tipping over.
        EXPECT_NEAR(hero->GetTransform().Position().x, x, 0.02f) << c.name;
    }
}

TEST_F(PhysicsTest, ContactStartFiresOncePerStartOnBothSides) {
    SceneObject* ground = Ground();
    // The ground has no body, yet its components must hear of the contact as well as those of the
    // falling box.
    auto* groundHits = ground->AddComponent<Hits>();
    SceneObject* box = Box("box", Vec3(0, 3, 0), Vec3(1));
    Body(box);
    auto* boxHits = box->AddComponent<Hits>();
    Steps(100);
    EXPECT_EQ(boxHits->contacts, 1);
    EXPECT_EQ(groundHits->contacts, 1);
    EXPECT_EQ(boxHits->others, std::vector<std::string>{"ground"});
    EXPECT_EQ(groundHits->others, std::vector<std::string>{"box"});

    // Seen from the falling box: pushed up by the ground, points on the ground's top, falling toward it.
    const Contact& c = boxHits->last;
    // Guards the reads of points[0] below, which mean nothing when the contact carries no points.
    ASSERT_GT(c.pointCount, 0);
    EXPECT_GT(c.points[0].normal.y, 0.9f);
    EXPECT_NEAR(c.points[0].point.y, 0.5f, 0.05f);
    EXPECT_LT(c.relativeVelocity.y, 0.0f);
    // Null because the other side is a static volume without a body.
    EXPECT_EQ(c.otherBody, nullptr);
    // The same contact seen from the ground has its normal turned round: it points from the other
    // side toward the receiver, here downward.
    EXPECT_LT(groundHits->last.points[0].normal.y, -0.9f);

    box->GetTransform().SetPosition(Vec3(0, 3, 0));  // lift it: a second fall is a second start
    Steps(100);
    EXPECT_EQ(boxHits->contacts, 2);
    EXPECT_EQ(groundHits->contacts, 2);
}

// The box falls from 5 through the coin, which spans 2.25 to 2.75, and rests on the ground with
// its top at 1.5. It has entered and left the trigger by then, and each side must have heard of it
// once.
TEST_F(PhysicsTest, TriggerStartFiresOnceAndStopsNothing) {
    Ground();
    SceneObject* coin = Box("coin", Vec3(0, 2.5f, 0), Vec3(3, 0.5f, 3), true);
    coin->SetTag("coin");
    auto* coinHits = coin->AddComponent<Hits>();
    SceneObject* box = Box("box", Vec3(0, 5, 0), Vec3(1));
    Body(box);
    auto* boxHits = box->AddComponent<Hits>();
    Steps(150);
    EXPECT_EQ(boxHits->triggers, 1);
    EXPECT_EQ(coinHits->triggers, 1);
    EXPECT_EQ(coinHits->others, std::vector<std::string>{"box"});
    EXPECT_EQ(boxHits->contacts, 1);  // the ground only
    EXPECT_NEAR(Y(box), 1.0f, 0.02f);
}

// Covers two ways of switching off: the ground loses only its volume component, while the coin's
// whole object is made inactive. Both have to vanish from queries, contacts and triggers alike.
TEST_F(PhysicsTest, SwitchedOffVolumeTakesPartInNothing) {
    SceneObject* ground = Ground();
    auto* groundHits = ground->AddComponent<Hits>();
    ground->GetComponent<BoxVolume>()->SetEnabled(false);
    SceneObject* coin = Box("coin", Vec3(0, 2.5f, 0), Vec3(3, 0.5f, 3), true);
    auto* coinHits = coin->AddComponent<Hits>();
    coin->SetActive(false);
    SceneObject* box = Box("box", Vec3(0, 4, 0), Vec3(1));
    Body(box);
    auto* boxHits = box->AddComponent<Hits>();

    RaycastHit hit;
    // The ray comes down at z = 5, beside the box and the coin but above the ground, so the ground
    // is the one volume it could have hit.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 5), Vec3(0, -1, 0), hit, 20));
    Steps(60);
    EXPECT_LT(Y(box), -2.0f);
    EXPECT_EQ(boxHits->contacts + boxHits->triggers, 0);
    EXPECT_EQ(groundHits->contacts, 0);
    EXPECT_EQ(coinHits->triggers, 0);

    // The identical ray is repeated with no step in between: a volume switched on again has to be
    // visible to the very next query.
    ground->GetComponent<BoxVolume>()->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 5), Vec3(0, -1, 0), hit, 20));
    EXPECT_EQ(hit.object, ground);
}

TEST_F(PhysicsTest, RaySkipsTheBodyItStartsInTriggersAndTheIgnoredBody) {
    SceneObject* ground = Ground();
    SceneObject* hero = Box("hero", Vec3(0, 2, 0), Vec3(1));
    PhysicsBody* body = Body(hero);
    // A trigger lying between the hero's bottom at 1.5 and the ground's top at 0.5. The downward
    // rays cross it and must not report it.
    Box("heart", Vec3(0, 1.2f, 0), Vec3(2, 0.2f, 2), true);

    RaycastHit hit;
    // Starts at the hero's centre, so the hero is passed over without being named as ignored. The
    // ground's top is 2 - 0.5 = 1.5 away.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 10));
    EXPECT_EQ(hit.object, ground);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    // From outside, the same body is an ordinary target: its top is at 2.5, which is 1.5 below the
    // start.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 4, 0), Vec3(0, -1, 0), hit, 10));
    EXPECT_EQ(hit.object, hero);
    EXPECT_EQ(hit.body, body);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);

    // With the hero ignored, the ground is 4 - 0.5 = 3.5 away. A reach of 10 finds it; the reach
    // of 3.4 in the last check stops just short.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 4, 0), Vec3(0, -1, 0), hit, 10, body));
    EXPECT_EQ(hit.object, ground);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 4, 0), Vec3(0, -1, 0), hit, 3.4f, body));  // too short
}

// Three obstacles test three rules: one box overlaps the start, a trigger fills the path from z =
// -0.5 to -3.5, and the wall's near face stands at z = -4.5. Only the wall may be reported.
TEST_F(PhysicsTest, BoxCastFindsTheFirstVolumeAheadAndSkipsStartingOverlaps) {
    SceneObject* wall = Box("wall", Vec3(0, 3, -5), Vec3(4, 4, 1));
    Box("overlapped", Vec3(0.2f, 3, 0), Vec3(1));
    Box("trigger", Vec3(0, 3, -2), Vec3(3), true);
    RaycastHit hit;
    // The second argument holds half extents. The cast box therefore reaches 0.5 ahead of its
    // centre and travels 4.5 - 0.5 = 4 before touching the wall.
    ASSERT_TRUE(Physics::BoxCast(Vec3(0, 3, 0), Vec3(0.5f), Vec3(0, 0, -1), hit, IdentityQuat(), 10));
    EXPECT_EQ(hit.object, wall);
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-3f);
    // In the opposite direction there is just the box overlapping the start, and a starting
    // overlap is no hit.
    EXPECT_FALSE(Physics::BoxCast(Vec3(0, 3, 0), Vec3(0.5f), Vec3(0, 0, 1), hit, IdentityQuat(), 10));
    // Turned 45 degrees the box reaches further forward: it touches sooner.
    ASSERT_TRUE(
        Physics::BoxCast(Vec3(0, 3, 0), Vec3(0.5f), Vec3(0, 0, -1), hit, EulerToQuat(Vec3(0, 45, 0)), 10));
    // A corner now leads: half the diagonal of a unit square is the root of 0.5, about 0.71, so
    // the travel is about 3.79 instead of 4.
    EXPECT_NEAR(hit.distance, 4.5f - std::sqrt(0.5f), 0.02f);
}

TEST(PhysicsMaterialTest, CombineTable) {
    using M = PhysicsMaterialCombine;
    struct Row {
        float a;
        M ma;
        float b;
        M mb;
        float expected;
    };
    // When two modes differ, the higher ranked one decides for both values, in the order Average,
    // Minimum, Multiply, Maximum. For example 0.6 Average with 0.2 Minimum gives 0.2, and 0.6
    // Minimum with 0.5 Multiply gives 0.6 * 0.5 = 0.3.
    const Row rows[] = {
        {0.6f, M::Average, 0.2f, M::Average, 0.4f},   {0.6f, M::Minimum, 0.2f, M::Minimum, 0.2f},
        {0.6f, M::Multiply, 0.5f, M::Multiply, 0.3f}, {0.6f, M::Maximum, 0.2f, M::Maximum, 0.6f},
        {0.6f, M::Average, 0.2f, M::Minimum, 0.2f},   {0.6f, M::Minimum, 0.5f, M::Multiply, 0.3f},
        {0.1f, M::Multiply, 0.5f, M::Maximum, 0.5f},  {0.6f, M::Maximum, 0.2f, M::Average, 0.6f},
        {0.2f, M::Average, 0.6f, M::Maximum, 0.6f},   {0.6f, M::Multiply, 0.2f, M::Average, 0.12f},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(CombinePhysicsValues(r.a, r.ma, r.b, r.mb), r.expected, 1e-6f)
            << r.a << " " << CombineName(r.ma) << " with " << r.b << " " << CombineName(r.mb);
        // The sides are swapped: the result must not depend on which volume of a contact comes
        // first.
        EXPECT_NEAR(CombinePhysicsValues(r.b, r.mb, r.a, r.ma), r.expected, 1e-6f);
    }
}

TEST_F(PhysicsTest, CombinedFrictionDecidesHowFarABoxSlides) {
    struct Case {
        float friction;
        PhysicsMaterialCombine combine;
        float minDistance, maxDistance;
    };
    // The ground keeps the default 0.6 Average; the box's mode wins where it ranks higher.
    const Case cases[] = {{0.0f, PhysicsMaterialCombine::Minimum, 4.5f, 6.0f},
                          {1.0f, PhysicsMaterialCombine::Maximum, 0.5f, 2.0f}};
    float x = -6;
    for (const Case& k : cases) {
        // Each case gets its own lane, 4 wide and 12 from the other, so the box of the first case
        // cannot touch the second.
        Box("floor", Vec3(x, 0, 0), Vec3(4, 1, 40));
        SceneObject* box = Box("slider", Vec3(x, 1.0f, -15), Vec3(1));
        // A reference into the volume, so the assignments below change its material in place. They
        // are made before the body is added.
        PhysicsMaterial& m = box->GetComponent<BoxVolume>()->Material();
        m.dynamicFriction = m.staticFriction = k.friction;
        m.frictionCombine = k.combine;
        PhysicsBody* b = Body(box);
        // Lets the box settle first, so that the push starts from a standing contact with the
        // floor.
        Steps(10);
        b->SetVelocity(Vec3(0, 0, 5));
        Steps(50);
        // The box started at z = -15, so adding 15 gives the distance covered.
        float travelled = box->GetTransform().Position().z + 15;
        EXPECT_GT(travelled, k.minDistance) << k.friction;
        EXPECT_LT(travelled, k.maxDistance) << k.friction;
        x += 12;
    }
}

// Gravity is off, so the pushes are the only cause of motion. Both points lie one unit to the +X
// side of their box's centre, which gives the two bodies the same lever arm.
TEST_F(PhysicsTest, ForceAtAPointTurnsAFreeBodyButNotAFrozenOne) {
    Physics::SetGravity(Vec3(0));
    SceneObject* free = Box("free", Vec3(-5, 0, 0), Vec3(1));
    SceneObject* frozen = Box("frozen", Vec3(5, 0, 0), Vec3(1));
    PhysicsBody* a = Body(free, false);
    PhysicsBody* b = Body(frozen, true);
    a->AddForceAtPosition(Vec3(0, 0, 100), Vec3(-4, 0, 0));
    b->AddForceAtPosition(Vec3(0, 0, 100), Vec3(6, 0, 0));
    Steps(1);
    // Force times step over mass is 100 * 0.02 / 1 = 2. Freezing the rotation must not change this
    // linear part, so both bodies get the same speed.
    EXPECT_NEAR(a->Velocity().z, 2.0f, 1e-4f);
    EXPECT_NEAR(b->Velocity().z, 2.0f, 1e-4f);
    EXPECT_LT(a->AngularVelocity().y, -0.5f);  // r × F = (1,0,0) × (0,0,100) points down Y
    EXPECT_EQ(b->AngularVelocity(), Vec3(0));
    Steps(10);
    // A quaternion and its negative describe the same rotation, hence the absolute value. Below
    // 0.999 means the box has turned by more than about 5 degrees.
    EXPECT_LT(std::fabs(glm::dot(free->GetTransform().Rotation(), IdentityQuat())), 0.999f);
    EXPECT_EQ(frozen->GetTransform().Rotation(), IdentityQuat());

    b->SetFreezeRotation(false);  // released: the next push at a point turns it
    // The body has drifted since its first push, so the point is taken from its present position
    // to keep the lever arm at one unit.
    b->AddForceAtPosition(Vec3(0, 0, 100), frozen->GetTransform().Position() + Vec3(1, 0, 0));
    Steps(1);
    EXPECT_LT(b->AngularVelocity().y, -0.5f);
}

TEST_F(PhysicsTest, BodyReleasedFromAFrozenRotationSpinsLikeOneNeverFrozen) {
    // A box spun about a skewed axis: its angular velocity wanders (the gyroscopic term) while its
    // angular momentum stays put.
    Physics::SetGravity(Vec3(0));
    SceneObject* released = Box("released", Vec3(-5, 0, 0), Vec3(1, 2, 3));
    SceneObject* free = Box("free", Vec3(5, 0, 0), Vec3(1, 2, 3));
    PhysicsBody* a = Body(released, true);
    PhysicsBody* b = Body(free, false);
    a->SetAngularDrag(0);
    b->SetAngularDrag(0);
    // Steps taken while frozen let the freeze take effect in the simulation before it is lifted.
    // Releasing the body at once would not test the change back.
    Steps(3);
    a->SetFreezeRotation(false);
    const Vec3 spin(1, 2, 0.5f);
    a->SetAngularVelocity(spin);
    b->SetAngularVelocity(spin);
    Steps(50);
    // Checks the setup itself: unless the free body's angular velocity has really wandered from
    // its start, agreement between the two bodies would show little.
    EXPECT_GT(glm::length(b->AngularVelocity() - spin), 0.1f);
    EXPECT_NEAR(glm::length(a->AngularVelocity() - b->AngularVelocity()), 0.0f, 1e-5f);
    EXPECT_GT(std::fabs(glm::dot(released->GetTransform().Rotation(), free->GetTransform().Rotation())),
              1.0f - 1e-6f);
}

TEST_F(PhysicsTest, KinematicPauseKeepsThePoseAndAVelocityChangeRestoresMotion) {
    SceneObject* box = Box("box", Vec3(0, 10, 0), Vec3(1));
    PhysicsBody* b = Body(box);
    b->SetVelocity(Vec3(1, 5, 2));
    Steps(5);
    // Taken before the switch to kinematic, because that sets the velocity to zero at once.
    // Whoever pauses a body this way has to keep the velocity and give it back.
    Vec3 saved = b->Velocity();
    Vec3 where = box->GetTransform().Position();
    b->SetKinematic(true);
    EXPECT_EQ(b->Velocity(), Vec3(0));
    Steps(20);
    EXPECT_EQ(box->GetTransform().Position(), where);
    b->SetKinematic(false);
    // VelocityChange adds the vector straight to the velocity, regardless of mass. The check that
    // follows runs without a step, so the change has to be readable immediately.
    b->AddForce(saved, ForceMode::VelocityChange);
    EXPECT_NEAR(glm::length(b->Velocity() - saved), 0.0f, 1e-4f);
}

// The road and the coin two levels below it start as static volumes. Adding a body to the road
// must claim both, and removing that body must let go of the road's own volume again.
TEST_F(PhysicsTest, BodyAddedAtRunTimeTakesOverTheVolumesBelowIt) {
    SceneObject* road = Box("road", Vec3(0, 5, 0), Vec3(2, 1, 8));
    SceneObject* coins = app.ActiveScene().CreateObject("coins", road);
    coins->GetTransform().SetLocalPosition(Vec3(0, 1.5f, 0));
    SceneObject* coin = Box("coin", Vec3(0, 0, 0), Vec3(0.5f), true, coins);
    Steps(10);
    EXPECT_FLOAT_EQ(Y(road), 5.0f);
    EXPECT_EQ(road->GetComponent<BoxVolume>()->AttachedBody(), nullptr);

    PhysicsBody* body = road->AddComponent<PhysicsBody>();
    // Checked before any step: the volumes change hands inside AddComponent, including the one
    // under an object that has no volume itself.
    EXPECT_EQ(road->GetComponent<BoxVolume>()->AttachedBody(), body);
    EXPECT_EQ(coin->GetComponent<BoxVolume>()->AttachedBody(), body);
    Steps(40);
    EXPECT_LT(Y(road), 3.0f);
    EXPECT_NEAR(coin->GetComponent<BoxVolume>()->WorldBounds().center.y, Y(road) + 1.5f, 1e-4f);

    Destroy(body);  // static again, where it stands
    Steps(1);
    // The height is read after the step that follows Destroy, so the test does not care whether
    // the body still moves during that step. From here on it must not.
    float y = Y(road);
    Steps(10);
    EXPECT_FLOAT_EQ(Y(road), y);
    EXPECT_EQ(road->GetComponent<BoxVolume>()->AttachedBody(), nullptr);
}

TEST_F(PhysicsTest, TriggerVolumeMadeSolidStartsStoppingBodies) {
    Ground();
    SceneObject* boss = Box("boss", Vec3(0, 4, 0), Vec3(1), true);
    Body(boss);
    Steps(60);
    EXPECT_LT(Y(boss), -1.0f);  // a trigger body falls through
    boss->GetTransform().SetPosition(Vec3(0, 4, 0));
    // The volume is changed while its body is live in the world. The same object that just fell
    // through the ground must now be stopped by it.
    boss->GetComponent<BoxVolume>()->SetTrigger(false);
    Steps(100);
    EXPECT_NEAR(Y(boss), 1.0f, 0.02f);
}

TEST_F(PhysicsTest, CallbacksMayDeactivateAndDestroyObjects) {
    Breaker::gDeliveries = 0;
    SceneObject* ground = Ground();
    ground->AddComponent<Breaker>();
    SceneObject* box = Box("box", Vec3(0, 3, 0), Vec3(1));
    Body(box);
    box->AddComponent<Breaker>();
    Steps(60);
    // Whichever side heard first switched the other off: it hears nothing.
    EXPECT_EQ(Breaker::gDeliveries, 1);
    Steps(60);
    PhysicsWorld* world = app.GetApp().GetSystem<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    // One object was destroyed and the other merely deactivated. A count of zero therefore shows
    // that an inactive object's volumes and bodies leave the world too.
    EXPECT_EQ(world->VolumeCount(), 0u);
    EXPECT_EQ(world->BodyCount(), 0u);
}

TEST_F(PhysicsTest, WorldBoundsFollowScaleAndRotation) {
    SceneObject* o = app.ActiveScene().CreateObject("block");
    o->GetTransform().SetPosition(Vec3(1, 2, 3));
    o->GetTransform().SetLocalScale(Vec3(2, 1, 1));
    o->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
    // Scale 2 along X stretches the unit box to 2 x 1 x 1 and doubles its offset to 2. The quarter
    // turn about Y then lays the long side along Z, so the world bounds measure 1 x 1 x 2.
    auto* v = o->AddComponent<BoxVolume>(Vec3(1, 1, 1), Vec3(1, 0, 0));
    Bounds b = v->WorldBounds();
    Vec3 expectedCenter = Vec3(1, 2, 3) + EulerToQuat(Vec3(0, 90, 0)) * Vec3(2, 0, 0);
    EXPECT_NEAR(glm::length(b.center - expectedCenter), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(b.size - Vec3(1, 1, 2)), 0.0f, 1e-5f);
    // Size() stays the local, unscaled size; only WorldBounds() takes in the transform.
    EXPECT_EQ(v->Size(), Vec3(1));
}

namespace {

// Three tumbling boxes dropped and knocked about; the final poses, flattened.
std::vector<float> RunScene() {
    // Each run builds its own app with the same argument, so the second cannot inherit anything
    // from the first.
    test::HeadlessApp app(7);
    Scene& scene = app.ActiveScene();
    Physics::SetGravity(Vec3(0, -22, 0));
    SceneObject* ground = scene.CreateObject("ground");
    ground->AddComponent<BoxVolume>(Vec3(20, 1, 20));
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = scene.CreateObject(std::string("b").append(std::to_string(i)));
        // Neighbours are shifted by 0.6 while the boxes are about one unit wide, so they overlap
        // seen from above and strike one another on the way down. Their tilts and masses differ,
        // and rotation is left free.
        o->GetTransform().SetPosition(Vec3(i * 0.6f, 2 + i * 1.3f, i * 0.3f));
        o->GetTransform().SetEulerAngles(Vec3(10 * i, 25 * i, 5));
        o->AddComponent<BoxVolume>(Vec3(1, 0.8f, 1.2f));
        auto* b = o->AddComponent<PhysicsBody>();
        b->SetMass(1 + i);
        boxes.push_back(o);
    }
    for (int f = 0; f < 150; ++f) {
        if (f == 40)
            boxes[0]->GetComponent<PhysicsBody>()->AddForceAtPosition(Vec3(300, 0, 100), Vec3(0, 1, 0));
        if (f == 70)
            boxes[2]->GetComponent<PhysicsBody>()->AddForce(Vec3(0, 8, -2), ForceMode::VelocityChange);
        app.Step(1, kStep);
    }
    std::vector<float> out;
    for (SceneObject* o : boxes) {
        Vec3 p = o->GetTransform().Position();
        Quat q = o->GetTransform().Rotation();
        // Seven numbers per box: position, then rotation with w first. Index 1 of the whole list
        // is the height of the first box.
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

}  // namespace

TEST(PhysicsDeterminismTest, TwoIdenticalRunsGiveIdenticalPoses) {
    std::vector<float> first = RunScene();
    std::vector<float> second = RunScene();
    // Exact equality on purpose: a tolerance would hide small differences that grow with every
    // later collision.
    EXPECT_EQ(first, second);
    EXPECT_NE(first[1], 2.0f);  // the scene did move
}

TEST_F(PhysicsTest, StepsAllocateNothingAfterWarmUp) {
    Physics::SetGravity(Vec3(0, -22, 0));
    Ground();
    Box("coin", Vec3(0, 2.5f, 0), Vec3(0.5f), true)->AddComponent<Counter>();
    SceneObject* hero = Box("hero", Vec3(0, 1.5f, 0), Vec3(1));
    PhysicsBody* body = Body(hero);
    // Counter is used instead of Hits because storing names in a vector would itself allocate and
    // spoil the measurement.
    auto* counter = hero->AddComponent<Counter>();
    PhysicsWorld& world = *PhysicsWorld::Current();
    RaycastHit hit;
    auto hop = [&](int i) {
        // A jump every 60 steps, drifting to -Z and +Z in turn so the hero stays near the coin.
        // The flight lasts 20 / 22 = 0.91 s, about 45 steps, so it has landed before the next
        // jump.
        if (i % 60 == 0) body->SetVelocity(Vec3(0, 10, (i / 60) % 2 ? 1.0f : -1.0f));
        // The world is stepped directly, not through the app, so that only physics work, with the
        // ray below, falls under the allocation count.
        world.FixedStep(kStep);
        Physics::Raycast(hero->GetTransform().Position() + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), hit, 10);
    };
    // The warm-up contains four jumps, with their contacts, triggers and rays, so buffers that
    // grow on first use have grown before the count is taken.
    for (int i = 0; i < 200; ++i) hop(i);
    long before = test::gNewCalls;
    for (int i = 200; i < 400; ++i) hop(i);
    EXPECT_EQ(test::gNewCalls - before, 0);
    EXPECT_GE(counter->contacts, 5);  // the hops did land
    EXPECT_GE(counter->triggers, 5);  // and passed the coin
}

// More bodies touching at once than the world keeps contact records ready for: every one still lands,
// is told so once, and comes to rest on the ground.
TEST_F(PhysicsTest, MoreContactsAtOnceThanTheWorldKeepsReadyAllLand) {
    Physics::SetGravity(Vec3(0, -22, 0));
    Box("ground", Vec3(0, 0, 0), Vec3(80, 1, 80));
    std::vector<std::pair<SceneObject*, Counter*>> boxes;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            // The boxes stand 4 apart, from -38 to 38, on ground that reaches to 40, so none
            // touches another or hangs over the edge. All start at the same height and therefore
            // land together.
            SceneObject* o = Box("box", Vec3(-38.0f + 4.0f * i, 1.5f, -38.0f + 4.0f * j), Vec3(1));
            Body(o);
            boxes.emplace_back(o, o->AddComponent<Counter>());
        }
    Steps(50);
    int landed = 0;
    for (const auto& [o, counter] : boxes)
        if (counter->contacts == 1 && std::abs(Y(o) - 1.0f) < 0.05f) ++landed;
    EXPECT_EQ(landed, 400);
}

TEST_F(PhysicsTest, HeroHopsOntoTheNextBlockAndJudgesTheLanding) {
    Physics::SetGravity(Vec3(0, -22, 0));
    SceneObject* start = Box("StartBlock", Vec3(0, 0, 0), Vec3(3, 2, 3));
    start->SetTag("block");
    SceneObject* next = Box("1", Vec3(0, 0, 10), Vec3(3, 2, 3));
    next->SetTag("block");
    SceneObject* hero = app.ActiveScene().CreateObject("hero");
    hero->GetTransform().SetPosition(Vec3(0, 1, 0));
    SceneObject* costume = Box("costume-1", Vec3(0, 0.5f, 0), Vec3(1), false, hero);
    PhysicsBody* body = Body(hero);
    auto* hits = hero->AddComponent<Hits>();
    Steps(20);
    ASSERT_EQ(hits->contacts, 1);  // standing on the start block
    EXPECT_NEAR(Y(hero), 1.0f, 0.02f);

    // Launch: the block left behind is switched off, and back on half a second later.
    const float power = 10.0f / (30.0f / 22.0f);
    start->GetComponent<BoxVolume>()->SetEnabled(false);
    body->SetVelocity(Vec3(0, 15, power));
    // Half a second into the flight the hero is about 4.75 above its take-off height. Switching
    // the start block back on there must not add a contact.
    Steps(25);
    start->GetComponent<BoxVolume>()->SetEnabled(true);
    Steps(100);
    EXPECT_EQ(hits->contacts, 2);
    EXPECT_EQ(hits->others.back(), "1");

    RaycastHit hit;
    // Half a unit above the hero's origin is the centre of its own box. The ray starts inside the
    // hero's body, which is skipped, and reaches the block below.
    ASSERT_TRUE(Physics::Raycast(hero->GetTransform().Position() + Vec3(0, 0.5f, 0),
                                 -hero->GetTransform().Up(), hit, 10));
    EXPECT_EQ(hit.object, next);
    EXPECT_TRUE(hit.object->CompareTag("block"));
    Bounds blockBox = next->GetComponent<BoxVolume>()->WorldBounds();
    Bounds heroBox = costume->GetComponent<BoxVolume>()->WorldBounds();
    Vec3 top = blockBox.center + Vec3(0, next->GetComponent<BoxVolume>()->Size().y / 2, 0);
    Vec3 bottom = heroBox.center - Vec3(0, costume->GetComponent<BoxVolume>()->Size().y / 2, 0);
    // The distance between the two face centres joins the gap in height with the horizontal miss.
    // Stepping alone can put the landing off by up to 0.02 * 7.33 = 0.15, which fits within the
    // limit.
    EXPECT_LT(glm::distance(top, bottom), 0.25f);  // a Perfect landing
}

TEST_F(PhysicsTest, BodyParentedToAMovingObjectRidesAlong) {
    SceneObject* prison = Box("prison", Vec3(0, 0, 0), Vec3(3, 1, 3));
    SceneObject* hero = Box("hero", Vec3(0, 1.2f, 0), Vec3(1));
    Body(hero);
    Steps(30);
    hero->SetParent(prison);
    for (int i = 1; i <= 100; ++i) {
        // The prison has no body and is moved through its transform by 0.08 a step, 8 units in
        // all. The hero has to be carried along while still resting on it.
        prison->GetTransform().SetPosition(Vec3(0, 0, i * 0.08f));
        Steps(1);
    }
    EXPECT_NEAR(hero->GetTransform().Position().z, 8.0f, 0.05f);
    EXPECT_NEAR(Y(hero), 1.0f, 0.03f);
    // Letting go must keep the hero's world position and not hand it the prison's motion: ten
    // steps later it is still at 8.
    hero->SetParent(nullptr);
    Steps(10);
    EXPECT_NEAR(hero->GetTransform().Position().z, 8.0f, 0.05f);
}

// No step is taken anywhere in this test, so each query itself has to see the changes made just
// before it.
TEST_F(PhysicsTest, ResizedAndMovedStaticVolumesAreSeenByTheNextQuery) {
    SceneObject* block = Box("block", Vec3(0, 0, 0), Vec3(2, 1, 2));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    block->GetComponent<BoxVolume>()->SetSize(Vec3(2, 3, 2));
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    // The height becomes 3 * 2 = 6 and the centre moves to 1, so the top is at 1 + 3 = 4.
    block->GetTransform().SetLocalScale(Vec3(1, 2, 1));
    block->GetTransform().SetPosition(Vec3(0, 1, 0));
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10));
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), hit, 10));
}

TEST_F(PhysicsTest, SceneDumpListsTheKeyFields) {
    SceneObject* coin = Box("coin", Vec3(1, 2, 3), Vec3(0.5f), true);
    SceneObject* hero = Box("hero", Vec3(0, 5, 0), Vec3(1));
    Body(hero)->SetKinematic(true);
    nlohmann::json dump = app.ActiveScene().Dump();
    const nlohmann::json* coinFields = nullptr;
    const nlohmann::json* heroFields = nullptr;
    // Objects are found by name, so the test does not depend on their order in the dump. The
    // pointers lead into dump, which must stay alive and unchanged while they are used.
    for (const auto& o : dump["objects"]) {
        if (o["name"] == coin->Name()) coinFields = &o["fields"];
        if (o["name"] == hero->Name()) heroFields = &o["fields"];
    }
    ASSERT_TRUE(coinFields && heroFields);
    EXPECT_EQ((*coinFields)["BoxVolume"]["trigger"], true);
    EXPECT_EQ((*coinFields)["BoxVolume"]["bounds"]["center"], nlohmann::json::array({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ((*coinFields)["BoxVolume"]["material"]["frictionCombine"], "Average");
    EXPECT_EQ((*heroFields)["PhysicsBody"]["kinematic"], true);
    // The constraint comes from Body(), which freezes rotation by default; making the body
    // kinematic must not clear it.
    EXPECT_EQ((*heroFields)["PhysicsBody"]["constraints"], static_cast<int>(BodyConstraints::FreezeRotation));
}
