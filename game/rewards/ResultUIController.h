#pragma once
// The result screen that ends a run. Until the screen itself is built, opening it starts the next run
// on the next frame through the action the scene wires in (rebuilding the hero).

#include <functional>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace brisvane {

class ResultUIController : public engine::Component {
public:
    // The result screen of the game scene, or nullptr.
    static ResultUIController* instance;

    // nextRun starts a fresh run; it is called on the frame after the screen opens.
    explicit ResultUIController(std::function<void()> nextRun = {});
    ~ResultUIController() override;

    // Opens the screen.
    void SetOnPopUI();
    // How often the screen was opened.
    int GetShownCount() const { return _shown; }

private:
    engine::Routine Close();
    std::function<void()> _nextRun;
    int _shown = 0;
};

}  // namespace brisvane
