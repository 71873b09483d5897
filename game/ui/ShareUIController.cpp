#include "game/ui/ShareUIController.h"

#include "engine/render/Camera.h"
#include "engine/render/Snapshot.h"
#include "engine/render/Texture.h"

namespace brisvane {

ShareUIController* ShareUIController::instance = nullptr;

ShareUIController::ShareUIController() {
    instance = this;
}

ShareUIController::~ShareUIController() {
    if (instance == this) instance = nullptr;
}

void ShareUIController::TakeScreenShot() {
    ++_taken;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    _screenShot = engine::TakeSquareSnapshot(*camera);
}

}  // namespace brisvane
