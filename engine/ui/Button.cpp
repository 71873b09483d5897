/*
 * Keeps a button's interactable, pressed, hover and focus flags and derives its look from them.
 * Pointer, focus and setter calls change the flags and then call Refresh, which works out tint and
 * scale afresh, so no earlier look has to be undone. Clicks from the pointer and from code both go
 * through Click.
 */
#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Button::SetInteractable(bool on) {
    if (on == _interactable) return;
    _interactable = on;
    // A press in progress is dropped, so the button does not look held when it becomes
    // interactable again.
    if (!on) _pressed = false;
    Refresh();
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = _target.Get()) return g;
    return Owner()->GetComponent<Image>();
}

void Button::SetColors(const Vec4& normal, const Vec4& pressed, const Vec4& disabled) {
    _normal = normal;
    _pressedTint = pressed;
    _disabled = disabled;
    Refresh();
}

void Button::SetFocusLook(const Vec4& tint, float scale) {
    _focusTint = tint;
    _focusScale = scale;
    Refresh();
}

void Button::SetFocused(bool on) {
    if (on == _focused) return;
    _focused = on;
    Refresh();
}

void Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) return;
    _onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!_interactable) return;
    _pressed = true;
    // A press counts as over the button even if no enter event came before it.
    _over = true;
    Refresh();
}

void Button::OnPointerUp(const PointerEvent&) {
    _pressed = false;
    Refresh();
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

void Button::OnPointerExit() {
    // _pressed stays set, so dragging back onto the button shows it held again.
    _over = false;
    Refresh();
}

void Button::OnPointerEnter() {
    _over = true;
    Refresh();
}

void Button::Start() {
    Refresh();
}

void Button::OnDisable() {
    _pressed = false;
    _focused = false;
    Refresh();
}

// Not interactable wins over pressed, pressed over focused, and focused over normal.
void Button::Refresh() {
    const bool focusLook = _focused && _interactable && !IsPressed();
    if (Graphic* g = TargetGraphic())
        g->SetTint(!_interactable ? _disabled
                   : IsPressed()  ? _pressedTint
                   : focusLook    ? _focusTint
                                  : _normal);
    if (UiRect* r = Owner()->GetComponent<UiRect>())
        r->SetVisualScale(IsPressed() ? _pressScale : focusLook ? _focusScale : 1.0f);
}

void Button::Describe(nlohmann::json& out) const {
    out["interactable"] = _interactable;
    out["pressed"] = IsPressed();
    // Written just when true, so a reader must take a missing key as false.
    if (_focused) out["focused"] = true;
}

}  // namespace engine
