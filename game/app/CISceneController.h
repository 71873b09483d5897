#pragma once
// The intro scene: writes the first-launch keys, shows the terms screen on a first launch in Korean and
// otherwise goes on through the loading scene to the game scene.

#include <functional>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace brisvane {

class CISceneController : public engine::Component {
public:
    // The intro's fixed waits in seconds: before the first loading scene, before a later one, before the
    // terms screen (times the time scale).
    static constexpr float kFirstLoadWait = 4.0f;
    static constexpr float kLaterLoadWait = 2.0f;
    static constexpr float kTermsWait = 0.5f;

    struct SceneLinks {
        // Opens the terms screen; its agree button must call AgreeTerms.
        std::function<void()> openTerms;
    };

    explicit CISceneController(SceneLinks links = {}) : _links(std::move(links)) {}

    // The intro scene's controller, or nullptr.
    static CISceneController* Instance() { return instance; }
    // Scales the fixed waits (1 normally; 0 leaves them out, for timing the start-up alone).
    static void SetWaitScale(float scale) { _waitScale = scale; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Leaves the intro scene for the game scene.
    void ChangeGameScene();
    // The terms screen's agree button: stores the acceptance and goes on.
    void AgreeTerms();
    bool TermsShown() const { return _termsShown; }

private:
    engine::Routine OpenTermsLater();
    engine::Routine FirstLoad();
    engine::Routine LaterLoad();
    static CISceneController* instance;
    static float _waitScale;
    SceneLinks _links;
    bool _duplicate = false;
    bool _leaving = false;
    bool _termsShown = false;
};

}  // namespace brisvane
