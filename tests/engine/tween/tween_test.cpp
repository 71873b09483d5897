// Tweens: end values, eases, completion, kill with target, pause.

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/core/Time.h"
#include "engine/physics/CountingNew.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

// Drives the tween manager through a headless app and checks what tweens do to transforms, setter
// callbacks and their own handles. Apart from the ease functions, which are called directly, the
// tests start tweens on scene objects, advance frames and then read the results. Sixty frames make
// one second here, so a duration in seconds translates to a step count, and checks for an end
// value run one frame or more past it to absorb rounding.
TEST(TweenTest, EaseNamesAndEndPoints) {
    const char* names[] = {"linear",      "easeInOutExpo",  "inOutExponential", "easeOutCirc",
                           "outCircular", "easeOutElastic", "easeInOutBack"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        auto e = EaseFromName(n);
        // Stops the test on an unknown name, because the next lines dereference the optional.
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
    // One frame moves 3.0 / 60 = 0.05, so the 0.06 tolerance accepts being a single frame early or
    // late.
    EXPECT_NEAR(o->GetTransform().Position().y, 1.5f, 0.06f);
    EXPECT_EQ(done, 0);
    // Makes 61 frames in all, one more than the 60 that the default second takes.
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
    // An elastic ease swings past its target on the way, so the exact check below needs the last
    // update to land on the target itself.
    Tweens().Scale(o, Vec3(2), 0.5f).SetEase(Ease::OutElastic);
    Tweens().Rotate(o, Vec3(0, 90, 0), 0.5f);
    Tweens()
        .Value(
            o, 0.0f, 10.0f, [&](float v) { value = v; }, 0.5f)
        .SetEase(Ease::InOutBack);
    // Two legs of length 1 make a path of length 2. After 15 of its 30 frames one unit is covered,
    // which is the corner at (1, 0, 0).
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
    // The tween is 10 frames into its 60 here, so it has to be dropped in mid-flight; the 60 steps
    // that follow outlast what was left of it.
    Destroy(o);
    app.Step(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);

    SceneObject* k = app.ActiveScene().CreateObject("k");
    Tweens().Move(k, Vec3(5)).OnComplete([&] { ++done; });
    // Killed before the first step, so the object must still be at the origin afterwards: a kill
    // neither completes the tween nor jumps to its end.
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
    // With the scale at zero only the tween that ignores it advances: 30 real frames take it to
    // 0.5 while the other stays at 0.
    Time::SetTimeScale(0);
    app.Step(30);
    EXPECT_EQ(scaled->GetTransform().Position().x, 0);
    EXPECT_NEAR(real->GetTransform().Position().x, 0.5f, 0.02f);
    Time::SetTimeScale(1);
    // Pausing also holds the tween that ignores the time scale, so it is still at 0.5 after 30
    // more frames.
    Tweens().PauseAll();
    app.Step(30);
    EXPECT_NEAR(real->GetTransform().Position().x, 0.5f, 0.02f);
    Tweens().ResumeAll();
    // The scaled tween has used none of its second yet, so it needs the full 60 frames plus one.
    app.Step(61);
    EXPECT_FLOAT_EQ(scaled->GetTransform().Position().x, 1.0f);
}

TEST(TweenTest, DelayHoldsTheStartValue) {
    test::HeadlessApp app;
    SceneObject* o = app.ActiveScene().CreateObject("o");
    Tweens().MoveAxis(o, 2, 4.0f, 0.5f).SetDelay(0.5f);
    app.Step(15);
    o->GetTransform().SetPosition(Vec3(0, 0, 2));  // moved before the tween starts: it starts from here
    // The first 15 frames use up the rest of the 0.5 s delay and the next 15 are half of the
    // tween. Starting from 2 that gives 2 + (4 - 2) / 2 = 3; a start value taken at creation would
    // give 2.
    app.Step(15 + 15);
    EXPECT_NEAR(o->GetTransform().Position().z, 3.0f, 0.1f);
    app.Step(16);
    EXPECT_FLOAT_EQ(o->GetTransform().Position().z, 4.0f);
}

TEST(TweenTest, TweensStartedWhileTickingJoinTheNextFrame) {
    test::HeadlessApp app;
    SceneObject* o = app.ActiveScene().CreateObject("o");
    SceneObject* late = app.ActiveScene().CreateObject("late");
    TweenHandle started;
    // Each tween made here may grow the tween store while this very setter runs.
    Tweens().Value(
        o, 0.0f, 1.0f,
        [&](float) {
            // The setter runs on every tick of its tween, so the handle's id serves as a flag that
            // lets the batch be made just once.
            if (started.Id()) return;
            for (int i = 0; i < 200; ++i)
                Tweens().Value(
                    o, 0.0f, 1.0f, [](float) {}, 10.0f);
            // Reads the captures again after 200 insertions, which works only if the running
            // setter has not been moved or freed by the growth.
            started = Tweens().MoveAxis(late, 0, 1.0f, 1.0f).SetEase(Ease::Linear);
        },
        0.5f);
    app.Step();
    EXPECT_TRUE(started.IsActive());
    EXPECT_EQ(late->GetTransform().Position().x, 0);  // not ticked in the frame that made it
    app.Step();
    EXPECT_GT(late->GetTransform().Position().x, 0);
    // The outer tween plus the 200 made inside it; the move belongs to the other object and is not
    // counted.
    EXPECT_EQ(Tweens().CountFor(o), 201);

    // A completion that kills everything, itself included, while the tick is still running.
    int done = 0;
    // A zero duration finishes on the first tick that includes it, so a single step is enough to
    // reach the callback.
    Tweens().MoveAxis(late, 1, 1.0f, 0.0f).OnComplete([&] {
        ++done;
        Tweens().KillAll();
    });
    app.Step();
    EXPECT_EQ(done, 1);
    // The 200 inner tweens last 10 s, so only the kill can have emptied the manager this early.
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST(TweenTest, AnEndedTweensHandleLeavesLaterTweensAlone) {
    test::HeadlessApp app;
    SceneObject* o = app.ActiveScene().CreateObject("o");
    TweenHandle first = Tweens().MoveAxis(o, 0, 1.0f, 0.1f);
    app.Step(10);
    ASSERT_FALSE(first.IsActive());
    TweenHandle second = Tweens().MoveAxis(o, 0, 2.0f, 0.5f);  // may reuse the first one's slot
    first.Kill();
    // If the old handle reached the new tween, the 10 s delay would hold it at its start and the
    // 31 steps below could not bring it to 2.
    first.SetDelay(10).SetEase(Ease::InBack);
    EXPECT_TRUE(second.IsActive());
    app.Step(31);
    EXPECT_FLOAT_EQ(o->GetTransform().Position().x, 2.0f);
}

TEST(TweenTest, TickingAllocatesNothingAfterWarmUp) {
    test::HeadlessApp app;
    SceneObject* o = app.ActiveScene().CreateObject("o");
    SceneObject* p = app.ActiveScene().CreateObject("p");
    float value = 0;
    Vec3 vec(0);
    int done = 0;
    auto startAll = [&] {
        Tweens().Move(o, Vec3(1, 2, 3), 0.5f).SetEase(Ease::OutBounce).OnComplete([&] { ++done; });
        Tweens().MoveAxis(o, 2, 4.0f, 0.4f, true).SetDelay(0.1f);
        Tweens().Scale(o, Vec3(2), 0.3f);
        Tweens().Rotate(o, Vec3(0, 90, 0), 0.6f, true).SetIgnoreTimeScale();
        Tweens().Value(
            o, 0.0f, 1.0f, [&](float v) { value = v; }, 0.5f);
        Tweens().Value(
            o, Vec3(0), Vec3(1), [&](const Vec3& v) { vec = v; }, 0.5f);
        Tweens().Path(p, {Vec3(0), Vec3(1, 0, 0), Vec3(1, 1, 0)}, 0.5f, true);
    };
    // A first round grows the store and the order lists.
    startAll();
    // Ticks the manager directly, so no other module's allocations enter the count. The longest
    // tween takes 0.6 s, or 36 ticks, and 60 finish them all.
    for (int i = 0; i < 60; ++i) Tweens().Tick(1 / 60.0f, 1 / 60.0f);
    ASSERT_EQ(Tweens().ActiveCount(), 0u);

    startAll();
    // Read after the tweens are started, so whatever creating them allocates stays out of the
    // measurement.
    long before = test::gNewCalls;
    for (int i = 0; i < 60; ++i) Tweens().Tick(1 / 60.0f, 1 / 60.0f);
    EXPECT_EQ(test::gNewCalls - before, 0);
    // One completion callback per round, and two rounds have run.
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(vec, Vec3(1));
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}
