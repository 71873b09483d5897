#pragma once
// The revive screen, offered at the first death of a run. Until the screen itself is built it declines
// at once: the run is booked and the result screen follows.

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace brisvane {

class ReviveUIController : public engine::Component {
public:
    // The revive screen of the game scene, or nullptr.
    static ReviveUIController* instance;

    ReviveUIController();
    ~ReviveUIController() override;

    // Whether the revive was used in this run (the next death then goes to the result screen).
    bool GetIsRevived() const { return _isRevived; }
    // Opens the screen: for now the offer is declined on the next frame.
    void SetOnPopUI();
    // How often the screen was opened (and declined).
    int GetOfferCount() const { return _offers; }

    // Set by a revive, cleared by the hero's restart.
    bool _isRevived = false;

private:
    engine::Routine Decline();
    int _offers = 0;
};

}  // namespace brisvane
