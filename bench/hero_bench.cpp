// The game scene in play, headless, with the bot pressing and releasing through the input layer: the
// median frame, the allocations of frames spent charging after warm-up (the frame thread's, see
// support/AllocationCounter.h), and how much faster than real time the run goes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Platform.h"
#include "engine/render/NullRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiModule.h"
#include "game/hero/PlayerController.h"
#include "game/play/PlayDriver.h"
#include "game/progress/GameData.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessData.h"
#include "support/HeadlessGame.h"

using namespace brisvane;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_AutoplayFrames(benchmark::State& state) {
    const auto folder = bench::PrepareHeadlessData("brisvane-hero-bench", 3);
    GameData::Initialize();
    content::RegisterAll();

    const int warmUp = 600, measured = static_cast<int>(state.range(0));
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(measured));
    uint64_t chargingFrames = 0, chargingAllocations = 0;
    double wall = 0;
    int landings = 0;
    for (auto _ : state) {
        bench::HeadlessGame game("GameScene", 1.0f, 3);
        engine::App& app = game.App();
        for (int i = 0; i < warmUp; ++i) app.Frame(kFrame);
        const PlayerController& hero = *PlayerController::_sharedInstance;
        const int before = hero.GetLandingCount();
        const bool trace = std::getenv("BRISVANE_TRACE_ALLOCATIONS") != nullptr;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < measured; ++i) {
            const bool chargingBefore = hero.IsPressed();
            gTraceAllocations = trace && chargingBefore;
            const uint64_t allocations = gFrameAllocations.load(std::memory_order_relaxed);
            const auto t0 = std::chrono::steady_clock::now();
            app.Frame(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            gTraceAllocations = false;
            frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            // A frame that starts and ends with the button held charges all through.
            if (chargingBefore && hero.IsPressed()) {
                ++chargingFrames;
                chargingAllocations += gFrameAllocations.load(std::memory_order_relaxed) - allocations;
            }
        }
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        landings = hero.GetLandingCount() - before;
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_frame_us"] = frames[frames.size() / 2];
    state.counters["p99_frame_us"] = frames[frames.size() * 99 / 100];
    state.counters["charging_frames"] = static_cast<double>(chargingFrames);
    state.counters["allocs_per_charging_frame"] =
        chargingFrames ? static_cast<double>(chargingAllocations) / static_cast<double>(chargingFrames) : -1;
    // Wall milliseconds per second of play: 1 is a thousand times faster than real time.
    state.counters["wall_ms_per_played_s"] = wall * 1000.0 / (measured * kFrame);
    state.counters["landings"] = landings;
    engine::Preferences::CloseShared();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutoplayFrames)->Arg(3600)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
