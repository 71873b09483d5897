/*
 * Relays pointer events to its listeners, updating the held flag first so that Held() is already
 * current inside them.
 */
#include "engine/ui/PlayArea.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

void PlayArea::Awake() {
    if (!Owner()->GetComponent<UiRect>()) Owner()->AddComponent<UiRect>()->StretchToParent();
}

void PlayArea::OnPointerDown(const PointerEvent& e) {
    _held = true;
    _onPress.Invoke(e);
}

void PlayArea::OnPointerUp(const PointerEvent& e) {
    _held = false;
    _onRelease.Invoke(e);
}

void PlayArea::OnDrag(const PointerEvent& e) {
    _onDrag.Invoke(e);
}

// Clears the flag without invoking _onRelease, so listeners hear no release from here.
void PlayArea::OnDisable() {
    _held = false;
}

}  // namespace engine
