#pragma once
// The pause screen. Only what the hero reads exists so far: the one instance and the flag that the
// player chose Restart, which the hero's next press clears.

#include "engine/core/Component.h"

namespace brisvane {

class PauseUIController : public engine::Component {
public:
    // The pause screen of the game scene, or nullptr.
    static PauseUIController* instance;

    PauseUIController();
    ~PauseUIController() override;

    // The player chose Restart; cleared by the hero's next press or the resume button.
    bool isResarted = false;
};

}  // namespace brisvane
