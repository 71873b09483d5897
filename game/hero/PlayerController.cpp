#include "game/hero/PlayerController.h"

#include "game/progress/GameData.h"

namespace brisvane {

PlayerController* PlayerController::_sharedInstance = nullptr;

PlayerController::PlayerController() {
    _sharedInstance = this;
}

PlayerController::~PlayerController() {
    if (_sharedInstance == this) _sharedInstance = nullptr;
}

float PlayerController::GetAverageValue() {
    const int playCount = GameData::GetPlayCount();
    if (playCount == 0) return 0;
    return static_cast<float>(GameData::GetScoreTotal() / playCount);
}

}  // namespace brisvane
