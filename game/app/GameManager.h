#pragma once
// The process-wide game manager, made on first use: it registers the seven music tracks with the sound
// manager. (Pausing the run when the window regains focus comes with the pause screen.)

#include "engine/core/Component.h"

namespace brisvane {

class GameManager : public engine::Component {
public:
    // The manager on a persistent "GameManager" object, made on first use.
    static GameManager* GetSharedInstance();

    void Awake() override;
    void OnDestroy() override;

private:
    static GameManager* instance;
};

}  // namespace brisvane
