#pragma once
// The creature component on block monsters, bosses and temporary boss figures. This holds what a
// creature is and which way it was last turned; its animations, attacks and death come later.

#include "engine/core/Component.h"
#include "game/common/Enums.h"

namespace brisvane {

class MonsterController : public engine::Component {
public:
    // What a creature template sets.
    struct Setup {
        Enums::MONSTER_TYPE monsterType = Enums::MONSTER_TYPE::NormalMonster;
        float maxDistance = 10.0f;
        float jumpHeight = 10.0f;
        float gravity = -18.0f;
    };

    // The creature created last, or nullptr once any creature was destroyed.
    static MonsterController* _sharedInstance;

    MonsterController() : MonsterController(Setup{}) {}
    explicit MonsterController(Setup setup);
    ~MonsterController() override;

    // Kind and last direction for the scene dump.
    void Describe(nlohmann::json& out) const override;

    // Turns the creature by a further yaw of 270 degrees when direction is true (0 otherwise).
    void SetRotation(bool direction);

    Enums::MONSTER_TYPE GetMonsterType() const { return _monsterType; }
    // The direction flag the creature was last turned to.
    bool GetDirection() const { return _mDirection; }
    float GetMaxDistance() const { return _maxDistance; }
    float GetJumpHeight() const { return _jumpHeight; }
    float GetGravity() const { return _gravity; }

private:
    Enums::MONSTER_TYPE _monsterType;
    bool _mDirection = false;
    float _maxDistance;
    float _jumpHeight;
    float _gravity;
};

}  // namespace brisvane
