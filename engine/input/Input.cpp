#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// Raw input as it was fed, before it becomes a frame's state.
struct Raw {
    enum Kind : uint8_t { Down, Up, Move, KeyDown, KeyUp, Focus, Quit } kind;
    Vec2 position{0};
    PointerSource source = PointerSource::Mouse;
    Key key = Key::None;
    bool flag = false;
};

constexpr int kKeyCount = static_cast<int>(Key::Other) + 1;
constexpr uint8_t SourceBit(PointerSource s) { return static_cast<uint8_t>(1u << static_cast<unsigned>(s)); }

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
};

State& S() {
    static State state;
    return state;
}

int KeyIndex(Key k) { return static_cast<int>(k); }

void Push(const Raw& raw) { S().queue.push_back(raw); }

void Emit(InputEventType type, Vec2 delta = Vec2(0), PointerSource source = PointerSource::Mouse,
          Key key = Key::None, bool focused = false) {
    InputEvent e;
    e.type = type;
    e.position = S().pointer;
    e.delta = delta;
    e.source = source;
    e.key = key;
    e.focused = focused;
    S().events.push_back(e);
}

void MoveTo(Vec2 p) {
    State& s = S();
    Vec2 d = p - s.pointer;
    if (d == Vec2(0)) return;
    s.pointer = p;
    s.pointerDelta += d;
    if (s.holders) s.dragDelta += d;
    Emit(InputEventType::Move, d);
}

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
    if (s.holders) return;
    s.released = true;
    Emit(InputEventType::Release, Vec2(0), source);
}

void Apply(const Raw& r) {
    State& s = S();
    switch (r.kind) {
        case Raw::Down:
            MoveTo(r.position);
            ButtonDown(r.source);
            break;
        case Raw::Up:
            MoveTo(r.position);
            ButtonUp(r.source);
            break;
        case Raw::Move:
            MoveTo(r.position);
            break;
        case Raw::KeyDown: {
            int k = KeyIndex(r.key);
            if (s.keyHeld[k]) break;  // auto-repeat or a doubled feed
            s.keyHeld[k] = true;
            s.keyPressed[k] = true;
            Emit(InputEventType::KeyDown, Vec2(0), PointerSource::Key, r.key);
            if (r.key == Key::Space) ButtonDown(PointerSource::Key);
            break;
        }
        case Raw::KeyUp: {
            int k = KeyIndex(r.key);
            if (!s.keyHeld[k]) break;
            s.keyHeld[k] = false;
            Emit(InputEventType::KeyUp, Vec2(0), PointerSource::Key, r.key);
            if (r.key == Key::Space) ButtonUp(PointerSource::Key);
            break;
        }
        case Raw::Focus:
            if (s.focused == r.flag) break;
            s.focused = r.flag;
            Emit(InputEventType::Focus, Vec2(0), PointerSource::Mouse, Key::None, r.flag);
            if (App* app = App::Instance()) app->SendFocus(r.flag);
            if (!r.flag) {
                // Nothing stays held across a focus loss: its release would never arrive. The release
                // comes after the focus change so that a game that pauses on it sees the pause first.
                if (s.holders) {
                    PointerSource source = (s.holders & SourceBit(PointerSource::Touch)) ? PointerSource::Touch
                                           : (s.holders & SourceBit(PointerSource::Mouse)) ? PointerSource::Mouse
                                                                                            : PointerSource::Key;
                    s.holders = SourceBit(source);
                    ButtonUp(source);
                }
                for (int k = 0; k < kKeyCount; ++k)
                    if (s.keyHeld[k]) {
                        s.keyHeld[k] = false;
                        Emit(InputEventType::KeyUp, Vec2(0), PointerSource::Key, static_cast<Key>(k));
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

Vec2 Input::PointerPosition() { return S().pointer; }
bool Input::PressedThisFrame() { return S().pressed; }
bool Input::ReleasedThisFrame() { return S().released; }
bool Input::Held() { return S().holders != 0; }
Vec2 Input::DragDelta() { return S().dragDelta; }
Vec2 Input::PointerDelta() { return S().pointerDelta; }
Vec2 Input::PressPosition() { return S().pressPosition; }
bool Input::BackPressed() { return S().keyPressed[KeyIndex(Key::Escape)]; }
bool Input::KeyPressedThisFrame(Key key) { return S().keyPressed[KeyIndex(key)]; }
bool Input::KeyHeld(Key key) { return S().keyHeld[KeyIndex(key)]; }
const std::vector<InputEvent>& Input::Events() { return S().events; }
bool Input::Focused() { return S().focused; }

void Input::InjectPress(float x, float y, PointerSource source) {
    Push({Raw::Down, Vec2(x, y), source, Key::None, false});
}
void Input::InjectRelease(float x, float y, PointerSource source) {
    Push({Raw::Up, Vec2(x, y), source, Key::None, false});
}
void Input::InjectRelease(PointerSource source) {
    // The position is whatever the pointer will be by then: the last queued position, else the current one.
    Vec2 p = S().pointer;
    for (const Raw& r : S().queue)
        if (r.kind == Raw::Down || r.kind == Raw::Up || r.kind == Raw::Move) p = r.position;
    InjectRelease(p.x, p.y, source);
}
void Input::InjectMove(float x, float y) { Push({Raw::Move, Vec2(x, y), PointerSource::Mouse, Key::None, false}); }
void Input::InjectKey(Key key, bool down) {
    if (key == Key::None) return;
    Push({down ? Raw::KeyDown : Raw::KeyUp, Vec2(0), PointerSource::Key, key, false});
}
void Input::InjectFocus(bool focused) { Push({Raw::Focus, Vec2(0), PointerSource::Mouse, Key::None, focused}); }
void Input::InjectQuit() { Push({Raw::Quit, Vec2(0), PointerSource::Mouse, Key::None, false}); }

void Input::BeginFrame() {
    State& s = S();
    s.events.clear();
    s.pressed = s.released = false;
    s.dragDelta = s.pointerDelta = Vec2(0);
    std::fill(std::begin(s.keyPressed), std::end(s.keyPressed), false);
    // Focus callbacks may feed more input; that waits for the next frame.
    s.working.swap(s.queue);
    for (const Raw& r : s.working) Apply(r);
    s.working.clear();
}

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
