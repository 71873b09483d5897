// Animator state machines: parameters, transitions, normalised time, callbacks, events, motion.

#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/CountingNew.h"

using namespace engine;

namespace {

// Runs animators on small state machines, mostly by calling Advance with chosen seconds, and
// compares the state name and normalised time with values worked out by hand. Squash and
// HeroController describe the machine that the fixture puts on an object with a child named
// "Model"; GateController describes one that can leave its resting state on parameters alone.
// Within a tick the state's time moves first, then transitions are looked for, then update
// callbacks run, and a state just entered stands at its offset until the next tick. Key times here
// are fractions of the state's length, not seconds.
AnimationTrack Squash() {
    AnimationTrack t;
    t.path = "Model";
    t.property = TrackProperty::LocalScale;
    t.interpolation = CurveInterpolation::Linear;
    t.keys = {{0, Vec3(1)}, {0.5f, Vec3(1.2f, 0.6f, 1.2f)}, {1, Vec3(1)}};
    return t;
}

// A hero-like machine: idle, a crouch that follows the charge, a jump, a landing that returns by itself,
// and death from any state.
std::shared_ptr<const AnimatorController> HeroController() {
    AnimatorControllerDesc d;
    d.name = "Hero";
    // The values after the type are the float, int and bool defaults in turn: Grounded starts true
    // and Lives at 3. Switching the animator off brings these back.
    d.parameters = {{"PlayerJump", AnimatorParameterType::Trigger},
                    {"PlayerIdle", AnimatorParameterType::Trigger},
                    {"PlayerReady", AnimatorParameterType::Float},
                    {"Grounded", AnimatorParameterType::Bool, 0, 0, true},
                    {"Lives", AnimatorParameterType::Int, 0, 3}};
    AnimatorStateDesc idle{"Idle", 2.0f, true};
    idle.tracks = {Squash()};
    // Event times are fractions as well: 0.5 of this 2 s loop is 1 s in, and the beat comes again
    // in each round.
    idle.events = {{0.5f, "IdleBeat"}};
    AnimatorStateDesc ready{"Ready", 1.0f, false};
    ready.timeParameter = "PlayerReady";
    // The time of Ready is the parameter times this scale, whatever time has passed: PlayerReady
    // 12.5 gives 12.5 / 25 = 0.5.
    ready.timeParameterScale = 1.0f / 25;
    AnimatorStateDesc jump{"Jump", 0.5f, false};
    AnimationTrack hop;
    hop.path = "Model";
    hop.property = TrackProperty::LocalPosition;
    hop.interpolation = CurveInterpolation::Linear;
    hop.keys = {{0, Vec3(0)}, {1, Vec3(0, 2, 0)}};
    jump.tracks = {hop};
    AnimatorStateDesc land{"Land", 0.4f, false};
    AnimatorStateDesc death{"Death", 1.0f, false};
    d.states = {idle, ready, jump, land, death};
    // After the conditions come whether the exit time counts, the exit time, and the offset at
    // which the target state starts. Jump needs both Grounded and a full play to reach Land; Land
    // has no condition and leaves on its exit time alone; Death ignores its exit time and enters
    // Idle at 0.25.
    d.transitions = {
        {"Idle", "Ready", {{"PlayerReady", ConditionMode::Greater, 0}}},
        {"Ready", "Jump", {{"PlayerJump", ConditionMode::If}}},
        {"Idle", "Jump", {{"PlayerJump", ConditionMode::If}}},
        {"Jump", "Land", {{"Grounded", ConditionMode::If}}, true, 1.0f},
        {"Land", "Idle", {}, true, 1.0f},
        {std::string(kAnyState), "Death", {{"Lives", ConditionMode::Less, 1}}},
        {"Death", "Idle", {{"PlayerIdle", ConditionMode::If}}, false, 1.0f, 0.25f},
    };
    return AnimatorController::Build(d);
}

class AnimatorTest : public ::testing::Test {
protected:
    // The child's name has to match the path "Model" in the tracks, or they would have nothing to
    // move.
    void SetUp() override {
        hero = app.ActiveScene().CreateObject("hero");
        model = app.ActiveScene().CreateObject("Model", hero);
        animator = hero->AddComponent<Animator>(HeroController());
    }
    std::string State() const { return std::string(animator->GetCurrentAnimatorStateInfo().name); }
    float Time() const { return animator->GetCurrentAnimatorStateInfo().normalizedTime; }

