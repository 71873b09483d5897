// The windowed game's start-up as its program does it, up to the title's first interactive frame (the
// game scene's start button shown and taking touches, presented), with the intro's fixed waits left out
// as --no-intro-waits does; for bench/title_startup.sh. Prints "title interactive after N ms", counted
// from the launch time the script passes (microseconds of the wall clock), or from static
// initialisation without one. A returning player: the opening story is marked watched.
//
// usage: bench_title_frame DATA_DIR [LAUNCH_MICROSECONDS]

#include <GL/glew.h>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/app/CISceneController.h"
#include "game/progress/GameData.h"
#include "game/ui/MainUIController.h"
#include "support/LaunchProbe.h"

namespace {

bool TitleInteractive(engine::App& app) {
    if (app.ActiveScene().Name() != "GameScene") return false;
    const brisvane::MainUIController* title = brisvane::MainUIController::Instance();
    const engine::Button* start = title ? title->StartButton() : nullptr;
    return title && title->GetStartTouchStatus() && start && start->IsActiveAndEnabled() &&
           start->Interactable();
}

}  // namespace

int main(int argc, char** argv) {
    brisvane::GameData::SetOpeningWatched(true);
    brisvane::CISceneController::SetWaitScale(0);
    // The frame that shows the interactive title is the one after the frame that made it so.
    bool ready = false;
    return bench::RunLaunchProbe(
        argc, argv, "en", 0,
        [&](engine::App& app, engine::GlRenderer&, uint64_t frame, double launchedUs, int& status) {
            if (ready) {
                glFinish();
                std::printf("title interactive after %.3f ms (frame %llu)\n",
                            bench::MillisSinceLaunch(launchedUs), static_cast<unsigned long long>(frame));
                status = 0;
                engine::Platform::Quit();
                return;
            }
            ready = TitleInteractive(app);
            if (frame > 600) engine::Platform::Quit();
        });
}
