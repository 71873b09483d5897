/*
 * Writes a recorded run as lines of text and reads such text back with strict checks. FormatReplay
 * puts the first line, the single values, then preferences, frame times, jumps and input events.
 * ParseReplay goes through the lines one by one, sorts them by their first word, and fills a local
 * Replay that is handed out only when the whole text has passed. Frame times are stored as runs of
 * equal length, which AddFrame builds and FrameSeconds looks up. A closing signature line is split
 * off from the body but not verified here.
 */
#include "game/replay/ReplayFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/serial/Base64.h"
#include "engine/serial/SerialError.h"

namespace brisvane {
namespace {

constexpr std::string_view kMagic = "brisvane-replay 1";
// Caps that keep a hostile file from asking for unbounded memory.
constexpr size_t kMaxPrefs = 4096;
constexpr size_t kMaxEvents = 1u << 20;
constexpr size_t kMaxJumps = 1u << 16;
constexpr size_t kMaxFrameRuns = 1u << 21;

// Without a precision, to_chars writes the shortest text that reads back as the same float,
// whatever the locale: 0.1f becomes "0.1".
std::string Number(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? p : buf);
}

// Names are limited to characters that cannot split a line: a space or line end inside one would
// change how the text is read back.
bool SafeWord(std::string_view w) {
    return !w.empty() && w.size() <= 256 && std::all_of(w.begin(), w.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// Runs of spaces count as one separator, and spaces at either end give no empty words. The results
// are views into line, so they are valid only as long as its text is.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word has to be used up: "12" passes, "12x" fails, and so does a number too large for
// T.
template <class T>
bool ParseInt(std::string_view w, T& out) {
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return !w.empty() && ec == std::errc() && p == w.data() + w.size();
}

// from_chars accepts "nan", so the comparison of out with itself, false only for NaN, turns it
// away.
bool ParseFloat(std::string_view w, float& out) {
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return !w.empty() && ec == std::errc() && p == w.data() + w.size() && out == out;
}

}  // namespace

// Each run's count is taken off until the frame falls inside one: with runs of 3 and 4 frames,
// frame 5 becomes 2 and lies in the second. Frames past the end use the last run's time, and 1/60
// second serves when nothing was recorded.
float Replay::FrameSeconds(uint64_t frame) const {
    for (const FrameTimes& run : frames) {
        if (frame < run.count) return run.seconds;
        frame -= run.count;
    }
    return frames.empty() ? 1.0f / 60.0f : frames.back().seconds;
}

void Replay::AddFrame(float seconds) {
    if (!frames.empty() && frames.back().seconds == seconds)
        ++frames.back().count;
    else
        frames.push_back({seconds, 1});
}

std::string FormatReplay(const Replay& r) {
    std::string t;
    t.reserve(4096 + r.events.size() * 16 + r.frames.size() * 16);
    t += kMagic;
    // An empty language or version leaves its keyword alone on the line, which ParseReplay
    // accepts. "intro-waits" is the reverse of noIntroWaits: 0 means no waits.
    t += "\nversion " + r.version + "\nseed " + std::to_string(r.seed) + "\nlang " + r.lang + "\nplatform " +
         r.platform + "\nclock " + std::to_string(r.clockMs) + "\nintro-waits " +
         (r.noIntroWaits ? "0" : "1") + "\ncostume " + std::to_string(r.costume) + "\ndaily " +
         std::to_string(r.daily) + "\nscore " + std::to_string(r.score) + "\nrun " +
         std::to_string(r.startFrame) + " " + std::to_string(r.endFrame) + "\n";
    for (const auto& p : r.prefs) {
        if (p.isInt)
            t += "pref int " + p.key + " " + std::to_string(p.intValue) + "\n";
        else
            // "-" stands for the empty text, which Base64 never writes.
            t += "pref text " + p.key + " " +
                 (p.textValue.empty()
                      ? std::string("-")
                      : engine::serial::Base64::Encode(std::span(
                            reinterpret_cast<const uint8_t*>(p.textValue.data()), p.textValue.size()))) +
                 "\n";
    }
    for (const FrameTimes& f : r.frames)
        t += "dt " + Number(f.seconds) + " " + std::to_string(f.count) + "\n";
    for (const ReplayJump& j : r.jumps)
        t += "jump " + Number(j.launch) + " " + Number(j.land) + " " + std::to_string(j.advanced) + " " +
             Number(j.from.x) + " " + Number(j.from.y) + " " + Number(j.from.z) + " " + Number(j.to.x) + " " +
             Number(j.to.y) + " " + Number(j.to.z) + "\n";
    for (const ScriptEvent& e : r.events) t += "event " + FormatScriptEvent(e) + "\n";
    return t;
}

ParsedReplay ParseReplay(std::string_view text) {
    ParsedReplay out;
    if (text.size() > kMaxReplayBytes) {
        out.error = "the file holds " + std::to_string(text.size()) + " bytes, more than a replay can";
        return out;
    }
    Replay r;
    std::string script;
    bool sawVersion = false, sawRun = false, sawSeed = false;
    int lineNumber = 0;
    size_t at = 0;
    // Each failure returns out with the error set and out.replay still empty, so the caller never
    // gets a half-read replay.
    auto fail = [&](const std::string& why) {
        out.error = "line " + std::to_string(lineNumber) + ": " + why;
        return out;
    };
    while (at < text.size()) {
        ++lineNumber;
        const size_t end = text.find('\n', at);
        // A cut-off number could still look valid, as "score 120" cut to "score 12" does, so a
        // last line without its line end is refused.
        if (end == std::string_view::npos) return fail("the last line has no end (a cut-off file?)");
        const std::string_view line = text.substr(at, end - at);
        const size_t lineStart = at;
        at = end + 1;
        if (lineNumber == 1) {
            if (line != kMagic) {
                out.error = "not a replay of this game (no \"" + std::string(kMagic) + "\" first line)";
                return out;
            }
            continue;
        }
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) return fail("an empty line");
        const std::string_view key = w[0];
        if (key == "signature") {
            if (w.size() != 2 || w[1].size() != 64 || !std::all_of(w[1].begin(), w[1].end(), [](char c) {
                    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                }))
                return fail("a malformed signature");
            // The signature has to come last: text after it would lie outside the body that it
            // goes with.
            if (at != text.size()) return fail("text after the signature");
            // The body stops just before the signature line and keeps the line end of the line
            // above.
            out.body = std::string(text.substr(0, lineStart));
            out.signature = std::string(w[1]);
            break;
        }
        if (key == "event") {
            if (r.events.size() >= kMaxEvents) return fail("too many input events");
            ParsedScript one = ParseInputScript(line.substr(6));
            if (!one.Ok() || one.events.size() != 1) return fail("a malformed input event: " + one.error);
            // Several events may share a frame; only a step back to an earlier frame is refused.
            if (!r.events.empty() && one.events[0].frame < r.events.back().frame)
                return fail("an input event out of frame order");
            // The event was parsed as a script of its own, so its line is set to the one in this
            // file.
            one.events[0].line = lineNumber;
            r.events.push_back(std::move(one.events[0]));
            continue;
        }
        if (key == "pref") {
            if (r.prefs.size() >= kMaxPrefs) return fail("too many preferences");
            // Exactly four words are needed, which is why an empty text has to be written as "-".
            if (w.size() != 4 || !SafeWord(w[2])) return fail("a malformed preference");
            engine::Preferences::Entry e;
            e.key = std::string(w[2]);
            if (w[1] == "int") {
                e.isInt = true;
                if (!ParseInt(w[3], e.intValue)) return fail("a preference that is not a whole number");
            } else if (w[1] == "text" && w[3] == "-") {
            } else if (w[1] == "text") {
                // Decode reports bad input by throwing; catching it here turns that into an
                // ordinary parse error with a line number.
                try {
                    const std::vector<uint8_t> bytes = engine::serial::Base64::Decode(w[3]);
                    e.textValue.assign(bytes.begin(), bytes.end());
                } catch (const engine::serial::SerialError&) {
                    return fail("a text preference that is not Base64");
                }
            } else {
                return fail("a preference of unknown kind");
            }
            r.prefs.push_back(std::move(e));
            continue;
        }
        if (key == "dt") {
            FrameTimes f;
            // A count of 0 would be a run that covers no frame. The time must lie from 0 to 10
            // seconds.
            if (w.size() != 3 || !ParseFloat(w[1], f.seconds) || !ParseInt(w[2], f.count) || f.count == 0 ||
                f.seconds < 0 || f.seconds > 10)
                return fail("a malformed frame time");
            if (r.frames.size() >= kMaxFrameRuns) return fail("too many frame times");
            r.frames.push_back(f);
            continue;
        }
        if (key == "jump") {
            ReplayJump j;
            bool ok = w.size() == 10 && ParseFloat(w[1], j.launch) && ParseFloat(w[2], j.land) &&
                      ParseInt(w[3], j.advanced) && j.advanced >= 0 && j.advanced <= 3 && j.land >= j.launch;
            // Words 4 to 6 are the take-off place and 7 to 9 the landing. The loop runs only while
            // ok holds, so a line with the wrong number of words is never indexed.
            for (int i = 0; ok && i < 3; ++i)
                ok = ParseFloat(w[4 + static_cast<size_t>(i)], j.from[i]) &&
                     ParseFloat(w[7 + static_cast<size_t>(i)], j.to[i]) && std::abs(j.from[i]) < 1e6f &&
                     std::abs(j.to[i]) < 1e6f;
            if (!ok) return fail("a malformed jump");
            if (r.jumps.size() >= kMaxJumps) return fail("too many jumps");
            r.jumps.push_back(j);
            continue;
        }
        // Handled ahead of the general rule below because it carries two values. Equal start and
        // end frames are allowed.
        if (w.size() == 3 && key == "run") {
            if (!ParseInt(w[1], r.startFrame) || !ParseInt(w[2], r.endFrame) || r.endFrame < r.startFrame)
                return fail("a malformed run");
            sawRun = true;
            continue;
        }
        if (w.size() == 1 && (key == "lang" || key == "version")) {
            // An empty value (the environment's language) is allowed.
            if (key == "version") sawVersion = true;
            continue;
        }
        if (w.size() != 2) return fail("\"" + std::string(key) + "\" needs one value");
        const std::string_view v = w[1];
        // The branches may store a value before it is judged; that does no harm, since a false ok
        // leads to fail and r is dropped.
        bool ok = true;
        if (key == "version") {
            ok = SafeWord(v);
            r.version = std::string(v);
            sawVersion = true;
        } else if (key == "seed") {
            ok = ParseInt(v, r.seed);
            sawSeed = true;
        } else if (key == "lang") {
            ok = SafeWord(v);
            r.lang = std::string(v);
        } else if (key == "platform") {
            ok = v == "android" || v == "ios" || v == "other";
            r.platform = std::string(v);
        } else if (key == "clock") {
            ok = ParseInt(v, r.clockMs);
        } else if (key == "intro-waits") {
            ok = v == "0" || v == "1";
            r.noIntroWaits = v == "0";
        } else if (key == "costume") {
            ok = ParseInt(v, r.costume) && r.costume >= 0 && r.costume < 64;
        } else if (key == "daily") {
            ok = ParseInt(v, r.daily) && r.daily >= 0;
        } else if (key == "score") {
            ok = ParseInt(v, r.score) && r.score >= 0;
        } else {
            return fail("unknown entry \"" + std::string(key) + "\"");
        }
        if (!ok) return fail("a bad value for \"" + std::string(key) + "\"");
    }
    if (lineNumber == 0) {
        out.error = "the file is empty";
        return out;
    }
    // These three are required; other entries that are absent leave their fields at the defaults.
    if (!sawVersion || !sawSeed || !sawRun) {
        out.error = "the replay lacks its version, seed or run";
        return out;
    }
    // Without a signature line the body is the whole text, so it is filled in either way.
    if (out.signature.empty()) out.body = std::string(text);
    out.replay = std::move(r);
    return out;
}

}  // namespace brisvane
