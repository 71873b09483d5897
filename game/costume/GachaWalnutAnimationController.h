#pragma once
// Watches the walnut's opening and reveals the drawn costume at the moment the shell parts (6 of the
// opening's 43 frames), once per pass through the opening.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace brisvane {

class GachaWalnutAnimationController : public engine::Component {
public:
    static constexpr float kRevealTime = 6.0f / 43.0f;

    // The walnut's animator and the name of its opening state.
    GachaWalnutAnimationController(engine::Ref<engine::Animator> walnut, std::string openState)
        : _walnut(walnut), _openState(std::move(openState)) {}

    // Registers with the animator's opening state.
    void Start() override;

    // Once a frame in the opening state: reveals when its normalised time has reached the moment.
    void OnOpeningUpdate(float normalizedTime);
    // Entering or leaving the opening state readies the next reveal.
    void OnOpeningEnter() { isLength = false; }
    void OnOpeningExit() { isLength = false; }
    bool Revealed() const { return isLength; }

private:
    engine::Ref<engine::Animator> _walnut;
    std::string _openState;
    bool isLength = false;
};

}  // namespace brisvane
