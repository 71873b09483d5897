// The hero's costumes: the copy, its box, friction, the twelve effects in their order and the idle aura,
// the state machine's crouch, and every one of the 33 templates.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameSceneFixture.h"
#include "content/Costumes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/render/MeshRenderer.h"
#include "game/common/Constants.h"

namespace brisvane::test {
namespace {

// The costume number counts from 0. The aura flag says whether the idle effect is expected, since
// only some costumes have one.
struct CostumeCase {
    int costume;
    bool aura;
};

class WornCostume : public ::testing::TestWithParam<CostumeCase> {};

TEST_P(WornCostume, BringsItsCopyBoxAndTwelveEffectsInOrder) {
    const CostumeCase& c = GetParam();
    GameSceneRun run;
    // The saved choice and the costume built are set to the same number, so nothing that reads the
    // player data sees a different costume from the one worn.
    GameData::PlayerStat()._currentCostume = static_cast<Enums::COSTUME>(c.costume);
    run.Hero().CreateSelectedHero(c.costume);
    run.Frames(2);
    // Two numberings meet here: the copy is named by the number counted from 0 and its dressed
    // child by the number counted from 1. Costume 32 is the copy "32" with the child "costume-33".
    const std::string n = std::to_string(c.costume + 1);
    engine::SceneObject* copy = run.Hero().Owner()->Find(std::to_string(c.costume));
    ASSERT_NE(copy, nullptr) << "the copy is named by its number";
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_NE(run.Hero().Owner()->Find("ForceObject"), nullptr);
    // The hero's box and animator must come from the new copy. Pointers left on a replaced copy
    // would refer to an object that is no longer worn.
    EXPECT_EQ(run.Hero().GetBoxCollider(), copy->Find("costume-" + n)->GetComponent<engine::BoxVolume>());
    EXPECT_EQ(run.Hero().GetAnimator(), copy->GetComponent<engine::Animator>());
    EXPECT_TRUE(copy->GetComponentInChildren<engine::MeshRenderer>()->Enabled()) << "first renderer back on";

    ASSERT_EQ(run.Hero().EffectCount(), 12u);
    for (int i = 0; i < 12; ++i) {
        engine::ParticleEffect* e = run.Hero().GetEffect(i);
        // A missing aura leaves a null in its slot and doesn't close the gap. The count stays at
        // 12 and the other effects keep their indices, so code that fetches the idle effect must
        // allow for null.
        if (i == PlayerController::kIdleEffect && !c.aura) {
            EXPECT_EQ(e, nullptr) << "no idle aura";
            continue;
        }
        ASSERT_NE(e, nullptr) << i;
        // The effect path is joined on directly after the costume's name, so each entry of the
        // path table has to bring its own separator.
        EXPECT_EQ(e->Owner()->Path(),
                  copy->Path() + "/costume-" + n + PlayerController::kEffectPaths[static_cast<size_t>(i)])
            << i;
        // Right after dressing only the idle aura plays. The other effects wait for their moment.
        EXPECT_EQ(e->IsPlaying(), i == PlayerController::kIdleEffect) << i;
    }
    ASSERT_NE(run.Hero().GetFlightTrail(), nullptr);
    EXPECT_EQ(run.Hero().GetFlightTrail()->Time(), 0.0f);
}

// Covers both ends of the range, one costume without the aura and one with it. The names come out
// as Costume0 and Costume32, and gtest needs them unique within the suite.
INSTANTIATE_TEST_SUITE_P(Costumes, WornCostume,
                         ::testing::Values(CostumeCase{0, false}, CostumeCase{32, true}),
                         [](const auto& info) { return "Costume" + std::to_string(info.param.costume); });

TEST(HeroCostume, ARebuildLeavesOneCopyAndTheBodyAndForceObject) {
    GameSceneRun run;
    engine::PhysicsBody* body = run.Hero().GetRigidbody();
    // Ends on 0 after two others, so finding "0" as the only copy shows that 5 and 12 were removed
    // and not just hidden.
    for (int k : {5, 12, 0}) {
        GameData::PlayerStat()._currentCostume = static_cast<Enums::COSTUME>(k);
        run.Hero().CreateSelectedHero(k);
        run.Frames(1);
    }
    int copies = 0;
    // Whatever hangs under the hero besides "ForceObject" counts as a copy, so a new permanent
    // child of the hero would have to be left out here too.
    for (engine::Transform* child : run.Hero().Owner()->GetTransform().Children())
        if (child->Owner()->Name() != "ForceObject") ++copies;
    EXPECT_EQ(copies, 1);
    EXPECT_NE(run.Hero().Owner()->Find("0"), nullptr);
    // The physics body belongs to the hero and not to the copy, so pointers to it stay good across
    // a costume change.
    EXPECT_EQ(run.Hero().GetRigidbody(), body);
}

TEST(HeroCostume, AnUnknownCostumeWearsCostumeZeroWithALogLine) {
    GameSceneRun run;
    // The valid numbers are 0 to 32. One outside that range must fall back to costume 0 and leave
    // a log line.
    run.Hero().CreateSelectedHero(57);
    run.Frames(1);
    EXPECT_TRUE(run.Log().ContainsFragment("no costume 57"));
    EXPECT_NE(run.Hero().Owner()->Find("0"), nullptr);
}

TEST(HeroCostume, FrictionForLandingsAndForEncounters) {
    GameSceneRun run;
    // A reference, so the checks after each switch read the current values. It relies on the
    // material being changed in place and the box staying the same.
    const engine::PhysicsMaterial& m = run.Hero().GetBoxCollider()->Material();
    run.Hero().SetCustomPhysics(false);
    EXPECT_FLOAT_EQ(m.dynamicFriction, 0.2f);
    EXPECT_FLOAT_EQ(m.staticFriction, 0.2f);
    // Minimum takes the lower value of the two surfaces, so a rougher block can't raise the grip
    // above 0.2. Average, used for encounters, lets the other surface count: 0.6 against 0.2 gives
    // 0.4.
    EXPECT_EQ(m.frictionCombine, engine::PhysicsMaterialCombine::Minimum);
    EXPECT_EQ(m.bounceCombine, engine::PhysicsMaterialCombine::Minimum);
    run.Hero().SetCustomPhysics(true);
    EXPECT_FLOAT_EQ(m.dynamicFriction, 0.6f);
    EXPECT_FLOAT_EQ(m.staticFriction, 0.6f);
    EXPECT_EQ(m.frictionCombine, engine::PhysicsMaterialCombine::Average);
    EXPECT_EQ(m.bounceCombine, engine::PhysicsMaterialCombine::Average);
}

TEST(HeroCostume, TheChargeEffectPlaysWhileChargingAndStopsOnRelease) {
    GameSceneRun run;
    engine::ParticleEffect* tension = run.Hero().GetEffect(PlayerController::kTensionEffect);
    run.Press();
    // Charging is driven by physics steps, and the single frame after them lets the effect catch
    // up before it is checked.
    run.PhysicsSteps(20);
    run.Frames(1);
    EXPECT_TRUE(tension->IsEmitting());
    run.Release();
    run.Frames(2);
    EXPECT_FALSE(tension->IsEmitting());
    run.Frames(14);
    EXPECT_TRUE(run.Hero().GetEffect(PlayerController::kAirEffect)->IsPlaying())
        << "the air effect in flight";
}

TEST(HeroCostume, EveryTemplateHasItsDressedChildEffectsTrailAndStateMachine) {
    engine::test::HeadlessApp app;
    content::RegisterAll();
    std::set<std::string> looks;
    for (int k = 0; k < static_cast<int>(Enums::COSTUME::Count); ++k) {
        const engine::Prefab* prefab = engine::Prefabs::Find(content::CostumePath(k));
        ASSERT_NE(prefab, nullptr) << k;
        engine::SceneObject* root = engine::Instantiate(*prefab);
        const std::string n = "costume-" + std::to_string(k + 1);
        engine::SceneObject* dressed = root->Find(n);
        ASSERT_NE(dressed, nullptr) << k;
        EXPECT_NE(dressed->GetComponent<engine::BoxVolume>(), nullptr) << k;
        auto* animator = root->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr) << k;
        for (const char* p : {"PlayerReady", "PlayerJump", "PlayerIdle"})
            EXPECT_TRUE(animator->HasParameter(engine::Animator::StringToHash(p))) << k << " " << p;
        bool aura = false;
        // The table lists costume numbers counted from 0, so it is compared with k and not with
        // the number in the child's name.
        for (int a : Constants::_idleEffectHeroNumber) aura |= a == k;
        for (size_t i = 0; i < PlayerController::kEffectPaths.size(); ++i) {
            engine::SceneObject* fx = root->Find(n + PlayerController::kEffectPaths[i]);
            // Effect 0 is the idle aura and is expected only for the costumes in the table. The
            // other effects must exist in every template.
            EXPECT_EQ(fx != nullptr, i != 0 || aura) << k << " effect " << i;
        }
        EXPECT_NE(root->Find(n + PlayerController::kFlightTrailPath), nullptr) << k;
        // A fingerprint of the figure: the parts it is made of and their colours.
        std::string look;
        std::vector<engine::MeshRenderer*> parts;
        root->GetComponentsInChildren(parts, true);
        for (engine::MeshRenderer* r : parts) {
            const engine::Vec4 c = r->GetMaterial()->Color();
            // Each channel is scaled to 0 to 255 and cut to a whole number, so 0.5 becomes 127.
            // Only part names and colours go in: two costumes that differ just in the size or
            // place of their parts count as the same look.
            look += r->Owner()->Name() + std::to_string(int(c.r * 255)) + std::to_string(int(c.g * 255)) +
                    std::to_string(int(c.b * 255)) + ";";
        }
        // insert reports false in second when the same string is already in the set, which means
        // an earlier costume has this figure.
        EXPECT_TRUE(looks.insert(look).second) << "costume " << k << " looks like another";
        engine::Destroy(root);
    }
    app.Step(1);
}

TEST(HeroCostume, TheCrouchFollowsTheChargeAndTheTakeOffStretches) {
    GameSceneRun run;
    // The path names copy "0" and "costume-1", so the test depends on the run starting in costume
    // 0.
    engine::SceneObject* pose = run.Hero().Owner()->Find("0/costume-1/Model/Pose");
    ASSERT_NE(pose, nullptr);
    run.Press();
    run.PhysicsSteps(200);
    run.Frames(1);
    // Copied as a number, because the same transform is read again after the take-off. Resting
    // scale is around 1: a long charge presses it below 0.8, and four frames after the release it
    // is past 1.05.
    const float crouch = pose->GetTransform().LocalScale().y;
    EXPECT_LT(crouch, 0.8f);
    run.Release();
    run.Frames(4);
    EXPECT_GT(pose->GetTransform().LocalScale().y, 1.05f) << "stretched on take-off";
}

}  // namespace
}  // namespace brisvane::test
