#pragma once
// The loading scene's controller. On the first pass of the process (from the intro scene) it brings up
// the game scene itself, hides the overlay and marks the first load done; later passes are driven by the
// scene loader.

#include "engine/core/Component.h"

namespace brisvane {

class LoadingSceneController : public engine::Component {
public:
    static LoadingSceneController* Instance() { return instance; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static LoadingSceneController* instance;
    bool _duplicate = false;
};

}  // namespace brisvane
