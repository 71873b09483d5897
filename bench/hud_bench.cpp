// The in-game display: its draw list with the score changing every frame, and whole frames with 30
// coins flying to the coin counter; allocations counted on both paths after warm-up.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "content/InGameDisplay.h"
#include "engine/core/App.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiModule.h"
#include "game/level/GameSceneUIController.h"
#include "game/progress/GameData.h"
#include "game/rewards/CoinUIDataController.h"
#include "support/AllocationCounter.h"

using namespace engine;
using brisvane::CoinUIDataController;
using brisvane::GameData;
using brisvane::GameSceneUIController;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Headless() {
    Platform::Settings s;
    s.dataFolder = (std::filesystem::temp_directory_path() / "brisvane-bench-hud").string();
    s.language = "en";
    s.headless = true;
    Platform::Configure(s);
    Screen::SetSize(540, 960);
    Time::Reset();
}

// The display as a run shows it: a hero in front of the game camera, the combo counter up.
SceneObject* BuildDisplay(App& app) {
    Scene& scene = app.ActiveScene();
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform().SetPosition({0, 12, -19});
    camera->GetTransform().LookAt({0, 0, 0});
    camera->AddComponent<Camera>();
    SceneObject* hero = scene.CreateObject("Player");
    brisvane::content::BuildInGameDisplay(scene, hero);
    app.Frame(kFrame);
    GameSceneUIController* ui = GameSceneUIController::_sharedInstance;
    ui->SetOnComboUI(true);
    ui->SetComboEffect(12);
    ui->SetPlayerHeart(2);
    app.Frame(kFrame);
    return hero;
}

void BM_HudDrawListScoreChangingEveryFrame(benchmark::State& state) {
    Headless();
    App app;
    UiModule ui;
    app.AddModule(&ui);
    BuildDisplay(app);
    GameSceneUIController* display = GameSceneUIController::_sharedInstance;
    UiDrawList& list = UiDrawList::Current();
    // Warm-up: every digit strip and label made, the list grown to its size.
    for (int i = 0; i < 100; ++i) {
        display->SetScore(i);
        list.Clear();
        UiModule::Draw(list);
    }
    int score = 100;
    const uint64_t before = gAllocations;
    for (auto _ : state) {
        display->SetScore(++score);
        list.Clear();
        UiModule::Draw(list);
        benchmark::DoNotOptimize(list.Quads().data());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
    state.counters["quads"] = static_cast<double>(list.Quads().size());
    app.RemoveModule(&ui);
}
BENCHMARK(BM_HudDrawListScoreChangingEveryFrame);

// Whole frames (routines, tweens, the display's draw list) while 30 coins fly; they are sent again,
// untimed, whenever the last one has landed.
void BM_FrameWithThirtyCoinsInFlight(benchmark::State& state) {
    Headless();
    App app;
    UiModule ui;
    app.AddModule(&ui);
    BuildDisplay(app);
    CoinUIDataController* coins = CoinUIDataController::Instance();
    Time::SetTimeScale(2.5f);
    auto launch = [&] {
        const int stored = GameData::PlayerStatCoin();
        for (int i = 0; i < CoinUIDataController::coinEffectNum; ++i)
            coins->AddCoin(stored + i, 1, 5, 0.6f, 0.05f);
        GameData::PlayerStat()._coin = stored + CoinUIDataController::coinEffectNum;
    };
    // Warm-up: a whole flight, so every pool and list has grown.
    launch();
    for (int i = 0; i < 150; ++i) app.Frame(kFrame);
    launch();
    app.Frame(kFrame);
    uint64_t allocations = 0;
    int64_t frames = 0, inFlight = 0;
    for (auto _ : state) {
        if (coins->ActiveCoinParticles() == 0) {
            state.PauseTiming();
            launch();
            app.Frame(kFrame);  // the frame that starts the hops
            state.ResumeTiming();
        }
        const uint64_t before = gAllocations;
        app.Frame(kFrame);
        allocations += gAllocations - before;
        inFlight += coins->ActiveCoinParticles();
        ++frames;
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["coins_in_flight"] = static_cast<double>(inFlight) / static_cast<double>(frames);
    Time::SetTimeScale(1);
    app.RemoveModule(&ui);
}
BENCHMARK(BM_FrameWithThirtyCoinsInFlight);

}  // namespace
