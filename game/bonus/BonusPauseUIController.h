#pragma once
// The bonus stage's pause screen: 0.3 s of real time after it opens the clock stops (time scale 0), and
// closing it starts the clock again at the stage's 2.5. It offers resume, a second resume button and
// the music and sound-effect switches, and slides the coin counter and the pause button away while it is
// up.

#include "engine/core/Ref.h"
#include "game/ui/MuteSwitch.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace brisvane {

class BonusPauseUIController : public PanelController {
public:
    // Real seconds between opening and the clock stopping, so the screen's pop-in plays out.
    static constexpr float kStopDelay = 0.3f;
    static constexpr const char* kStopInvoke = "TimeScale";

    using Switch = MuteSwitch;
    struct SceneLinks {
        // The button group, put at the layout anchor's local position when the screen opens.
        engine::SceneObject* buttons = nullptr;
        engine::SceneObject* layoutAnchor = nullptr;
        engine::Button* resumeButton = nullptr;
        engine::Button* restartButton = nullptr;
        Switch bgm;
        Switch sfx;
    };

    // The pause screen of the bonus scene, or nullptr.
    static BonusPauseUIController* Instance() { return _instance; }

    BonusPauseUIController() = default;
    explicit BonusPauseUIController(SceneLinks links) : _links(links) {}
    ~BonusPauseUIController() override;

    void Awake() override;
    // Connects the buttons, places the group and hides the screen at once.
    void Start() override;
    // A screen still open when the scene goes gives back its blur and its back action.
    void OnDestroy() override;

    void SetOnPopUI();
    void CloseUI();
    void BackButtonEvent();
    // Stops the clock.
    void TimeScale();
    // From SetOnPopUI to CloseUI.
    bool IsOpen() const { return _open; }

private:
    void Restart();
    void ToggleBgm();
    void ToggleSfx();
    static void PlayButtonSound();

    static BonusPauseUIController* _instance;
    SceneLinks _links;
    bool _open = false;
};

}  // namespace brisvane
