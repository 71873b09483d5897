#pragma once
// The leaderboard's check of a score: the replay that made it is re-simulated headless by the game program
// in a child process, in a fresh folder, and the score is taken only when the run ends with it.

#include <cstdint>
#include <string>

namespace brisvane {

class ReplayCheck {
public:
    // Whether replayText, played by program (the game) headless, ends its run with score; why says what
    // failed. Blocks until the child ends (run it off the main loop).
    static bool Resimulates(const std::string& program, std::int64_t score, const std::string& replayText,
                            std::string& why);
    // This process's own program file.
    static std::string SelfProgram();
};

}  // namespace brisvane
