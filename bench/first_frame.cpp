// The windowed game's start-up as its program does it, up to the first presented frame, for
// bench/startup.sh: prints "first frame presented after N ms", counted from the launch time the script
// passes (microseconds of the wall clock), or from static initialisation without one.
//
// usage: bench_first_frame DATA_DIR [LAUNCH_MICROSECONDS]

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiModule.h"

// In sanitised builds: the system's D-Bus library (opened by SDL's video) caches a connection for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

using Clock = std::chrono::steady_clock;
// Start of the process as near as static initialisation can tell.
const Clock::time_point gProcessStart = Clock::now();

double WallMicros() {
    return std::chrono::duration<double, std::micro>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [LAUNCH_MICROSECONDS]\n", argv[0]);
        return 2;
    }
    const double launchedUs = argc > 2 ? std::atof(argv[2]) : 0;
    engine::Platform::Configure({argv[1], "", engine::PlatformProfile::Android, false});
    int status = 1;
    {
        // The same modules in the same order as the game program, the window before the first scene.
        engine::App app;
        engine::InputModule input(true);
        app.AddModule(&input);
        engine::UiModule ui;
        app.AddModule(&ui);
        std::string why;
        std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::Create({}, why);
        if (!renderer) {
            std::fprintf(stderr, "bench_first_frame: %s\n", why.c_str());
            return 1;
        }
        brisvane::content::RegisterAll();
        if (!app.LoadSceneNow(brisvane::content::FirstScene())) return 1;
        app.AddModule(renderer.get());
        app.SetAfterFrame([&](uint64_t frame) {
            if (frame != 1 || renderer->PresentedFrames() != 1) return;
            glFinish();
            const double ms =
                launchedUs > 1e12
                    ? (WallMicros() - launchedUs) / 1000.0
                    : std::chrono::duration<double, std::milli>(Clock::now() - gProcessStart).count();
            std::printf("first frame presented after %.3f ms\n", ms);
            status = 0;
        });
        app.Run(1, 0.0f, true);
        app.RemoveModule(renderer.get());
    }
    engine::Preferences::CloseShared();
    return status;
}
