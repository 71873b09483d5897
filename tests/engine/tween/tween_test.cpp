// Tweens: end values, eases, completion, kill with target, pause.

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

TEST(TweenTest, EaseNamesAndEndPoints) {
    const char* names[] = {"linear", "easeInOutExpo", "inOutExponential", "easeOutCirc", "outCircular",
                           "easeOutElastic", "easeInOutBack"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        auto e = EaseFromName(n);
        ASSERT_TRUE(e.has_value());
        EXPECT_FLOAT_EQ(Evaluate(*e, 0), 0);
        EXPECT_FLOAT_EQ(Evaluate(*e, 1), 1);
    }
    EXPECT_FALSE(EaseFromName("wobbly").has_value());
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    EXPECT_NEAR(Evaluate(Ease::InOutExpo, 0.5f), 0.5f, 1e-4);
}

TEST(TweenTest, MoveReachesItsTargetAndCompletes) {
    test::HeadlessApp app;
    SceneObject* o = app.ActiveScene().CreateObject("o");
    int done = 0;
    Tweens().MoveAxis(o, 1, 3.0f).SetEase("linear").OnComplete([&] { ++done; });  // default 1 s
    app.Step(30);
    EXPECT_NEAR(o->GetTransform().Position().y, 1.5f, 0.06f);
    EXPECT_EQ(done, 0);
    app.Step(31);
    EXPECT_FLOAT_EQ(o->GetTransform().Position().y, 3.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST(TweenTest, KindsEndExactlyAtTheirTargets) {
    test::HeadlessApp app;
    SceneObject* o = app.ActiveScene().CreateObject("o");
    SceneObject* p = app.ActiveScene().CreateObject("p");
    float value = 0;
    Tweens().Scale(o, Vec3(2), 0.5f).SetEase(Ease::OutElastic);
    Tweens().Rotate(o, Vec3(0, 90, 0), 0.5f);
    Tweens().Value(o, 0.0f, 10.0f, [&](float v) { value = v; }, 0.5f).SetEase(Ease::InOutBack);
    Tweens().Path(p, {Vec3(0), Vec3(1, 0, 0), Vec3(1, 0, 1)}, 0.5f);
    app.Step(15);
    EXPECT_NEAR(p->GetTransform().Position().x, 1.0f, 0.05f);  // half the length: the corner
    app.Step(16);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 2.0f);
    EXPECT_NEAR(o->GetTransform().EulerAngles().y, 90.0f, 1e-3);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_NEAR(glm::distance(p->GetTransform().Position(), Vec3(1, 0, 1)), 0, 1e-5);
}

TEST(TweenTest, DiesWithItsTargetWithoutCompleting) {
    test::HeadlessApp app;
    SceneObject* o = app.ActiveScene().CreateObject("o");
    int done = 0;
    Tweens().Move(o, Vec3(5)).OnComplete([&] { ++done; });
    app.Step(10);
    Destroy(o);
    app.Step(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);

    SceneObject* k = app.ActiveScene().CreateObject("k");
    Tweens().Move(k, Vec3(5)).OnComplete([&] { ++done; });
    Tweens().Kill(k);
    app.Step(70);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(k->GetTransform().Position(), Vec3(0));
}

TEST(TweenTest, PauseScaleAndRealTime) {
    test::HeadlessApp app;
    SceneObject* scaled = app.ActiveScene().CreateObject("s");
    SceneObject* real = app.ActiveScene().CreateObject("r");
    Tweens().MoveAxis(scaled, 0, 1.0f);
    Tweens().MoveAxis(real, 0, 1.0f).SetIgnoreTimeScale();
    Time::SetTimeScale(0);
    app.Step(30);
    EXPECT_EQ(scaled->GetTransform().Position().x, 0);
    EXPECT_NEAR(real->GetTransform().Position().x, 0.5f, 0.02f);
    Time::SetTimeScale(1);
    Tweens().PauseAll();
    app.Step(30);
    EXPECT_NEAR(real->GetTransform().Position().x, 0.5f, 0.02f);
    Tweens().ResumeAll();
    app.Step(61);
    EXPECT_FLOAT_EQ(scaled->GetTransform().Position().x, 1.0f);
}

TEST(TweenTest, DelayHoldsTheStartValue) {
    test::HeadlessApp app;
    SceneObject* o = app.ActiveScene().CreateObject("o");
    Tweens().MoveAxis(o, 2, 4.0f, 0.5f).SetDelay(0.5f);
    app.Step(15);
    o->GetTransform().SetPosition(Vec3(0, 0, 2));  // moved before the tween starts: it starts from here
    app.Step(15 + 15);
    EXPECT_NEAR(o->GetTransform().Position().z, 3.0f, 0.1f);
    app.Step(16);
    EXPECT_FLOAT_EQ(o->GetTransform().Position().z, 4.0f);
}
