// The costume carousel and the gacha: frames of the real game scene with the costume screen open and its
// 33 lit models being dragged, over frames of the same scene with no screen open, drawn by the GL renderer
// under a private X server at 540 x 960 (the two halves of each pair take turns at going first, so the
// machine's load weighs on both alike); and one draw of the gacha (the tier roll and the pool's shuffle),
// with the allocations it makes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "VirtualDisplay.h"
#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/input/InputModule.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/UiModule.h"
#include "game/costume/CostumeUIController.h"
#include "game/costume/CostumeUIScrollController.h"
#include "game/costume/GachaDraw.h"
#include "game/progress/GameData.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessData.h"
#include "support/WindowedGame.h"

using namespace brisvane;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPairFrames = 30;

void BM_CarouselFrameWhileDragging(benchmark::State& state) {
    bench::WindowedGame windowed("brisvane-costume-bench", 5);
    if (!windowed.Ready()) {
        state.SkipWithError(windowed.Why().c_str());
        return;
    }
    engine::App& app = windowed.App();
    for (int i = 0; i < 60; ++i) app.Frame(kFrame);
    CostumeUIController* screen = CostumeUIController::Instance();
    CostumeUIScrollController* carousel = CostumeUIScrollController::Instance();
    if (!screen || !carousel) {
        state.SkipWithError("no costume screen in the game scene");
        return;
    }

    std::vector<double> game, costume, ratios;
    float pointer = 270;
    uint64_t dragAllocs = 0, dragFrames = 0;
    auto timed = [&](std::vector<double>& out, bool open) {
        if (open) {
            screen->SetOnPopUI();
            for (int i = 0; i < 20; ++i) app.Frame(kFrame);
            carousel->TouchStart({pointer, 600});
        }
        for (int i = 0; i < kPairFrames; ++i) {
            if (open) {
                // Back and forth across a few costumes, as a finger browsing them.
                pointer = 270 + 200 * std::sin(static_cast<float>(i) * 0.2f);
                carousel->TouchMove({pointer, 600});
            }
            const uint64_t allocs = gAllocations.load();
            const Clock::time_point t0 = Clock::now();
            app.Frame(kFrame);
            out.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            // After the first frames of a drag (a costume's label and buttons changing take their texts).
            if (open && i >= 5) {
                dragAllocs += gAllocations.load() - allocs;
                ++dragFrames;
            }
        }
        if (open) {
            carousel->TouchEnd({pointer, 600});
            screen->CloseUI();
            for (int i = 0; i < 150; ++i) app.Frame(kFrame);
        }
    };
    int pair = 0;
    for (auto _ : state) {
        const size_t g0 = game.size(), c0 = costume.size();
        if (pair++ % 2 == 0) {
            timed(game, false);
            timed(costume, true);
        } else {
            timed(costume, true);
            timed(game, false);
        }
        const double g =
            bench::Median(std::vector<double>(game.begin() + static_cast<std::ptrdiff_t>(g0), game.end()));
        const double c = bench::Median(
            std::vector<double>(costume.begin() + static_cast<std::ptrdiff_t>(c0), costume.end()));
        ratios.push_back(c / std::max(1.0, g));
        state.SetIterationTime(c / 1e6);
    }
    state.counters["game_frame_us"] = bench::Median(game);
    state.counters["carousel_frame_us"] = bench::Median(costume);
    state.counters["ratio"] = bench::Median(ratios);
    state.counters["allocs_per_drag_frame"] =
        static_cast<double>(dragAllocs) / static_cast<double>(std::max<uint64_t>(dragFrames, 1));
}
BENCHMARK(BM_CarouselFrameWhileDragging)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);

void BM_GachaDraw(benchmark::State& state) {
    bench::PrepareHeadlessData("brisvane-gacha-bench", 7);
    GameData::Initialize();
    GachaDraw draw;
    draw.BuildPools(GameData::PlayerStat()._costume);
    for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(draw.Draw());
    const uint64_t before = gAllocations.load();
    uint64_t draws = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(draw.Draw());
        ++draws;
    }
    state.counters["allocs_per_draw"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(std::max<uint64_t>(draws, 1));
}
BENCHMARK(BM_GachaDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
