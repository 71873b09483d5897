#pragma once
// Templates: named builders that make a fresh copy of an object tree.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Scene;
class SceneObject;

// A builder that makes one object tree in the given scene (under parent when given) and returns its root.
struct Prefab {
    std::string path;
    std::function<SceneObject*(Scene& scene, SceneObject* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Process-wide registry of prefabs by asset path ("Prefabs/StartBlock1").
class Prefabs {
public:
    static void Register(Prefab prefab);
    // nullptr when no prefab has that path.
    static const Prefab* Find(std::string_view path);
    static void Clear();
};

// Builds a copy of the prefab at a world pose in the active scene, under parent when given.
SceneObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                         SceneObject* parent = nullptr);
// Builds a copy at the prefab's own pose.
SceneObject* Instantiate(const Prefab& prefab, SceneObject* parent = nullptr);

}  // namespace engine
