#include "app/CommandLine.h"

#include <charconv>

namespace brisvane {
namespace {
bool ParseNumber(const std::string& s, uint64_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string CommandLineHelp() {
    return "Usage: brisvane [options]\n"
           "  --headless          run without a window or sound device\n"
           "  --frames N          stop after N frames\n"
           "  --seed N            fix every random draw\n"
           "  --data-dir DIR      keep saves and preferences in DIR\n"
           "  --lang CODE         device language (en, ko, ja, zh-hans, zh-hant)\n"
           "  --platform NAME     platform profile: android (default), ios, other\n"
           "  --scene NAME        open this scene first\n"
           "  --dump-scene FILE   after the run, write the active scene tree as JSON\n"
           "  --screenshot FILE   after the last frame, write the window's picture as PNG\n"
           "  --script FILE       replay a timed input script (FRAME ACTION [ARG] a line)\n"
           "  --record FILE       write the run's input as such a script\n"
           "  --autoplay[=ACC]    let the bot play, aiming with accuracy ACC from 0 to 1 (default 1)\n"
           "  --dump-run FILE     after the run, write its events as JSON\n"
           "  --help              show this text\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--frames" || a == "--seed") {
            uint64_t n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n)) {
                error = a + " needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            if (a == "--frames")
                cl.frames = n;
            else
                cl.seed = n;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
        } else if (a == "--lang") {
            if (!value(cl.lang)) return std::nullopt;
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
        } else if (a == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(cl.record)) return std::nullopt;
        } else if (a == "--dump-run") {
            if (!value(cl.dumpRun)) return std::nullopt;
        } else if (a == "--autoplay" || a.rfind("--autoplay=", 0) == 0) {
            float accuracy = 1;
            if (a.size() > 10) {
                const std::string text = a.substr(11);
                auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), accuracy);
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
    return cl;
}

}  // namespace brisvane
