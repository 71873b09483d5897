#pragma once
// Frame time, game time under a time scale, and the fixed physics step.

#include <cstdint>

namespace engine {

// Process-wide clock, advanced by the main loop once per frame.
class Time {
public:
    // Seconds of game time this frame (scaled); the fixed step while fixed-step callbacks run.
    static float DeltaTime();
    // Real seconds this frame.
    static float UnscaledDeltaTime();
    static float TimeScale();
    // 0 freezes game time: game-time waits and fixed steps stop.
    static void SetTimeScale(float scale);
    // Game seconds per fixed step (0.02).
    static float FixedDeltaTime();
    // Game seconds since start.
    static double GameTime();
    // Game seconds as float, for gameplay arithmetic.
    static float TimeSinceStart() { return static_cast<float>(GameTime()); }
    // Real seconds since start.
    static double RealTime();
    static uint64_t FrameCount();
    // Fixed steps one frame may run at most; the rest of a long frame is dropped.
    static int MaxFixedStepsPerFrame();
    static void SetMaxFixedStepsPerFrame(int steps);
    // The frame rate the main loop aims for.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // True while fixed-step callbacks and the physics step run.
    static bool InFixedStep();

    // Main loop only: starts a frame of realDelta seconds; returns the fixed steps it owes.
    static int BeginFrame(float realDelta);
    static void SetInFixedStep(bool inFixed);
    // Back to the state of a fresh process (tests).
    static void Reset();
};

}  // namespace engine
