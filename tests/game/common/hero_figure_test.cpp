// The figure both heroes share: a costume copy's effects and trail by path, the deferred effect steps
// reaching the right effect, the charge effect's size, the power's bound and the sampled arc.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HeadlessApp.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"
#include "game/common/Constants.h"
#include "game/common/HeroFigure.h"

namespace brisvane {
namespace {

using engine::SceneObject;
using engine::Vec3;

// A hero reduced to its figure: every request is queued, and Update runs what is due.
class Figure : public engine::Component, public HeroFigure {
public:
    // Requests only join the queue, so an effect changes on a later engine step that calls Update,
    // not inside the Play or Stop call itself. That is why the tests step the app before they
    // look.
    void Update() override { RunDueSteps(); }
    void SetPower(float power) { _powerValue = power; }
    using HeroFigure::ChargePower;
    using HeroFigure::SampleArc;

protected:
    // HeroFigure hands over the action with its wait in seconds, and it is stored until
    // RunDueSteps finds the wait over. A wait of 0 still goes through the queue.
    void Defer(Deferred action, float time) override {
        _deferred.Push(DeferredSteps<Deferred>::Make(action, time));
    }
};

// Builds a hero and a separate costume copy in a headless app. The hero is not the parent of the
// copy; it learns of it only through GetHeroEffects.
class HeroFigureTest : public ::testing::Test {
protected:
    SceneObject* Child(SceneObject* parent, const std::string& name) {
        return _app.ActiveScene().CreateObject(name, parent);
    }
    // A costume copy as the templates build it; the effect at `missing` (when 0 to 11) is left out.
    SceneObject* MakeCopy(int costume, int missing = -1) {
        SceneObject* copy = Child(nullptr, "copy");
        // The costume's child is found by name, so the copy must use CostumeChild for the same
        // number that Dress later passes to GetHeroEffects.
        SceneObject* fx = Child(Child(copy, HeroFigure::CostumeChild(costume)), "Hero_FX");
        for (int i = 0; i < HeroFigure::kEffectCount; ++i) {
            if (i == missing) continue;
            const std::string path = HeroFigure::kEffectPaths[static_cast<size_t>(i)];
            // The last part of the path is the object's name: "a/b" gives "b". Without a slash
            // rfind returns npos, and npos + 1 wraps to 0, so the whole path is kept.
            const std::string name = path.substr(path.rfind('/') + 1);
            // The particles sit on a child of the named object, as in the templates.
            Child(Child(fx, name), "Particles")->AddComponent<engine::ParticleEffect>();
        }
        // The trail starts with a length of 1, the value PlayFlightTrail is expected to bring back
        // after the trail was cut to 0.
        Child(fx, "Fx_Trail")->AddComponent<engine::Trail>()->SetTime(1);
        return copy;
    }
    // The order matters: the effects must already be running when GetHeroEffects collects them, or
    // a test that finds them stopped would prove nothing. The two later steps let requests queued
    // while collecting run.
    Figure* Dress(int costume, int missing = -1) {
        Figure* figure = Child(nullptr, "hero")->AddComponent<Figure>();
        SceneObject* copy = MakeCopy(costume, missing);
        _app.Step(1);  // the effects start on their own, as the templates' do
        figure->GetHeroEffects(copy, costume);
        _app.Step(2);
        return figure;
    }
    // A missing effect counts as not emitting, so loops over the indices need no null check of
    // their own.
    static bool Emitting(const Figure& f, int i) { return f.GetEffect(i) && f.GetEffect(i)->IsEmitting(); }

