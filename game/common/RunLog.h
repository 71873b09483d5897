#pragma once
// The log of a run's notable moments (launches, landings and whatever later parts of the game add), kept
// only while a run dump was asked for. Each event records the 0-based frame of the run it happened in.

#include <cstdint>
#include <nlohmann/json.hpp>

namespace brisvane {

class RunLog {
public:
    // Starts keeping events; frames count from the next frame the main loop runs.
    static void Begin();
    // Stops keeping events and forgets them.
    static void End();
    // Whether events are being kept (callers skip building them otherwise).
    static bool Active();
    // Adds an event: an object with at least "type"; "frame" is filled in.
    static void Record(nlohmann::json event);
    // The 0-based frame of the run in progress.
    static uint64_t Frame();
    // The events so far, oldest first.
    static const nlohmann::json& Events();
};

}  // namespace brisvane
