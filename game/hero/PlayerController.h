#pragma once
// The hero. This holds the run statistics the level reads while it places items: the hearts left,
// the average score of past runs and the loop counter that picks start platforms.

#include "engine/core/Component.h"
#include "game/level/HeroFacts.h"

namespace brisvane {

class PlayerController : public engine::Component, public HeroFacts {
public:
    // The one hero of the game scene, or nullptr.
    static PlayerController* _sharedInstance;

    PlayerController();
    ~PlayerController() override;

    // Hearts left.
    int GetHeartCount() const override { return _heartCount; }
    void SetHeartCount(int count) { _heartCount = count; }
    // Average score of the booked runs: "ScoreTotal" / "PlayCount" in whole numbers, 0 before any run.
    static float GetAverageValue();
    // Completed passes through all three chapters in this run.
    int GetDifficultyLevel() const override { return _difficultyLevel; }

private:
    int _heartCount = 0;
    int _difficultyLevel = 0;
};

}  // namespace brisvane