    engine::test::HeadlessApp _app;
};

constexpr int kPlainCostume = 0;  // no idle aura
constexpr int kAuraCostume = 2;   // wears the idle aura

TEST_F(HeroFigureTest, CollectsEveryEffectAndTheTrailByPathAndStopsThem) {
    Figure* f = Dress(kPlainCostume);
    ASSERT_EQ(f->EffectCount(), static_cast<size_t>(HeroFigure::kEffectCount));
    for (int i = 0; i < HeroFigure::kEffectCount; ++i) {
        ASSERT_NE(f->GetEffect(i), nullptr) << i;
        EXPECT_FALSE(f->GetEffect(i)->IsEmitting()) << i;
    }
    // The indices just outside 0 to kEffectCount - 1 give null instead of reading past the list.
    EXPECT_EQ(f->GetEffect(-1), nullptr);
    EXPECT_EQ(f->GetEffect(HeroFigure::kEffectCount), nullptr);
    ASSERT_NE(f->GetFlightTrail(), nullptr);
    EXPECT_EQ(f->GetFlightTrail()->Time(), 0);
    f->PlayFlightTrail();
    EXPECT_EQ(f->GetFlightTrail()->Time(), 1);
    f->StopFlightTrail();
    EXPECT_EQ(f->GetFlightTrail()->Time(), 0);
}

TEST_F(HeroFigureTest, AMissingEffectLeavesItsEntryEmptyAndTheOthersInPlace) {
    Figure* f = Dress(kPlainCostume, HeroFigure::kAirEffect);
    // The count stays full because an absent effect keeps a null entry. If it were dropped, the
    // later indices would shift and the named constants would point at the wrong effects.
    ASSERT_EQ(f->EffectCount(), static_cast<size_t>(HeroFigure::kEffectCount));
    EXPECT_EQ(f->GetEffect(HeroFigure::kAirEffect), nullptr);
    EXPECT_NE(f->GetEffect(HeroFigure::kGetCoinEffect), nullptr);
    // The request for the absent effect must run without a crash and must not start a neighbour in
    // its place.
    f->PlayAirEffect(0);
    _app.Step(2);
    for (int i = 0; i < HeroFigure::kEffectCount; ++i) EXPECT_FALSE(Emitting(*f, i)) << i;
}

TEST_F(HeroFigureTest, OnlyTheCostumesWithAnAuraStartItsIdleEffect) {
    EXPECT_FALSE(Emitting(*Dress(kPlainCostume), HeroFigure::kIdleEffect));
    EXPECT_TRUE(Emitting(*Dress(kAuraCostume), HeroFigure::kIdleEffect));
}

TEST_F(HeroFigureTest, EachEffectStepPlaysItsOwnEffectOnceItsWaitHasPassed) {
    struct Case {
        const char* name;
        std::function<void(Figure&, float)> request;
        int effect;
    };
    const Case cases[] = {
        {"idle", [](Figure& f, float t) { f.PlayIdleEffect(t); }, HeroFigure::kIdleEffect},
        {"tension", [](Figure& f, float t) { f.PlayTensionEffect(t); }, HeroFigure::kTensionEffect},
        {"air", [](Figure& f, float t) { f.PlayAirEffect(t); }, HeroFigure::kAirEffect},
        {"coin", [](Figure& f, float t) { f.PlayGetCoinEffect(t); }, HeroFigure::kGetCoinEffect},
    };
    // A new figure for each case keeps the effect started by the case before out of the check.
    for (const Case& c : cases) {
        Figure* f = Dress(kPlainCostume);
        c.request(*f, 0.5f);
        // Two frames are far less than the half second asked for, while the 0.6 seconds below
        // carry the clock past it.
        _app.Step(2);
        EXPECT_FALSE(Emitting(*f, c.effect)) << c.name << " played before its wait";
        _app.StepSeconds(0.6f);
        // Looking at the whole list, not just the expected entry, catches a step that plays a
        // second effect or the wrong one.
        for (int i = 0; i < HeroFigure::kEffectCount; ++i)
            EXPECT_EQ(Emitting(*f, i), i == c.effect) << c.name << ", effect " << i;
    }
}

TEST_F(HeroFigureTest, TheChargeEffectGrowsWithThePowerAndStops) {
    // The scale runs from 0.5 to 1.5 with the share of the maximum power: half power gives 0.5 +
    // 0.5 = 1. Twice the maximum gives 1.5 and not 2.5, so the share is held at 1.
    const struct {
        float power;
        float scale;
    } cases[] = {{0, 0.5f}, {Constants::_maxPowerValue / 2, 1.0f}, {Constants::_maxPowerValue * 2, 1.5f}};
    for (const auto& c : cases) {
        Figure* f = Dress(kPlainCostume);
        f->SetPower(c.power);
        f->PlayTensionEffect(0);
        _app.Step(2);
        engine::ParticleEffect* tension = f->GetEffect(HeroFigure::kTensionEffect);
        EXPECT_TRUE(tension->IsEmitting()) << c.power;
        // The scale is read from the object that holds the particles, the child below the named
        // one.
        EXPECT_FLOAT_EQ(tension->Owner()->GetTransform().LocalScale().x, c.scale) << c.power;
        f->StopTensionEffect(0);
        _app.Step(2);
        EXPECT_FALSE(tension->IsEmitting()) << c.power;
    }
}

TEST_F(HeroFigureTest, ChargingClimbsByTheStepAndHoldsAtTheBound) {
    Figure* f = Dress(kPlainCostume);
    f->ChargePower();
    f->ChargePower();
    EXPECT_FLOAT_EQ(f->GetPowerValue(), 2 * Constants::_powerUpValue);
    // Far more charges than needed, so the value would run past the bound if it were not held
    // there. The exact comparison works because the held value is the constant itself.
    for (int i = 0; i < 1000; ++i) f->ChargePower();
    EXPECT_EQ(f->GetPowerValue(), Constants::_maxPowerValue);
}

TEST_F(HeroFigureTest, TheSampledArcCoversTheFirstSecondOfTheThrow) {
    Figure* f = Dress(kPlainCostume);
    const Vec3 from(1, 2, 3);
    const Vec3 velocity(0, 15, 10);
    f->SampleArc(from, velocity);
    const auto& path = f->DrawnPath();
    const float g = Constants::_gravity;
    // The samples are evenly spaced and start one interval after the throw, not at time 0, so the
    // last one falls on exactly one second.
    const float first = 1.0f / HeroFigure::kPathPoints;
    // Height follows start + speed * t + g * t * t / 2. Gravity is added, so its constant carries
    // its own sign. At t = 1 this becomes 2 + 15 + g / 2, as checked for the last point.
    EXPECT_NEAR(path.front().y, 2 + 15 * first + g * first * first / 2, 1e-4f);
    EXPECT_NEAR(path.front().z, 3 + 10 * first, 1e-4f);
    EXPECT_NEAR(path.back().x, 1, 1e-4f);
    EXPECT_NEAR(path.back().y, 2 + 15 + g / 2, 1e-4f);
    EXPECT_NEAR(path.back().z, 3 + 10, 1e-4f);
}

}  // namespace
}  // namespace brisvane
