// brisvane-sim: plays many headless runs under the bot on every core and reports the balance figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tools/sim/SimRunner.h"

namespace {

// Goes to standard output for --help and to standard error after a bad option.
const char* kHelp =
    "usage: brisvane-sim [options]\n"
    "  --runs N            runs per accuracy (default 100)\n"
    "  --accuracy A        the bot's accuracy from 0 to 1, a list A,B,C or a range FROM:TO:STEP (default "
    "0.8)\n"
    "  --seed N            run i plays with seed N+i (default 1)\n"
    "  --threads N         runs at once (default: every core)\n"
    "  --frames N          frame cap of a run (default 18000)\n"
    "  --game PATH         the game program (default: the one beside this program)\n"
    "  --csv FILE          write the figures as CSV\n"
    "  --chart FILE.svg    write a chart of the score distribution per accuracy\n"
    "  --scratch DIR       folder for the runs' data (default: /dev/shm where there is one, else the\n"
    "                      system's temp folder)\n";

// Accepts text only when strtod consumes it to the last character, so "12x" fails. Empty text
// needs its own test, because strtod then stops at the terminator, which looks like a full match.
// out is overwritten even on failure, so callers must check the result first.
bool Number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// Replaces out with the parsed list, so a later --accuracy overrides an earlier one and the
// default. On failure out may hold part of a list; main exits in that case and never uses it.
bool Accuracies(const std::string& text, std::vector<float>& out) {
    out.clear();
    double from, to, step;
    const size_t c1 = text.find(':');
    if (c1 != std::string::npos) {
        const size_t c2 = text.find(':', c1 + 1);
        if (c2 == std::string::npos || !Number(text.substr(0, c1), from) ||
            !Number(text.substr(c1 + 1, c2 - c1 - 1), to) || !Number(text.substr(c2 + 1), step) ||
            step <= 0 || to < from)
            return false;
        // Each value is computed from the index so rounding errors do not add up, and the slack of
        // 1e-6 keeps the upper end. With 0:0.3:0.1 the last value, 3 * 0.1, comes out slightly
        // above 0.3 and would otherwise be dropped.
        for (int i = 0; from + i * step <= to + 1e-6; ++i) out.push_back(static_cast<float>(from + i * step));
    } else {
        size_t start = 0;
        // The <= lets a trailing comma produce one more, empty piece, which Number rejects: "0.5,"
        // fails. After the last real piece start is size + 1 and the loop ends.
        while (start <= text.size()) {
            const size_t comma = std::min(text.find(',', start), text.size());
            double v;
            if (!Number(text.substr(start, comma - start), v)) return false;
            out.push_back(static_cast<float>(v));
            start = comma + 1;
        }
    }
    for (float a : out)
        if (a < 0 || a > 1) return false;
    return !out.empty();
}

// Replaces the whole file. A failed open also leaves the stream in a failed state, so the one test
// after writing covers it.
bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (out) return true;
    std::fprintf(stderr, "brisvane-sim: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

// Exit codes: 0 for success, 1 when an output file could not be written, 2 for bad usage or no
// game program, 3 when some runs failed.
int main(int argc, char** argv) {
    brisvane::sim::SimOptions o;
    o.accuracies = {0.8f};
    std::string csv, chart;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "brisvane-sim: %s needs a value, or is unknown\n%s", a.c_str(), kHelp);
            return 2;
        }
        const std::string v = argv[++i];
        double n = 0;
        // Parsed once for all numeric options. Text that is no number makes their branches fall
        // through to the error at the end, as does a value out of range such as --runs 0.
        // Fractions are cut off: 2.7 runs become 2.
        const bool number = Number(v, n);
        if (a == "--runs" && number && n >= 1) {
            o.runs = static_cast<int>(n);
        } else if (a == "--seed" && number && n >= 0) {
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--threads" && number && n >= 1) {
            o.threads = static_cast<int>(n);
        } else if (a == "--frames" && number && n >= 1) {
            o.frames = static_cast<uint64_t>(n);
        } else if (a == "--accuracy" && Accuracies(v, o.accuracies)) {
        } else if (a == "--game") {
            o.game = v;
        } else if (a == "--csv") {
            csv = v;
        } else if (a == "--chart") {
            chart = v;
        } else if (a == "--scratch") {
            o.scratch = v;
        } else {
            std::fprintf(stderr, "brisvane-sim: bad option %s %s\n%s", a.c_str(), v.c_str(), kHelp);
            return 2;
        }
    }
    if (o.game.empty()) o.game = brisvane::sim::FindGame();
    if (o.game.empty()) {
        std::fprintf(stderr, "brisvane-sim: cannot find the game program; name it with --game\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // Redraws one line on standard error, leaving standard output to the table. With 25 of 100
    // runs done, filled is 10, so 10 marks and 30 spaces are printed. A total of 0 shows a full
    // bar instead of dividing by zero.
    auto bar = [&](int done, int total) {
        const int width = 40, filled = total ? done * width / total : width;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "\r[%.*s%.*s] %d/%d runs, %.1f s", filled,
                     "########################################", width - filled,
                     "                                        ", done, total, s);
        if (done == total) std::fputc('\n', stderr);
    };
    const auto figures = brisvane::sim::RunAll(o, bar);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fputs(brisvane::sim::Table(figures).c_str(), stdout);
    int total = 0, failed = 0;
    for (const auto& f : figures) {
        total += f.runs + f.failed;
        failed += f.failed;
    }
    std::fprintf(stderr, "%d runs in %.2f s (%.2f runs/s, %u threads)\n", total, seconds, total / seconds,
                 o.threads > 0 ? static_cast<unsigned>(o.threads) : std::thread::hardware_concurrency());
    bool ok = true;
    // Write stands before && ok so that the chart is still attempted after the CSV failed.
    if (!csv.empty()) ok = Write(csv, brisvane::sim::Csv(figures)) && ok;
    if (!chart.empty()) ok = Write(chart, brisvane::sim::ScoreChartSvg(figures)) && ok;
    return !ok ? 1 : failed ? 3 : 0;
}
