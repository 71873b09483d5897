// soundgen: synthesises every sound and music asset of the game into a folder of WAV files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/soundgen/Assets.h"

namespace {

// Takes the stream so that requested help goes to stdout and command-line mistakes to stderr.
void Usage(std::FILE* to) {
    std::fputs(
        "usage: soundgen --list\n"
        "       soundgen --out DIR [--jobs N] [ASSET_PATH...]\n"
        "  --list     print every asset path the game uses, one a line\n"
        "  --out DIR  write DIR/<asset path>.wav for every asset (or only the ones named)\n"
        "  --jobs N   render on N threads (default: the number of cores, at most 8)\n",
        to);
}

}  // namespace

// Returns 0 on success, 1 when writing the assets fails and 2 for a bad command line.
int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string outDir;
    // hardware_concurrency may report 0 when the count is unknown, hence the floor of 1.
    int jobs = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<const soundgen::Asset*> chosen;
    bool list = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (a == "--list") {
            list = true;
        } else if (a == "--out" && i + 1 < args.size()) {
            // An option that is last and lacks its value fails the bounds check in the condition
            // and ends in the usage branch.
            outDir = std::string(args[++i]);
        } else if (a == "--jobs" && i + 1 < args.size()) {
            jobs = std::atoi(std::string(args[++i]).c_str());
            // atoi gives 0 for text that is not a number, so this check rejects that as well.
            if (jobs < 1) {
                std::fprintf(stderr, "soundgen: --jobs needs a positive number\n");
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else if (!a.empty() && a[0] != '-') {
            // Names are looked up while parsing, so an unknown one stops the run before anything
            // is written.
            const soundgen::Asset* asset = soundgen::FindAsset(a);
            if (asset == nullptr) {
                std::fprintf(stderr, "soundgen: unknown asset %.*s\n", static_cast<int>(a.size()), a.data());
                return 2;
            }
            chosen.push_back(asset);
        } else {
            Usage(stderr);
            return 2;
        }
    }
    // Listing comes before the output folder check, so --list needs no --out; it also ignores any
    // assets named.
    if (list) {
        for (const soundgen::Asset& asset : soundgen::AllAssets()) {
            std::printf("%.*s\n", static_cast<int>(asset._path.size()), asset._path.data());
        }
        return 0;
    }
    if (outDir.empty()) {
        Usage(stderr);
        return 2;
    }
    if (chosen.empty()) {
        // Keeps addresses of the table's entries, so they must outlive this loop.
        for (const soundgen::Asset& asset : soundgen::AllAssets()) chosen.push_back(&asset);
    }
    std::string error;
    if (!soundgen::WriteAssets(outDir, chosen, jobs, error)) {
        std::fprintf(stderr, "soundgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
