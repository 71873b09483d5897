#pragma once
// Runs the game headless under the bot, as many runs at once as there are threads. Each thread keeps one
// game process as a worker, which plays every run of that thread in a child forked from itself: each run
// is a whole game (its own process state, engine, preferences and random draws) in a fresh data folder,
// without starting the program again, and hands its figures back through its run dump.

#include <cstdint>
#include <cstdio>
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
    std::string scratch;  // folder for the runs' data and dumps ("": /dev/shm, else the temp folder)
};

// The game program beside this one, else the one this tool was built with; "" when neither exists.
std::string FindGame();

// A game process serving runs one after another (the game's --sim-worker mode).
class SimWorker {
public:
    explicit SimWorker(std::string game) : _game(std::move(game)) {}
    ~SimWorker();
    SimWorker(const SimWorker&) = delete;
    SimWorker& operator=(const SimWorker&) = delete;

    // One run: the game's summary, ok false when the game failed or gave no readable dump (logged to
    // standard error). A worker that died is started again for the next run.
    RunSummary Run(float accuracy, uint64_t seed, uint64_t frames, const std::string& folder);

private:
    bool Start();
    void Stop();

    std::string _game;
    int _pid = -1;
    int _requests = -1;
    std::FILE* _answers = nullptr;
};

// Every run of every accuracy; progress(done, total) is called from the calling thread as runs finish.
// The result has one Figures per accuracy, in order, and does not depend on the thread count.
std::vector<Figures> RunAll(const SimOptions& options, const std::function<void(int, int)>& progress);

}  // namespace brisvane::sim