    test::HeadlessApp app;
    SceneObject* hero = nullptr;
    SceneObject* model = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, TransitionsTable) {
    struct Row {
        const char* what;
        std::function<void(Animator&)> act;
        float seconds;
        const char* state;
        float normalizedTime;
    };
    // The rows run in order on one animator, each starting where the last one ended. Idle lasts 2
    // s, so 0.5 s gives 0.25 and 2 s more give 1.25. Jump lasts 0.5 s: it is entered at 0, then
    // 0.1 s gives 0.2 and another 0.5 s gives 1.2. Land lasts 0.4 s, so a tick of 0.5 s passes its
    // end and Idle starts at 0, without the 0.1 s left over. A row added or moved changes the
    // times expected after it.
    const Row rows[] = {
        {"starts in the entry state", [](Animator&) {}, 0.5f, "Idle", 0.25f},
        {"normalised time grows past 1 on a loop", [](Animator&) {}, 2.0f, "Idle", 1.25f},
        {"a trigger leads to its state", [](Animator& a) { a.SetTrigger("PlayerJump"); }, 0.1f, "Jump", 0.0f},
        {"the trigger was used up", [](Animator&) {}, 0.1f, "Jump", 0.2f},
        {"exit time and a bool together", [](Animator& a) { a.SetBool("Grounded", false); }, 0.5f, "Jump",
         1.2f},
        {"the bool completes it", [](Animator& a) { a.SetBool("Grounded", true); }, 0.1f, "Land", 0.0f},
        {"a state without conditions leaves at its exit time", [](Animator&) {}, 0.5f, "Idle", 0.0f},
        {"a float condition", [](Animator& a) { a.SetFloat("PlayerReady", 5); }, 0.1f, "Ready", 0.2f},
        {"the state time follows the parameter", [](Animator& a) { a.SetFloat("PlayerReady", 12.5f); }, 3.0f,
         "Ready", 0.5f},
        {"an int condition from any state", [](Animator& a) { a.SetInteger("Lives", 0); }, 0.1f, "Death",
         0.0f},
        {"any-state transitions do not restart their own state", [](Animator&) {}, 0.3f, "Death", 0.3f},
        {"a transition's offset",
         [](Animator& a) {
             // Lives must be back to 1 or more, otherwise the any-state transition would lead from
             // Idle straight to Death again.
             a.SetInteger("Lives", 2);
             a.SetTrigger("PlayerIdle");
         },
         0.1f, "Idle", 0.25f},
    };
    for (const Row& r : rows) {
        r.act(*animator);
        animator->Advance(r.seconds);
        EXPECT_EQ(State(), r.state) << r.what;
        EXPECT_NEAR(Time(), r.normalizedTime, 1e-4f) << r.what;
    }
}

TEST_F(AnimatorTest, ExitAndEnterCallbacksAndTimedEvents) {
    std::vector<std::string> log;
    // Rounding to whole hundredths keeps float noise out of the compared text. The exit sees the
    // time of the leaving tick: 0.9 + 0.2 + 2.0 + 0.1 = 3.2 s of a 2 s state, so 160.
    animator->OnStateExit("Idle", [&](Animator&, const AnimatorStateInfo& s) {
        log.push_back("exit Idle at " + std::to_string(std::lround(s.normalizedTime * 100)));
    });
    animator->OnStateEnter("Jump", [&](Animator&, const AnimatorStateInfo&) { log.push_back("enter Jump"); });
    animator->OnEvent("IdleBeat", [&] { log.push_back("beat"); });
    animator->AddTimedEvent("Jump", 0.5f, [&] { log.push_back("jump half"); });
    int updates = 0;
    animator->OnStateUpdate("Jump", [&](Animator&, const AnimatorStateInfo&) { ++updates; });

    animator->Advance(0.9f);  // 0.45 of Idle: no beat yet
    EXPECT_TRUE(log.empty());
    animator->Advance(0.2f);  // passes 0.5
    animator->Advance(2.0f);  // a whole loop: passes 0.5 once more
    EXPECT_EQ(log, (std::vector<std::string>{"beat", "beat"}));
    animator->SetTrigger("PlayerJump");
    animator->Advance(0.1f);
    animator->Advance(0.2f);  // 0.4 of Jump
    animator->Advance(0.1f);  // 0.6: the timed event
    animator->Advance(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"beat", "beat", "exit Idle at 160", "enter Jump", "jump half"}));
    // The tick that enters Jump counts too: four ticks, with Jump at 0, 0.4, 0.6 and 0.8.
    EXPECT_EQ(updates, 4);
}

