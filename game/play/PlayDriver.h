#pragma once
// The module that drives a run from outside: replays a timed input script, records the run's real input
// as such a script, and lets the bot play. Add it before the input module, so that what it injects
// before a frame becomes that frame's input.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "game/play/AutoPlayer.h"
#include "game/play/InputScript.h"

namespace brisvane {

class PlayDriver : public engine::AppModule {
public:
    struct Options {
        std::vector<ScriptEvent> script;
        // Record the run's input (read back with Recorded()).
        bool record = false;
        // Bot accuracy, when the bot plays.
        std::optional<float> autoplay;
        uint64_t seed = 0;
    };

    explicit PlayDriver(Options options);

    // Before the frame's input is read: records the last frame's input, injects this frame's.
    void PollInput() override;
    // Records the input of the last frame run (call once after the run).
    void Finish();
    // The module that notes, before the UI routes them, which element each of the frame's presses went
    // down on (a click may take its element away within the frame). Add it right after the input module.
    engine::AppModule& PressWitness() { return _witness; }

    // Frames begun so far.
    uint64_t Frame() const { return _frame; }
    const std::vector<ScriptEvent>& Recorded() const { return _recorded; }
    // The recorded input as script text.
    std::string RecordedText() const;
    // Script events that could not be played (a tap on an element not shown), as log lines gave them.
    int Failures() const { return _failures; }

    // Presses and releases the centre of the shown UI element whose object is named name; false (and a
    // log line) when no such element is shown.
    static bool Tap(const std::string& name);
    // The window pixel a script's press and release use: the middle of the screen.
    static engine::Vec2 PressPoint();

private:
    void Inject(const ScriptEvent& e);
    void RecordEvents(uint64_t frame);

    std::vector<ScriptEvent> _script;
    size_t _next = 0;
    bool _record;
    std::unique_ptr<AutoPlayer> _bot;
    uint64_t _frame = 0;
    bool _started = false;
    bool _finished = false;
    bool _skipRelease = false;
    // The element a press went down on, recorded as a tap at its release.
    std::string _tapName;
    std::vector<ScriptEvent> _recorded;
    int _failures = 0;
    struct Witness : engine::AppModule {
        void PollInput() override;
        // The element each press of the frame went down on ("" for the play area), in order.
        std::vector<std::string> targets;
        bool seen = false;
    };
    Witness _witness;
};

}  // namespace brisvane
