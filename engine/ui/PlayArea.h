#pragma once
// The element behind the screens that stands for the game world: it takes the pointer wherever no screen
// element does and forwards the press, the drag and the release to its listeners (the hero, a carousel).
// Give it a rectangle covering its parent (UiRect::StretchToParent) and put it first on the lowest canvas.

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class PlayArea : public Component, public PointerHandler {
public:
    PlayArea() = default;

    UiEvent<const PointerEvent&>& OnPress() { return _onPress; }
    UiEvent<const PointerEvent&>& OnRelease() { return _onRelease; }
    UiEvent<const PointerEvent&>& OnDrag() { return _onDrag; }
    // A press that began here is held now.
    bool Held() const { return _held; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Awake() override;
    void OnDisable() override;

private:
    UiEvent<const PointerEvent&> _onPress, _onRelease, _onDrag;
    bool _held = false;
};

}  // namespace engine
