/*
 * Turns SDL events into Inject calls on Input, which queues them until PollInput ends with
 * BeginFrame and they become the frame's state. Translate picks the event type, and the helpers
 * above it convert SDL's buttons, key codes and window coordinates into the engine's own. The
 * state kept between events, namely the primary finger, the open controllers and the trigger
 * positions, lives in file-level variables because Translate is static, so every InputModule
 * shares it. The constructor and destructor both reset Input, and the destructor also closes the
 * controllers.
 */
#include "engine/input/InputModule.h"

#include <SDL.h>

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// The finger that acts as the pointer; others are ignored until it lifts.
SDL_FingerID gPrimaryFinger = 0;
// Tells whether gPrimaryFinger means anything; a finger id alone cannot, since no id value is set
// aside here for "none".
bool gFingerDown = false;

// Open controllers by instance id; the module closes them when they go or when it ends.
std::unordered_map<SDL_JoystickID, SDL_GameController*> gControllers;
// The right trigger counts as pressed past half way and released below a third, so a trigger resting
// near the threshold does not chatter.
constexpr Sint16 kTriggerDown = 16384;
// For example, a reading of 20000 presses, a drop to 12000 keeps the button held, and 10000
// releases it.
constexpr Sint16 kTriggerUp = 10923;
// Last reported trigger state by instance id, so a stream of axis readings gives one press and one
// release.
std::unordered_map<SDL_JoystickID, bool> gTriggerDown;

// Maps an SDL button to the engine's. For a button the game does not read it returns false and
// leaves out unset, so callers must test the result before using out.
bool PadButtonOf(Uint8 button, PadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::Up;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::Down;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::Left;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::Right;
            return true;
        default:
            return false;
    }
}

// Takes a device index, which is only good for opening; everything afterwards is keyed by the
// instance id read from the opened pad.
void OpenController(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning(std::string("Cannot open game controller: ") + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (gControllers.count(id)) {
        // SDL counts opens of the same device, so this close only drops the extra reference and
        // the stored pointer stays usable.
        SDL_GameControllerClose(pad);  // SDL announces pads present at start-up twice at times
        return;
    }
    gControllers[id] = pad;
    Log::Info(std::string("Game controller connected: ") +
              (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
    Input::InjectPadConnected(id, true);
}

// Takes an instance id. The removal is passed to Input even when no controller is stored under
// that id, so buttons held through injected events are let go too.
void CloseController(SDL_JoystickID id) {
    auto it = gControllers.find(id);
    if (it != gControllers.end()) {
        SDL_GameControllerClose(it->second);
        gControllers.erase(it);
    }
    gTriggerDown.erase(id);
    Input::InjectPadConnected(id, false);
}

// Unlisted keys come back as Key::Other rather than being dropped, so Input still hears of them.
// The system back key shares Key::Escape, and both Enter keys share Key::Enter.
Key KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_F11:
            return Key::F11;
        default:
            return Key::Other;
    }
}

// Window points (origin top-left) to drawable pixels (origin bottom-left).
Vec2 ToPixels(Uint32 windowId, float x, float y, bool normalised) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    // An event whose window id is unknown uses the window of the current GL context. With no
    // window at all the position is returned as it came, without scaling or flipping.
    if (!window) window = SDL_GL_GetCurrentWindow();
    if (!window) return Vec2(x, y);
    int w = 1, h = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // With no usable drawable size the window's own size stands in, which makes the scale 1.
    if (dw <= 0 || dh <= 0) {
        dw = w;
        dh = h;
    }
    if (normalised) return Vec2(x * dw, (1.0f - y) * dh);
    float sx = w > 0 ? static_cast<float>(dw) / w : 1.0f;
    float sy = h > 0 ? static_cast<float>(dh) / h : 1.0f;
    return Vec2(x * sx, (h - y) * sy);
}

