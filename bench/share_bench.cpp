// What a highlight screenshot costs the frames of the real game scene, drawn by the GL renderer under a
// private X server at 540 x 960: the camera's square copied out of its draw, read back through a pixel
// buffer at the next frame's start and written as PNG on the worker thread. Each pair times frames with no
// snapshot and as many from the one that takes a snapshot, frame by frame; the figure is the most that any
// one of those frames pays over its counterpart (medians over the pairs).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "VirtualDisplay.h"
#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/input/InputModule.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/ui/UiModule.h"
#include "game/progress/GameData.h"
#include "game/ui/MainUIController.h"
#include "game/ui/ShareUIController.h"
#include "support/HeadlessData.h"
#include "support/WindowedGame.h"

using namespace brisvane;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
// Frames in each half of a pair: the read-back and the writing finish within them (the count of those that
// did not is reported; their frames after the last are not timed).
constexpr int kPairFrames = 16;

void BM_HighlightScreenshot(benchmark::State& state) {
    bench::WindowedGame windowed("brisvane-share-bench", 5);
    if (!windowed.Ready()) {
        state.SkipWithError(windowed.Why().c_str());
        return;
    }
    engine::App& app = windowed.App();
    if (MainUIController* title = MainUIController::Instance()) title->TouchToStart();
    for (int i = 0; i < 120; ++i) app.Frame(kFrame);
    ShareUIController* share = ShareUIController::instance;
    if (!share) {
        state.SkipWithError("no share screen in the game scene");
        return;
    }

    // Per pair: the frame times with no snapshot and from the snapshot on, frame by frame; the halves take
    // turns at going first, so that a drift in the machine's load cancels out.
    std::vector<double> extra, plainFrames(kPairFrames), shotFrames(kPairFrames);
    std::vector<std::vector<double>> byFrame(kPairFrames);
    int unfinished = 0, pair = 0;
    auto timed = [&](std::vector<double>& out, bool shot) {
        for (int i = 0; i < kPairFrames; ++i) {
            const Clock::time_point t0 = Clock::now();
            if (shot && i == 0) share->TakeScreenShot();
            app.Frame(kFrame);
            out[static_cast<size_t>(i)] =
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
        if (!shot) return;
        if (share->IsScreenShotPending()) ++unfinished;
        engine::PngWriter::WaitIdle();
        while (share->IsScreenShotPending()) app.Frame(kFrame);
    };
    for (auto _ : state) {
        if (pair++ % 2 == 0) {
            timed(plainFrames, false);
            timed(shotFrames, true);
        } else {
            timed(shotFrames, true);
            timed(plainFrames, false);
        }
        double sum = 0;
        for (int i = 0; i < kPairFrames; ++i) {
            const double d = shotFrames[static_cast<size_t>(i)] - plainFrames[static_cast<size_t>(i)];
            byFrame[static_cast<size_t>(i)].push_back(d);
            sum += d;
        }
        extra.push_back(sum);
        state.SetIterationTime(std::max(1e-9, sum / 1000.0));
    }
    // All the time the snapshot added over the frames it touched, and what it added to each of the first.
    state.counters["extra_ms"] = bench::Median(extra);
    double worst = 0;
    for (int i = 0; i < kPairFrames; ++i) {
        const double m = bench::Median(byFrame[static_cast<size_t>(i)]);
        worst = std::max(worst, m);
        if (i < 4) state.counters["frame" + std::to_string(i) + "_extra_ms"] = m;
    }
    // The figure: the most any one frame pays, the frame that takes the snapshot or one after it.
    state.counters["worst_frame_extra_ms"] = worst;
    state.counters["unfinished"] = unfinished;
}
BENCHMARK(BM_HighlightScreenshot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

}  // namespace
