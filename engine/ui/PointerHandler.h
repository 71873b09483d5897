#pragma once
// Components that react to the pointer implement this interface beside Component. The UI routes a press
// to the topmost element that takes the pointer, then up its ancestors to the first active, enabled
// handler; the drag and release go to that same handler, and a click follows when the release lands on it.

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

// One pointer event, in window pixels (origin bottom-left).
struct PointerEvent {
    Vec2 position{0};       // where the pointer is now
    Vec2 pressPosition{0};  // where the press began
    Vec2 delta{0};          // movement since the last event (drags)
    PointerSource source = PointerSource::Mouse;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // The press began on this handler's element.
    virtual void OnPointerDown(const PointerEvent& e) {}
    // The press that began here ended (wherever the pointer is now).
    virtual void OnPointerUp(const PointerEvent& e) {}
    // The press began and ended on this handler.
    virtual void OnPointerClick(const PointerEvent& e) {}
    // The pointer moved while the press that began here is held.
    virtual void OnDrag(const PointerEvent& e) {}
    // While the press that began here is held, the pointer left or came back over the handler.
    virtual void OnPointerExit() {}
    virtual void OnPointerEnter() {}
};

}  // namespace engine
