#include "game/ui/MainUIController.h"

namespace brisvane {

MainUIController* MainUIController::_instance = nullptr;

MainUIController::MainUIController() {
    _instance = this;
}

MainUIController::~MainUIController() {
    if (_instance == this) _instance = nullptr;
}

MainUIController* MainUIController::Instance() {
    return _instance;
}

}  // namespace brisvane