TEST_F(AnimatorTest, CallbacksMayChangeStateAndAddCallbacks) {
    int deaths = 0;
    // Each entry into Jump adds one more Death callback and then enters Death. The first entry
    // finds none ready, so deaths stays 0; the second runs the one added by the first, and its own
    // addition has to wait, which gives 1.
    animator->OnStateEnter("Jump", [&](Animator& a, const AnimatorStateInfo&) {
        a.OnStateEnter("Death", [&](Animator&, const AnimatorStateInfo&) { ++deaths; });
        a.Play("Death");
    });
    animator->SetTrigger("PlayerJump");
    animator->Advance(0.1f);
    EXPECT_EQ(State(), "Death");
    // Play acts at once: Jump's enter callback has already led on to Death when this call returns,
    // with no Advance between.
    animator->Play("Jump");
    EXPECT_EQ(State(), "Death");
    EXPECT_EQ(deaths, 1);  // the callback added during the first round joined afterwards
}

TEST_F(AnimatorTest, CallbacksClearedDuringATickStopAtOnceAndNewOnesRunAfterIt) {
    std::vector<std::string> log;
    // Clearing reaches what was registered before it, including "second", which is still waiting
    // in the same tick, but not the beat callback added right after.
    animator->OnStateUpdate("Idle", [&](Animator& a, const AnimatorStateInfo&) {
        log.push_back("first");
        a.ClearCallbacks();
        a.OnEvent("IdleBeat", [&] { log.push_back("beat"); });  // added inside the tick: kept
    });
    animator->OnStateUpdate("Idle", [&](Animator&, const AnimatorStateInfo&) { log.push_back("second"); });
    animator->Advance(0.1f);
    animator->Advance(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    // Idle goes from 0.1 to 0.6 here and passes the beat. The 2 s further down pass it again at
    // 1.5, by then with no callback left to log it.
    animator->Advance(1.0f);  // passes the beat at 0.5
    animator->ClearCallbacks();
    animator->Advance(2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "beat"}));
}

