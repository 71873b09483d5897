/*
 * Implements a scene node's place in the hierarchy and the spread of its active state. Parent and
 * child lookups go through the transform, while root membership is kept in the owning scene's
 * list. An object's effective flag is its own flag combined with its parent's effective flag. When
 * that flips, the flags of the affected subtree are updated first and the App is then told about
 * their components.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene* scene, std::string name)
    : _scene(scene), _name(std::move(name)), _transform(this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Parent() const {
    Transform* p = _transform.Parent();
    return p ? p->Owner() : nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    _transform.SetParent(parent ? &parent->GetTransform() : nullptr, worldPositionStays);
}

SceneObject* SceneObject::Find(std::string_view path) const {
    Transform* t = _transform.Find(path);
    return t ? t->Owner() : nullptr;
}

std::string SceneObject::Path() const {
    std::string path = _name;
    // Prepends one ancestor at a time: "c", then "b/c", then "a/b/c".
    for (SceneObject* p = Parent(); p; p = p->Parent()) path = p->_name + "/" + path;
    return path;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_owner = this;
    _components.push_back(std::move(component));
    // Owner and list entry are set before this call, so activation code can already look up
    // sibling components. On an inactive object the notice waits until HierarchyActivationChanged
    // sees the flag flip.
    if (_activeInHierarchy && App::Instance()) App::Instance()->ComponentActivated(c);
}

void SceneObject::DetachFromRoots() {
    auto& roots = _scene->_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
}

void SceneObject::AttachToRoots() {
    _scene->_roots.push_back(this);
}

void SceneObject::SetActive(bool active) {
    if (active == _activeSelf) return;
    bool was = _activeInHierarchy;
    _activeSelf = active;
    HierarchyActivationChanged(was);
}

void SceneObject::CollectActivationChanges(std::vector<SceneObject*>& changed) {
    SceneObject* parent = Parent();
    bool now = _activeSelf && (!parent || parent->_activeInHierarchy);
    if (now == _activeInHierarchy) return;  // children depend only on this flag: unchanged too
    _activeInHierarchy = now;
    // Parents are recorded and updated before their children, whose own check reads the parent's
    // new flag.
    changed.push_back(this);
    for (Transform* c : _transform.Children()) c->Owner()->CollectActivationChanges(changed);
}

void SceneObject::HierarchyActivationChanged(bool wasActive) {
    SceneObject* parent = Parent();
    bool now = _activeSelf && (!parent || parent->_activeInHierarchy);
    // Switching off an object below an inactive parent ends here: its effective flag was false and
    // stays false.
    if (now == wasActive && now == _activeInHierarchy) return;
    // Flags first for the whole subtree, so callbacks see a consistent hierarchy. The list is one of a
    // few kept for reuse (a callback may switch other objects, taking the next one), so switching objects
    // on and off allocates nothing once warmed up.
    static std::vector<std::unique_ptr<std::vector<SceneObject*>>> lists;
    static size_t depth = 0;
    // A nested call may grow lists, but the unique_ptr keeps the outer call's list at its address,
    // so its reference stays valid.
    if (lists.size() <= depth) lists.push_back(std::make_unique<std::vector<SceneObject*>>());
    std::vector<SceneObject*>& changed = *lists[depth];
    changed.clear();
    struct Nested {
        size_t& depth;
        // Gives the list back on every way out, including the return without an app.
        ~Nested() { --depth; }
    } nested{++depth};
    CollectActivationChanges(changed);
    App* app = App::Instance();
    if (!app) return;
    for (SceneObject* o : changed) {
        if (o->_destroying) continue;
        // Index loop: a callback may add components.
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            // Reads the flag afresh, because an earlier callback may have switched this object
            // again.
            if (o->_activeInHierarchy)
                app->ComponentActivated(c);
            else
                app->ComponentDeactivated(c);
        }
    }
}

}  // namespace engine
