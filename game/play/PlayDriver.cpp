/*
 * Feeds a run with input from a script and a bot, and turns the run's input back into a script.
 * Each poll of the driver first records the events still held from the previous frame, then
 * injects the script's events for this one, lets the bot act and counts the frame. The witness
 * lists what each press hit, and the recording matches that list to the presses by position.
 * Finish picks up the last frame, which has no later poll to record it.
 */
#include "game/play/PlayDriver.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/PlayArea.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"

namespace brisvane {

using Action = ScriptEvent::Action;

PlayDriver::PlayDriver(Options options) : _script(std::move(options.script)), _record(options.record) {
    // Tests whether a value was given, not the value itself: an accuracy of 0 still makes a bot.
    if (options.autoplay) _bot = std::make_unique<AutoPlayer>(*options.autoplay, options.seed);
    _recorded.reserve(256);
    _witness.targets.reserve(4);
}

engine::Vec2 PlayDriver::PressPoint() {
    return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f};
}

bool PlayDriver::Tap(const std::string& name) {
    engine::SceneObject* o = engine::FindObject(name);
    engine::UiRect* rect = o ? o->GetComponent<engine::UiRect>() : nullptr;
    if (!rect || !o->ActiveInHierarchy()) {
        engine::Log::Error("tap: no shown element named \"" + name + "\"");
        return false;
    }
    const engine::Vec2 c = rect->WindowRect().Center();
    engine::Input::InjectPress(c.x, c.y);
    engine::Input::InjectRelease(c.x, c.y);
    return true;
}

void PlayDriver::Inject(const ScriptEvent& e) {
    const engine::Vec2 p = PressPoint();
    switch (e.action) {
        case Action::Press:
            engine::Input::InjectPress(p.x, p.y);
            break;
        case Action::Release:
            engine::Input::InjectRelease(p.x, p.y);
            break;
        case Action::Back:
            engine::Input::InjectKey(engine::Key::Escape, true);
            engine::Input::InjectKey(engine::Key::Escape, false);
            break;
        case Action::FocusLost:
            engine::Input::InjectFocus(false);
            break;
        case Action::FocusGained:
            engine::Input::InjectFocus(true);
            break;
        case Action::Tap:
            // A failed tap is counted and passed over; it is not tried again on a later frame.
            if (!Tap(e.arg)) {
                ++_failures;
                engine::Log::Error("script line " + std::to_string(e.line) + ": nothing tapped");
            }
            break;
        case Action::Quit:
            engine::Input::InjectQuit();
            break;
    }
}

void PlayDriver::Witness::PollInput() {
    seen = true;
    targets.clear();
    for (const engine::InputEvent& e : engine::Input::Events()) {
        if (e.type != engine::InputEventType::Press) continue;
        // Each press adds an entry, even an empty one, because RecordEvents finds it by counting
        // presses; leaving out the play area's would shift the later ones.
        engine::Component* handler = engine::UiModule::HandlerAt(e.position);
        targets.push_back(handler && !dynamic_cast<engine::PlayArea*>(handler) ? handler->Owner()->Name()
                                                                               : "");
    }
}

// A press on an element at frame 10, let go at frame 14, gives the single line "14 tap NAME". The
// name and the flag are members because the release may come in a later call.
void PlayDriver::RecordEvents(uint64_t frame) {
    size_t press = 0;
    for (const engine::InputEvent& e : engine::Input::Events()) {
        ScriptEvent s;
        s.frame = frame;
        switch (e.type) {
            case engine::InputEventType::Press: {
                // A press on a screen element replays as a tap on it; on the play area as a press.
                // Kept until the release, which is when a button acts, so the replay's tap acts on the
                // same frame. The element is the one the press went down on, when the witness saw it.
                std::string target;
                if (_witness.seen) {
                    if (press < _witness.targets.size()) target = _witness.targets[press];
                } else if (engine::Component* handler = engine::UiModule::HandlerAt(e.position);
                           handler && !dynamic_cast<engine::PlayArea*>(handler)) {
                    target = handler->Owner()->Name();
                }
                ++press;
                if (!target.empty()) {
                    _tapName = std::move(target);
                    _skipRelease = true;
                    continue;
                } else {
                    s.action = Action::Press;
                }
                break;
            }
            case engine::InputEventType::Release:
                if (_skipRelease) {
                    _skipRelease = false;
                    s.action = Action::Tap;
                    s.arg = std::move(_tapName);
                    _tapName.clear();
                    break;
                }
                s.action = Action::Release;
                break;
            case engine::InputEventType::KeyDown:
                // Only Escape going down is recorded, since replaying Back injects both halves of
                // the stroke.
                if (e.key != engine::Key::Escape) continue;
                s.action = Action::Back;
                break;
            case engine::InputEventType::Focus:
                s.action = e.focused ? Action::FocusGained : Action::FocusLost;
                break;
            case engine::InputEventType::Quit:
                s.action = Action::Quit;
                break;
            default:
                continue;
        }
        _recorded.push_back(std::move(s));
    }
}

// _frame is already one past the frame whose input is waiting: the second call finds it at 1 and
// records frame 0. On the first call _frame - 1 would wrap round, hence _started.
void PlayDriver::PollInput() {
    // What the input module made of the last frame is still there to be recorded.
    if (_record && _started) RecordEvents(_frame - 1);
    _started = true;
    while (_next < _script.size() && _script[_next].frame <= _frame) {
        // An event whose frame has passed is stepped over without being injected. In a list
        // ordered 5, 3 the 5 holds up the 3 until frame 5, and the 3 is then dropped.
        if (_script[_next].frame == _frame) Inject(_script[_next]);
        ++_next;
    }
    if (_bot) _bot->Step(_frame);
    ++_frame;
}

void PlayDriver::Finish() {
    // A second pass would record the last frame's events twice.
    if (_finished) return;
    _finished = true;
    if (_record && _started) RecordEvents(_frame - 1);
}

std::string PlayDriver::RecordedText() const {
    std::string text;
    for (const ScriptEvent& e : _recorded) text += FormatScriptEvent(e) + "\n";
    return text;
}

}  // namespace brisvane
