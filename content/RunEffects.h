#pragma once
// Templates around the hero's run: the splashes of a fall ("Prefabs/Fx_Water", "Prefabs/Fx_Ground",
// "Prefabs/Fx_Grass"), and the revive and result screens of the game scene.

#include <string_view>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

// Registers the splash templates by their asset paths.
void RegisterRunEffects();
// Draws now the judgement words a device language shows (after RegisterRunEffects) and keeps them for
// the life of the process, so that their loads share them, and so do processes forked afterwards.
void KeepLandingTexts(std::string_view deviceLanguage);
// Adds the revive and result screens; closing the result screen rebuilds hero (a new run).
void BuildRunScreens(engine::Scene& scene, engine::SceneObject* hero);

}  // namespace brisvane::content
