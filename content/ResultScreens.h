#pragma once
// The result screen and the reward popup of the game scene, laid out on the 1080 x 1920 canvas in the
// game's look; every label takes its text from the language tables and shrinks to fit in every language.

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

// Builds both (each starts closed) and wires the result screen to the hero: its score, the practice rule
// for the best score, and the next run.
void BuildResultScreens(engine::Scene& scene, engine::SceneObject* hero);
// Scenes "ResultScreen" and "RewardPopup": the game scene with the result screen, or the reward popup over
// it, open (for pictures of them).
void RegisterResultPreviews();

}  // namespace brisvane::content
