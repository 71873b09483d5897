#pragma once
// The real game scene, headless, with the modules the program runs (input, UI, the null renderer), so
// that injected input reaches the hero through the play area. Helpers hold the button for an exact number
// of physics steps. Header only: the suites that include it link the game and its content themselves.

#include <gtest/gtest.h>

#include <memory>

#include "HeadlessApp.h"
#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiModule.h"
#include "game/common/RunLog.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameController.h"
#include "game/play/PlayDriver.h"
#include "game/progress/GameData.h"
#include "game/ui/MainUIController.h"

namespace brisvane::test {

class GameSceneRun {
public:
    // A fresh game scene; openingWatched false leaves the hero locked before the opening.
    explicit GameSceneRun(uint64_t seed = 1, bool openingWatched = true, PlayDriver* driver = nullptr)
        : _headless(seed) {
        // (The modules above were made first; the application below adds them in the program's order.)
        static const bool registered = (content::RegisterAll(), true);
        (void)registered;
        engine::Input::Reset();
        GameData::PlayerStat() = PlayerStatistics();
        GameData::SetOpeningWatched(true);
        if (driver) _headless.GetApp().AddModule(driver);
        _headless.GetApp().AddModule(&_input);
        _headless.GetApp().AddModule(&_ui);
        EXPECT_TRUE(_headless.GetApp().LoadSceneNow("GameScene"));
        if (!openingWatched) GameData::SetOpeningWatched(false);
        // The scene opens on the title; the suites play the run, so they start it as the player would.
        if (MainUIController* title = MainUIController::Instance()) title->TouchToStart();
        _headless.GetApp().AddModule(&_renderer);
        // The first frame starts the level and the hero; the next lets the run's reset rebuild the chain.
        Frames(3);
    }
    ~GameSceneRun() {
        engine::Input::Reset();
        engine::Time::SetTimeScale(1);
    }

    engine::App& App() { return _headless.GetApp(); }
    engine::LogCapture& Log() { return _headless.Log(); }
    PlayerController& Hero() { return *PlayerController::_sharedInstance; }
    GameController& Level() { return *GameController::_sharedInstance; }

    // Frames of 1/60 s, as headless runs step.
    void Frames(int n) { _headless.Step(n, 1.0f / 60.0f); }
    uint64_t Steps() const { return engine::PhysicsWorld::Current()->StepCount(); }
    // Runs short frames until n more physics steps have run (one step at most per frame).
    void PhysicsSteps(int n) {
        const uint64_t until = Steps() + static_cast<uint64_t>(n);
        for (int guard = 0; Steps() < until && guard < 100000; ++guard) _headless.Step(1, kShortFrame);
    }
    // A short frame that may run no physics step.
    void ShortFrame() { _headless.Step(1, kShortFrame); }

    static engine::Vec2 Middle() { return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f}; }
    void Press() { engine::Input::InjectPress(Middle().x, Middle().y); }
    void Release() { engine::Input::InjectRelease(Middle().x, Middle().y); }
    // Press, hold for exactly steps physics steps, release; the launch happens in the release frame,
    // before that frame's steps.
    void Hold(int steps) {
        Press();
        ShortFrameUntilStep();
        PhysicsSteps(steps - 1);
        Release();
        ShortFrameWithoutStep();
    }
    // Waits for the hero to stand ready again (a landing), at most maxFrames frames.
    bool WaitUntilReady(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Frames(1);
            if (!Hero().IsJumping() && !Hero().IsPressed()) return true;
        }
        return false;
    }

private:
    // 0.004 s real is 0.01 s of game time at 2.5: never more than one 0.02 s step.
    static constexpr float kShortFrame = 0.004f;
    void ShortFrameUntilStep() {
        const uint64_t from = Steps();
        for (int guard = 0; Steps() == from && guard < 100; ++guard) _headless.Step(1, kShortFrame);
    }
    void ShortFrameWithoutStep() { _headless.Step(1, 0.0001f); }

    // The modules outlive the application that holds them.
    engine::InputModule _input{false};
    engine::UiModule _ui;
    engine::NullRenderer _renderer;
    engine::test::HeadlessApp _headless;
};

}  // namespace brisvane::test
