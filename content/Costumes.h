#pragma once
// The hero's 33 costumes: little chibi figures built from primitives, each with its own colours and
// signature pieces, box volume, physics material, the twelve "Hero_FX" effects (the idle aura only on
// the costumes that have one), flight trail and the hero's state machine ("PlayerReady" crouch,
// "PlayerJump" stretch and tumble, "PlayerIdle"). Registered as "Prefabs/Costumes/costume-<k>".

#include <string>
#include <vector>

namespace brisvane::content {

// The prefab path of costume k (0 to 32).
std::string CostumePath(int costume);
// Every costume's path, in costume order.
std::vector<std::string> CostumePaths();
// Registers the 33 costume templates.
void RegisterCostumes();
// A developer view of all 33 figures side by side ("CostumeGallery").
void RegisterCostumeGallery();

}  // namespace brisvane::content