void ToggleFullscreen(Uint32 windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return;
    // The desktop mask contains SDL's plain fullscreen bit, so the test is true for either kind of
    // fullscreen.
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

InputModule::InputModule(bool readWindowEvents) : _readWindowEvents(readWindowEvents) {
    // Starts from empty input, so nothing held or queued before this module was made leaks into
    // its first frame.
    Input::Reset();
    gFingerDown = false;
    if (_readWindowEvents) {
        // Touches arrive as finger events; SDL's mouse copies of them would press twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // The reverse also has to be off, or one mouse click would come back as a finger press as
        // well.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Pads already plugged in arrive as added events on the first poll, like later ones.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Log::Warning(std::string("No game controller support: ") + SDL_GetError());
    }
}

// Controllers are closed before their subsystem is shut down, because their handles belong to it.
// The maps outlive the module, so they are emptied for the next one.
InputModule::~InputModule() {
    for (auto& [id, pad] : gControllers) SDL_GameControllerClose(pad);
    gControllers.clear();
    gTriggerDown.clear();
    if (_readWindowEvents && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    Input::Reset();
}

// Drains the whole SDL queue before BeginFrame, so everything that has arrived by now counts for
// this frame. Without window events only injected input is taken up.
void InputModule::PollInput() {
    if (_readWindowEvents) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Translate(event);
    }
    Input::BeginFrame();
}

void InputModule::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events that SDL makes from touches are dropped here as well as by the hint,
            // which also covers events handed straight to Translate.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Vec2 p = ToPixels(e.button.windowID, static_cast<float>(e.button.x),
                              static_cast<float>(e.button.y), false);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Input::InjectPress(p.x, p.y, PointerSource::Mouse);
            else
                Input::InjectRelease(p.x, p.y, PointerSource::Mouse);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 p = ToPixels(e.motion.windowID, static_cast<float>(e.motion.x),
                              static_cast<float>(e.motion.y), false);
            Input::InjectMove(p.x, p.y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // The first finger down becomes the pointer. Events of other fingers stop at the break
            // below, and a second finger already resting when the first lifts does not take over:
            // it has to go down again.
            if (e.type == SDL_FINGERDOWN && !gFingerDown) {
                gFingerDown = true;
                gPrimaryFinger = e.tfinger.fingerId;
            } else if (!gFingerDown || e.tfinger.fingerId != gPrimaryFinger) {
                break;
            }
            Vec2 p = ToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
            if (e.type == SDL_FINGERDOWN) {
                Input::InjectPress(p.x, p.y, PointerSource::Touch);
            } else if (e.type == SDL_FINGERUP) {
                // Cleared before the release is sent, so the next finger to go down can become the
                // pointer.
                gFingerDown = false;
                Input::InjectRelease(p.x, p.y, PointerSource::Touch);
            } else {
                Input::InjectMove(p.x, p.y);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped here, so a key held down reaches Input as a single press.
            if (e.key.repeat) break;
            Key key = KeyOf(e.key.keysym.sym);
            // Fullscreen switches on the press only, otherwise the release would switch it back.
            // The key is still passed on to Input.
            if (key == Key::F11 && e.type == SDL_KEYDOWN) ToggleFullscreen(e.key.windowID);
            Input::InjectKey(key, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::InjectFocus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Input::InjectFocus(true);
            break;
        case SDL_QUIT:
            Input::InjectQuit();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL puts a device index in which; for a removed one, below, it
            // is the instance id. The two must not be swapped.
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            if (PadButtonOf(e.cbutton.button, b))
                Input::InjectPadButton(e.cbutton.which, b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) break;
            // A pad's first axis event creates its entry as false, meaning released. The reference
            // lets the assignments below update the map directly.
            bool& down = gTriggerDown[e.caxis.which];
            if (!down && e.caxis.value >= kTriggerDown) {
                down = true;
                Input::InjectPadButton(e.caxis.which, PadButton::RightTrigger, true);
            } else if (down && e.caxis.value < kTriggerUp) {
                down = false;
                Input::InjectPadButton(e.caxis.which, PadButton::RightTrigger, false);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
