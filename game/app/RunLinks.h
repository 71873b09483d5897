#pragma once
// Connects the game scene's menus and run screens to the hero, the level and the camera (RunHooks):
// one per game scene, registered while it lives.

#include "engine/core/Component.h"
#include "game/ui/RunHooks.h"

namespace brisvane {

class RunLinks : public engine::Component, public RunHooks {
public:
    void Awake() override;
    void OnDestroy() override;

    bool GetRestarted() const override;
    bool InFirstChapter() const override;
    int GetHeartCount() const override;
    void SetHeartCount(int count) override;
    void ShowHearts(int count) override;
    void PauseHero() override;
    void ResumeHero() override;
    void RestartRun() override;
    void HideCoinCounter(bool hide) override;
    void SetBlur(bool on) override;
    void SetColorGrading(bool on) override;
    void StopMusic() override;
    void RespawnHero() override;
    void BookRun() override;
    void OpenResultScreen() override;

    // What the in-game display last showed (its heart display comes with the in-game display).
    int GetShownHearts() const { return _shownHearts; }

private:
    int _shownHearts = -1;
    bool _blur = false;
    bool _colorGrading = false;
};

}  // namespace brisvane
