#pragma once
// The revive screen, offered at the first death of a run: for ten seconds the player may bring the hero
// back with one heart. The close button declines and books the run; the back key and the end of the
// countdown decline without booking it. Either way the result screen follows.

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/ui/PanelController.h"

namespace brisvane {

class ReviveUIController : public PanelController {
public:
    static constexpr float kCountdown = 10.0f;
    static constexpr float kStep = 0.05f;
    // When the slow ticking gives way to the fast one.
    static constexpr float kFastAfter = 7.0f;
    static constexpr const char* kTimerSlow = "TimerSlow";
    static constexpr const char* kTimerFast = "TimerFast";
    static constexpr const char* kTimerSlowClip = "Sounds/SFX/sfx_time_slow";
    static constexpr const char* kTimerFastClip = "Sounds/SFX/sfx_time_fast";

    struct SceneLinks {
        engine::Ref<engine::Label> timerText;
        // Filled in proportion to the time left.
        engine::Ref<engine::Image> timerImage;
        engine::Ref<engine::Button> reviveButton;
        engine::Ref<engine::Button> closeButton;
    };

    // The revive screen of the game scene, or nullptr.
    static ReviveUIController* instance;

    ReviveUIController() = default;
    explicit ReviveUIController(SceneLinks links) : _links(std::move(links)) {}
    ~ReviveUIController() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Opens the screen and starts the countdown (the death of the run's last heart).
    void SetOnPopUI();
    // The hero comes back on its block with one heart more.
    void Revive();
    void CloseUI();
    // Declines without booking the run.
    void BackButtonEvent();
    // Restarts the countdown.
    void GetTimer();

    // Whether the revive was used in this run (the next death then goes to the result screen).
    bool GetIsRevived() const { return _isRevived; }
    void SetIsRevived(bool revived) { _isRevived = revived; }

    // The revive button and the close button's actions, as pressed.
    void OnReviveButton();
    void OnCloseButton();

    // How often the screen was opened, the seconds the countdown has left, and whether it runs.
    int GetOfferCount() const { return _offers; }
    float GetTimeLeft() const { return _timeLeft; }
    bool IsCounting() const { return timerRoutine != 0; }
    const SceneLinks& Links() const { return _links; }

    // Set by a revive, cleared by the hero's restart and by the close button.
    bool _isRevived = false;

private:
    engine::Routine Countdown();
    void ShowTime();
    static void PauseTimerSounds();
    static void OpenResult();
    static void Record(const char* action, float timeLeft);

    SceneLinks _links;
    uint64_t timerRoutine = 0;
    float _timeLeft = 0;
    int _offers = 0;
};

}  // namespace brisvane
