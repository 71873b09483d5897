// The game program: parses the command line, sets up the platform, registers content and runs the loop.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "app/CommandLine.h"
#include "app/PlaySession.h"
#include "app/ReplaySession.h"
#include "app/SimWorker.h"
#include "content/Content.h"
#include "content/ServiceScreens.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputModule.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/LocalTime.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Snapshot.h"
#include "engine/render/Texture.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiModule.h"
#include "game/app/CISceneController.h"
#include "game/progress/GameData.h"
#include "game/progress/GameServiceManager.h"
#include "game/replay/ReplayCheck.h"
#include "game/replay/ReplayKey.h"
#include "game/replay/ReplayListUI.h"
#include "game/replay/ReplayStore.h"
#include "game/ui/ScreenShotKeeper.h"

// In sanitised builds: the system's D-Bus library (opened by SDL's video) caches a connection for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

// One whole game from its arguments (without the program name); the program's exit status.
int RunGame(const std::vector<std::string>& args) {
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

    // A replay plays in a fresh data folder of its own, with the seed, clock and input it recorded.
    std::unique_ptr<brisvane::ReplayPlan> replay;
    if (!cl->replay.empty()) {
        replay = brisvane::PrepareReplay(*cl, error);
        if (!replay) {
            std::fprintf(stderr, "brisvane: %s\n", error.c_str());
            return 2;
        }
        // A headless re-simulation (the leaderboard's check) shows no picture: encoding its highlights
        // would only compete with its frames.
        if (cl->headless) brisvane::ScreenShotKeeper::SetSnapshotsOff(true);
    }
    // Every run is replayable: the seed and the wall clock's start are always fixed and kept.
    if (!cl->seed) cl->seed = std::random_device{}();
    const int64_t clockStart = cl->clockMs.value_or(engine::WallClock::NowMs());

    engine::Platform::Configure({cl->dataDir, cl->lang, cl->platform, cl->headless});
    engine::Platform::SetSafeAreaInsets(cl->safeArea);
    // Held until exit, so that the save tool does not change the record under the running game.
    engine::FolderLock dataLock(engine::Platform::DataFolder(), engine::FolderLock::Mode::Exclusive);
    if (dataLock.Busy()) {
        std::fprintf(stderr, "brisvane: %s; is the game running already?\n", dataLock.Problem().c_str());
        return 1;
    }
    engine::Random::Seed(*cl->seed);
    if (cl->noIntroWaits) brisvane::CISceneController::SetWaitScale(0);
    engine::GameServices::SetFolderOverride(cl->servicesDir);
    auto play = brisvane::PlaySession::Create(*cl, error);
    if (!play) {
        std::fprintf(stderr, "brisvane: %s\n", error.c_str());
        return 2;
    }

    int status = 0;
    {
        // The wall clock runs with the frames from its start, the given time or now (the first module, so
        // each frame reads its own time; a replay sees the dates its run saw); made before the loop.
        engine::SteppedWallClock clock(clockStart);
        engine::App app;
        app.AddModule(&clock);
        // The play driver injects before the input module reads, so its input is that frame's input; the
        // recorder follows it, so the last frame's input is recorded when it looks.
        play->Attach(app);
        auto recorder = brisvane::MakeRecorder(*cl, *cl->seed, clockStart, play->Driver(), !replay);
        app.AddModule(recorder.get());
        if (!replay) {
            // The leaderboard takes a score only with a replay that re-simulates to it.
            engine::GameServices::SetScoreVerifier(
                [self = brisvane::ReplayCheck::SelfProgram()](int64_t score, const std::string& proof,
                                                              std::string& why) {
                    return brisvane::ReplayCheck::Resimulates(self, score, proof, why);
                });
            brisvane::GameServiceManager::SetBestScoreProof(
                [] { return brisvane::ReplayStore::BestProof(engine::Platform::DataFolder()); });
        }
        // Input is the first module of every frame, so that everything after it sees this frame's input.
        engine::InputModule input(!cl->headless);
        app.AddModule(&input);
        app.AddModule(&play->Driver().PressWitness());
        // The game services' completions arrive with the frame's other platform events.
        engine::GameServicesModule services;
        app.AddModule(&services);
        // The UI routes this frame's pointer right after input, and fills its quads before the renderer.
        engine::UiModule ui;
        // Nothing shows a headless game's interface; a scene dump still reports the labels' fitting.
        ui.SetDrawing(!cl->headless || !cl->dumpScene.empty());
        engine::Animator::SetNothingDrawn(cl->headless && cl->dumpScene.empty());
        app.AddModule(&ui);
        // The window opens before any scene is built, so that layouts see the real screen size.
        std::unique_ptr<engine::Renderer> renderer;
        if (cl->headless) {
            renderer = std::make_unique<engine::NullRenderer>();
        } else {
            std::string why;
            engine::GlRenderer::Settings window;
            window.width = cl->windowWidth;
            window.height = cl->windowHeight;
            renderer = engine::GlRenderer::Create(window, why);
            if (!renderer) {
                std::fprintf(stderr, "brisvane: %s\n", why.c_str());
                return 1;
            }
        }
        brisvane::content::RegisterAll();
        brisvane::content::BuildServiceScreens(app.PersistentScene());
        std::string first = cl->scene.empty() ? brisvane::content::FirstScene() : cl->scene;
        // A scene opened directly skips the start-up that loads the record: load it here, so that what
        // the scene saves is the player's own record and never a fresh one written over it.
        if (first != brisvane::content::FirstScene()) {
            brisvane::GameData::Initialize();
            brisvane::GameData::LoadData();
        }
        if (!app.LoadSceneNow(first)) {
            std::fprintf(stderr, "brisvane: no scene named \"%s\"\n", first.c_str());
            return 2;
        }
        // The renderer is the last module: it draws what the frame (and the UI module) produced.
        app.AddModule(renderer.get());
        // Headless runs step a fixed 1/60 s per frame so that runs repeat exactly.
        if (replay)
            status = brisvane::RunReplay(app, *renderer, *replay, *recorder, !cl->headless, cl->expectScore);
        else
            app.Run(cl->frames, cl->headless ? 1.0f / 60.0f : 0.0f, !cl->headless);
        // A cloud save under way is carried to its end before the loop's objects go.
        engine::GameServices::FinishAll();
        if (!play->Finish(play->Driver().Frame())) status = 1;

        if (!cl->screenshot.empty()) {
            std::shared_ptr<engine::Texture> picture = renderer->CaptureScreen();
            if (!picture) {
                std::fprintf(stderr, "brisvane: --screenshot needs a window; headless runs have none\n");
                status = 1;
            } else if (!engine::WriteFileBytes(cl->screenshot, engine::EncodePng(*picture))) {
                std::fprintf(stderr, "brisvane: cannot write %s\n", cl->screenshot.c_str());
                status = 1;
            }
        }

        if (!cl->dumpScene.empty()) {
            std::ofstream out(cl->dumpScene);
            out << app.ActiveScene().Dump().dump(2) << "\n";
            if (!out) {
                std::fprintf(stderr, "brisvane: cannot write %s\n", cl->dumpScene.c_str());
                status = 1;
            }
        }
        // A simulated run's files are whole once the shared stores are closed; its scene and modules are
        // left to the process's end (nothing they do on the way out is written anywhere).
        if (brisvane::InSimRun()) {
            engine::GameServices::CloseShared();
            engine::Preferences::CloseShared();
            brisvane::EndSimRun(status);
        }
    }
    engine::GameServices::CloseShared();
    engine::Preferences::CloseShared();
    // A replay chosen on the title plays in the program started again; a windowed replay goes back to
    // the game it came from.
    if (!brisvane::ReplayListUI::Requested().empty()) {
        std::vector<std::string> next = {
            "--replay", brisvane::ReplayListUI::Requested(), "--window",
            std::to_string(cl->windowWidth) + "x" + std::to_string(cl->windowHeight), "--then"};
        next.insert(next.end(), args.begin(), args.end());
        brisvane::StartProgramAgain(next);
    } else if (replay && !cl->headless && !cl->thenArgs.empty() &&
               (!engine::App::QuitRequested() || brisvane::ReplayStoppedByPlayer())) {
        brisvane::StartProgramAgain(cl->thenArgs);
    }
    return status;
}

