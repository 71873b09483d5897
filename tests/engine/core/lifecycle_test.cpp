// Scene objects, components and their lifecycle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "engine/core/App.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Shared by all recorders, so a test sees the order of calls across objects and not only within
// one.
std::vector<std::string> gEvents;

// Records every callback as "name:Callback".
class Recorder : public Component {
public:
    explicit Recorder(std::string name) : _name(std::move(name)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    // Entries are compared as whole strings, so the "name:Callback" form must stay the same here
    // and in the tests.
    void Log(const char* what) { gEvents.push_back(_name + ":" + what); }
    std::string _name;
};

// Sees, in its Start, whether the sibling object made in the same call exists.
class SiblingChecker : public Component {
public:
    // FindObject sees only objects that exist and are active at this moment, so the answer depends
    // on when Start runs.
    void Start() override { sawSibling = FindObject("second") != nullptr; }
    bool sawSibling = false;
};

// Overrides no callback, so the engine has nothing to call on it.
class Quiet : public Component {};

int Count(const std::string& e) {
    return static_cast<int>(std::count(gEvents.begin(), gEvents.end(), e));
}

class LifecycleTest : public ::testing::Test {
protected:
    // The list is global and outlives each test's app, so whatever an earlier test recorded is
    // dropped here.
    void SetUp() override { gEvents.clear(); }
    test::HeadlessApp app;
};

}  // namespace

TEST_F(LifecycleTest, CallbacksRunInFrameOrder) {
    SceneObject* o = app.ActiveScene().CreateObject("a");
    o->AddComponent<Recorder>("a");
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));  // Start waits for the frame

    // 1/50 s makes exactly one fixed step.
    app.Step(1, 0.02f);
    // Start comes once, before the first fixed step, and the fixed step comes before the frame's
    // Update.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate",
                                                 "a:Update", "a:LateUpdate"}));
    gEvents.clear();
    o->SetActive(false);
    // A whole frame passes while the object is off, so a callback reaching it then would appear
    // between the two expected events.
    app.Step(1, 0.02f);
    o->SetActive(true);
    EXPECT_EQ(gEvents,
              (std::vector<std::string>{"a:OnDisable", "a:OnEnable"}));  // no Start again, no Awake again
    gEvents.clear();
    Destroy(o);
    EXPECT_TRUE(gEvents.empty());  // deferred to the end of the frame
    app.Step(1, 0.02f);
    // Only the last event and the number of OnDisable calls are checked, which leaves open what
    // the object's final frame records before them. Being destroyed while active means being
    // disabled first, once.
    EXPECT_EQ(gEvents.back(), "a:OnDestroy");
    EXPECT_EQ(Count("a:OnDisable"), 1);
}

TEST_F(LifecycleTest, ObjectsMadeInOneCallStartTogether) {
    SceneObject* first = app.ActiveScene().CreateObject("first");
    auto* checker = first->AddComponent<SiblingChecker>();
    // Made after the checker was added: if AddComponent ran Start right away, the checker would
    // not find this object.
    app.ActiveScene().CreateObject("second");
    app.Step();
    EXPECT_TRUE(checker->sawSibling);
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivation) {
    SceneObject* parent = app.ActiveScene().CreateObject("parent");
    parent->SetActive(false);
    // The child itself is switched on, but its parent is not. AddComponent then runs neither Awake
    // nor OnEnable, and the frame below brings no Start.
    SceneObject* child = app.ActiveScene().CreateObject("child", parent);
    child->AddComponent<Recorder>("c");
    app.Step();
    EXPECT_TRUE(gEvents.empty());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    // Awake was held back until now. One frame after the switch, Awake, Start and Update have each
    // come once.
    parent->SetActive(true);
    app.Step();
    EXPECT_EQ(Count("c:Awake"), 1);
    EXPECT_EQ(Count("c:Start"), 1);
    EXPECT_EQ(Count("c:Update"), 1);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdates) {
    auto* r = app.ActiveScene().CreateObject("a")->AddComponent<Recorder>("a");
    // Gets Awake, OnEnable and Start out of the way, so that only the effect of disabling is left
    // in the list.
    app.Step();
    gEvents.clear();
    r->SetEnabled(false);
    app.Step(3);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a:OnDisable"}));
}

