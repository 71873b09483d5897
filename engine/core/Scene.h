#pragma once
// A scene owns its objects. The application has one active scene and one persistent scene whose
// objects survive scene changes.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    // The application's active scene (where new objects go by default).
    static Scene* Current();

    // Creates an active object, a root unless parent is given.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Root objects in creation order.
    const std::vector<SceneObject*>& Roots() const { return _roots; }
    size_t ObjectCount() const { return _objects.size(); }

    // First active object with that name (searched depth-first from the roots).
    SceneObject* Find(std::string_view name) const;
    // By path from a root, "root/child"; inactive objects included.
    SceneObject* FindPath(std::string_view path) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    // First active component of type T.
    template <class T>
    T* FindComponent() const {
        for (SceneObject* r : _roots)
            if (T* t = r->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    // Visits every object depth-first from the roots.
    void ForEachObject(const std::function<void(SceneObject&)>& fn) const;

    // The scene tree as JSON: one entry per object with path, name, tag, active flag, world pose,
    // component type names and whatever components describe.
    nlohmann::json Dump() const;

private:
    friend class SceneObject;
    friend class App;
    friend class Transform;
    friend void DontDestroyOnLoad(SceneObject* object);

    void DestroyObjectNow(SceneObject* object);
    void DestroyAll();
    std::unique_ptr<SceneObject> TakeOwnership(SceneObject* object);
    void Adopt(std::unique_ptr<SceneObject> object);

    std::string _name;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _roots;
};

// Finds an active object by name in the active scene, then the persistent one.
SceneObject* FindObject(std::string_view name);
// Finds an active object by tag in the active scene, then the persistent one.
SceneObject* FindObjectWithTag(std::string_view tag);
// Moves a root object (and its children) into the persistent scene.
void DontDestroyOnLoad(SceneObject* object);
// Destroys an object (with its children) or a component at the end of this frame, or after delay
// seconds of game time.
void Destroy(SceneObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);

}  // namespace engine
