#pragma once
// The course's creatures: each chapter's block monster (a frowning slime by the lake, a hedgehog in the
// canyon, a mushroom in the forest), the three bosses ("Prefabs/Boss/Toad", "Prefabs/Boss/Beetle",
// "Prefabs/Boss/Spider"); the prison blocks come with the chapters (ChapterPieces).
// Every creature has a child "Model" that its state machine moves (Idle, Hop, Attack, Attacked, Death).

#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

// A block monster of the chapter (0 to 2) standing on the block's top centre, face toward -Z; variant
// 0 or 1 picks one of two colourings. A hidden one builds its figure and effects when first shown.
engine::SceneObject* MakeBlockMonster(engine::Scene& scene, engine::SceneObject* block, int chapter,
                                      int variant, bool hidden = false);
// Boss templates by chapter.
std::vector<std::string> BossPaths();
void RegisterCreatures();

}  // namespace brisvane::content
