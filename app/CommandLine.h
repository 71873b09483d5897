#pragma once
// The program's command-line options.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace brisvane {

struct CommandLine {
    bool headless = false;
    bool help = false;
    // The intro's fixed waits left out (timing the start-up, quick trips to the title).
    bool noIntroWaits = false;
    uint64_t frames = 0;  // 0: run until quit (the option itself takes 1 or more)
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string servicesDir;  // the game-services folder; empty: the setting, else <data folder>/services
    std::string lang;
    engine::PlatformProfile platform = engine::PlatformProfile::Android;
    std::string dumpScene;
    std::string screenshot;
    // Window size in points (--window WxH).
    int windowWidth = 540;
    int windowHeight = 960;
    std::string scene;
    // Scripted and automatic play.
    std::string script;
    std::string record;
    std::optional<float> autoplay;  // the bot's accuracy, 0 to 1
    std::string dumpRun;
    // --replay: play this replay instead of a fresh game; --expect-score: exit 3 unless it scores that.
    std::string replay;
    std::optional<int> expectScore;
    // --then ARGS...: after a windowed replay, the program starts again with ARGS (the game it came from).
    std::vector<std::string> thenArgs;
    // --clock: the wall clock's start, as milliseconds since the epoch.
    std::optional<int64_t> clockMs;
    // --safe-area L,T,R,B: a simulated notch, in pixels taken from each edge.
    engine::SafeInsets safeArea;
};

// Parses argv (without the program name). On a bad argument returns nothing and sets error: an unknown
// option or language, a malformed value, --frames 0, or an output file (--dump-scene, --screenshot) whose
// folder is missing or not writable.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
// The --help text.
std::string CommandLineHelp();

}  // namespace brisvane
