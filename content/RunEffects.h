#pragma once
// Templates around the hero's run: the splashes of a fall ("Prefabs/Fx_Water", "Prefabs/Fx_Ground",
// "Prefabs/Fx_Grass"), and the revive and result screens of the game scene.

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

// Registers the splash templates by their asset paths.
void RegisterRunEffects();
// Draws the judgement words of every language now (after RegisterRunEffects) and keeps them for the
// life of the process, so that their loads share them, and so do processes forked afterwards.
void KeepLandingTexts();
// Adds the revive and result screens; closing the result screen rebuilds hero (a new run).
void BuildRunScreens(engine::Scene& scene, engine::SceneObject* hero);

}  // namespace brisvane::content
