#pragma once
// The share screen. So far only the snapshot the hero asks for at its notable moments exists: a square
// picture of the game camera, kept until the next one.

#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Texture;
}

namespace brisvane {

class ShareUIController : public engine::Component {
public:
    // The share screen of the game scene, or nullptr.
    static ShareUIController* instance;

    ShareUIController();
    ~ShareUIController() override;

    // Takes a new snapshot: the main camera rendered once, its centred square kept.
    void TakeScreenShot();
    // The last snapshot (none without a drawing renderer) and how many were asked for.
    const std::shared_ptr<engine::Texture>& GetScreenShot() const { return _screenShot; }
    int GetScreenShotCount() const { return _taken; }

private:
    std::shared_ptr<engine::Texture> _screenShot;
    int _taken = 0;
};

}  // namespace brisvane