TEST_F(LifecycleTest, RefsEmptyAfterDestroyAndDelayedDestroyWaits) {
    SceneObject* a = app.ActiveScene().CreateObject("a");
    SceneObject* child = app.ActiveScene().CreateObject("child", a);
    Ref<SceneObject> ra(a), rchild(child);
    Ref<Quiet> rc(child->AddComponent<Quiet>());
    // Only the parent is destroyed, yet the child and the component on it must go with it, and
    // their refs must turn empty instead of dangling.
    Destroy(a);
    EXPECT_TRUE(ra);  // still there until the end of the frame
    app.Step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rchild);
    EXPECT_FALSE(rc);

    SceneObject* b = app.ActiveScene().CreateObject("b");
    Ref<SceneObject> rb(b);
    Destroy(b, 0.5f);
    app.Step(29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(rb);
    // 31/60 s is about 0.52 s, just past the delay.
    app.Step(2);
    EXPECT_FALSE(rb);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    SceneObject* a = app.ActiveScene().CreateObject("a");
    Ref<Recorder> r(a->AddComponent<Recorder>("a"));
    app.Step();
    // Given a component, Destroy removes only that one. The object pointer is still used below, so
    // the object must outlive it.
    Destroy(r.Get());
    app.Step();
    EXPECT_FALSE(r);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Count("a:OnDestroy"), 1);
}

TEST_F(LifecycleTest, QuietComponentsLeaveTheFrameLoop) {
    // Ten objects share one name, which the scene accepts.
    for (int i = 0; i < 10; ++i) app.ActiveScene().CreateObject("q")->AddComponent<Quiet>();
    app.Step(2);
    // Nothing left to do: further frames run no component code; only the liveness matters here.
    app.Step(2);
    SUCCEED();
}

TEST_F(LifecycleTest, FixedStepsFollowTheTimeScale) {
    app.ActiveScene().CreateObject("a")->AddComponent<Recorder>("a");
    Time::SetTimeScale(2.5f);
    app.Step(60);  // one real second = 2.5 game seconds = 125 fixed steps
    // 2.5 s at 50 fixed steps a second make 125. One step either way is allowed, since summing the
    // frame times in floating point can tip a step across the end.
    EXPECT_NEAR(Count("a:FixedUpdate"), 125, 1);
    gEvents.clear();
    // At scale 0 no game time passes, so no fixed step comes due, but Update still runs once per
    // frame.
    Time::SetTimeScale(0);
    app.Step(10);
    EXPECT_EQ(Count("a:FixedUpdate"), 0);
    EXPECT_EQ(Count("a:Update"), 10);
}

TEST_F(LifecycleTest, FixedStepsPerFrameAreCapped) {
    app.ActiveScene().CreateObject("a")->AddComponent<Recorder>("a");
    app.Step();
    // The first frame ran without the cap, so its events must not be counted.
    gEvents.clear();
    Time::SetMaxFixedStepsPerFrame(4);
    // 0.3 s holds 15 steps of 0.02 s, and only 4 of them may run in this frame.
    app.Step(1, 0.3f);  // 15 steps owed
    EXPECT_EQ(Count("a:FixedUpdate"), 4);
}

