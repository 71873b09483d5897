#pragma once
// Timed input scripts: one event a line, "FRAME ACTION [ARG]", FRAME the 0-based frame before whose
// update the event is injected; ACTION one of press, release, back, focus-lost, focus-gained, tap NAME,
// quit. "#" starts a comment; blank lines are allowed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brisvane {

struct ScriptEvent {
    enum class Action : uint8_t { Press, Release, Back, FocusLost, FocusGained, Tap, Quit };
    uint64_t frame = 0;
    Action action = Action::Press;
    // The element's scene object name, for Tap.
    std::string arg;
    // The line it came from (0 when made in code).
    int line = 0;

    bool operator==(const ScriptEvent& o) const {
        return frame == o.frame && action == o.action && arg == o.arg;
    }
};

struct ParsedScript {
    // In file order, stably sorted by frame.
    std::vector<ScriptEvent> events;
    // 0 when the whole text was read; otherwise the first malformed line and why.
    int errorLine = 0;
    std::string error;
    bool Ok() const { return errorLine == 0; }
};

// Reads a script; stops at the first malformed line.
ParsedScript ParseInputScript(std::string_view text);
// One event as a script line (without the newline).
std::string FormatScriptEvent(const ScriptEvent& event);

}  // namespace brisvane
