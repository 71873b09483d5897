// The input facade driven the way tests and the window drive it.

#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "VirtualDisplay.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// Input is injected, or translated from SDL events, and then read back through the static facade
// once the app has stepped. Events wait until the frame's poll, which updates the held state and
// replaces the event list and the one-frame flags, so tests inject first, step, and only then
// look. The component here notes each focus change and whether the button was still held during
// the latest call. The fixture adds the input module to the app, and on teardown removes it and
// clears the quit request, which would otherwise reach the next test.
class FocusRecorder : public Component {
public:
    void OnApplicationFocus(bool focused) override {
        changes.push_back(focused);
        heldWhenCalled = Input::Held();
    }
    std::vector<bool> changes;
    bool heldWhenCalled = false;
};

class InputTest : public ::testing::Test {
protected:
    InputTest() { _app.GetApp().AddModule(&_input); }
    // The app was given the address of a member of this fixture, so the module is removed here,
    // while both still exist; members are destroyed only after this body has run.
    ~InputTest() override {
        _app.GetApp().RemoveModule(&_input);
        Platform::ClearQuit();
    }
    // Gives the event types of the last polled frame in order, so one comparison checks which
    // events came, how many and in what sequence.
    std::vector<InputEventType> Types() const {
        std::vector<InputEventType> t;
        for (const InputEvent& e : Input::Events()) t.push_back(e.type);
        return t;
    }

    test::HeadlessApp _app;
    InputModule _input{false};
};

using T = InputEventType;

TEST_F(InputTest, PressAndReleaseWithinOneFrameAreBothSeen) {
    Input::InjectPress(10, 20);
    Input::InjectRelease(12, 20);
    EXPECT_FALSE(Input::PressedThisFrame());  // nothing happens before the frame's input poll
    _app.Step();
    EXPECT_TRUE(Input::PressedThisFrame());
    EXPECT_TRUE(Input::ReleasedThisFrame());
    EXPECT_FALSE(Input::Held());
    // Each injected press or release also carries a position, and here each position is new, so a
    // move comes before each of the two button events.
    EXPECT_EQ(Types(), (std::vector<T>{T::Move, T::Press, T::Move, T::Release}));
    // The press position stays where the button went down, while the pointer position follows on
    // to the release.
    EXPECT_EQ(Input::PressPosition(), Vec2(10, 20));
    EXPECT_EQ(Input::PointerPosition(), Vec2(12, 20));
    _app.Step();
    EXPECT_FALSE(Input::PressedThisFrame());
    EXPECT_FALSE(Input::ReleasedThisFrame());
    EXPECT_TRUE(Input::Events().empty());
}

TEST_F(InputTest, HoldingAndDraggingAcrossFrames) {
    Input::InjectPress(100, 100);
    _app.Step();
    EXPECT_TRUE(Input::PressedThisFrame());
    Input::InjectMove(104, 98);
    Input::InjectMove(110, 95);
    _app.Step();
    EXPECT_FALSE(Input::PressedThisFrame());
    EXPECT_TRUE(Input::Held());
    // Moves within a frame add up: 4 + 6 = 10 across and -2 - 3 = -5 down, measured from the press
    // at (100, 100).
    EXPECT_EQ(Input::DragDelta(), Vec2(10, -5));
    _app.Step();
    EXPECT_TRUE(Input::Held());
    // The delta belongs to one frame, so it falls back to zero when nothing moves, even though the
    // button is still held.
    EXPECT_EQ(Input::DragDelta(), Vec2(0));
    // A release without coordinates leaves the pointer at its last position.
    Input::InjectRelease();
    _app.Step();
    EXPECT_TRUE(Input::ReleasedThisFrame());
    EXPECT_EQ(Input::PointerPosition(), Vec2(110, 95));
    // Moving without the button is not a drag.
    Input::InjectMove(120, 95);
    _app.Step();
    EXPECT_EQ(Input::DragDelta(), Vec2(0));
    // The pointer delta counts movement with or without the button: 120 - 110 = 10.
    EXPECT_EQ(Input::PointerDelta(), Vec2(10, 0));
}

TEST_F(InputTest, TheSpaceBarAndThePointerAreOneButton) {
    Input::InjectKey(Key::Space, true);
    _app.Step();
    ASSERT_TRUE(Input::PressedThisFrame());
    EXPECT_TRUE(Input::KeyPressedThisFrame(Key::Space));
    EXPECT_EQ(Input::Events().back().source, PointerSource::Key);
    // A second holder neither presses again nor releases the button when one of them lets go.
    Input::InjectPress(5, 5);
    // The order matters: the pointer goes down before the space bar comes up, so the number of
    // holders runs 1, 2, 1 and never reaches zero. The other way round there would be a release
    // and a new press.
    Input::InjectKey(Key::Space, false);
    _app.Step();
    EXPECT_FALSE(Input::PressedThisFrame());
    EXPECT_FALSE(Input::ReleasedThisFrame());
    EXPECT_TRUE(Input::Held());
    Input::InjectRelease(5, 5);
    _app.Step();
    EXPECT_TRUE(Input::ReleasedThisFrame());
    EXPECT_FALSE(Input::Held());
}

