#pragma once
// The share screen of the game scene, laid out on the 1080 x 1920 canvas in the game's look: the run's
// snapshot in a frame, the best score and the share button, with a close button in the corner.

namespace engine {
class Scene;
}

namespace brisvane::content {

// Builds it (it starts closed).
void BuildShareScreen(engine::Scene& scene);
// Scene "SharePreview": the game scene with a snapshot taken and the share screen open (for pictures).
void RegisterSharePreview();

}  // namespace brisvane::content
