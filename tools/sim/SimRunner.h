#pragma once
// Runs the game headless under the bot, one process per run, as many at once as there are threads. Each
// run is a whole game (its own process, so its own engine, preferences and random draws) in a fresh data
// folder, and hands its figures back through its run dump.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/sim/SimReport.h"

namespace brisvane::sim {

struct SimOptions {
    std::string game;               // the game program
    std::vector<float> accuracies;  // one batch of runs per accuracy
    int runs = 100;                 // runs per accuracy
    uint64_t seed = 1;              // run i of every accuracy plays with seed + i
    int threads = 0;                // 0: every core
    uint64_t frames = 18000;        // frame cap of a run (five minutes of real play)
    std::string scratch;            // folder for the runs' data folders and dumps ("" : the system's temp)
};

// The game program beside this one, else the one this tool was built with; "" when neither exists.
std::string FindGame();

// One run: the game's summary, ok false when the game failed or gave no readable dump (logged to err).
RunSummary RunOnce(const std::string& game, float accuracy, uint64_t seed, uint64_t frames,
                   const std::string& folder);

// Every run of every accuracy; progress(done, total) is called from the calling thread as runs finish.
// The result has one Figures per accuracy, in order, and does not depend on the thread count.
std::vector<Figures> RunAll(const SimOptions& options, const std::function<void(int, int)>& progress);

}  // namespace brisvane::sim
