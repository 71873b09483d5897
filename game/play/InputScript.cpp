/*
 * Turns script text into timed events, and an event back into its line. The parser takes one line
 * at a time, cuts it into words that are views into the caller's text, and looks the action up in
 * the name table that the formatter also reads, so a name changed there changes in both
 * directions. The events come out in frame order, or not at all when a line is malformed.
 */
#include "game/play/InputScript.h"

#include <algorithm>
#include <charconv>

namespace brisvane {
namespace {

using Action = ScriptEvent::Action;

struct Name {
    std::string_view text;
    Action action;
};
constexpr Name kNames[] = {{"press", Action::Press},
                           {"release", Action::Release},
                           {"back", Action::Back},
                           {"focus-lost", Action::FocusLost},
                           {"focus-gained", Action::FocusGained},
                           {"tap", Action::Tap},
                           {"quit", Action::Quit}};

// The carriage return counts as a space, so lines ending in CR LF read like those ending in LF.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits off the next word; empty at the end of the line.
std::string_view NextWord(std::string_view& rest) {
    // With "  12 tap" i stops at 2 and j at 4: the word is "12" and rest becomes " tap", whose
    // space the next call skips.
    size_t i = 0;
    while (i < rest.size() && IsSpace(rest[i])) ++i;
    size_t j = i;
    while (j < rest.size() && !IsSpace(rest[j])) ++j;
    std::string_view word = rest.substr(i, j - i);
    rest.remove_prefix(j);
    return word;
}

}  // namespace

ParsedScript ParseInputScript(std::string_view text) {
    ParsedScript out;
    int lineNumber = 0;
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);

        // Drops the events read so far, so a caller never gets half a script.
        auto fail = [&](std::string why) {
            out.errorLine = lineNumber;
            out.error = std::move(why);
            out.events.clear();
            return out;
        };
        std::string_view frameWord = NextWord(line);
        if (frameWord.empty()) {
            if (text.empty()) break;
            continue;
        }
        uint64_t frame = 0;
        auto [p, ec] = std::from_chars(frameWord.data(), frameWord.data() + frameWord.size(), frame);
        // The second test catches trailing characters: "12x" reads as 12 and stops at the x. A
        // sign, or a number too big for 64 bits, shows in ec.
        if (ec != std::errc() || p != frameWord.data() + frameWord.size())
            return fail("the frame \"" + std::string(frameWord) + "\" is not a whole number");
        std::string_view actionWord = NextWord(line);
        if (actionWord.empty()) return fail("no action after the frame");
        const Name* name = std::find_if(std::begin(kNames), std::end(kNames),
                                        [&](const Name& n) { return n.text == actionWord; });
        if (name == std::end(kNames)) return fail("unknown action \"" + std::string(actionWord) + "\"");
        ScriptEvent e;
        e.frame = frame;
        e.action = name->action;
        e.line = lineNumber;
        std::string_view arg = NextWord(line);
        if (e.action == Action::Tap) {
            if (arg.empty()) return fail("tap needs the name of an element");
            e.arg = std::string(arg);
            arg = NextWord(line);
        }
        if (!arg.empty()) return fail("unexpected \"" + std::string(arg) + "\" after the action");
        out.events.push_back(std::move(e));
        if (text.empty()) break;
    }
    // Stable, so a press and a release written for the same frame keep their order. PlayDriver
    // walks the list once and depends on rising frames.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return out;
}

std::string FormatScriptEvent(const ScriptEvent& event) {
    std::string line = std::to_string(event.frame) + " ";
    for (const Name& n : kNames)
        if (n.action == event.action) line += n.text;
    if (event.action == Action::Tap) line += " " + event.arg;
    return line;
}

}  // namespace brisvane
