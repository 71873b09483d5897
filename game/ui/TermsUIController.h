#pragma once
// The terms screen of the intro scene, shown once to players whose language is Korean: the terms-of-service
// and privacy-policy pages open in the browser, and agreeing stores "NewUser" as "False" and lets the intro
// go on to the game.

#include <functional>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace brisvane {

class TermsUIController : public PanelController {
public:
    static constexpr const char* kNewUserKey = "NewUser";
    // Real seconds between agreeing and leaving (shown as game time times the time scale).
    static constexpr float kLeaveWait = 0.5f;

    struct SceneLinks {
        engine::Button* termsButton = nullptr;
        engine::Button* privacyButton = nullptr;
        engine::Button* agreeButton = nullptr;
        // The check mark, shown once the player agrees.
        engine::SceneObject* check = nullptr;
        // Lets the intro scene go on to the game scene.
        std::function<void()> changeGameScene;
    };

    explicit TermsUIController(SceneLinks links) : _links(std::move(links)) {}
    ~TermsUIController() override;

    // The terms screen, or nullptr.
    static TermsUIController* Instance() { return _instance; }

    // Registers the screen, wires the agree button and closes the screen. The pieces exist.
    void Awake() override;
    // Wires the two page buttons.
    void Start() override;

    // Opens the screen.
    void SetOnPopUI();
    // The agree button: check mark, "NewUser" stored as "False", and after half a second the intro goes on.
    void Agree();
    bool Agreed() const { return _agreed; }

private:
    engine::Routine LeaveAfterAgreeing();

    static TermsUIController* _instance;
    SceneLinks _links;
    engine::Ref<engine::Button> _terms, _privacy, _agree;
    engine::Ref<engine::SceneObject> _check;
    bool _agreed = false;
};

}  // namespace brisvane
