#pragma once
// The process-wide game manager, made on first use: it registers the seven music tracks with the sound
// manager and opens the pause screen when the window regains focus or the pause key (a pad's Start) is
// pressed during a run.

#include "engine/core/Component.h"

namespace brisvane {

class GameManager : public engine::Component {
public:
    // The manager on a persistent "GameManager" object, made on first use.
    static GameManager* GetSharedInstance();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void Update() override;

private:
    // Opens the pause screen during a run in the game scene while no other screen is open.
    void PauseARunWithNoScreenOpen();

    static GameManager* instance;
};

}  // namespace brisvane
