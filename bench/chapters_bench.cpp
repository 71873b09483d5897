// Passes through the three chapters under the bot, headless. The first, from a record with no chapter
// cleared, has three boss fights, the two rescues with their cut-scenes and the princess freed at its end;
// it is timed against the play it covers. The freed princess's panel starts a new run, whose pass goes over
// the connecting platforms to chapter 3's way back to chapter 1: live memory there is compared with live
// memory when that pass's chapter 2 began.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/input/InputModule.h"
#include "engine/render/NullRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiModule.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameController.h"
#include "game/play/PlayDriver.h"
#include "game/progress/GameData.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessData.h"
#include "support/HeadlessGame.h"

using namespace brisvane;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// More than enough frames for a pass; a pass that takes longer is reported as not finished.
constexpr int kFrameCap = 400000;

void BM_ThreeChapterPass(benchmark::State& state) {
    const auto folder = bench::PrepareHeadlessData("brisvane-chapters-bench", 5);
    GameData::Initialize();
    content::RegisterAll();

    double wall = 0, played = 0;
    // Live bytes when chapter 2 begins in each pass, and at the end of the second pass (the wrap).
    int64_t firstAfterOne = 0, firstEnd = 0, secondAfterOne = 0, secondEnd = 0;
    for (auto _ : state) {
        bench::HeadlessGame game("GameScene", 1.0f, 5);
        engine::App& app = game.App();

        const auto start = std::chrono::steady_clock::now();
        Enums::CHAPTER last = Enums::CHAPTER::Chapter1;
        int pass = 1;
        for (int frame = 0; frame < kFrameCap && secondEnd == 0; ++frame) {
            app.Frame(kFrame);
            const GameController* level = GameController::_sharedInstance;
            const PlayerController* hero = PlayerController::_sharedInstance;
            if (!level || !hero) continue;
            const Enums::CHAPTER now = level->GetChapter();
            if (now != last && now == Enums::CHAPTER::Chapter2)
                (pass == 1 ? firstAfterOne : secondAfterOne) = gLiveBytes.load();
            // The first pass ends with the princess freed; the second, played over connecting platforms
            // with every chapter cleared, ends where chapter 3 leads back to chapter 1.
            if (pass == 1 && GameData::PlayerStat()._isCH3Clear && !hero->GetChapterSequence()) {
                firstEnd = gLiveBytes.load();
                wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                played = (frame + 1) * static_cast<double>(kFrame);
                pass = 2;
            }
            if (pass == 2 && secondAfterOne != 0 && last == Enums::CHAPTER::Chapter3 &&
                now == Enums::CHAPTER::Chapter1)
                secondEnd = gLiveBytes.load();
            last = now;
        }
    }
    auto growth = [](int64_t from, int64_t to) {
        return from > 0 && to > 0 ? 100.0 * static_cast<double>(to - from) / static_cast<double>(from) : -1;
    };
    state.counters["finished"] = secondEnd != 0 ? 1 : 0;
    state.counters["played_s"] = played;
    // Wall milliseconds per second of the first pass: 1 is a thousand times faster than real time.
    state.counters["wall_ms_per_played_s"] = played > 0 ? wall * 1000.0 / played : -1;
    // The first pass also shows chapters 2 and 3 for the first time (their templates' looks and creatures).
    state.counters["first_pass_growth_percent"] = growth(firstAfterOne, firstEnd);
    state.counters["memory_growth_percent"] = growth(secondAfterOne, secondEnd);
    state.counters["live_MB_after_chapter_1"] = static_cast<double>(secondAfterOne) / (1 << 20);
    state.counters["live_MB_at_end"] = static_cast<double>(secondEnd) / (1 << 20);
    engine::Preferences::CloseShared();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ThreeChapterPass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