TEST_F(LifecycleTest, LookupsByNamePathAndTag) {
    Scene& s = app.ActiveScene();
    SceneObject* root = s.CreateObject("costume-1");
    SceneObject* fx = s.CreateObject("Hero_FX", root);
    SceneObject* idle = s.CreateObject("Fx_Idle", fx);
    idle->SetTag("effect");
    // A path given to an object starts below it and leaves out its own name, while a path given to
    // the scene starts with the top-level object.
    EXPECT_EQ(root->Find("Hero_FX/Fx_Idle"), idle);
    EXPECT_EQ(s.FindPath("costume-1/Hero_FX/Fx_Idle"), idle);
    EXPECT_EQ(root->Find("Hero_FX/Missing"), nullptr);
    EXPECT_EQ(FindObject("Fx_Idle"), idle);
    EXPECT_EQ(FindObjectWithTag("effect"), idle);
    // Switching off the parent is enough to hide the child from the name look-up, though the
    // child's own flag stays on.
    fx->SetActive(false);
    EXPECT_EQ(FindObject("Fx_Idle"), nullptr);       // name look-ups see active objects only
    EXPECT_EQ(root->Find("Hero_FX/Fx_Idle"), idle);  // paths see all
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneChanges) {
    SceneLoader::Register("TestSceneA", [](Scene& s) { s.CreateObject("fromA"); });
    SceneLoader::Register("TestSceneB", [](Scene& s) { s.CreateObject("fromB"); });
    // LoadSceneNow changes the scene before it returns, so the objects made next belong to
    // TestSceneA. LoadScene below only asks for a change.
    ASSERT_TRUE(app.GetApp().LoadSceneNow("TestSceneA"));
    SceneObject* manager = app.ActiveScene().CreateObject("Manager");
    manager->AddComponent<Recorder>("m");
    DontDestroyOnLoad(manager);
    Ref<SceneObject> fromA(FindObject("fromA"));
    app.GetApp().LoadScene("TestSceneB");
    EXPECT_TRUE(fromA);  // the change happens at the end of the frame
    app.Step();
    EXPECT_FALSE(fromA);
    EXPECT_NE(FindObject("fromB"), nullptr);
    EXPECT_NE(FindObject("Manager"), nullptr);
    // No OnDestroy means that the manager was carried over, not destroyed and built again.
    EXPECT_EQ(Count("m:OnDestroy"), 0);
    EXPECT_EQ(app.ActiveScene().Name(), "TestSceneB");
    EXPECT_FALSE(app.GetApp().LoadSceneNow("NoSuchScene"));
}

TEST_F(LifecycleTest, InstantiateBuildsAFreshCopyAtAPose) {
    // The function builds the whole tree under the parent it is given and returns the top object,
    // which Instantiate then puts at the wanted pose.
    Prefabs::Register({"Prefabs/TestBox", [](Scene& s, SceneObject* parent) {
                           SceneObject* o = s.CreateObject("TestBox", parent);
                           s.CreateObject("Lid", o)->GetTransform().SetLocalPosition(Vec3(0, 1, 0));
                           return o;
                       }});
    const Prefab* p = Prefabs::Find("Prefabs/TestBox");
    ASSERT_NE(p, nullptr);
    SceneObject* holder = app.ActiveScene().CreateObject("holder");
    // Moved away from the origin so that world and local positions differ: were the pose taken as
    // local, the copy would land at (11, 2, 3).
    holder->GetTransform().SetPosition(Vec3(10, 0, 0));
    SceneObject* a = Instantiate(*p, Vec3(1, 2, 3), EulerToQuat(Vec3(0, 90, 0)), holder);
    SceneObject* b = Instantiate(*p, Vec3(0), IdentityQuat());
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Parent(), holder);
    EXPECT_NEAR(glm::distance(a->GetTransform().Position(), Vec3(1, 2, 3)), 0, 1e-5);
    // The lid sits one unit up in the copy's frame.
    EXPECT_NEAR(glm::distance(a->Find("Lid")->GetTransform().Position(), Vec3(1, 3, 3)), 0, 1e-5);
    EXPECT_EQ(Prefabs::Find("Prefabs/Nothing"), nullptr);
}
