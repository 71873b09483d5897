#include "game/level/MonsterController.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"

namespace brisvane {

MonsterController* MonsterController::_sharedInstance = nullptr;

MonsterController::MonsterController(Setup setup)
    : _monsterType(setup.monsterType),
      _maxDistance(setup.maxDistance),
      _jumpHeight(setup.jumpHeight),
      _gravity(setup.gravity) {
    _sharedInstance = this;
}

MonsterController::~MonsterController() {
    // Any creature's end clears the field, as the boss logic expects.
    _sharedInstance = nullptr;
}

void MonsterController::SetRotation(bool direction) {
    GetTransform().Rotate(engine::Vec3(0, direction ? 270.0f : 0.0f, 0));
    _mDirection = direction;
}

void MonsterController::Describe(nlohmann::json& out) const {
    out["monsterType"] = static_cast<int>(_monsterType);
    out["direction"] = _mDirection;
}

}  // namespace brisvane
