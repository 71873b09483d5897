// The windowed game's start-up as its program does it, up to the first presented frame, for
// bench/startup.sh: prints "first frame presented after N ms", counted from the launch time the script
// passes (microseconds of the wall clock), or from static initialisation without one.
//
// usage: bench_first_frame DATA_DIR [LAUNCH_MICROSECONDS]

#include <GL/glew.h>

#include "support/LaunchProbe.h"

int main(int argc, char** argv) {
    return bench::RunLaunchProbe(
        argc, argv, "", 1,
        [](engine::App&, engine::GlRenderer& renderer, uint64_t frame, double launchedUs, int& status) {
            if (frame != 1 || renderer.PresentedFrames() != 1) return;
            glFinish();
            std::printf("first frame presented after %.3f ms\n", bench::MillisSinceLaunch(launchedUs));
            status = 0;
        });
}
