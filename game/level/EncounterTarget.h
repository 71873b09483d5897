#pragma once
// What a creature's attack does to the hero: the hero implements this and registers itself, so the
// level's creatures throw it off without the level library including the hero.

namespace brisvane {

class EncounterTarget {
public:
    // The hero of the game scene, or nullptr.
    static EncounterTarget* _current;

    // After time seconds: the hero's hit flash (effect 7) and its lost-heart effect (effect 9).
    virtual void PlayAttackedEffect(float time) = 0;
    virtual void PlayLostHeartEffect(float time) = 0;
    // The knock-back, time seconds after the blow; direction has no effect.
    virtual void PlayerAttacked(float time, bool direction) = 0;

protected:
    ~EncounterTarget() = default;
};

}  // namespace brisvane
