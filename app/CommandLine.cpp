/*
 * Turns the program's arguments into a CommandLine, or into one error text for the first problem
 * found. ParseCommandLine walks the list once, and the small parsers beside it turn numbers, sizes
 * and insets into values, refusing text that does not match in full. Rules that tie two options
 * together, and the look at the output folders, wait until the walk is over, since the options may
 * come in either order. Nothing is opened or created here; output paths are only examined. The
 * help text is a separate literal, kept in step with the parser by hand.
 */
#include "app/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "engine/platform/LocalTime.h"
#include "game/localisation/LocalizationParsingManager.h"

namespace brisvane {
namespace {
// Takes decimal digits only: from_chars skips no spaces and accepts no sign for an unsigned type,
// and a number too large for 64 bits comes back as an error. The end check refuses trailing text:
// for "12x" the parse stops at the x, so the result is false although out already holds 12.
// Callers must not use out after false.
bool ParseNumber(const std::string& s, uint64_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// One of the game's language codes, in any letter case and with '_' for '-'.
bool IsLanguageCode(const std::string& code) {
    // The sizes are compared first because std::equal walks k by the length of code and would
    // otherwise run past its end. Only the typed side has '_' turned into '-', so "ZH_HANS"
    // matches a known zh-hans in whatever case the table spells it.
    for (const char* known : LocalizationParsingManager::kLanguageCodes) {
        const std::string_view k = known;
        if (code.size() == k.size() && std::equal(code.begin(), code.end(), k.begin(), [](char c, char d) {
                return (c == '_' ? '-' : std::tolower(static_cast<unsigned char>(c))) ==
                       std::tolower(static_cast<unsigned char>(d));
            }))
            return true;
    }
    return false;
}

// "1080x1920": two whole numbers from 100 to 8192.
bool ParseWindowSize(const std::string& s, int& width, int& height) {
    // Splits at the first lower-case x, so "1080X1920" is refused. In "1080x1920x2" the second
    // part is "1920x2", which ParseNumber turns down. width and height are written only once both
    // numbers have passed, so a refused text leaves the caller's values alone.
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!ParseNumber(s.substr(0, x), w) || !ParseNumber(s.substr(x + 1), h)) return false;
    if (w < 100 || h < 100 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "0,88,0,34": four whole numbers of pixels (left, top, right, bottom), each at most 4096.
bool ParseSafeArea(const std::string& s, engine::SafeInsets& out) {
    int* parts[4] = {&out.left, &out.top, &out.right, &out.bottom};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The last part runs to the end of the text, which is how a fifth number is caught:
        // "0,88,0,34,5" leaves "34,5", not a whole number. With too few commas, find gives npos
        // and the text is refused. The parts before a bad one have already been stored in out by
        // then.
        const size_t end = i < 3 ? s.find(',', start) : s.size();
        uint64_t n = 0;
        if (end == std::string::npos || !ParseNumber(s.substr(start, end - start), n) || n > 4096)
            return false;
        *parts[i] = static_cast<int>(n);
        start = end + 1;
    }
    return true;
}

// Joins the known codes in lower case for the error message, with "or" before the last one: three
// codes a, b and c give "a, b or c". It reads the same table as IsLanguageCode, so the message
// cannot offer a code the check refuses.
std::string LanguageList() {
    std::string list;
    const auto& codes = LocalizationParsingManager::kLanguageCodes;
    for (size_t i = 0; i < codes.size(); ++i) {
        std::string code = codes[i];
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        list += (i == 0 ? "" : i + 1 == codes.size() ? " or " : ", ") + code;
    }
    return list;
}

// Why a file cannot be written at path after the run, or empty when it can: the folder must exist and be
// writable, and the path must not name a folder. Checked before the run, so a long run is not lost to a typo.
std::string OutputPathProblem(const std::string& option, const std::string& path) {
    namespace fs = std::filesystem;
    // Passing ec selects the overloads that report errors instead of throwing. Its value is not
    // read: a path that cannot be examined simply counts as not being a folder or not existing.
    std::error_code ec;
    const fs::path file(path);
    // A bare name such as "out.json" has no parent path, so the current folder is the one checked.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (fs::is_directory(file, ec)) return option + ": \"" + path + "\" is a folder, not a file";
    if (!fs::is_directory(folder, ec))
        return option + ": the folder \"" + folder.string() + "\" does not exist";
    // Creating a file in a folder takes both write and search permission on it, hence the two
    // flags.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return option + ": the folder \"" + folder.string() + "\" is not writable";
    // An existing file also needs write permission of its own, because the folder's permission
    // only covers adding and removing names.
    if (fs::exists(file, ec) && access(file.c_str(), W_OK) != 0)
        return option + ": \"" + path + "\" is not writable";
    return "";
}
}  // namespace

// The defaults named in this text repeat the initial values in CommandLine (540x960, android, no
// insets), and the language codes repeat kLanguageCodes; nothing ties them together, so change
// both sides at once.
std::string CommandLineHelp() {
    return "Usage: brisvane [options]\n"
           "  --headless          run without a window or sound device\n"
           "  --no-intro-waits    go from the intro to the title without the intro's fixed waits\n"
           "  --frames N          stop after N frames (N at least 1; without it, run until quit)\n"
           "  --seed N            fix every random draw\n"
           "  --data-dir DIR      keep saves and preferences in DIR\n"
           "  --services-dir DIR  keep the game services (account, scores, cloud saves) in DIR, an\n"
           "                      existing folder that several installations may share\n"
           "  --lang CODE         device language (en, ko, ja, zh-hans, zh-hant)\n"
           "  --platform NAME     platform profile: android (default), ios, other\n"
           "  --scene NAME        open this scene first\n"
           "  --dump-scene FILE   after the run, write the active scene tree as JSON (folder must exist)\n"
           "  --screenshot FILE   after the last frame, save the window as PNG (folder must exist)\n"
           "  --window WxH        window size in points (default 540x960)\n"
           "  --safe-area L,T,R,B simulate a notch: pixels the screen loses at its left, top, right and\n"
           "                      bottom edges (default 0,0,0,0)\n"
           "  --script FILE       replay a timed input script (FRAME ACTION [ARG] a line)\n"
           "  --record FILE       write the run's input as such a script\n"
           "  --autoplay[=ACC]    let the bot play, aiming with accuracy ACC from 0 to 1 (default 1)\n"
           "  --dump-run FILE     after the run, write its events as JSON\n"
           "  --replay FILE       play a replay kept by the game (headless or in the window: space\n"
           "                      pauses, 1, 2 and 4 choose the speed)\n"
           "  --expect-score N    with --replay: exit with code 3 unless the run scores N\n"
           "  --then ARGS...      with --replay: afterwards, start the game again with ARGS\n"
           "  --clock TIME        start the wall clock at local TIME (YYYY-MM-DDTHH:MM[:SS]); it runs with\n"
           "                      the frames, so scripted runs see the same dates\n"
           "  --help              show this text\n";
}

// Stops at the first bad argument, and --help does not excuse a bad one elsewhere in the list. An
// option given twice takes the later value. Without an error the caller gets the filled
// CommandLine; with nullopt, error says why.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument as the option's value and moves i onto it, so the loop does
        // not read it again as an option. The reference a still names the option afterwards, which
        // the error texts rely on. An empty argument counts as a missing value, so an empty string
        // in these fields can stand for "not given".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--no-intro-waits") {
            cl.noIntroWaits = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--frames" || a == "--seed") {
            uint64_t n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n)) {
                error = a + " needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            // Only --frames refuses 0; a seed of 0 is valid, and because seed is optional it stays
            // distinct from no seed at all.
            if (a == "--frames" && n == 0) {
                // 0 would read as "run until quit", which leaving the option out already says.
                error = "--frames needs at least 1 frame; leave it out to run until quit";
                return std::nullopt;
            }
            if (a == "--frames")
                cl.frames = n;
            else
                cl.seed = n;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
        } else if (a == "--services-dir") {
            if (!value(cl.servicesDir)) return std::nullopt;
        } else if (a == "--lang") {
            if (!value(cl.lang)) return std::nullopt;
            // The code is kept as typed, so lang may hold upper-case letters or '_' and later
            // readers have to cope with that.
            if (!IsLanguageCode(cl.lang)) {
                error = "unknown language \"" + cl.lang + "\" (" + LanguageList() + ")";
                return std::nullopt;
            }
        } else if (a == "--platform") {
            if (!value(v)) return std::nullopt;
            if (!engine::Platform::ParseProfile(v, cl.platform)) {
                error = "unknown platform \"" + v + "\" (android, ios or other)";
                return std::nullopt;
            }
        } else if (a == "--dump-scene") {
            if (!value(cl.dumpScene)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot)) return std::nullopt;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            if (!ParseWindowSize(v, cl.windowWidth, cl.windowHeight)) {
                error = "--window needs WIDTHxHEIGHT, each from 100 to 8192, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--safe-area") {
            if (!value(v)) return std::nullopt;
            if (!ParseSafeArea(v, cl.safeArea)) {
                error = "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels, each from 0 to 4096, not \"" + v +
                        "\"";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(cl.record)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(cl.replay)) return std::nullopt;
        } else if (a == "--then") {
            // The rest is the game to go back to; it is parsed when that game starts.
            cl.thenArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            // Options for this run must stand before --then. With "--then --replay r", both words
            // land in thenArgs, replay stays empty and the check after the loop reports that
            // --then needs --replay.
            break;
        } else if (a == "--expect-score") {
            uint64_t n = 0;
            if (!value(v)) return std::nullopt;
            // The upper limit keeps the value within the range of int for the cast below.
            if (!ParseNumber(v, n) || n > 1000000000) {
                error = "--expect-score needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            cl.expectScore = static_cast<int>(n);
        } else if (a == "--dump-run") {
            if (!value(cl.dumpRun)) return std::nullopt;
        } else if (a == "--clock") {
            if (!value(v)) return std::nullopt;
            cl.clockMs = engine::LocalTime::ParseIso(v);
            if (!cl.clockMs) {
                error = "--clock needs a local time YYYY-MM-DDTHH:MM[:SS], not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--autoplay" || a.rfind("--autoplay=", 0) == 0) {
            // A plain --autoplay is 10 characters long and means accuracy 1. Anything longer has
            // '=' as its 11th character, so the value starts at index 11: "--autoplay=0.5" gives
            // "0.5", and "--autoplay=" gives an empty text, which is refused.
            float accuracy = 1;
            if (a.size() > 10) {
                const std::string text = a.substr(11);
                auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), accuracy);
                // from_chars also accepts "nan", for which every comparison is false; writing the
                // lower bound as !(accuracy >= 0) refuses it, where accuracy < 0 would let it
                // through.
                if (text.empty() || ec != std::errc() || p != text.data() + text.size() || !(accuracy >= 0) ||
                    accuracy > 1) {
                    error = "--autoplay needs an accuracy from 0 to 1, not \"" + text + "\"";
                    return std::nullopt;
                }
            }
            cl.autoplay = accuracy;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop so that --expect-score may come before --replay. expectScore is
    // optional, so an expected score of 0 counts as given too.
    if ((cl.expectScore || !cl.thenArgs.empty()) && cl.replay.empty()) {
        error = cl.expectScore ? "--expect-score needs --replay" : "--then needs --replay";
        return std::nullopt;
    }
    for (const auto& [option, path] :
         {std::pair{"--dump-scene", &cl.dumpScene}, {"--screenshot", &cl.screenshot}}) {
        if (path->empty()) continue;
        // Writes straight into error, which becomes empty again when the path passes.
        error = OutputPathProblem(option, *path);
        if (!error.empty()) return std::nullopt;
    }
    return cl;
}

}  // namespace brisvane