TEST_F(AnimatorTest, StatesMoveChildrenAndPutThemBackOnExit) {
    // Set after the animator was added but before its first tick, and still taken as the rest
    // scale. The track multiplies it: at 0.25 the squash is halfway, 1.1 wide and 0.8 high, which
    // makes 2.2 and 1.6.
    model->GetTransform().SetLocalScale(Vec3(2));
    animator->Advance(0.5f);  // Idle at 0.25: halfway to the squash
    Vec3 s = model->GetTransform().LocalScale();
    EXPECT_NEAR(s.x, 2 * 1.1f, 1e-4f);
    EXPECT_NEAR(s.y, 2 * 0.8f, 1e-4f);
    animator->SetTrigger("PlayerJump");
    animator->Advance(0.25f);  // Jump starts; Idle's squash is undone
    // Half of Jump's 0.5 s, so the hop stands at half of its 2 units. The scale must be exactly
    // the rest value again, because Jump has no scale track to correct it.
    animator->Advance(0.25f);
    EXPECT_EQ(model->GetTransform().LocalScale(), Vec3(2));
    EXPECT_NEAR(model->GetTransform().LocalPosition().y, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, CullingCompletelyStandsStillOnlyWhileNothingIsDrawn) {
    // Idle squashes the model over its first half: whether a frame's tick moved it tells whether it ticked.
    const struct {
        AnimatorCullingMode mode;
        bool nothingDrawn;
        bool moves;
    } cases[] = {
        {AnimatorCullingMode::AlwaysAnimate, false, true},
        {AnimatorCullingMode::AlwaysAnimate, true, true},
        {AnimatorCullingMode::CullCompletely, false, true},
        {AnimatorCullingMode::CullCompletely, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "culling " << static_cast<int>(c.mode) << ", nothing drawn " << c.nothingDrawn);
        animator->SetCullingMode(c.mode);
        Animator::SetNothingDrawn(c.nothingDrawn);
        // Each case starts Idle over and sets the scale to 1, so that a pose left by the case
        // before cannot be taken for movement.
        animator->Play("Idle");
        model->GetTransform().SetLocalScale(Vec3(1));
        app.Step(10);
        EXPECT_EQ(model->GetTransform().LocalScale() != Vec3(1), c.moves);
    }
    // The flag is static and holds for all animators, so it is put back for the tests that follow.
    Animator::SetNothingDrawn(false);
}

TEST_F(AnimatorTest, PlayFromANormalisedTimeAndSpeed) {
    animator->Play("Jump", -1, 0.5f);
    EXPECT_EQ(State(), "Jump");
    EXPECT_FLOAT_EQ(Time(), 0.5f);
    animator->SetSpeed(2);
    // 0.2 s is 0.4 of Jump, added to the starting 0.5. Speed changes how fast time runs but not
    // the reported length.
    animator->Advance(0.1f);  // 0.2 s of a 0.5 s state
    EXPECT_NEAR(Time(), 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().length, 0.5f);
    // An unknown name is logged and the current state stays.
    animator->Play("NoSuchState");
    EXPECT_EQ(State(), "Jump");
    EXPECT_TRUE(app.Log().ContainsFragment("no state"));
}

TEST_F(AnimatorTest, DisablingResetsToTheEntryStateAndDefaults) {
    animator->SetInteger("Lives", 0);
    animator->Advance(0.1f);
    ASSERT_EQ(State(), "Death");
    // Switching off resets state and parameters together. If Lives stayed at 0, the first tick
    // after switching on would go to Death again.
    animator->SetEnabled(false);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(animator->GetInteger("Lives"), 3);
    EXPECT_TRUE(animator->GetBool("Grounded"));
    animator->SetEnabled(true);
    animator->Advance(0.2f);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, TicksInUpdateByGameTimeAndSpeed) {
    app.Step(1, 0.1f);  // Start runs; Update ticks the frame's game time
    float after = Time();
    EXPECT_NEAR(after, 0.05f, 1e-4f);
    // Time before :: names the engine's class, although the fixture has a method Time(); lookup
    // there ignores functions. Time scale and speed multiply: 0.1 s * 2.5 * 0.5 = 0.125 s, which
    // is 0.0625 of Idle.
    Time::SetTimeScale(2.5f);
    animator->SetSpeed(0.5f);
    app.Step(1, 0.1f);
    EXPECT_NEAR(Time() - after, 0.1f * 2.5f * 0.5f / 2.0f, 1e-4f);
    Time::SetTimeScale(0);
    app.Step(3, 0.1f);
    EXPECT_NEAR(Time() - after, 0.0625f, 1e-4f);
}

TEST_F(AnimatorTest, OneDescriptionServesManyAnimators) {
    auto shared = HeroController();
    std::vector<Animator*> many;
    for (int i = 0; i < 3; ++i)
        many.push_back(app.ActiveScene()
                           .CreateObject(std::string("a").append(std::to_string(i)))
                           ->AddComponent<Animator>(shared));
    many[1]->SetTrigger("PlayerJump");
    for (Animator* a : many) a->Advance(0.1f);
    EXPECT_TRUE(many[0]->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_TRUE(many[1]->GetCurrentAnimatorStateInfo().IsName("Jump"));
    EXPECT_EQ(many[0]->Controller(), many[2]->Controller());
    // Three animators and the local pointer hold the one description. The current state belongs to
    // each animator, so the trigger on many[1] leaves the others in Idle.
    EXPECT_EQ(shared.use_count(), 4);
}

// A machine whose resting state leaves only on parameters, so that a resting animator stops looking for
// a transition until one of them changes.
std::shared_ptr<const AnimatorController> GateController() {
    AnimatorControllerDesc d;
    d.name = "Gate";
    // Hold starts true because its transition asks for false; with a false default Rest would be
    // left on the first tick. The others start at values that meet no condition.
    d.parameters = {{"Go", AnimatorParameterType::Trigger},
                    {"Open", AnimatorParameterType::Bool},
                    {"Level", AnimatorParameterType::Float},
                    {"Count", AnimatorParameterType::Int},
                    {"Hold", AnimatorParameterType::Bool, 0, 0, true}};
    d.states = {{"Rest", 1.0f, true}, {"Gone", 1.0f, false}, {"Away", 1.0f, true}};
    d.transitions = {
        {"Rest", "Gone", {{"Go", ConditionMode::If}}},
        {"Rest", "Gone", {{"Open", ConditionMode::If}}},
        {"Rest", "Gone", {{"Level", ConditionMode::Greater, 0.5f}}},
        {"Rest", "Gone", {{"Hold", ConditionMode::IfNot}}},
        {std::string(kAnyState), "Away", {{"Count", ConditionMode::Equals, 2}}},
    };
    return AnimatorController::Build(d);
}

TEST_F(AnimatorTest, ARestingStateStillLeavesOnTheTickAfterAParameterChanges) {
    struct Row {
        const char* what;
        std::function<void(Animator&)> act;
        const char* afterOneTick;
        const char* afterTwoTicks;
    };
    // Conditions are judged by the values found when a tick looks, so a change undone before the
    // tick leaves no trace. The update callback runs after that look: its trigger stays set and is
    // used by the next tick, hence Rest first and then Gone.
    const Row rows[] = {
        {"a trigger", [](Animator& a) { a.SetTrigger("Go"); }, "Gone", "Gone"},
        {"a bool", [](Animator& a) { a.SetBool("Open", true); }, "Gone", "Gone"},
        {"a bool switched off", [](Animator& a) { a.SetBool("Hold", false); }, "Gone", "Gone"},
        {"a float past its threshold", [](Animator& a) { a.SetFloat("Level", 0.75f); }, "Gone", "Gone"},
        {"a float short of it", [](Animator& a) { a.SetFloat("Level", 0.25f); }, "Rest", "Rest"},
        {"an int, from any state", [](Animator& a) { a.SetInteger("Count", 2); }, "Away", "Away"},
        {"changed and changed back",
         [](Animator& a) {
             a.SetBool("Open", true);
             a.SetBool("Open", false);
         },
         "Rest", "Rest"},
        {"a trigger set and reset",
         [](Animator& a) {
             a.SetTrigger("Go");
             a.ResetTrigger("Go");
         },
         "Rest", "Rest"},
        {"set by the state's own callback after the tick's look",
         [](Animator& a) {
             a.OnStateUpdate("Rest", [](Animator& self, const AnimatorStateInfo&) { self.SetTrigger("Go"); });
         },
         "Rest", "Gone"},
        {"set while another state rests, then that state is left for one it opens",
         [](Animator& a) {
             a.SetInteger("Count", 2);
             a.Advance(0.1f);
             // With Count still at 2 the any-state transition would be met again from Rest and
             // lead back to Away.
             a.SetInteger("Count", 0);
             a.SetBool("Open", true);
             a.Advance(0.1f);  // Away rests again: Open means nothing to it
             // No parameter changes between Away's last look and this call, so entering a state
             // must itself cause a new look; without it the open way to Gone would be missed.
             a.Play("Rest");
         },
         "Gone", "Gone"},
        {"set while switched off",
         [](Animator& a) {
             // Switching off restores the defaults at that moment, while a value set afterwards is
             // kept and counts once the animator is on again.
             a.SetEnabled(false);
             a.SetBool("Open", true);
             a.SetEnabled(true);
         },
         "Gone", "Gone"},
    };
    auto gate = GateController();
    int n = 0;
    for (const Row& r : rows) {
        // A new animator for each row, because changed parameters would carry over. The five ticks
        // before the change let it come to rest.
        Animator* a =
            app.ActiveScene().CreateObject("gate" + std::to_string(n++))->AddComponent<Animator>(gate);
        for (int i = 0; i < 5; ++i) a->Advance(0.1f);
        ASSERT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Rest")) << r.what;
        r.act(*a);
        a->Advance(0.1f);
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, r.afterOneTick) << r.what;
        a->Advance(0.1f);
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, r.afterTwoTicks) << r.what;
    }
}

