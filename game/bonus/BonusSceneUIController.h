#pragma once
// The bonus scene's interface: the coin counter redrawn from the stored total and the pause button.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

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

private:
    static BonusSceneUIController* _instance;
    SceneLinks _links;
};

}  // namespace brisvane
