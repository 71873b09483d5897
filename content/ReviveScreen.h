#pragma once
// The revive screen of the game scene: a card with its heading, the line under it, a round timer that
// empties with the countdown around the seconds left, the revive button and the close button.

namespace engine {
class Scene;
}

namespace brisvane {
class ReviveUIController;
}

namespace brisvane::content {

ReviveUIController* BuildReviveScreen(engine::Scene& scene);

}  // namespace brisvane::content
