#pragma once
// What the menus and the run's screens ask of the hero, the in-game display, the coin counter and the
// camera. The hero library links this one, so the screens reach them through this interface, which the
// application library implements over the game scene's pieces.

namespace brisvane {

class RunHooks {
public:
    // The game scene's implementation, or nullptr (it registers itself while it lives).
    static RunHooks* _current;

    // The hero's restarted flag (a run rebuilt by a restart, not yet pressed).
    virtual bool GetRestarted() const = 0;
    virtual bool InFirstChapter() const = 0;
    virtual int GetHeartCount() const = 0;
    virtual void SetHeartCount(int count) = 0;
    // The heart display of the in-game bar.
    virtual void ShowHearts(int count) = 0;
    virtual void PauseHero() = 0;
    virtual void ResumeHero() = 0;
    // Rebuilds the hero, which starts a new run.
    virtual void RestartRun() = 0;
    virtual void HideCoinCounter(bool hide) = 0;
    virtual void SetBlur(bool on) = 0;
    virtual void SetColorGrading(bool on) = 0;
    virtual void StopMusic() = 0;
    // The revive screen's part of the run: the hero back on its block, the run booked into the player's
    // statistics (a declined revive), and the result screen.
    virtual void RespawnHero() = 0;
    virtual void BookRun() = 0;
    virtual void OpenResultScreen() = 0;

protected:
    ~RunHooks() = default;
};

}  // namespace brisvane
