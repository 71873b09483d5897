#pragma once
// The costume screen with its carousel of the 33 costumes, the gacha screen with the walnut and the
// costumes it reveals, and the already-owned popup. The 3D pieces stand on a stage of their own, away from
// the course, on the model layer: a model camera that only sees that layer draws them over the costume and
// gacha screens and under the popup, and only while one of them shows.

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

// The layer of the carousel, the walnut and the revealed costumes.
inline constexpr int kModelLayer = 8;

// Builds the three screens into the game scene (after its main camera) and leaves the main camera blind to
// the model layer. titleCorner, if given, is the title's piece beside the top of the windows (the settings
// button), kept out of sight while the costume screen or the gacha shows.
void BuildCostumeScreens(engine::Scene& scene, engine::SceneObject* titleCorner = nullptr);

// Developer views of the costume screen ("CostumeScreen"), of the gacha with a new costume ("GachaScreen")
// and with a duplicate ("GachaDuplicate") over the game scene, opened once the title has passed.
void RegisterCostumePreviews();

}  // namespace brisvane::content
