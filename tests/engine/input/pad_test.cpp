// Game pads through the input layer: the one button from two pad inputs, back and pause, the d-pad as
// arrows, hot-plug, and SDL's controller events translated on the same path as the window's.

#include <SDL.h>
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// Game pads go through the same cycle of inject, step and read, with each pad known by a number so
// that its holds can be dropped separately. South and the right trigger feed the one button shared
// with the mouse, while the other pad buttons read by the game arrive as keys. Later tests build
// raw SDL controller and keyboard events and send them through the module's translation to reach
// the same state. The fixture removes its module from the app before either is destroyed, and its
// counting helper looks only at the events of the latest step.
class PadTest : public ::testing::Test {
protected:
    PadTest() { _app.GetApp().AddModule(&_input); }
    ~PadTest() override { _app.GetApp().RemoveModule(&_input); }
    void Step() { _app.Step(); }
    int Count(InputEventType type) const {
        int n = 0;
        // The comparison adds one for a match and zero otherwise.
        for (const InputEvent& e : Input::Events()) n += e.type == type;
        return n;
    }

    test::HeadlessApp _app;
    InputModule _input{false};
};

TEST_F(PadTest, SouthAndRightTriggerAreOneButtonHeldUntilBothLetGo) {
    Input::InjectPadConnected(7, true);
    Input::InjectPadButton(7, PadButton::South, true);
    Step();
    EXPECT_TRUE(Input::PressedThisFrame());
    EXPECT_TRUE(Input::Held());
    ASSERT_EQ(Count(InputEventType::Press), 1);
    // The press is searched for because the frame also holds other events, such as the pad being
    // added. The count asserted above makes sure that the check inside runs exactly once.
    for (const InputEvent& e : Input::Events()) {
        if (e.type == InputEventType::Press) {
            EXPECT_EQ(e.source, PointerSource::Pad);
        }
    }

    Input::InjectPadButton(7, PadButton::RightTrigger, true);  // a second holder: no second press
    // The trigger is already down when South comes up in the same frame, so the button always has
    // a holder and no release is seen.
    Input::InjectPadButton(7, PadButton::South, false);
    Step();
    EXPECT_FALSE(Input::PressedThisFrame());
    EXPECT_FALSE(Input::ReleasedThisFrame());
    EXPECT_TRUE(Input::Held());

    Input::InjectPadButton(7, PadButton::RightTrigger, false);
    Step();
    EXPECT_TRUE(Input::ReleasedThisFrame());
    EXPECT_FALSE(Input::Held());
}

TEST_F(PadTest, PadButtonsMapToTheKeysTheGameReads) {
    struct Case {
        PadButton button;
        Key key;
    };
    const Case cases[] = {{PadButton::East, Key::Escape}, {PadButton::Start, Key::Pause},
                          {PadButton::Up, Key::Up},       {PadButton::Down, Key::Down},
                          {PadButton::Left, Key::Left},   {PadButton::Right, Key::Right}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // This pad was never announced as connected; its buttons count all the same.
        Input::InjectPadButton(2, c.button, true);
        Step();
        EXPECT_TRUE(Input::KeyPressedThisFrame(c.key));
        // Only East, which maps to Escape, may raise the back flag; the other five keys must leave
        // it alone.
        EXPECT_EQ(Input::BackPressed(), c.key == Key::Escape);
        EXPECT_FALSE(Input::Held());  // none of these is the one button
        ASSERT_EQ(Count(InputEventType::KeyDown), 1);
        EXPECT_EQ(Input::Events().back().pad, 2);
        // Letting go before the next case keeps the cases apart, so each one starts with nothing
        // held and sees exactly one key-down.
        Input::InjectPadButton(2, c.button, false);
        Step();
        EXPECT_FALSE(Input::KeyHeld(c.key));
        EXPECT_EQ(Count(InputEventType::KeyUp), 1);
    }
}

