// Routines (coroutines) and delayed calls.

#include "engine/routine/Routine.h"

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

using namespace engine;

namespace {

// Each routine writes into progress how far it has got, and the tests read it between frame steps.
class Runner : public Component {
public:
    int progress = 0;
    int childDone = 0;

    // The wait comes in as an argument, so one routine serves the whole table of waits: 1 means
    // still waiting, 2 means resumed.
    Routine WaitThenMark(WaitAwaiter wait) {
        progress = 1;
        co_await wait;
        progress = 2;
    }
    Routine Child() {
        co_await Wait(0.5);
        childDone = 1;
    }
    Routine Parent() {
        progress = 1;
        co_await Child();
        // childDone is set at the very end of Child, so -1 would show that the caller resumed
        // before the child had finished.
        progress = childDone ? 2 : -1;
    }
    Routine StopsItself() {
        progress = 1;
        co_await NextFrame();
        StopAllRoutines();
        progress = 2;  // the rest of this step still runs, nothing after the next wait
        co_await NextFrame();
        progress = 3;
    }
    // It counts before it waits, so the start itself counts one and each frame after it one more.
    Routine Forever() {
        for (;;) {
            ++progress;
            co_await NextFrame();
        }
    }
};

struct WaitCase {
    const char* name;
    WaitAwaiter wait;
    float timeScale;
    int framesStillWaiting;  // after this many frames progress is still 1
    int framesDone;          // after this many frames progress is 2 (-1: never within 600)
};

}  // namespace

TEST(RoutineTest, WaitSemantics) {
    // The frame counts rest on 60 steps to a second: one second takes 60 frames, at scale 2 only
    // 30 in game time, and at scale 0 game time does not advance at all. Real time takes 60 at
    // either scale.
    const WaitCase cases[] = {
        {"next frame", Wait(0), 1, 0, 1},
        {"explicit next frame", NextFrame(), 1, 0, 1},
        {"one game second", Wait(1), 1, 59, 60},
        {"game time scales", Wait(1), 2, 29, 30},
        {"frozen game time never ends", Wait(1), 0, 600, -1},
        {"real time ignores scale 0", WaitRealtime(1), 0, 59, 60},
        {"real time ignores scale 2", WaitRealtime(1), 2, 59, 60},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::HeadlessApp app;
        Time::SetTimeScale(c.timeScale);
        auto* r = app.ActiveScene().CreateObject("r")->AddComponent<Runner>();
        r->StartRoutine(r->WaitThenMark(c.wait));
        EXPECT_EQ(r->progress, 1);  // synchronous up to the first wait
        app.Step(c.framesStillWaiting);
        EXPECT_EQ(r->progress, 1);
        // The case that never ends has -1 here and is finished once the 600 waiting frames are
        // checked.
        if (c.framesDone > 0) {
            // Only the difference is stepped, since the earlier frames have run already: 60 - 59 =
            // 1.
            app.Step(c.framesDone - c.framesStillWaiting);
            EXPECT_EQ(r->progress, 2);
        }
    }
}

TEST(RoutineTest, AwaitingAnotherRoutineResumesTheCaller) {
    test::HeadlessApp app;
    auto* r = app.ActiveScene().CreateObject("r")->AddComponent<Runner>();
    r->StartRoutine(r->Parent());
    // The child's half second is 30 frames, so after 29 the parent still waits.
    app.Step(29);
    EXPECT_EQ(r->progress, 1);
    // Frame 30 ends the child and resumes the parent within the same step.
    app.Step(1);
    EXPECT_EQ(r->progress, 2);
    // Neither the parent nor the child stays live once both have finished.
    EXPECT_EQ(app.GetApp().Routines().LiveRoutines(), 0u);
}

