// The bonus stage in play, headless, with the bot hopping through the coins: the median frame from the
// end of the start delay to just before the road falls, how many road blocks it recycled, and the objects
// and allocations the road made after warm-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <vector>

#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/input/InputModule.h"
#include "engine/render/NullRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiModule.h"
#include "game/bonus/BonusStageController.h"
#include "game/play/PlayDriver.h"
#include "game/progress/GameData.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessData.h"
#include "support/HeadlessGame.h"

using namespace brisvane;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_BonusStageFrames(benchmark::State& state) {
    const auto folder = bench::PrepareHeadlessData("brisvane-bonus-bench", 5);
    GameData::Initialize();
    content::RegisterAll();

    // The stage falls 39.5 game seconds after it starts: 948 frames at 2.5 and 60 a second.
    const int warmUp = 120, measured = static_cast<int>(state.range(0));
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(measured));
    double recycled = 0, made = 0, allocations = 0, coins = 0;
    double recycleAllocations = 0, quietAllocations = 0, quietFrames = 0;
    // The coin counter flies a taken coin's two in over about this many frames.
    constexpr int kCoinFlight = 60;
    int lastCoin = -kCoinFlight - 1;
    for (auto _ : state) {
        bench::HeadlessGame game("BonusScene", 1.0f, 5);
        engine::App& app = game.App();
        for (int i = 0; i < warmUp; ++i) app.Frame(kFrame);
        const BonusStageController& stage = *BonusStageController::_sharedInstance;
        const float spawnZ = stage.GetSpawnZ();
        const int created = stage.CreatedObjects();
        const uint64_t allocated = gAllocations.load(std::memory_order_relaxed);
        for (int i = 0; i < measured; ++i) {
            const float z = stage.GetSpawnZ();
            const int coinsBefore = stage.BonusCoin();
            const uint64_t a = gAllocations.load(std::memory_order_relaxed);
            const auto t0 = std::chrono::steady_clock::now();
            app.Frame(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            const double used = static_cast<double>(gAllocations.load(std::memory_order_relaxed) - a);
            if (stage.BonusCoin() != coinsBefore) lastCoin = i;
            if (stage.GetSpawnZ() != z) {
                recycleAllocations += used;
            } else if (i - lastCoin > kCoinFlight) {
                quietAllocations += used;
                ++quietFrames;
            }
        }
        allocations =
            static_cast<double>(gAllocations.load(std::memory_order_relaxed) - allocated) / measured;
        recycled = (stage.GetSpawnZ() - spawnZ) / BonusStageController::kBlockLength;
        made = stage.CreatedObjects() - created;
        coins = stage.BonusCoin();
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_frame_us"] = frames[frames.size() / 2];
    state.counters["p99_frame_us"] = frames[frames.size() * 99 / 100];
    state.counters["blocks_recycled"] = recycled;
    state.counters["objects_made_after_warmup"] = made;
    state.counters["allocs_per_frame"] = allocations;
    state.counters["allocs_per_recycling"] = recycled > 0 ? recycleAllocations / recycled : -1;
    // Frames that neither recycle a block nor fly a taken coin to the counter.
    state.counters["allocs_per_quiet_frame"] = quietFrames > 0 ? quietAllocations / quietFrames : -1;
    state.counters["coins"] = coins;
    engine::Preferences::CloseShared();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BonusStageFrames)->Arg(800)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
