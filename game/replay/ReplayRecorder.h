#pragma once
// Records every run of the process as a replay: it watches the frames (their real times), the play
// driver's recorded input and the hero, and when a run's result screen opens it keeps the replay (one of
// the last ten, and the best run when the run beats it; ReplayStore), and for a daily-challenge run the
// day's standing. Add it right after the play driver, so that the driver has recorded the last frame's
// input when this looks at it.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/App.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayKey.h"

namespace brisvane {

class PlayDriver;

class ReplayRecorder : public engine::AppModule {
public:
    struct Options {
        std::string dataFolder;
        std::string version;
        uint64_t seed = 0;
        std::string lang;
        std::string platform = "android";
        int64_t clockMs = 0;
        bool noIntroWaits = false;
        // The preferences as the process found them.
        std::vector<engine::Preferences::Entry> prefs;
        // Keep the runs (false: only follow them, as a replay being played does).
        bool keep = true;
    };
    ReplayRecorder(Options options, const PlayDriver& driver);

    void PollInput() override;
    void SceneUnloading(engine::Scene& scene) override;

    // The runs finished so far in this process.
    int Runs() const { return _runs; }
    // The replay of the last finished run (its events up to the run's end).
    const std::optional<Replay>& LastRun() const { return _last; }

private:
    void RunStarted(uint64_t frame);
    void RunEnded(uint64_t frame, int score);

    Options _options;
    const PlayDriver& _driver;
    std::optional<ReplayKey> _key;
    Replay _frames;
    uint64_t _frame = 0;
    bool _inRun = false;
    bool _wasTitle = true;
    bool _wasResult = false;
    bool _wasPressed = false;
    bool _wasJumping = false;
    bool _inFlight = false;
    int _landings = 0;
    double _runStart = 0;
    uint64_t _startFrame = 0;
    int _costume = 0;
    std::vector<ReplayJump> _jumps;
    int _runs = 0;
    std::optional<Replay> _last;
};

}  // namespace brisvane