TEST_F(AnimatorTest, ExitTimesAreWaitedForWithoutAParameterChange) {
    struct Row {
        const char* what;
        const char* from;
    };
    const Row rows[] = {{"the state's own transition", "Rest"},
                        {"an any-state transition", kAnyState.data()}};
    int n = 0;
    for (const Row& r : rows) {
        AnimatorControllerDesc d;
        d.name = "Timed";
        // Open is true from the start, so the condition is met all along and the passing of time
        // is what opens the transition: 0.4 is short of the exit time 0.5, 0.6 is past it.
        d.parameters = {{"Open", AnimatorParameterType::Bool, 0, 0, true}};
        d.states = {{"Rest", 1.0f, true}, {"Gone", 1.0f, false}};
        d.transitions = {{r.from, "Gone", {{"Open", ConditionMode::If}}, true, 0.5f}};
        Animator* a = app.ActiveScene()
                          .CreateObject("timed" + std::to_string(n++))
                          ->AddComponent<Animator>(AnimatorController::Build(d));
        a->Advance(0.2f);
        a->Advance(0.2f);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Rest")) << r.what;
        a->Advance(0.2f);  // passes 0.5 of the loop
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Gone")) << r.what;
    }
}

TEST_F(AnimatorTest, ACallbackThatSwitchesTheAnimatorOffEndsItsTick) {
    int updates = 0;
    animator->OnStateUpdate("Idle", [&](Animator& a, const AnimatorStateInfo&) {
        ++updates;
        a.SetEnabled(false);
    });
    animator->OnStateUpdate("Idle", [&](Animator&, const AnimatorStateInfo&) { ++updates; });
    // Without the switch-off this tick would leave Idle at 0.25 with the model squashed. The reset
    // must stand, and neither the second callback nor the pose may follow it.
    animator->Advance(0.5f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(model->GetTransform().LocalScale(), Vec3(1));  // no pose written after it went off
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(Time(), 0);
}

TEST(AnimatorHashTest, StableAndDistinct) {
    // The second name is put together at run time, so equal hashes must come from the characters
    // and not from a shared literal.
    EXPECT_EQ(Animator::StringToHash("PlayerJump"), Animator::StringToHash(std::string("Player") + "Jump"));
    EXPECT_NE(Animator::StringToHash("Idle"), Animator::StringToHash("idle"));
    // The value is above the largest 32-bit int, so the cast gives its negative counterpart,
    // -2128831035.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
}

TEST(AnimatorControllerTest, UnknownNamesAreLoggedAndDropped) {
    test::HeadlessApp app;
    AnimatorControllerDesc d;
    d.name = "Broken";
    d.parameters = {{"Go", AnimatorParameterType::Trigger}};
    d.states = {{"A"}, {"B"}};
    // A transition is dropped whole when its target or a parameter is unknown. Keeping it without
    // the unknown condition would let A leave unasked; one of the three remains.
    d.transitions = {{"A", "Nowhere", {}}, {"A", "B", {{"Missing"}}}, {"A", "B", {{"Go"}}}};
    auto c = AnimatorController::Build(d);
    EXPECT_EQ(c->Transitions().size(), 1u);
    EXPECT_TRUE(app.Log().ContainsFragment("unknown state \"Nowhere\""));
    EXPECT_TRUE(app.Log().ContainsFragment("unknown parameter \"Missing\""));
}

TEST_F(AnimatorTest, TicksAllocateNothingAfterWarmUp) {
    int beats = 0;
    animator->OnEvent("IdleBeat", [&] { ++beats; });
    // A round of 120 ticks is 2 s: tick 0 starts Jump, tick 25 goes to Death while Jump is still
    // at about 0.83, and tick 30 returns to Idle at 0.25, which then runs past the beat at 0.5
    // before the next round.
    auto tick = [&](int i) {
        if (i % 120 == 0) animator->SetTrigger("PlayerJump");
        if (i % 120 == 25) animator->SetInteger("Lives", 0);
        if (i % 120 == 30) {
            animator->SetInteger("Lives", 3);
            animator->SetTrigger("PlayerIdle");
        }
        animator->Advance(1 / 60.0f);
    };
    // 200 ticks cover a whole round and part of the next, so each state and callback used has run
    // once before counting starts. The 400 counted ticks hold three more full rounds.
    for (int i = 0; i < 200; ++i) tick(i);
    long before = test::gNewCalls;
    for (int i = 200; i < 600; ++i) tick(i);
    EXPECT_EQ(test::gNewCalls - before, 0);
    EXPECT_GT(beats, 0);
}
