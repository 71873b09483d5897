/*
 * Shows and hides the overlay by switching the canvas and this component's object together, and
 * animates the label from Update while both are on. SetOnUI adds a timed hide on top of
 * SetOnOffUI, and the stored routine handle ties the two together: a new show or hide call cancels
 * a timer still running.
 */
#include "game/app/LoadingUIController.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "game/localisation/LocalizationParsingManager.h"

namespace brisvane {

LoadingUIController* LoadingUIController::_instance = nullptr;

void LoadingUIController::Awake() {
    if (_instance && _instance != this) {
        _duplicate = true;
        // The copy's canvas goes with it.
        engine::SceneObject* root = _links.canvas ? _links.canvas->Owner() : Owner();
        engine::Destroy(root);
        return;
    }
    _instance = this;
    // The links are held as Refs from here on, so a canvas or label that is destroyed reads as
    // null instead of dangling.
    canvas = _links.canvas;
    loadingText = _links.loadingText;
    engine::SceneObject* root = canvas ? canvas->Owner() : Owner();
    if (!root->Parent()) engine::DontDestroyOnLoad(root);
    SetOnOffUI(false);
    Owner()->GetTransform().SetLocalPosition({0, 0, 0});
}

void LoadingUIController::OnEnable() {
    // Redrawn on each enable, so a language or font changed while the overlay was hidden is picked
    // up when it returns.
    ShowText();
}

void LoadingUIController::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

const engine::Label* LoadingUIController::LoadingText() const {
    return loadingText.Get();
}

bool LoadingUIController::IsShown() const {
    return canvas && canvas->Enabled() && Owner()->ActiveSelf();
}

void LoadingUIController::SetOnOffUI(bool isOn) {
    if (_duplicate) return;
    // Without this an old timer could hide an overlay shown after it. After SetOnUI(1), a
    // SetOnOffUI(true) at 0.5 seconds keeps the overlay up past the first second.
    if (_hideRoutine) {
        StopRoutine(_hideRoutine);
        _hideRoutine = 0;
    }
    if (canvas) canvas->SetEnabled(isOn);
    Owner()->SetActive(isOn);
}

void LoadingUIController::SetOnUI(float duration) {
    // Must come before the new routine is stored, since this call stops and clears whatever handle
    // is held.
    SetOnOffUI(true);
    _hideRoutine = StartRoutine(HideAfter(duration));
}

engine::Routine LoadingUIController::HideAfter(float duration) {
    co_await engine::Wait(duration);
    // Cleared first, or SetOnOffUI would try to stop the very routine that is calling it.
    _hideRoutine = 0;
    SetOnOffUI(false);
}

void LoadingUIController::Update() {
    if (_duplicate || !IsShown()) return;
    tick += engine::Time::DeltaTime();
    // The excess is dropped, not carried over: with frames of 0.2 seconds the text changes at 0.6,
    // then 0.6 later.
    if (tick <= kDotPeriod) return;
    tick = 0;
    dotIndex = (dotIndex + 1) % 3;
    ShowText();
}

void LoadingUIController::ShowText() {
    engine::Label* label = loadingText.Get();
    if (!label) return;
    const LocalizationParsingManager* lang = LocalizationParsingManager::instance();
    if (lang) label->SetFont(lang->GetCurrentFont());
    // Built in a reused buffer: the label changes twice a second for as long as loading lasts.
    static thread_local std::string text;
    const std::string* base = lang ? lang->LocalizationText("Loading_Text") : nullptr;
    // "Loading" stands in both when there is no language manager and when it has no such text.
    text.assign(base ? *base : std::string_view("Loading"));
    text.append(static_cast<size_t>(dotIndex), '.');
    label->SetText(text);
}

}  // namespace brisvane
