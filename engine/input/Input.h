#pragma once
// The player's input as the game sees it: one pointer (mouse or the first finger) whose press, release
// and drag are "the one button" (the space bar, a game pad's south button and right trigger press it
// too), the back key (Escape, a pad's east button), the pause key (a pad's Start), the keys that move
// and press the UI's focus (arrows and Enter, a pad's d-pad), focus changes and the window's close button.
// The windowed input module and tests feed the same queue; the queue becomes this frame's state when the
// input module polls at the start of the frame.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Keys the game cares about; everything else arrives as Other.
enum class Key : uint8_t { None, Space, Escape, F11, Enter, Up, Down, Left, Right, Pause, Other };

// The game pad buttons the game reads; every other button is ignored.
enum class PadButton : uint8_t {
    South,         // the one button
    RightTrigger,  // the one button too (the axis past half way)
    East,          // back (Key::Escape)
    Start,         // pause (Key::Pause)
    Up,            // d-pad: the arrow keys
    Down,
    Left,
    Right,
};

// Where a press or release came from.
enum class PointerSource : uint8_t { Mouse, Touch, Key, Pad };

enum class InputEventType : uint8_t {
    Press,       // the one button went down (first holder)
    Release,     // the one button went up (last holder let go)
    Move,        // the pointer moved (held or not)
    KeyDown,     // a key went down (no auto-repeat)
    KeyUp,       // a key went up
    Focus,       // the window gained (focused) or lost focus
    Quit,        // the window was closed
    PadAdded,    // a game pad was plugged in (pad: its id)
    PadRemoved,  // a game pad went away (pad: its id)
};

// One entry of this frame's event queue, in the order things happened.
struct InputEvent {
    InputEventType type = InputEventType::Move;
    Vec2 position{0};  // pointer position after the event, window pixels, origin bottom-left
    Vec2 delta{0};     // Move: how far the pointer went
    PointerSource source = PointerSource::Mouse;  // Press / Release
    Key key = Key::None;                          // KeyDown / KeyUp (a space press also sends KeyDown Space)
    bool focused = false;                         // Focus
    int pad = -1;  // PadAdded / PadRemoved; KeyDown / KeyUp from a pad; -1 otherwise
};

// Process-wide input state, read by components and the UI during a frame.
class Input {
public:
    // ---- Pointer and the one button ----
    // Last known pointer position in window pixels (drawable pixels), origin bottom-left.
    static Vec2 PointerPosition();
    // The one button went down during this frame's input (mouse left, first finger or space bar).
    static bool PressedThisFrame();
    // The one button went up during this frame's input.
    static bool ReleasedThisFrame();
    // The one button is down now.
    static bool Held();
    // Pointer movement this frame while the button was held (zero otherwise).
    static Vec2 DragDelta();
    // Pointer movement this frame, held or not.
    static Vec2 PointerDelta();
    // Where the pointer was when the button last went down.
    static Vec2 PressPosition();

    // ---- Keys ----
    // The back key (Escape, or the system back button) went down this frame.
    static bool BackPressed();
    // The key went down this frame.
    static bool KeyPressedThisFrame(Key key);
    // The key is down now.
    static bool KeyHeld(Key key);

    // This frame's events in order; valid until the next frame's input poll.
    static const std::vector<InputEvent>& Events();
    // The window has focus (as far as input knows).
    static bool Focused();
    // Game pads plugged in now.
    static int PadCount();

    // ---- Feeding input (the windowed module and tests use the same calls) ----
    // A pointer press at window pixels (origin bottom-left); a press while already held only moves.
    static void InjectPress(float x, float y, PointerSource source = PointerSource::Mouse);
    // A pointer release at window pixels.
    static void InjectRelease(float x, float y, PointerSource source = PointerSource::Mouse);
    // Same as above at the current pointer position.
    static void InjectRelease(PointerSource source = PointerSource::Mouse);
    // The pointer moved to window pixels.
    static void InjectMove(float x, float y);
    // A key went down (true) or up (false); Space also presses and releases the one button.
    static void InjectKey(Key key, bool down = true);
    // The window lost (false) or regained (true) focus; components get OnApplicationFocus.
    static void InjectFocus(bool focused);
    // The window was closed: the main loop ends after this frame.
    static void InjectQuit();
    // A pad button went down (true) or up (false) on pad id: the one button, back, pause or an arrow.
    static void InjectPadButton(int pad, PadButton button, bool down);
    // Pad id was plugged in (true) or removed (false); a removed pad lets go of what it held.
    static void InjectPadConnected(int pad, bool connected);

    // ---- Main loop ----
    // Turns the queued input into this frame's state and events (the input module calls it first
    // thing each frame); focus changes reach components and a quit reaches the platform here.
    static void BeginFrame();
    // Forgets all state and queued input (a fresh application or test).
    static void Reset();
};

}  // namespace engine
