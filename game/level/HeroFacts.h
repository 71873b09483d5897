#pragma once
// What the level reads of the hero while it places blocks and items, and the restart it asks for. The hero
// drives the level and implements this; the level never includes the hero, so the two libraries stay in
// one direction.

namespace brisvane {

class HeroFacts {
public:
    // The hero of the game scene, or nullptr (it registers itself while it lives).
    static HeroFacts* _current;

    // Hearts left.
    virtual int GetHeartCount() const = 0;
    // Completed passes through all three chapters in this run (picks start platforms).
    virtual int GetDifficultyLevel() const = 0;
    // The camera follows the course's centre while this is set.
    virtual bool GetCameraMove() const = 0;
    // The camera follows the hero while a chapter's end sequence runs.
    virtual bool GetChpaterClear() const = 0;
    // Dresses the hero in costume index anew, which also begins a fresh run (the restart handler). A
    // stand-in without costumes has nothing to dress.
    virtual void CreateSelectedHero(int index) {}
    // Starts the hero's chapter introduction (the boss with the princess hops ahead, the hero comes to
    // the chapter's start platform). A stand-in has none.
    virtual void SetChapter() {}

protected:
    ~HeroFacts() = default;
};

}  // namespace brisvane
