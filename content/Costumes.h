#pragma once
// The hero's 33 costumes: little chibi figures built from primitives, each with its own colours and
// signature pieces, box volume, physics material, the twelve "Hero_FX" effects (the idle aura only on
// the costumes that have one), flight trail and the hero's state machine ("PlayerReady" crouch,
// "PlayerJump" stretch and tumble, "PlayerIdle"). Registered as "Prefabs/Costumes/costume-<k>".

#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

// The prefab path of costume k (0 to 32).
std::string CostumePath(int costume);
// Every costume's path, in costume order.
std::vector<std::string> CostumePaths();
// Only the figure of costume k (its "Model" node with the pose, spin and parts, feet at its origin) under
// parent, without the hero's box, effects or motion: for showing costumes on screens.
engine::SceneObject* BuildCostumeFigure(engine::Scene& scene, engine::SceneObject* parent, int costume);
// Registers the 33 costume templates.
void RegisterCostumes();
// A developer view of all 33 figures side by side ("CostumeGallery").
void RegisterCostumeGallery();

}  // namespace brisvane::content
