#pragma once
// Scripted, recorded and automatic play for the program: reads the input script, runs the play driver
// ahead of the input module and, after the run, writes the recorded script and the run's event log.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "game/play/PlayDriver.h"

namespace engine {
class App;
}

namespace brisvane {

class PlaySession {
public:
    // The driver always records the input, for the runs' replays. A script that cannot be read or has a
    // malformed line sets error (naming the line) and gives nothing; the program then stops with exit code 2.
    static std::unique_ptr<PlaySession> Create(const CommandLine& cl, std::string& error);

    // Adds the driver; call before the input module is added, so it runs first each frame.
    void Attach(engine::App& app);
    // After the run: writes the recorded script and the run dump; false when a file cannot be written.
    bool Finish(uint64_t frames);

    PlayDriver& Driver() { return *_driver; }

private:
    PlaySession() = default;
    std::unique_ptr<PlayDriver> _driver;
    std::string _record;
    std::string _dumpRun;
    uint64_t _seed = 0;
};

// The run dump of the game scene as it stands: seed, frames, score, best score, coins, hearts, events.
std::string RunDumpText(uint64_t seed, uint64_t frames);

}  // namespace brisvane
