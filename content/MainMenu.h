#pragma once
// The game scene's menus: the title overlay with the touch-to-start button, the top and bottom menu
// bars, the in-game bar with the pause button, the ending panel with the princess, the pause screen
// and the links between them and the run.

namespace engine {
class Scene;
}

namespace brisvane::content {

void BuildMainMenu(engine::Scene& scene);

}  // namespace brisvane::content