// The simulator's worker makes once what every run would make alike for itself: each run forked from it
// starts with the content's shared pictures, the sounds decoded and a running secure random source.
void PrepareSimRuns() {
    // Decoded in the format of the device a headless run opens, which is closed again before any run
    // forks (a child has no copy of its thread); each run opens its own. Closing waits for the device's
    // thread to wake, so it does while the pictures are drawn.
    const bool driverGiven = std::getenv("SDL_AUDIODRIVER") != nullptr;
    if (!driverGiven) setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::AudioClip::LoadFolder("Sounds");
    std::thread closing([] { engine::AudioMixer::Get().Close(); });
    brisvane::content::RegisterAll();
    // Runs show the language of the environment unless told otherwise; those of another draw their own.
    brisvane::content::MakeSharedPictures(engine::Platform::EnvironmentLanguage());
    brisvane::ReplayKey::StartRandom();
    // Nobody sees a simulated run's highlights and its folder is scratch: encoding them would only
    // compete with its frames.
    brisvane::ScreenShotKeeper::SetSnapshotsOff(true);
    closing.join();
    if (!driverGiven) unsetenv("SDL_AUDIODRIVER");
    // The faces the words were drawn in are closed and the freed heap handed back: the less the worker
    // holds, the less each fork copies. A run opens the faces it needs, as it would alone.
    engine::FontLibrary::Reload();
    malloc_trim(0);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == brisvane::kSimWorkerFlag) {
        PrepareSimRuns();
        return brisvane::ServeSimRuns(RunGame);
    }
    return RunGame(args);
}
