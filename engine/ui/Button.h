#pragma once
// A pressable element: click listeners, an interactable flag, tints for its states on a target graphic
// (its own image by default), a slight press-in while held, and a highlight while it has the keyboard
// and game pad focus (which the UI module moves).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Component, public PointerHandler {
public:
    Button() = default;

    // Listeners run on a click (press and release on the button) while it is interactable.
    UiEvent<>& OnClick() { return _onClick; }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    // The graphic tinted by the state; null picks the image on the same object.
    void SetTargetGraphic(Graphic* g) { _target = g; }
    Graphic* TargetGraphic() const;
    // Tints for the normal, pressed and not-interactable states.
    void SetColors(const Vec4& normal, const Vec4& pressed, const Vec4& disabled);
    // Scale while pressed (1: none).
    void SetPressScale(float s) { _pressScale = s; }
    float PressScale() const { return _pressScale; }
    // Held down with the pointer over it.
    bool IsPressed() const { return _pressed && _over; }
    // Tint and scale while focused (the highlight that shows where arrows and the pad's d-pad are).
    void SetFocusLook(const Vec4& tint, float scale);
    // Has the keyboard and pad focus (set by the UI module).
    bool Focused() const { return _focused; }
    void SetFocused(bool on);

    // Clicks it from code: runs the listeners if it is interactable, active and enabled.
    void Click();

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnPointerExit() override;
    void OnPointerEnter() override;
    void Start() override;
    void OnDisable() override;
    void Describe(nlohmann::json& out) const override;

private:
    void Refresh();

    UiEvent<> _onClick;
    bool _interactable = true;
    bool _pressed = false;
    bool _over = false;
    Ref<Graphic> _target;
    Vec4 _normal{1, 1, 1, 1};
    Vec4 _pressedTint{0.82f, 0.82f, 0.82f, 1};
    Vec4 _disabled{0.62f, 0.62f, 0.62f, 1};
    float _pressScale = 0.94f;
    bool _focused = false;
    Vec4 _focusTint{1, 0.86f, 0.42f, 1};
    float _focusScale = 1.08f;
};

}  // namespace engine
