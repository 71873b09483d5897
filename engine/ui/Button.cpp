#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Button::SetInteractable(bool on) {
    if (on == _interactable) return;
    _interactable = on;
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

void Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) return;
    _onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!_interactable) return;
    _pressed = true;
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
    Refresh();
}

void Button::Refresh() {
    if (Graphic* g = TargetGraphic())
        g->SetTint(!_interactable ? _disabled : IsPressed() ? _pressedTint : _normal);
    if (UiRect* r = Owner()->GetComponent<UiRect>()) r->SetVisualScale(IsPressed() ? _pressScale : 1.0f);
}

void Button::Describe(nlohmann::json& out) const {
    out["interactable"] = _interactable;
    out["pressed"] = IsPressed();
}

}  // namespace engine
