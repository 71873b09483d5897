#pragma once
// The windowed game started as its program does, for the start-up probes that the start-up scripts time
// (see launch_timing.sh): the modules in the program's order with the window made before the first scene,
// the first scene loaded and the renderer added last; and the milliseconds since the launch time the
// script passes. Include it in one source of a program: it also keeps the system's D-Bus library, which
// SDL's video opens and which caches a connection for the life of the process, out of the leak reports.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiModule.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace bench {

using LaunchClock = std::chrono::steady_clock;
// Start of the process as near as static initialisation can tell.
inline const LaunchClock::time_point gProcessStart = LaunchClock::now();

// Milliseconds since launchedUs (microseconds of the wall clock), or since static initialisation when
// no launch time was given.
inline double MillisSinceLaunch(double launchedUs) {
    if (launchedUs > 1e12) {
        const double now =
            std::chrono::duration<double, std::micro>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        return (now - launchedUs) / 1000.0;
    }
    return std::chrono::duration<double, std::milli>(LaunchClock::now() - gProcessStart).count();
}

// Reads "DATA_DIR [LAUNCH_MICROSECONDS]" and runs the game in DATA_DIR (language as the device's when
// empty) for frames frames (0: until it quits), calling afterFrame after each; returns 2 for a bad
// command line, 1 when the window or the first scene cannot be made, else status as afterFrame left it.
inline int RunLaunchProbe(int argc, char** argv, const char* language, uint64_t frames,
                          const std::function<void(engine::App&, engine::GlRenderer&, uint64_t frame,
                                                   double launchedUs, int& status)>& afterFrame) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [LAUNCH_MICROSECONDS]\n", argv[0]);
        return 2;
    }
    const double launchedUs = argc > 2 ? std::atof(argv[2]) : 0;
    engine::Platform::Configure({argv[1], language, engine::PlatformProfile::Android, false});
    int status = 1;
    {
        engine::App app;
        engine::InputModule input(true);
        app.AddModule(&input);
        engine::UiModule ui;
        app.AddModule(&ui);
        std::string why;
        std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::Create({}, why);
        if (!renderer) {
            std::fprintf(stderr, "%s: %s\n", argv[0], why.c_str());
            return 1;
        }
        brisvane::content::RegisterAll();
        if (!app.LoadSceneNow(brisvane::content::FirstScene())) return 1;
        app.AddModule(renderer.get());
        app.SetAfterFrame([&](uint64_t frame) { afterFrame(app, *renderer, frame, launchedUs, status); });
        app.Run(frames, 0.0f, true);
        app.RemoveModule(renderer.get());
    }
    engine::Preferences::CloseShared();
    return status;
}

}  // namespace bench