TEST_F(InputTest, EscapeIsTheBackKeyForOneFrame) {
    Input::InjectKey(Key::Escape, true);
    Input::InjectKey(Key::Escape, true);  // a repeat while held counts once
    _app.Step();
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_EQ(Types(), (std::vector<T>{T::KeyDown}));
    EXPECT_FALSE(Input::PressedThisFrame());
    _app.Step();
    EXPECT_FALSE(Input::BackPressed());
    // No key-up was injected, so the key is still held; only the back flag is limited to the frame
    // of the press.
    EXPECT_TRUE(Input::KeyHeld(Key::Escape));
}

TEST_F(InputTest, FocusChangesReachComponentsAndLetGoOfTheButton) {
    auto* recorder = _app.ActiveScene().CreateObject("Recorder")->AddComponent<FocusRecorder>();
    Input::InjectPress(50, 50);
    _app.Step();
    Input::InjectFocus(false);
    Input::InjectFocus(false);  // no change, no call
    _app.Step();
    EXPECT_EQ(recorder->changes, (std::vector<bool>{false}));
    EXPECT_TRUE(recorder->heldWhenCalled);  // the release comes after the focus change
    // No release was injected: losing the focus creates it. Two equal focus events leave a single
    // entry in the list.
    EXPECT_EQ(Types(), (std::vector<T>{T::Focus, T::Release}));
    EXPECT_FALSE(Input::Held());
    EXPECT_FALSE(Input::Focused());
    Input::InjectFocus(true);
    _app.Step();
    EXPECT_EQ(recorder->changes, (std::vector<bool>{false, true}));
}

TEST_F(InputTest, ClosingTheWindowQuits) {
    Input::InjectQuit();
    // Injecting only queues the event; the quit request is raised by the poll in the next step.
    EXPECT_FALSE(Platform::QuitRequested());
    _app.Step();
    EXPECT_TRUE(Platform::QuitRequested());
    EXPECT_EQ(Types(), (std::vector<T>{T::Quit}));
}

TEST_F(InputTest, SdlEventsTranslateOnceAndIgnoreWhatIsNotTheOneButton) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    InputModule::Translate(e);
    // SDL marks the key-downs it generates while a key is held with a repeat flag, and those are
    // dropped.
    e.key.repeat = 1;
    InputModule::Translate(e);
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    InputModule::Translate(right);
    SDL_Event fromTouch{};
    fromTouch.type = SDL_MOUSEBUTTONDOWN;
    fromTouch.button.button = SDL_BUTTON_LEFT;
    // SDL can also report a touch as a mouse event with this id. It is ignored, since the finger
    // events already stand for the touch and it would otherwise count twice.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    InputModule::Translate(fromTouch);
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.sym = SDLK_AC_BACK;
    InputModule::Translate(back);
    _app.Step();
    // Of the five events three entries remain: the space bar's key-down, the press it causes, and
    // the key-down of the system back key, which acts like Escape.
    EXPECT_EQ(Types(), (std::vector<T>{T::KeyDown, T::Press, T::KeyDown}));
    EXPECT_TRUE(Input::BackPressed());

    // The space bar was never let go, so the button is already held when the first finger lands.
    // The second finger going up must not end that hold.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 1;
    SDL_Event second = finger;
    second.tfinger.fingerId = 2;
    InputModule::Translate(finger);
    InputModule::Translate(second);
    second.type = SDL_FINGERUP;
    InputModule::Translate(second);  // a second finger neither presses nor releases
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    InputModule::Translate(quit);
    _app.Step();
    EXPECT_TRUE(Input::Held());
    EXPECT_FALSE(Input::ReleasedThisFrame());
    EXPECT_TRUE(Platform::QuitRequested());
}

TEST_F(InputTest, WindowPointsBecomePixelsFromTheBottomLeft) {
    std::string why;
    auto display = test::VirtualDisplay::Start(why);
    if (!display) GTEST_SKIP() << "no display for the window test: " << why;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("input", 0, 0, 540, 960, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    // The window id lets the translation find the window whose height it needs to turn y around.
    down.button.windowID = SDL_GetWindowID(window);
    down.button.x = 10;
    down.button.y = 20;
    InputModule::Translate(down);
    _app.Step();
    // SDL counts y from the top and the facade from the bottom: 960 - 20 = 940.
    EXPECT_EQ(Input::PointerPosition(), Vec2(10, 940));
    SDL_Event finger{};
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.windowID = down.button.windowID;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SDL_Event fingerDown = finger;
    fingerDown.type = SDL_FINGERDOWN;
    InputModule::Translate(fingerDown);
    _app.Step();
    // Finger coordinates are fractions of the window: 0.5 × 540 = 270 across, and 960 - 0.25 × 960
    // = 720 from the bottom.
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 720));
    // The window has to go before the video subsystem that created it; the virtual display is
    // still held until the end of the scope.
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine

// The system's D-Bus library (opened by SDL) keeps a connection cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its plain C name and reads one pattern per line;
    // leaks whose call stack passes through a matching library are not reported.
    return "leak:libdbus-1.so\n";
}
