// The windowed game's start-up as its program does it, up to the title's first interactive frame (the
// game scene's start button shown and taking touches, presented), with the intro's fixed waits left out
// as --no-intro-waits does; for bench/title_startup.sh. Prints "title interactive after N ms", counted
// from the launch time the script passes (microseconds of the wall clock), or from static
// initialisation without one. A returning player: the opening story is marked watched.
//
// usage: bench_title_frame DATA_DIR [LAUNCH_MICROSECONDS]

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiModule.h"
#include "game/app/CISceneController.h"
#include "game/progress/GameData.h"
#include "game/ui/MainUIController.h"

// In sanitised builds: the system's D-Bus library (opened by SDL's video) caches a connection for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point gProcessStart = Clock::now();

double WallMicros() {
    return std::chrono::duration<double, std::micro>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool TitleInteractive(engine::App& app) {
    if (app.ActiveScene().Name() != "GameScene") return false;
    const brisvane::MainUIController* title = brisvane::MainUIController::Instance();
    const engine::Button* start = title ? title->StartButton() : nullptr;
    return title && title->GetStartTouchStatus() && start && start->IsActiveAndEnabled() &&
           start->Interactable();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [LAUNCH_MICROSECONDS]\n", argv[0]);
        return 2;
    }
    const double launchedUs = argc > 2 ? std::atof(argv[2]) : 0;
    engine::Platform::Configure({argv[1], "en", engine::PlatformProfile::Android, false});
    brisvane::GameData::SetOpeningWatched(true);
    brisvane::CISceneController::SetWaitScale(0);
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
            std::fprintf(stderr, "bench_title_frame: %s\n", why.c_str());
            return 1;
        }
        brisvane::content::RegisterAll();
        if (!app.LoadSceneNow(brisvane::content::FirstScene())) return 1;
        app.AddModule(renderer.get());
        // The frame that shows the interactive title is the one after the frame that made it so.
        bool ready = false;
        app.SetAfterFrame([&](uint64_t frame) {
            if (ready) {
                glFinish();
                const double ms =
                    launchedUs > 1e12
                        ? (WallMicros() - launchedUs) / 1000.0
                        : std::chrono::duration<double, std::milli>(Clock::now() - gProcessStart).count();
                std::printf("title interactive after %.3f ms (frame %llu)\n", ms,
                            static_cast<unsigned long long>(frame));
                status = 0;
                engine::Platform::Quit();
                return;
            }
            ready = TitleInteractive(app);
            if (frame > 600) engine::Platform::Quit();
        });
        app.Run(0, 0.0f, true);
        app.RemoveModule(renderer.get());
    }
    engine::Preferences::CloseShared();
    return status;
}
