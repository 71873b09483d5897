#pragma once
// A replay: everything needed to run a finished run again exactly, frame for frame. A run is replayed from
// the start of the game process that played it, so a replay holds that process's starting preferences,
// its seed, language, platform and wall-clock start, the real time of every frame, and the process's input
// up to the end of the run (the lines of an input script). The run itself is named by its frames, its
// score and its jumps (the ghost's timetable). The text form is signed with the installation's key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/storage/Preferences.h"
#include "game/play/InputScript.h"

namespace brisvane {

struct ReplayJump {
    // Seconds of game time from the run's start to the take-off and to the landing (or the fall).
    float launch = 0;
    float land = 0;
    // Blocks advanced: 1 to 3 for a landing, 0 for a miss.
    int advanced = 0;
    // Where the hero took off and where it stood again.
    engine::Vec3 from{0}, to{0};
    bool operator==(const ReplayJump&) const = default;
};

// A run of equal frame times.
struct FrameTimes {
    float seconds = 0;
    uint64_t count = 0;
    bool operator==(const FrameTimes&) const = default;
};

struct Replay {
    std::string version;
    uint64_t seed = 0;
    std::string lang;
    std::string platform = "android";
    int64_t clockMs = 0;
    // The process went from the intro to the title without the intro's fixed waits.
    bool noIntroWaits = false;
    int costume = 0;
    // The calendar day (yyyymmdd) of a daily-challenge run; 0 for an ordinary run.
    int daily = 0;
    int score = 0;
    // The run's first frame (the start button) and its last (the result screen), 0-based in the process.
    uint64_t startFrame = 0;
    uint64_t endFrame = 0;
    std::vector<engine::Preferences::Entry> prefs;
    std::vector<FrameTimes> frames;
    std::vector<ReplayJump> jumps;
    std::vector<ScriptEvent> events;

    // The real time of a frame (0-based); the last known time past the end.
    float FrameSeconds(uint64_t frame) const;
    // Appends a frame's time.
    void AddFrame(float seconds);
};

// The unsigned text of a replay (its signature line is added by SignReplay).
std::string FormatReplay(const Replay& replay);

struct ParsedReplay {
    std::optional<Replay> replay;
    // Why the text was refused ("line N: ..."), when it was.
    std::string error;
    // The text that the signature covers, and the signature's hex digits (empty when unsigned).
    std::string body;
    std::string signature;
};

// Reads a replay's text; a malformed or oversized text gives no replay and says why.
ParsedReplay ParseReplay(std::string_view text);

// Replays larger than this are refused (a long run of a windowed game is a few hundred KB).
constexpr size_t kMaxReplayBytes = 16u << 20;

}  // namespace brisvane
