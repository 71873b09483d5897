#pragma once
// Changes scene through the loading scene: the language refresh list is cleared, "LoadingScene" comes
// up with the loading overlay, and after a short wait the target scene replaces it. Kept for the
// whole process; a second copy destroys itself.

#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace brisvane {

class SceneLoader : public engine::Component {
public:
    // Seconds spent in the loading scene before each target.
    static constexpr float kGameSceneWait = 1.5f;
    static constexpr float kCISceneWait = 1.5f;
    static constexpr float kBonusSceneWait = 1.0f;

    // The loader, or nullptr.
    static SceneLoader* Instance() { return instance; }

    void Awake() override;
    void OnDestroy() override;

    void ChangeGameScene();
    void ChangeBonusScene();
    void ChangeCIScene();
    // Whether a change is under way.
    bool Changing() const { return _changing; }

    // Logs a "scene" event for the run dump (every scene that comes up).
    static void RecordScene(const std::string& name);

private:
    void Change(const char* target, float wait);
    engine::Routine ChangeRoutine(std::string target, float wait);
    static SceneLoader* instance;
    bool _duplicate = false;
    bool _changing = false;
    uint64_t _routine = 0;
};

}  // namespace brisvane
