#pragma once
// The bonus scene's interface: the coin counter redrawn from the stored total and the pause button, which
// slides away while the pause screen is up as the game scene's does.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenManager.h"

namespace engine {
class Button;
}

namespace brisvane {

class BonusSceneUIController : public engine::Component {
public:
    struct SceneLinks {
        engine::Ref<engine::Button> pauseButton;
    };

    // The interface of the bonus scene, or nullptr.
    static BonusSceneUIController* Instance() { return _instance; }

    BonusSceneUIController() = default;
    explicit BonusSceneUIController(SceneLinks links) : _links(std::move(links)) {}
    ~BonusSceneUIController() override;

    void Awake() override;
    // The coin counter and the pause screen exist.
    void Start() override;

    // Slides the pause button above the top of the screen (true) or back, on real time, as the game scene's
    // in-game bar slides.
    void HidePauseButton(bool isHide);

private:
    static BonusSceneUIController* _instance;
    SceneLinks _links;
    // The button's shown height, taken when the scene starts.
    float _pauseShownY = 0;
    engine::TweenHandle _pauseSlide;
};

}  // namespace brisvane