TEST(RoutineTest, StoppingEndsRoutines) {
    test::HeadlessApp app;
    SceneObject* o = app.ActiveScene().CreateObject("r");
    auto* r = o->AddComponent<Runner>();
    uint64_t id = r->StartRoutine(r->Forever());
    app.Step(3);
    // One count from the start plus three from the frames.
    EXPECT_EQ(r->progress, 4);
    r->StopRoutine(id);
    app.Step(3);
    EXPECT_EQ(r->progress, 4);

    // Deactivating the object stops them; reactivating does not restart them.
    r->progress = 0;
    // The start runs to the first wait at once, so progress is already 1 when the object is
    // deactivated, and it must stay there.
    r->StartRoutine(r->Forever());
    o->SetActive(false);
    o->SetActive(true);
    app.Step(3);
    EXPECT_EQ(r->progress, 1);

    // A routine may stop itself and its siblings.
    auto* s = app.ActiveScene().CreateObject("s")->AddComponent<Runner>();
    s->StartRoutine(s->StopsItself());
    app.Step(3);
    // The 2 is written after the stop, in the step that was still running; a 3 would mean the
    // routine was resumed again.
    EXPECT_EQ(s->progress, 2);

    // Destroying the component ends its routines with it.
    auto* d = app.ActiveScene().CreateObject("d")->AddComponent<Runner>();
    d->StartRoutine(d->WaitThenMark(Wait(1)));
    // The count is compared with this earlier one, so the check does not depend on what the
    // routines above have left.
    size_t live = app.GetApp().Routines().LiveRoutines();
    Destroy(d->Owner());
    app.Step();
    EXPECT_EQ(app.GetApp().Routines().LiveRoutines(), live - 1);
    // The wait would have ended at frame 60, so 90 frames go well past it.
    app.Step(90);  // the wake-up comes and finds nothing
}

TEST(RoutineTest, DelayedCalls) {
    test::HeadlessApp app;
    auto* r = app.ActiveScene().CreateObject("r")->AddComponent<Runner>();
    int fired = 0, repeated = 0;
    // The delay is in seconds; a fourth argument, as in the next call, makes the call repeat at
    // that interval.
    r->Invoke("Respawn", 0.5f, [&] { ++fired; });
    r->Invoke(
        "Tick", 0.1f, [&] { ++repeated; }, 0.25f);
    // Adding 100 instead of 1 makes a firing after the cancel stand out in the checks of fired.
    r->Invoke("Never", 0.2f, [&] { fired += 100; });
    EXPECT_TRUE(r->IsInvoking("Respawn"));
    r->CancelInvoke("Never");
    EXPECT_FALSE(r->IsInvoking("Never"));
    // 0.5 s is 30 frames: nothing at 29, the call at 30.
    app.Step(29);
    EXPECT_EQ(fired, 0);
    app.Step(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(r->IsInvoking("Respawn"));
    // The next tick would come at 1.1, after the 60 frames stepped so far.
    app.Step(30);  // t = 1.0: ticks at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(repeated, 4);
    // Without a name it cancels the calls still pending on the component, here the repeating one.
    r->CancelInvoke();
    EXPECT_FALSE(r->IsInvoking("Tick"));
    app.Step(60);
    EXPECT_EQ(repeated, 4);
    EXPECT_EQ(fired, 1);
}

TEST(RoutineTest, AStaleIdStopsNothing) {
    test::HeadlessApp app;
    auto* r = app.ActiveScene().CreateObject("r")->AddComponent<Runner>();
    uint64_t old = r->StartRoutine(r->Forever());
    r->StopRoutine(old);
    uint64_t reused = r->StartRoutine(r->Forever());  // may take the stopped routine's slot
    // Even if the slot is the same, the id must differ, or the old id would stop the new routine.
    ASSERT_NE(reused, old);
    // Both starts have counted into progress; from 0, three frames give exactly 3 if the stop with
    // the old id did nothing.
    r->progress = 0;
    r->StopRoutine(old);
    app.Step(3);
    EXPECT_EQ(r->progress, 3);
    EXPECT_TRUE(app.GetApp().Routines().IsRunning(reused));
    EXPECT_FALSE(app.GetApp().Routines().IsRunning(old));
}

TEST(RoutineTest, DelayedCallsMayCancelAndRestartThemselves) {
    test::HeadlessApp app;
    auto* r = app.ActiveScene().CreateObject("r")->AddComponent<Runner>();
    int ticks = 0, restarts = 0;
    r->Invoke(
        "Tick", 0.1f,
        [&] {
            // The cancel comes from inside the call being cancelled. Without it, 60 frames would
            // hold about ten ticks instead of two.
            if (++ticks == 2) r->CancelInvoke("Tick");
        },
        0.1f);
    // A one-off call that schedules the next one of the same name from inside itself.
    std::function<void()> again = [&] {
        // The lambda refers to the variable again itself, which must therefore outlive the steps
        // below. Calls come at about 0.1, 0.2 and 0.3 s, and the third schedules no other.
        if (++restarts < 3) r->Invoke("Again", 0.1f, again);
    };
    r->Invoke("Again", 0.1f, again);
    app.Step(60);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(r->IsInvoking("Tick"));
    EXPECT_EQ(restarts, 3);
    EXPECT_FALSE(r->IsInvoking("Again"));
}
