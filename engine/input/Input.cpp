/*
 * Collects raw input between frames and turns it into one consistent state per frame. The Inject
 * functions only queue; BeginFrame clears the last frame's results, then applies the queue in
 * order, updating the held state and recording events, and the getters read the outcome. Mouse,
 * touch, the space key and two pad buttons all drive a single logical button, which is pressed by
 * its first holder and released by its last. Pads also act as keys for the other mapped buttons.
 * Everything sits in one State object.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// Raw input as it was fed, before it becomes a frame's state.
struct Raw {
    // The Inject functions fill this struct by position in braces, so the order of its fields
    // matters.
    enum Kind : uint8_t { Down, Up, Move, KeyDown, KeyUp, Focus, Quit, PadButtonDown, PadButtonUp, Pad } kind;
    Vec2 position{0};
    PointerSource source = PointerSource::Mouse;
    Key key = Key::None;
    // The new focus state for Focus, plugged in or not for Pad; other kinds do not read it.
    bool flag = false;
    int pad = -1;
    PadButton button = PadButton::South;
};

// Sizes the per-key arrays, so Key::Other has to stay the highest enumerator.
constexpr int kKeyCount = static_cast<int>(Key::Other) + 1;
// One bit per source in an eight-bit mask, so source values must stay below 8.
constexpr uint8_t SourceBit(PointerSource s) {
    return static_cast<uint8_t>(1u << static_cast<unsigned>(s));
}

struct State {
    std::vector<Raw> queue;    // fed since the last BeginFrame
    std::vector<Raw> working;  // swapped with queue while a frame's input is processed
    std::vector<InputEvent> events;
    Vec2 pointer{0};
    Vec2 pressPosition{0};
    Vec2 dragDelta{0};
    Vec2 pointerDelta{0};
    uint8_t holders = 0;  // which sources hold the one button
    bool pressed = false;
    bool released = false;
    bool focused = true;
    bool keyHeld[kKeyCount] = {};
    bool keyPressed[kKeyCount] = {};
    // The offset lets zero-filled memory mean the keyboard: pad 0 is stored as 1, pad 1 as 2.
    int keyPad[kKeyCount] = {};  // the pad holding a key + 1 (0: the keyboard)
    // Pads plugged in, and per pad which of its two one-button inputs (south, trigger) are down.
    struct PadState {
        int id = -1;
        uint8_t oneButton = 0;
    };
    std::vector<PadState> pads;
};

// Built on first use, so it is ready whichever function touches it first.
State& S() {
    static State state;
    return state;
}

int KeyIndex(Key k) {
    return static_cast<int>(k);
}

void Push(const Raw& raw) {
    S().queue.push_back(raw);
}

void Emit(InputEventType type, Vec2 delta = Vec2(0), PointerSource source = PointerSource::Mouse,
          Key key = Key::None, bool focused = false, int pad = -1) {
    InputEvent e;
    e.pad = pad;
    e.type = type;
    // The pointer at this moment, so callers move the pointer before they emit.
    e.position = S().pointer;
    e.delta = delta;
    e.source = source;
    e.key = key;
    e.focused = focused;
    S().events.push_back(e);
}

// A move to the same spot leaves no event. Several moves in a frame add up: from x = 0 to 5 to 3
// gives two events and a pointer delta of 3.
void MoveTo(Vec2 p) {
    State& s = S();
    Vec2 d = p - s.pointer;
    if (d == Vec2(0)) return;
    s.pointer = p;
    s.pointerDelta += d;
    // Drag counts only motion made while the button is held; the pointer delta counts all of it.
    if (s.holders) s.dragDelta += d;
    Emit(InputEventType::Move, d);
}

// Only the change from no holder to one is a press. With a finger down, pressing space adds a
// second bit but no second Press event.
void ButtonDown(PointerSource source) {
    State& s = S();
    uint8_t bit = SourceBit(source);
    if (s.holders & bit) return;
    bool first = s.holders == 0;
    s.holders |= bit;
    if (!first) return;
    s.pressed = true;
    s.pressPosition = s.pointer;
    Emit(InputEventType::Press, Vec2(0), source);
}

void ButtonUp(PointerSource source) {
    State& s = S();
    uint8_t bit = SourceBit(source);
    if (!(s.holders & bit)) return;
    s.holders &= static_cast<uint8_t>(~bit);
    // Another source still holds the button, so the release waits for the last one.
    if (s.holders) return;
    s.released = true;
    Emit(InputEventType::Release, Vec2(0), source);
}

void KeyDown(Key key, int pad) {
    State& s = S();
    int k = KeyIndex(key);
    if (s.keyHeld[k]) return;  // auto-repeat or a doubled feed
    s.keyHeld[k] = true;
    // Stays set for the whole frame even if the key goes up again within it, so a quick tap is not
    // lost.
    s.keyPressed[k] = true;
    s.keyPad[k] = pad + 1;
    Emit(InputEventType::KeyDown, Vec2(0), pad >= 0 ? PointerSource::Pad : PointerSource::Key, key, false,
         pad);
    // Space doubles as the one button, after its own key event has been recorded.
    if (key == Key::Space) ButtonDown(PointerSource::Key);
}

void KeyUp(Key key, int pad) {
    State& s = S();
    int k = KeyIndex(key);
    if (!s.keyHeld[k]) return;
    s.keyHeld[k] = false;
    s.keyPad[k] = 0;
    Emit(InputEventType::KeyUp, Vec2(0), pad >= 0 ? PointerSource::Pad : PointerSource::Key, key, false, pad);
    if (key == Key::Space) ButtonUp(PointerSource::Key);
}

State::PadState* FindPad(int id) {
    for (State::PadState& p : S().pads)
        if (p.id == id) return &p;
    return nullptr;
}

// South and the right trigger do not reach this mapping, as PadButtonChange handles them as the
// one button first.
Key KeyOfPad(PadButton b) {
    switch (b) {
        case PadButton::East:
            return Key::Escape;
        case PadButton::Start:
            return Key::Pause;
        case PadButton::Up:
            return Key::Up;
        case PadButton::Down:
            return Key::Down;
        case PadButton::Left:
            return Key::Left;
        case PadButton::Right:
            return Key::Right;
        default:
            return Key::None;
    }
}

// Whether any plugged-in pad holds the one button.
bool AnyPadHolds() {
    for (const State::PadState& p : S().pads)
        if (p.oneButton) return true;
    return false;
}

void PadButtonChange(int id, PadButton b, bool down) {
    State::PadState* pad = FindPad(id);
    if (!pad) {
        // Events of a pad that was never announced (its added event raced ahead of us) still count.
        S().pads.push_back({id, 0});
        pad = &S().pads.back();
    }
    if (b == PadButton::South || b == PadButton::RightTrigger) {
        // Separate bits let the two inputs overlap: with both down the mask is 3, and letting go
        // of south leaves 2, so the pad still holds.
        const uint8_t bit = b == PadButton::South ? 1 : 2;
        if (down) {
            pad->oneButton |= bit;
            ButtonDown(PointerSource::Pad);
        } else {
            pad->oneButton &= static_cast<uint8_t>(~bit);
            // All pads share one source bit, so it may be cleared only when no pad holds either
            // input.
            if (!AnyPadHolds()) ButtonUp(PointerSource::Pad);
        }
        return;
    }
    // Only the pad that pressed a key may release it here. If pad 0 holds Up and pad 1 taps it,
    // the stored owner is 1 and pad 1's release looks for 2, so the key stays held.
    if (down)
        KeyDown(KeyOfPad(b), id);
    else if (S().keyPad[KeyIndex(KeyOfPad(b))] == id + 1)
        KeyUp(KeyOfPad(b), id);
}

void PadConnection(int id, bool connected) {
    State& s = S();
    if (connected) {
        if (FindPad(id)) return;
        s.pads.push_back({id, 0});
        Emit(InputEventType::PadAdded, Vec2(0), PointerSource::Pad, Key::None, false, id);
        return;
    }
    State::PadState* pad = FindPad(id);
    if (!pad) return;
    // Read before the erase, which makes the pointer into the vector invalid.
    const bool held = pad->oneButton != 0;
    s.pads.erase(s.pads.begin() + (pad - s.pads.data()));
    Emit(InputEventType::PadRemoved, Vec2(0), PointerSource::Pad, Key::None, false, id);
    // Its releases will never arrive.
    if (held && !AnyPadHolds()) ButtonUp(PointerSource::Pad);
    // Releases just the keys this pad owns; those held by the keyboard or another pad stay down.
    for (int k = 0; k < kKeyCount; ++k)
        if (s.keyHeld[k] && s.keyPad[k] == id + 1) KeyUp(static_cast<Key>(k), id);
}

void Apply(const Raw& r) {
    State& s = S();
    switch (r.kind) {
        case Raw::Down:
            // Moving first makes the press position the new point and keeps the jump to it out of
            // the drag, unless the button was already held.
            MoveTo(r.position);
            ButtonDown(r.source);
            break;
        case Raw::Up:
            // Moving before the release lets the last stretch of motion still count as drag.
            MoveTo(r.position);
            ButtonUp(r.source);
            break;
        case Raw::Move:
            MoveTo(r.position);
            break;
        case Raw::KeyDown:
            KeyDown(r.key, -1);
            break;
        case Raw::KeyUp:
            KeyUp(r.key, -1);
            break;
        case Raw::PadButtonDown:
        case Raw::PadButtonUp:
            PadButtonChange(r.pad, r.button, r.kind == Raw::PadButtonDown);
            break;
        case Raw::Pad:
            PadConnection(r.pad, r.flag);
            break;
        case Raw::Focus:
            // Repeated reports of the same state are dropped. State starts as focused, so a first
            // report of gaining focus does nothing.
            if (s.focused == r.flag) break;
            s.focused = r.flag;
            Emit(InputEventType::Focus, Vec2(0), PointerSource::Mouse, Key::None, r.flag);
            if (App* app = App::Instance()) app->SendFocus(r.flag);
            if (!r.flag) {
                // Nothing stays held across a focus loss: its release would never arrive. The release
                // comes after the focus change so that a game that pauses on it sees the pause first.
                for (State::PadState& p : s.pads) p.oneButton = 0;
                if (s.holders) {
                    // Several holders end in a single Release event, credited to the first match
                    // in the order touch, mouse, key, pad.
                    PointerSource source =
                        (s.holders & SourceBit(PointerSource::Touch))   ? PointerSource::Touch
                        : (s.holders & SourceBit(PointerSource::Mouse)) ? PointerSource::Mouse
                        : (s.holders & SourceBit(PointerSource::Key))   ? PointerSource::Key
                                                                        : PointerSource::Pad;
                    // Cut down to one bit so that ButtonUp finds no other holder and emits the
                    // release. With mouse and space held, one Release from the mouse results.
                    s.holders = SourceBit(source);
                    ButtonUp(source);
                }
                for (int k = 0; k < kKeyCount; ++k)
                    if (s.keyHeld[k]) {
                        s.keyHeld[k] = false;
                        // Undoes the offset before the owner is cleared: stored 0 becomes -1 for
                        // the keyboard, stored 1 becomes pad 0.
                        const int pad = s.keyPad[k] - 1;
                        s.keyPad[k] = 0;
                        Emit(InputEventType::KeyUp, Vec2(0),
                             pad >= 0 ? PointerSource::Pad : PointerSource::Key, static_cast<Key>(k), false,
                             pad);
                    }
            }
            break;
        case Raw::Quit:
            Emit(InputEventType::Quit);
            Platform::Quit();
            break;
    }
}

}  // namespace

Vec2 Input::PointerPosition() {
    return S().pointer;
}
// Can be true together with ReleasedThisFrame when a whole click fell into one frame; the event
// list keeps the order.
bool Input::PressedThisFrame() {
    return S().pressed;
}
bool Input::ReleasedThisFrame() {
    return S().released;
}
bool Input::Held() {
    return S().holders != 0;
}
Vec2 Input::DragDelta() {
    return S().dragDelta;
}
Vec2 Input::PointerDelta() {
    return S().pointerDelta;
}
Vec2 Input::PressPosition() {
    return S().pressPosition;
}
// Also true for a pad's east button, which arrives as Escape.
bool Input::BackPressed() {
    return S().keyPressed[KeyIndex(Key::Escape)];
}
bool Input::KeyPressedThisFrame(Key key) {
    return S().keyPressed[KeyIndex(key)];
}
bool Input::KeyHeld(Key key) {
    return S().keyHeld[KeyIndex(key)];
}
// The same vector is cleared and refilled by each BeginFrame, so copy events that must outlast the
// frame.
const std::vector<InputEvent>& Input::Events() {
    return S().events;
}
bool Input::Focused() {
    return S().focused;
}
int Input::PadCount() {
    return static_cast<int>(S().pads.size());
}

void Input::InjectPress(float x, float y, PointerSource source) {
    Push({Raw::Down, Vec2(x, y), source, Key::None, false});
}
void Input::InjectRelease(float x, float y, PointerSource source) {
    Push({Raw::Up, Vec2(x, y), source, Key::None, false});
}
void Input::InjectRelease(PointerSource source) {
    // The position is whatever the pointer will be by then: the last queued position, else the current one.
    Vec2 p = S().pointer;
    // The last queued position wins: with the pointer at (10, 10) and a move to (50, 20) waiting,
    // the release lands at (50, 20). Using the current position would pull the pointer back.
    for (const Raw& r : S().queue)
        if (r.kind == Raw::Down || r.kind == Raw::Up || r.kind == Raw::Move) p = r.position;
    InjectRelease(p.x, p.y, source);
}
void Input::InjectMove(float x, float y) {
    Push({Raw::Move, Vec2(x, y), PointerSource::Mouse, Key::None, false});
}
void Input::InjectKey(Key key, bool down) {
    if (key == Key::None) return;
    Push({down ? Raw::KeyDown : Raw::KeyUp, Vec2(0), PointerSource::Key, key, false});
}
void Input::InjectFocus(bool focused) {
    Push({Raw::Focus, Vec2(0), PointerSource::Mouse, Key::None, focused});
}
void Input::InjectQuit() {
    Push({Raw::Quit, Vec2(0), PointerSource::Mouse, Key::None, false});
}
void Input::InjectPadButton(int pad, PadButton button, bool down) {
    Push({down ? Raw::PadButtonDown : Raw::PadButtonUp, Vec2(0), PointerSource::Pad, Key::None, false, pad,
          button});
}
void Input::InjectPadConnected(int pad, bool connected) {
    Push({Raw::Pad, Vec2(0), PointerSource::Pad, Key::None, connected, pad});
}

void Input::BeginFrame() {
    State& s = S();
    s.events.clear();
    // Only per-frame results are cleared; holders, held keys, pointer position and pads carry
    // over.
    s.pressed = s.released = false;
    s.dragDelta = s.pointerDelta = Vec2(0);
    std::fill(std::begin(s.keyPressed), std::end(s.keyPressed), false);
    // Focus callbacks may feed more input; that waits for the next frame.
    s.working.swap(s.queue);
    for (const Raw& r : s.working) Apply(r);
    // Clearing keeps the allocated memory, and the swap hands it to the queue next frame, so the
    // two buffers take turns.
    s.working.clear();
}

// Returns to the starting state, focused and with no pads, and discards queued input. The three
// vectors are taken out and put back empty around the assignment so that their memory is reused.
void Input::Reset() {
    State& s = S();
    std::vector<Raw> q, w;
    std::vector<InputEvent> e;
    q.swap(s.queue);
    w.swap(s.working);
    e.swap(s.events);
    s = State{};
    q.clear();
    w.clear();
    e.clear();
    s.queue.swap(q);
    s.working.swap(w);
    s.events.swap(e);
}

}  // namespace engine
