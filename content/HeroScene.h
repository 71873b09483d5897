#pragma once
// The hero's part of the game scene: the hero object with its body, "ForceObject" and controller wired to
// the costume templates, the play area that forwards the finger to it, and the share screen's snapshot.

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

// Builds the hero and the play area in the scene; returns the hero object ("Player").
engine::SceneObject* BuildHero(engine::Scene& scene);

}  // namespace brisvane::content
