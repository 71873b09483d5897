#pragma once
// Replays for the program: every run of a game process is recorded (ReplayRecorder); --replay FILE plays
// one back in a fresh data folder made from the replay's starting preferences, frame by frame with the
// recorded frame times, headless or in the window (space pauses, 1, 2 and 4 set the speed).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayRecorder.h"

namespace engine {
class App;
class Renderer;
}  // namespace engine

namespace brisvane {

class PlayDriver;

// This build's version, as replays name it.
std::string ReplayVersion();

// A replay to play, read and checked before the platform is set up.
struct ReplayPlan {
    Replay replay;
    // The fresh data folder the replay plays in (removed by the destructor).
    std::string folder;
    // --frames: stop after this many frames (0: at the run's end), to look at a moment of the run.
    uint64_t stopAt = 0;
    ~ReplayPlan();
};

// Reads cl.replay and points cl at a fresh data folder holding the replay's starting preferences, with the
// replay's seed, language, platform and clock. A file that is not a replay, is damaged, or comes from
// another version of the game sets error (the program then stops with exit code 2).
std::unique_ptr<ReplayPlan> PrepareReplay(CommandLine& cl, std::string& error);

// Runs the replay's frames (all of them, then two more so the run's end is seen) with its frame times;
// in a window, paced to the chosen speed. Returns the program's exit code: 0 when the run ended with the
// replay's score (or, with expectScore, that score), 3 otherwise.
int RunReplay(engine::App& app, engine::Renderer& renderer, const ReplayPlan& plan,
              const ReplayRecorder& recorder, bool window, std::optional<int> expectScore);

// Whether the player stopped the windowed replay with Escape (rather than closing the window).
bool ReplayStoppedByPlayer();

// Replaces this process with the game program started with args (a replay chosen on the title, and the
// game again after it). Returns only when that fails, with a log line.
void StartProgramAgain(const std::vector<std::string>& args);

// The recorder of this process's runs.
std::unique_ptr<ReplayRecorder> MakeRecorder(const CommandLine& cl, uint64_t seed, int64_t clockMs,
                                             const PlayDriver& driver, bool keep);

}  // namespace brisvane
