// The game program: parses the command line, sets up the platform, registers content and runs the loop.

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/Preferences.h"
#include "game/app/CommandLine.h"

// The exit status is 2 for a bad command line or an unknown scene, 1 when the scene dump cannot be
// written, and 0 otherwise, including after help.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = brisvane::ParseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "brisvane: %s\n%s", error.c_str(), brisvane::CommandLineHelp().c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(brisvane::CommandLineHelp().c_str(), stdout);
        return 0;
    }

    engine::Platform::Configure({cl->dataDir, cl->lang, cl->platform, cl->headless});
    // Tests whether a seed was given, not its value, so a seed of 0 is applied too.
    if (cl->seed) engine::Random::Seed(*cl->seed);

    int status = 0;
    {
        engine::App app;
        brisvane::content::RegisterAll();
        std::string first = cl->scene.empty() ? brisvane::content::FirstScene() : cl->scene;
        if (!app.LoadSceneNow(first)) {
            std::fprintf(stderr, "brisvane: no scene named \"%s\"\n", first.c_str());
            return 2;
        }
        // Headless runs step a fixed 1/60 s per frame so that runs repeat exactly.
        app.Run(cl->frames, cl->headless ? 1.0f / 60.0f : 0.0f, !cl->headless);

        if (!cl->dumpScene.empty()) {
            std::ofstream out(cl->dumpScene);
            out << app.ActiveScene().Dump().dump(2) << "\n";
            // A failed open leaves the stream in a failed state in which the writes do nothing, so
            // this one test covers both opening and writing.
            if (!out) {
                std::fprintf(stderr, "brisvane: cannot write %s\n", cl->dumpScene.c_str());
                status = 1;
            }
        }
    }
    // The block above has ended, so app is already destroyed; whatever its teardown still reads or
    // stores in the preferences must come before this call.
    engine::Preferences::CloseShared();
    return status;
}
