/*
 * Turns each frame's real duration into game time and a count of fixed physics steps. BeginFrame
 * writes the frame's values into one shared clock, and the getters read them back until the next
 * frame. Time that does not fill a whole step waits in an accumulator.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {

constexpr float kFixedStep = 0.02f;
// Long frames (a debugger stop, a slow load) do not turn into seconds of game time at once.
constexpr float kMaxDelta = 1.0f / 3.0f;

struct Clock {
    float delta = 0, unscaledDelta = 0, scale = 1;
    double gameTime = 0, realTime = 0, fixedAccumulator = 0;
    uint64_t frames = 0;
    int maxFixedSteps = 8;
    int targetFps = 60;
    bool inFixed = false;
};
Clock gClock;

}  // namespace

float Time::DeltaTime() {
    return gClock.inFixed ? kFixedStep : gClock.delta;
}
float Time::UnscaledDeltaTime() {
    return gClock.unscaledDelta;
}
float Time::TimeScale() {
    return gClock.scale;
}
void Time::SetTimeScale(float scale) {
    gClock.scale = std::max(0.0f, scale);
}
float Time::FixedDeltaTime() {
    return kFixedStep;
}
double Time::GameTime() {
    return gClock.gameTime;
}
double Time::RealTime() {
    return gClock.realTime;
}
uint64_t Time::FrameCount() {
    return gClock.frames;
}
int Time::MaxFixedStepsPerFrame() {
    return gClock.maxFixedSteps;
}
void Time::SetMaxFixedStepsPerFrame(int steps) {
    gClock.maxFixedSteps = std::max(1, steps);
}
int Time::TargetFrameRate() {
    return gClock.targetFps;
}
void Time::SetTargetFrameRate(int fps) {
    gClock.targetFps = fps;
}
bool Time::InFixedStep() {
    return gClock.inFixed;
}
void Time::SetInFixedStep(bool inFixed) {
    gClock.inFixed = inFixed;
}

int Time::BeginFrame(float realDelta) {
    Clock& c = gClock;
    c.unscaledDelta = std::max(0.0f, realDelta);
    // The cap comes before the scale: at scale 2, a one-second frame gives 2/3 s of game time.
    c.delta = std::min(c.unscaledDelta, kMaxDelta) * c.scale;
    c.gameTime += c.delta;
    c.realTime += c.unscaledDelta;
    ++c.frames;
    c.fixedAccumulator += c.delta;
    // A small epsilon keeps 2.5 x 1/60 from losing a step to rounding.
    int steps = static_cast<int>((c.fixedAccumulator + 1e-7) / kFixedStep);
    // Past the limit the backlog is dropped: a 1/3 s frame owes 16 steps, runs the default 8 and
    // leaves nothing over, though game time still moved by the full 1/3 s.
    if (steps > c.maxFixedSteps) {
        steps = c.maxFixedSteps;
        c.fixedAccumulator = 0;
    } else {
        // The remainder carries over: 0.05 s gives 2 steps and leaves 0.01 s.
        c.fixedAccumulator -= steps * static_cast<double>(kFixedStep);
        // The epsilon can grant a step slightly early, which leaves a tiny negative rest.
        if (c.fixedAccumulator < 0) c.fixedAccumulator = 0;
    }
    return steps;
}

void Time::Reset() {
    gClock = Clock{};
}

}  // namespace engine
