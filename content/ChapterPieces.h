#pragma once
// What the chapters bring to the game scene: each chapter's prison block with the princess
// ("Prefabs/Prison/Chapter<n>": "helper", "Block_Monster", "Fx_Rescue Princess", "PipweN"), the temporary
// boss figures that carry her ("Prefabs/Boss/Temporary<n>": "BossMesh" alone, "Boss" holding her), the
// chapters' light moods and the opening picture story of four illustrated pages.

#include <string>
#include <vector>

#include "game/level/GameController.h"

namespace engine {
class Scene;
}

namespace brisvane::content {

// Prison blocks by chapter.
std::vector<std::string> PrisonPaths();
// Temporary boss figures: entry 0 for the opening, entry c + 1 for the boss that takes the princess
// into the chapter after chapter c.
std::vector<std::string> TemporaryBossPaths();
// Sky, ambient fill and sun of chapters 1 to 3.
std::vector<GameController::ChapterLook> ChapterLooks();
void RegisterChapterPieces();

// The opening's layer on its own canvas above every screen, hidden until it plays; fills the opening
// links of the level controller.
void BuildOpening(engine::Scene& scene, GameController::SceneLinks& links);

}  // namespace brisvane::content
