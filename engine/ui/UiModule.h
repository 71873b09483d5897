#pragma once
// The UI's part of the frame. Add it after the input module and before the renderer:
//   PollInput: routes this frame's pointer events front to back to the topmost element that takes the
//              pointer (an active, enabled raycast target or play area on an enabled canvas), then up its
//              ancestors to the first pointer handler (a button, a play area); a target without a handler
//              above it swallows the pointer.
//              Keyboard and pad focus: an arrow key (or the d-pad) focuses the reachable button nearest
//              in its direction (the first one, top left, when none has focus); while a button has the
//              focus, Enter, Space and the pad's one button press and click it instead of pressing
//              what lies under the pointer. A mouse or touch press drops the focus.
//   Render:    fills UiDrawList::Current() with every visible canvas's quads, back to front.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button;
class UiDrawList;

class UiModule : public AppModule {
public:
    UiModule();
    ~UiModule() override;
    // The live module, or null.
    static UiModule* Instance();

    void PollInput() override;
    void Render() override;
    void SceneUnloading(Scene& scene) override;

    // Routes pointer events in order (PollInput hands it Input::Events()).
    void Route(const std::vector<InputEvent>& events);
    // The handler component holding the current press, or null.
    Component* PressTarget() const { return _pressing ? _pressTarget.Get() : nullptr; }

    // The button with the keyboard and pad focus, or null.
    Button* FocusedButton() const;
    // Gives the focus to a button (null: none); a button that cannot be reached is refused (false).
    bool SetFocus(Button* button);
    // Moves the focus toward dir (window pixels, y up) as an arrow key does; false when nothing moved.
    bool MoveFocus(Vec2 dir);
    // The window-pixel centre of every button the pointer could press now, front-most canvases first.
    static std::vector<std::pair<Button*, Vec2>> ReachableButtons();

    // The topmost object that takes the pointer at a window pixel, or null.
    static SceneObject* Raycast(Vec2 windowPixel);
    // The handler component a press at the pixel reaches, or null (nothing there, or a target with no
    // handler above it).
    static Component* HandlerAt(Vec2 windowPixel);
    // Appends the quads of every visible canvas, back to front.
    static void Draw(UiDrawList& list);
    // Off: Render leaves the draw list empty and rasterises no text, for a game nobody sees (headless);
    // input, focus and hit tests work as ever.
    void SetDrawing(bool on) { _drawing = on; }
    bool Drawing() const { return _drawing; }

private:
    void Press(const InputEvent& e);
    void Drag(const InputEvent& e);
    void Release(const InputEvent& e);
    PointerEvent MakeEvent(const InputEvent& e) const;
    // Handles a focus key or a key/pad press while focused; true when the event was used.
    bool FocusEvent(const InputEvent& e);
    void DropFocus();

    Ref<Component> _pressTarget;
    bool _pressing = false;
    bool _inside = false;
    Vec2 _pressPosition{0};
    Ref<Button> _focus;
    // The focused button is held down by Enter (key) or by the one button (Space, the pad's south).
    bool _focusHeldByEnter = false;
    bool _focusHeldByButton = false;
    bool _drawing = true;
    // The last test of the held press against the pointer, and what it depended on.
    bool _heldTested = false;
    bool _heldInside = false;
    uint64_t _heldEpoch = 0;
    Vec2 _heldPointer{0};
    Vec2 _heldScreen{0};
    Ref<Component> _heldTarget;
};

}  // namespace engine
