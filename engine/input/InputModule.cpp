#include "engine/input/InputModule.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

// The finger that acts as the pointer; others are ignored until it lifts.
SDL_FingerID gPrimaryFinger = 0;
bool gFingerDown = false;

Key KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_F11: return Key::F11;
        default: return Key::Other;
    }
}

// Window points (origin top-left) to drawable pixels (origin bottom-left).
Vec2 ToPixels(Uint32 windowId, float x, float y, bool normalised) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) window = SDL_GL_GetCurrentWindow();
    if (!window) return Vec2(x, y);
    int w = 1, h = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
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
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

InputModule::InputModule(bool readWindowEvents) : _readWindowEvents(readWindowEvents) {
    Input::Reset();
    gFingerDown = false;
    if (_readWindowEvents) {
        // Touches arrive as finger events; SDL's mouse copies of them would press twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    }
}

InputModule::~InputModule() { Input::Reset(); }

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
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Vec2 p = ToPixels(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y), false);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Input::InjectPress(p.x, p.y, PointerSource::Mouse);
            else
                Input::InjectRelease(p.x, p.y, PointerSource::Mouse);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 p = ToPixels(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false);
            Input::InjectMove(p.x, p.y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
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
                gFingerDown = false;
                Input::InjectRelease(p.x, p.y, PointerSource::Touch);
            } else {
                Input::InjectMove(p.x, p.y);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            Key key = KeyOf(e.key.keysym.sym);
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
        default:
            break;
    }
}

}  // namespace engine
