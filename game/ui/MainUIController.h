#pragma once
// The title overlay of the game scene and its menu bars. The scene opens in the menu state: the top and
// bottom bars show the menu buttons and a start button covers the screen; touching it slides the bars
// away, slides the in-game bar (with the pause button) in, fixes the hero's hearts and hands input to the
// hero. RestartGame brings the menu back. Also the ending panel with the rescued princess.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenManager.h"

namespace engine {
class Button;
class UiRect;
class SceneObject;
}  // namespace engine

namespace brisvane {

class MainUIController : public engine::Component {
public:
    static constexpr float kSlideTime = 0.3f;
    static constexpr float kHiddenFactor = -2.5f;
    static constexpr const char* kButtonSound = "Sounds/SFX/sfx_button";

    struct SceneLinks {
        engine::Button* settingButton = nullptr;
        engine::Button* costumeButton = nullptr;
        engine::Button* pauseButton = nullptr;
        engine::Button* startButton = nullptr;
        engine::UiRect* topUiAnchor = nullptr;
        engine::UiRect* bottomUiAnchor = nullptr;
        engine::UiRect* ingameTopUiAnchor = nullptr;
        engine::SceneObject* pipwenPrincessPanel = nullptr;
        engine::Button* pipwenPrincessButton = nullptr;
        // The screens the buttons open (settings, costumes, pause); each may be missing.
        std::function<void()> openSettings;
        std::function<void()> openCostumes;
        std::function<void()> openPause;
        // Seeds the scene's back stack with its default (the quit prompt); when missing the menu seeds
        // its own ExitGame.
        std::function<void()> seedBackStack;
    };

    MainUIController() = default;
    explicit MainUIController(SceneLinks links) : _links(std::move(links)) {}
    ~MainUIController() override;

    // The main menu of the game scene, or nullptr.
    static MainUIController* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Leaves the menu state and starts the run (the start button).
    void TouchToStart();
    // Back to the menu state (a run ended and the scene was reset).
    void RestartGame();
    // True while the menu state shows; the hero ignores presses then.
    bool GetStartTouchStatus() const { return _touchUIOn; }
    // Slides the in-game bar out (true) or in; a bar already there is left alone.
    void HideInGameUI(bool isHide);
    void OpenPipwenPanel();
    void ClosePipwenPrincessPanel();
    void BackButtonEventPipwen();
    // The default back action when no quit prompt exists: pause during a run, quit in the menu state.
    void ExitGame();

    float GetShowTopUIAnchor() const { return showTopUIAnchor; }
    float GetShowBottomUIAnchor() const { return showBottomUIAnchor; }
    float GetShowInGameUIAnchor() const { return showInGameUIAnchor; }
    engine::Button* StartButton() const;
    bool PipwenPanelOpen() const;
    // Tweens started by HideInGameUI so far (a bar already in place starts none).
    int GetInGameTweenCount() const { return _inGameTweens; }
    // Slides an interface part to the height to in kSlideTime of real time, whatever the game's clock
    // does; then runs when it arrives (at once when there is nothing to slide).
    static engine::TweenHandle Slide(engine::UiRect* rect, float to, std::function<void()> then = {});

private:
    void PlayButtonSound();
    static MainUIController* _instance;
    SceneLinks _links;
    engine::Ref<engine::Button> _startButton;
    engine::Ref<engine::UiRect> _top, _bottom, _inGame;
    engine::Ref<engine::SceneObject> _pipwen;
    bool _touchUIOn = true;
    float showTopUIAnchor = 0;
    float showBottomUIAnchor = 0;
    float showInGameUIAnchor = 0;
    int _inGameTweens = 0;
    engine::TweenHandle _inGameTween;
};

}  // namespace brisvane
