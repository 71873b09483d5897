/*
 * Shows the terms panel and carries one agreement through to the next scene. Awake registers the
 * screen, wires the agree button and closes the panel; SetOnPopUI opens it. Agree stores the
 * choice first and then starts a routine that waits, closes the panel and calls the scene's
 * changeGameScene function.
 */
#include "game/ui/TermsUIController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/ui/ExternalLinks.h"

namespace brisvane {

TermsUIController* TermsUIController::_instance = nullptr;

TermsUIController::~TermsUIController() {
    // A newer screen may have registered itself already; its pointer must stay.
    if (_instance == this) _instance = nullptr;
}

void TermsUIController::Awake() {
    PanelController::Awake();
    _instance = this;
    _terms = _links.termsButton;
    _privacy = _links.privacyButton;
    _agree = _links.agreeButton;
    _check = _links.check;
    if (engine::Button* agree = _agree.Get()) agree->OnClick().AddListener(this, [this] { Agree(); });
    if (engine::SceneObject* check = _check.Get()) check->SetActive(false);
    ClosePanel();
}

void TermsUIController::Start() {
    if (engine::Button* terms = _terms.Get())
        terms->OnClick().AddListener(this, [] { ExternalLinks::OpenTermsOfService(); });
    if (engine::Button* privacy = _privacy.Get())
        privacy->OnClick().AddListener(this, [] { ExternalLinks::OpenPrivacyPolicy(); });
}

void TermsUIController::SetOnPopUI() {
    SetOnPanel(true);
}

void TermsUIController::Agree() {
    // One agreement: a second tap while leaving changes nothing.
    if (_agreed) return;
    // Set before anything else, so neither the save nor the routine can start twice.
    _agreed = true;
    if (engine::Button* agree = _agree.Get()) agree->SetInteractable(false);
    if (engine::SceneObject* check = _check.Get()) check->SetActive(true);
    engine::Preferences& prefs = engine::Preferences::Shared();
    // Stored as the text "False", not as a boolean, so readers of this key must compare strings.
    prefs.SetString(kNewUserKey, "False");
    if (!prefs.Save())
        engine::Log::Error(
            "The terms agreement did not reach the disk; it is written again at the next save");
    StartRoutine(LeaveAfterAgreeing());
}

// At a time scale of 2 the wait is 1 second of game time, which passes in half a real second.
engine::Routine TermsUIController::LeaveAfterAgreeing() {
    // Scaled game time times the scale: half a second of real time whenever time runs.
    co_await engine::Wait(kLeaveWait * engine::Time::TimeScale());
    ClosePanel();
    // Calling an empty std::function throws, so a scene that wired none gets a warning instead.
    if (_links.changeGameScene) {
        _links.changeGameScene();
    } else {
        engine::Log::Warning("Terms agreed, but no intro scene to go on from");
    }
}

}  // namespace brisvane
