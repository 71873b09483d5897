#pragma once
// The endless floor: the tile template with its four chapter looks and the floor manager.

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

// Registers "Prefabs/FloorTile".
void RegisterFloorTile();
// Adds the floor manager to the scene, following target.
engine::SceneObject* BuildFloor(engine::Scene& scene, engine::SceneObject* target);

}  // namespace brisvane::content