TEST_F(PadTest, UnpluggingAPadLetsGoOfWhatItHeldAndOnlyThat) {
    Input::InjectPadConnected(1, true);
    Input::InjectPadConnected(2, true);
    Input::InjectPadConnected(2, true);  // announced twice: still one pad
    Step();
    EXPECT_EQ(Input::PadCount(), 2);
    EXPECT_EQ(Count(InputEventType::PadAdded), 2);

    Input::InjectPadButton(1, PadButton::South, true);
    Input::InjectPadButton(1, PadButton::Up, true);
    Input::InjectPadButton(2, PadButton::Start, true);
    Step();
    ASSERT_TRUE(Input::Held());

    // No button-up is injected for the pad that goes away. The layer itself has to release both
    // its South and its Up, while Start on pad 2 stays down.
    Input::InjectPadConnected(1, false);
    Step();
    EXPECT_EQ(Input::PadCount(), 1);
    EXPECT_TRUE(Input::ReleasedThisFrame());
    EXPECT_FALSE(Input::Held());
    EXPECT_FALSE(Input::KeyHeld(Key::Up));
    EXPECT_TRUE(Input::KeyHeld(Key::Pause));  // the other pad still holds Start
    EXPECT_EQ(Count(InputEventType::PadRemoved), 1);

    // A pad holding the one button beside the mouse: unplugging it keeps the mouse's hold.
    Input::InjectPress(5, 5);
    Input::InjectPadButton(2, PadButton::South, true);
    Step();
    // Pad 2 has held Start since the first half of the test, so removing it must drop Pause as
    // well as its share of the one button. The mouse is still a holder, hence no release.
    Input::InjectPadConnected(2, false);
    Step();
    EXPECT_FALSE(Input::ReleasedThisFrame());
    EXPECT_TRUE(Input::Held());
    EXPECT_FALSE(Input::KeyHeld(Key::Pause));
    EXPECT_EQ(Input::PadCount(), 0);
}

TEST_F(PadTest, FocusLossLetsGoOfThePad) {
    Input::InjectPadButton(3, PadButton::South, true);
    Step();
    // The pad button is still physically down here; the release comes from the loss of focus
    // alone.
    Input::InjectFocus(false);
    Step();
    EXPECT_TRUE(Input::ReleasedThisFrame());
    // The pad's own release after the focus came back changes nothing, and a new press presses again.
    Input::InjectFocus(true);
    Input::InjectPadButton(3, PadButton::South, false);
    Step();
    EXPECT_FALSE(Input::ReleasedThisFrame());
    Input::InjectPadButton(3, PadButton::South, true);
    Step();
    EXPECT_TRUE(Input::PressedThisFrame());
}

TEST_F(PadTest, SdlControllerEventsTranslate) {
    // Both helpers start from a zeroed event and use controller id 4, so the button and trigger
    // events below, and the removal at the end, belong to the same pad.
    auto button = [](Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 4;
        e.cbutton.button = b;
        InputModule::Translate(e);
    };
    auto trigger = [](Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 4;
        e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        e.caxis.value = value;
        InputModule::Translate(e);
    };
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_X, true);  // not one the game reads
    Step();
    EXPECT_TRUE(Input::PressedThisFrame());
    // A comes up and three other buttons go down in one frame, so the release and the new keys
    // must be seen side by side.
    button(SDL_CONTROLLER_BUTTON_A, false);
    button(SDL_CONTROLLER_BUTTON_B, true);
    button(SDL_CONTROLLER_BUTTON_START, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Step();
    EXPECT_TRUE(Input::ReleasedThisFrame());
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_TRUE(Input::KeyPressedThisFrame(Key::Pause));
    EXPECT_TRUE(Input::KeyPressedThisFrame(Key::Left));

    // The trigger presses past half way and lets go below a third, not in between.
    const struct {
        Sint16 value;
        bool held;
    } steps[] = {{8000, false}, {20000, true}, {12000, true}, {30000, true}, {9000, false}, {15000, false}};
    // The order of the steps matters because the trigger remembers its state. With a full range of
    // 32767, half is about 16384 and a third about 10922: 12000 lies in between and keeps the hold
    // that 20000 began, while 15000, also in between, does not press again after 9000 has let go.
    for (const auto& s : steps) {
        trigger(s.value);
        Step();
        EXPECT_EQ(Input::Held(), s.held) << s.value;
    }

    // A removed controller that was never opened still reaches the input layer.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // This is the id that the buttons above used. Start is still down on it, so the removal has to
    // release Pause too.
    removed.cdevice.which = 4;
    InputModule::Translate(removed);
    Step();
    // The pad was never announced and so never counted; its removal must not push the count below
    // zero.
    EXPECT_EQ(Input::PadCount(), 0);
    EXPECT_FALSE(Input::KeyHeld(Key::Pause));
}

TEST_F(PadTest, ArrowAndEnterKeysArriveFromSdl) {
    const struct {
        SDL_Keycode code;
        Key key;
    } cases[] = {{SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter}, {SDLK_UP, Key::Up},
                 {SDLK_DOWN, Key::Down},    {SDLK_LEFT, Key::Left},      {SDLK_RIGHT, Key::Right}};
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.code;
        InputModule::Translate(e);
        Step();
        EXPECT_TRUE(Input::KeyPressedThisFrame(c.key)) << c.code;
        // Enter and the arrows are plain keys; unlike the space bar, they do not press the one
        // button.
        EXPECT_FALSE(Input::Held());
        // The same event is sent again as a key-up. Return and the keypad's Enter share one key,
        // so if the first stayed held, the second would not count as newly pressed.
        e.type = SDL_KEYUP;
        InputModule::Translate(e);
        Step();
    }
}

}  // namespace
}  // namespace engine
