// Scene changes of the windowed game under a private X server: the game scene to the bonus stage and
// back, each timed from the load of the target scene to its first presented frame (the scene loader's
// fixed waits on the loading scene are left out: they are waits, not work). After two warm-up round
// trips, ten changes must leave behind no live bytes and no objects kept across scenes, and ten more
// must add nothing either (whatever outlives a scene is bounded).

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "VirtualDisplay.h"
#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiModule.h"
#include "game/app/CISceneController.h"
#include "game/progress/GameData.h"
#include "support/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One display and one window for the whole program, as in the game: SDL's video keeps its connection to
// the X server for the life of the process, so a server started again for a later repetition would
// leave it talking to one that is gone.
engine::GlRenderer* Window(std::string& why) {
    struct Shared {
        std::unique_ptr<engine::test::VirtualDisplay> display;
        std::unique_ptr<engine::GlRenderer> renderer;
        std::string why;
    };
    static Shared* shared = [] {
        auto* s = new Shared();
        s->display = engine::test::VirtualDisplay::Start(s->why);
        if (!s->display) return s;
        engine::GlRenderer::Settings window;
        window.vsync = false;
        s->renderer = engine::GlRenderer::Create(window, s->why);
        return s;
    }();
    why = shared->why;
    return shared->renderer.get();
}

void BM_GameBonusGameSceneChanges(benchmark::State& state) {
    engine::Platform::Settings settings;
    const auto folder = std::filesystem::temp_directory_path() / "brisvane-bench-scenes";
    std::filesystem::remove_all(folder);
    settings.dataFolder = folder.string();
    settings.language = "en";
    engine::Platform::Configure(settings);
    std::string why;
    engine::GlRenderer* gl = Window(why);
    if (!gl) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    brisvane::GameData::SetOpeningWatched(true);
    brisvane::CISceneController::SetWaitScale(0);
    std::vector<double> toBonus, toGame;
    int64_t keptBytes = 0, keptObjects = 0, keptBytesLater = 0;
    {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::App app;
        engine::InputModule input(true);
        engine::UiModule ui;
        app.AddModule(&input);
        app.AddModule(&ui);
        app.AddModule(gl);
        static const bool registered = (brisvane::content::RegisterAll(), true);
        (void)registered;
        app.LoadSceneNow("CIScene");
        for (int i = 0; i < 600 && app.ActiveScene().Name() != "GameScene"; ++i) app.Frame(1 / 60.0f);
        for (int i = 0; i < 30; ++i) app.Frame(1 / 60.0f);
        // One change: the target scene loaded and its first frame on screen.
        // Each visit to a scene draws the same level, so that two visits hold the same objects and texts.
        auto change = [&](const char* scene) {
            engine::Random::Seed(1);
            const Clock::time_point t0 = Clock::now();
            app.LoadSceneNow(scene);
            app.Frame(1 / 60.0f);
            glFinish();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            // The scene runs a moment, as a player would see it.
            for (int i = 0; i < 20; ++i) app.Frame(1 / 60.0f);
            return ms;
        };
        for (auto _ : state) {
            for (int i = 0; i < 2; ++i) {
                change("BonusScene");
                change("GameScene");
            }
            const int64_t bytesBefore = gLiveBytes.load();
            const int64_t objectsBefore = static_cast<int64_t>(app.PersistentScene().ObjectCount());
            for (int i = 0; i < 5; ++i) {
                const double b = change("BonusScene");
                const double g = change("GameScene");
                toBonus.push_back(b);
                toGame.push_back(g);
                state.SetIterationTime((b + g) / 2000.0);
            }
            keptBytes = gLiveBytes.load() - bytesBefore;
            keptObjects = static_cast<int64_t>(app.PersistentScene().ObjectCount()) - objectsBefore;
            // Ten more: a cache filled during the first ten would show here as growth that never ends.
            const int64_t bytesLater = gLiveBytes.load();
            for (int i = 0; i < 5; ++i) {
                change("BonusScene");
                change("GameScene");
            }
            keptBytesLater = gLiveBytes.load() - bytesLater;
        }
        app.RemoveModule(gl);
    }
    engine::Preferences::CloseShared();
    state.counters["to_bonus_ms"] = Median(toBonus);
    state.counters["to_game_ms"] = Median(toGame);
    state.counters["kept_bytes_after_ten"] = static_cast<double>(std::max<int64_t>(0, keptBytes));
    state.counters["kept_objects_after_ten"] = static_cast<double>(std::max<int64_t>(0, keptObjects));
    state.counters["kept_bytes_ten_more"] = static_cast<double>(std::max<int64_t>(0, keptBytesLater));
}
BENCHMARK(BM_GameBonusGameSceneChanges)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
