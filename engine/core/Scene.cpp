/*
 * Holds a scene's objects in two lists: _objects owns them in no fixed order, and _roots points at
 * the parentless ones, from which searches, visits and the JSON dump descend through the
 * transforms. Creating, freeing or moving an object has to keep both lists, the object's stored
 * index and its scene pointer in step. Freeing goes through the App when one exists and is done
 * here otherwise.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine {

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() {
    DestroyAll();
}

Scene* Scene::Current() {
    App* app = App::Instance();
    return app ? &app->ActiveScene() : nullptr;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(this, std::move(name));
    SceneObject* o = owned.get();
    o->_sceneIndex = _objects.size();
    _objects.push_back(std::move(owned));
    if (parent) {
        // A new child: no world pose to keep and no callbacks yet, so link it directly.
        Transform& t = o->GetTransform();
        t._parent = &parent->GetTransform();
        parent->GetTransform()._children.push_back(&t);
        t.MarkDirty();
        // The new object's own flag is on, so the parent's effective flag alone decides; under an
        // inactive parent it starts out not running.
        o->_activeInHierarchy = parent->ActiveInHierarchy();
    } else {
        _roots.push_back(o);
    }
    return o;
}

namespace {
template <class Pred>
SceneObject* FindDepthFirst(SceneObject* o, const Pred& pred) {
    // Cuts off the whole branch, so nothing below an inactive or dying object is found.
    if (!o->ActiveInHierarchy() || o->IsDestroying()) return nullptr;
    if (pred(*o)) return o;
    for (Transform* c : o->GetTransform().Children())
        if (SceneObject* r = FindDepthFirst(c->Owner(), pred)) return r;
    return nullptr;
}

void Visit(SceneObject* o, const std::function<void(SceneObject&)>& fn) {
    fn(*o);
    // The count is read again on each pass, so children that fn appends are visited too. fn must
    // not free the object it is given, whose transform is read after the call.
    for (size_t i = 0; i < o->GetTransform().ChildCount(); ++i)
        Visit(o->GetTransform().GetChild(i)->Owner(), fn);
}
}  // namespace

SceneObject* Scene::Find(std::string_view name) const {
    for (SceneObject* r : _roots)
        if (SceneObject* o = FindDepthFirst(r, [&](const SceneObject& x) { return x.Name() == name; }))
            return o;
    return nullptr;
}

SceneObject* Scene::FindPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (SceneObject* r : _roots) {
        // For "a/b/c" the head is "a" and "b/c" goes to the root's own Find. Roots may share a
        // name, so a miss below one moves on to the next.
        if (r->Name() != head || r->IsDestroying()) continue;
        if (slash == std::string_view::npos) return r;
        if (SceneObject* o = r->Find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (SceneObject* r : _roots)
        if (SceneObject* o = FindDepthFirst(r, [&](const SceneObject& x) { return x.Tag() == tag; }))
            return o;
    return nullptr;
}

// Matches are appended; out is not cleared first.
void Scene::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    ForEachObject([&](SceneObject& o) {
        if (o.ActiveInHierarchy() && !o.IsDestroying() && o.Tag() == tag) out.push_back(&o);
    });
}

void Scene::ForEachObject(const std::function<void(SceneObject&)>& fn) const {
    // Roots that fn creates land in _roots but not in this copy, so this walk does not visit them.
    std::vector<SceneObject*> roots = _roots;  // fn may create objects
    for (SceneObject* r : roots) Visit(r, fn);
}

nlohmann::json Scene::Dump() const {
    nlohmann::json objects = nlohmann::json::array();
    ForEachObject([&](SceneObject& o) {
        if (o.IsDestroying()) return;
        const Transform& t = o.GetTransform();
        Vec3 p = t.Position(), e = t.EulerAngles(), s = t.LocalScale();
        nlohmann::json entry = {
            {"path", o.Path()},
            {"name", o.Name()},
            {"tag", o.Tag()},
            {"active", o.ActiveSelf()},
            {"activeInHierarchy", o.ActiveInHierarchy()},
            {"position", {p.x, p.y, p.z}},
            {"rotation", {e.x, e.y, e.z}},
            {"scale", {s.x, s.y, s.z}},
        };
        nlohmann::json types = nlohmann::json::array();
        nlohmann::json fields = nlohmann::json::object();
        for (auto& c : o.Components()) {
            if (c->IsDestroying()) continue;
            std::string type = c->TypeName();
            types.push_back(type);
            nlohmann::json f = nlohmann::json::object();
            c->Describe(f);
            // Keyed by type name: of two components with the same name, the later non-empty
            // description replaces the earlier, while types lists both.
            if (!f.empty()) fields[type] = std::move(f);
        }
        entry["components"] = std::move(types);
        if (!fields.empty()) entry["fields"] = std::move(fields);
        objects.push_back(std::move(entry));
    });
    return {{"scene", _name}, {"objects", std::move(objects)}};
}

std::unique_ptr<SceneObject> Scene::TakeOwnership(SceneObject* object) {
    size_t i = object->_sceneIndex;
    // Gives nullptr when this scene does not own the object, because the stored index then fails
    // to lead back to it.
    if (i >= _objects.size() || _objects[i].get() != object) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(_objects[i]);
    // Fills the gap with the last object, so removal needs no shifting: taking A from [A, B, C]
    // leaves [C, B] with C's index set to 0. When the object is itself last, its entry is already
    // empty and must not be dereferenced.
    if (i + 1 != _objects.size()) {
        _objects[i] = std::move(_objects.back());
        _objects[i]->_sceneIndex = i;
    }
    _objects.pop_back();
    return owned;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object) {
    object->_scene = this;
    object->_sceneIndex = _objects.size();
    _objects.push_back(std::move(object));
}

void Scene::DestroyObjectNow(SceneObject* object) {
    App* app = App::Instance();
    if (app) {
        app->FreeObject(object);
        return;
    }
    // Without an app nothing runs callbacks; just free the subtree.
    std::vector<Transform*> children = object->GetTransform().Children();
    for (Transform* c : children) DestroyObjectNow(c->Owner());
    if (!object->Parent()) object->DetachFromRoots();
    // Dropping the returned pointer deletes the object, so this comes last.
    TakeOwnership(object);
}

// The loop ends only if DestroyObjectNow takes the root out of _roots, so both of its branches
// have to do that.
void Scene::DestroyAll() {
    while (!_roots.empty()) DestroyObjectNow(_roots.back());
    _objects.clear();
}

SceneObject* FindObject(std::string_view name) {
    App* app = App::Instance();
    if (!app) return nullptr;
    if (SceneObject* o = app->ActiveScene().Find(name)) return o;
    return app->PersistentScene().Find(name);
}

SceneObject* FindObjectWithTag(std::string_view tag) {
    App* app = App::Instance();
    if (!app) return nullptr;
    if (SceneObject* o = app->ActiveScene().FindWithTag(tag)) return o;
    return app->PersistentScene().FindWithTag(tag);
}

void DontDestroyOnLoad(SceneObject* object) {
    App* app = App::Instance();
    if (!app || !object) return;
    // Only whole trees move; a child taken alone would still be linked to a parent in the old
    // scene.
    if (object->Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + object->Name());
        return;
    }
    Scene* from = object->GetScene();
    Scene& to = app->PersistentScene();
    if (from == &to) return;
    // Must come before Adopt, which repoints the object's scene: detaching afterwards would search
    // the persistent scene's roots and leave a stale pointer in the old one.
    object->DetachFromRoots();
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
        subtree.push_back(o);
        for (Transform* c : o->GetTransform().Children()) collect(c->Owner());
    };
    collect(object);
    // Each object found must belong to the old scene, since Adopt dereferences what TakeOwnership
    // returns.
    for (SceneObject* o : subtree) to.Adopt(from->TakeOwnership(o));
    // The descendants stay linked through their transforms, so just the top object is listed as a
    // root.
    to._roots.push_back(object);
}

}  // namespace engine
