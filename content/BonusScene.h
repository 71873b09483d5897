#pragma once
// The "BonusScene": the golden-sky road of blocks floating above the clouds, its coin patterns, the
// start block, the hero in the worn costume, the high camera, the countdown, the start-delay texts, the
// coin counter, the pause button and the bonus pause screen. The road block is "Prefabs/Bonus/RoadBlock"
// and the patterns "Prefabs/Bonus/Coins<k>".

#include <string>
#include <vector>

namespace brisvane::content {

// The prefab paths of the coin patterns.
std::vector<std::string> BonusCoinPatternPaths();
// Registers the road block, the coin patterns and the scene.
void RegisterBonusScene();

}  // namespace brisvane::content
