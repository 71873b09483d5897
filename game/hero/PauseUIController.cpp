/*
 * Keeps a static pointer to the newest controller; destroying an older one leaves it alone.
 */
#include "game/hero/PauseUIController.h"

namespace brisvane {

PauseUIController* PauseUIController::instance = nullptr;

PauseUIController::PauseUIController() {
    instance = this;
}

PauseUIController::~PauseUIController() {
    if (instance == this) instance = nullptr;
}

}  // namespace brisvane
