#pragma once
// The game-services platform's screens: the sign-in prompt, the leaderboard and the achievements list,
// each a panel on a canvas of its own above the game's screens, with the controller that shows them.

namespace engine {
class Scene;
}

namespace brisvane::content {

// Rows the leaderboard and the achievements list have room for.
constexpr int kServiceBoardRows = 10;
constexpr int kServiceAchievementRows = 7;

// Builds the three screens and their controller into scene (the persistent scene, so they serve every
// scene); the controller registers itself as the platform layer's screens.
void BuildServiceScreens(engine::Scene& scene);

}  // namespace brisvane::content
