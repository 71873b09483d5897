// Objects switched on and off from inside the callbacks of another switch: every object of each subtree
// gets its callback exactly once and the flags agree with the callbacks, however deep the switches nest.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

// Records its callbacks and runs an action from each.
class Switcher : public Component {
public:
    explicit Switcher(std::string name) : _name(std::move(name)) {}
    std::function<void()> onDisable, onEnable;

    // "+" and "-" when the flag agrees with the callback, "+?" and "-?" when it does not.
    void OnEnable() override {
        gCalls.push_back(_name + (Owner()->ActiveInHierarchy() ? "+" : "+?"));
        if (onEnable) onEnable();
    }
    void OnDisable() override {
        gCalls.push_back(_name + (Owner()->ActiveInHierarchy() ? "-?" : "-"));
        if (onDisable) onDisable();
    }

private:
    std::string _name;
};

int Count(const std::string& call) {
    return static_cast<int>(std::count(gCalls.begin(), gCalls.end(), call));
}

TEST(NestedActivation, SwitchesFromCallbacksReachEveryObjectOnce) {
    test::HeadlessApp app;
    Scene& scene = app.ActiveScene();
    // Three trees of a parent and two children; switching one off switches the next off from a
    // callback, three deep, and the last switches the first tree's sibling on.
    std::vector<Switcher*> parents;
    for (const char* tree : {"a", "b", "c"}) {
        SceneObject* parent = scene.CreateObject(tree);
        parents.push_back(parent->AddComponent<Switcher>(tree));
        for (int k = 0; k < 2; ++k) {
            const std::string name = std::string(tree) + std::to_string(k);
            scene.CreateObject(name, parent)->AddComponent<Switcher>(name);
        }
    }
    SceneObject* late = scene.CreateObject("late");
    late->AddComponent<Switcher>("late");
    late->SetActive(false);
    app.Step();
    gCalls.clear();

    parents[0]->onDisable = [&] { parents[1]->Owner()->SetActive(false); };
    parents[1]->onDisable = [&] { parents[2]->Owner()->SetActive(false); };
    parents[2]->onDisable = [&] { late->SetActive(true); };
    parents[0]->Owner()->SetActive(false);

    for (const char* name : {"a", "a0", "a1", "b", "b0", "b1", "c", "c0", "c1"}) {
        EXPECT_EQ(Count(std::string(name) + "-"), 1) << name;
        EXPECT_FALSE(
            scene.FindPath(name[1] ? std::string(1, name[0]) + "/" + name : name)->ActiveInHierarchy());
    }
    EXPECT_EQ(Count("late+"), 1);
    EXPECT_TRUE(late->ActiveInHierarchy());
    EXPECT_EQ(gCalls.size(), 10u) << "no object was told twice or told wrong";

    // Switched on again, outside any callback, everything comes back once.
    gCalls.clear();
    for (Switcher* p : parents) p->onDisable = nullptr;
    for (Switcher* p : parents) p->Owner()->SetActive(true);
    EXPECT_EQ(gCalls.size(), 9u);
    for (const std::string& call : gCalls) EXPECT_EQ(call.back(), '+') << call;
    // The scene's own teardown switches everything off too; those calls are not looked at.
    for (Switcher* p : parents) p->onDisable = nullptr;
}

}  // namespace
