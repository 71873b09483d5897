#pragma once
// The pause screen of the game scene: it freezes the hero and offers resume, restart and the music and
// sound switches. Restart and the switches wait 0.4 s of real time after opening; resume works at once.

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "game/ui/MuteSwitch.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class Image;
class SceneObject;
}  // namespace engine

namespace brisvane {

class PauseUIController : public PanelController {
public:
    static constexpr float kButtonDelay = 0.4f;

    using Switch = MuteSwitch;
    struct SceneLinks {
        engine::SceneObject* buttons = nullptr;
        engine::SceneObject* layoutAnchor = nullptr;
        engine::Button* resumeButton = nullptr;
        engine::Button* restartButton = nullptr;
        Switch bgm;
        Switch sfx;
    };

    // The pause screen of the game scene, or nullptr.
    static PauseUIController* instance;

    PauseUIController() = default;
    explicit PauseUIController(SceneLinks links) : _links(links) {}
    ~PauseUIController() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetOnPopUI();
    void CloseUI();
    void BackButtonEvent();
    bool GetRestarted() const { return isResarted; }
    void SetRestarted(bool isOn) { isResarted = isOn; }
    void SetIsPopup() { isPopup = true; }
    bool GetIsPopup() const { return isPopup; }

    // The player chose Restart; cleared by the hero's next press or the resume button.
    bool isResarted = false;

private:
    engine::Routine ButtonDelay();
    void Resume();
    void Restart();
    void ToggleBgm();
    void ToggleSfx();
    static void PlayButtonSound();
    SceneLinks _links;
    bool isPopup = false;
    uint64_t _delay = 0;
};

}  // namespace brisvane
