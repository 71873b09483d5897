#pragma once
// A headless app with the input and UI modules in frame order and a 540 x 960 window.

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiModule.h"

namespace engine::test {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        Screen::SetSize(540, 960);
        app.GetApp().AddModule(&input);
        app.GetApp().AddModule(&ui);
    }
    ~UiTest() override {
        app.GetApp().RemoveModule(&ui);
        app.GetApp().RemoveModule(&input);
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    Scene& scene() { return app.ActiveScene(); }
    // A press and release at window pixels, one frame each.
    void Tap(float x, float y) {
        Input::InjectPress(x, y);
        app.Step();
        Input::InjectRelease(x, y);
        app.Step();
    }

    HeadlessApp app;
    InputModule input{false};
    UiModule ui;
};

}  // namespace engine::test
