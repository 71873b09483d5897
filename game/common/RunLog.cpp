/*
 * Keeps one run's events in a single JSON array in memory and stamps each with its frame counted
 * from Begin.
 */
#include "game/common/RunLog.h"

#include "engine/core/Time.h"

namespace brisvane {
namespace {
struct State {
    bool active = false;
    uint64_t base = 0;
    nlohmann::json events = nlohmann::json::array();
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void RunLog::Begin() {
    S().active = true;
    S().base = engine::Time::FrameCount();
    S().events = nlohmann::json::array();
}

void RunLog::End() {
    S().active = false;
    S().events = nlohmann::json::array();
}

bool RunLog::Active() {
    return S().active;
}

uint64_t RunLog::Frame() {
    // The frame being run has already been counted by the clock.
    const uint64_t now = engine::Time::FrameCount();
    // If Begin sees frame count 100, count 101 gives frame 0. The comparison keeps the unsigned
    // subtraction from wrapping before that next frame.
    return now > S().base ? now - S().base - 1 : 0;
}

void RunLog::Record(nlohmann::json event) {
    if (!S().active) return;
    event["frame"] = Frame();
    S().events.push_back(std::move(event));
}

const nlohmann::json& RunLog::Events() {
    return S().events;
}

}  // namespace brisvane
