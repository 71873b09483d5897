/*
 * Keeps prefabs in one map keyed by path and runs their builders against the active scene.
 */
#include "engine/core/Prefab.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
std::map<std::string, Prefab, std::less<>>& Registry() {
    static std::map<std::string, Prefab, std::less<>> registry;
    return registry;
}
}  // namespace

void Prefabs::Register(Prefab prefab) {
    std::string path = prefab.path;
    // Registering a path again overwrites the stored prefab in place, so a pointer from Find stays
    // valid and sees the new builder. Clear invalidates such pointers.
    Registry()[path] = std::move(prefab);
}

const Prefab* Prefabs::Find(std::string_view path) {
    auto it = Registry().find(path);
    return it == Registry().end() ? nullptr : &it->second;
}

void Prefabs::Clear() {
    Registry().clear();
}

SceneObject* Instantiate(const Prefab& prefab, SceneObject* parent) {
    Scene* scene = Scene::Current();
    if (!scene || !prefab.build) {
        Log::Error("Instantiate: no prefab builder for \"" + prefab.path + "\"");
        return nullptr;
    }
    return prefab.build(*scene, parent);
}

SceneObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                         SceneObject* parent) {
    SceneObject* o = Instantiate(prefab, parent);
    if (o) {
        // The builder has already run, so components it activated saw the prefab's own pose, not
        // this one.
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetRotation(rotation);
    }
    return o;
}

}  // namespace engine
