#include "game/hero/PlayerController.h"

#include "game/level/ChainRules.h"

namespace brisvane {

PlayerController* PlayerController::_sharedInstance = nullptr;

PlayerController::PlayerController() {
    _sharedInstance = this;
    HeroFacts::_current = this;
}

PlayerController::~PlayerController() {
    if (_sharedInstance == this) _sharedInstance = nullptr;
    if (HeroFacts::_current == this) HeroFacts::_current = nullptr;
}

float PlayerController::GetAverageValue() {
    return ProgressFacts::AverageScore();
}

}  // namespace brisvane
