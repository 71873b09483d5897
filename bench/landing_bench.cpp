// A long headless autoplay run at accuracy 1 on the game scene: 1,000 landings with their judgement,
// score, combo, coins and new blocks. Reports the median frame, the allocations of quiet frames (no
// launch, no landing, no object made) after warm-up, and how live memory grows per landing between the 100th
// and the 1,000th (the chain keeps its hidden blocks until the chapter ends). Allocations and live memory
// are the frame thread's (see support/AllocationCounter.h). A second run times the frames of a boss fight.

#include <benchmark/benchmark.h>
#include <malloc.h>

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
#include "engine/physics/BoxVolume.h"
#include "engine/platform/Platform.h"
#include "engine/render/NullRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiModule.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameController.h"
#include "game/level/MonsterController.h"
#include "game/play/PlayDriver.h"
#include "game/progress/GameData.h"
#include "game/ui/MainUIController.h"
#include "game/ui/ShareUIController.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessData.h"
#include "support/HeadlessGame.h"

using namespace brisvane;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool SnapshotUnderWay() {
    const ShareUIController* share = ShareUIController::instance;
    return share && share->IsScreenShotPending();
}

void BM_AutoplayThousandLandings(benchmark::State& state) {
    const auto folder = bench::PrepareHeadlessData("brisvane-landing-bench", 5);
    GameData::Initialize();
    content::RegisterAll();

    const int target = static_cast<int>(state.range(0));
    const int warmUpLandings = 100;
    std::vector<double> frames;
    frames.reserve(200000);
    uint64_t quietFrames = 0, quietAllocations = 0;
    int64_t bytesAtWarmUp = 0, bytesAtEnd = 0, keptMaking = 0, keptElsewhere = 0;
    int landings = 0, deaths = 0, perfect = 0, blocksMade = 0;
    for (auto _ : state) {
        bench::HeadlessGame game("GameScene", 1.0f, 5);
        engine::App& app = game.App();
        PlayerController* hero = PlayerController::_sharedInstance;
        GameController* level = GameController::_sharedInstance;
        int lastScore = hero->GetLandingCount();
        int lastCombo = 0;
        // Per measured frame: its time, its allocations, and whether anything happened in it.
        std::vector<uint64_t> allocs;
        std::vector<char> busy;
        allocs.reserve(200000);
        busy.reserve(200000);
        // With BRISVANE_TRACE_ALLOCATIONS set, frames after warm-up that follow three quiet ones call
        // TraceHook for every allocation (a frame that turns out busy is traced too).
        const bool trace = std::getenv("BRISVANE_TRACE_ALLOCATIONS") != nullptr;
        for (int guard = 0; landings < target && guard < 2000000; ++guard) {
            const bool jumpingBefore = hero->IsJumping(), pressedBefore = hero->IsPressed();
            const int heartsBefore = hero->GetHeartCount();
            const uint64_t allocations = gFrameAllocations.load(std::memory_order_relaxed);
            const int64_t liveBefore = gFrameLiveBytes.load();
            const int createdBefore = level->GetCreatedBlockCount();
            const size_t objectsBefore = app.ActiveScene().ObjectCount();
            const bool snapshotBefore = SnapshotUnderWay();
            const size_t seen = busy.size();
            gTraceAllocations = trace && seen >= 3 && !busy[seen - 1] && !busy[seen - 2] && !busy[seen - 3];
            const auto t0 = std::chrono::steady_clock::now();
            app.Frame(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            gTraceAllocations = false;
            if (landings >= warmUpLandings && !snapshotBefore && !SnapshotUnderWay()) {
                // What stays allocated after the frame: with what it makes or removes (the chain's blocks,
                // the figure a block builds when first shown, a chapter's boss and prison in its cut-scenes,
                // blocks let go), or without any. Frames with a highlight snapshot under way count in
                // neither: its picture is read back in one frame and let go in whichever frame its writing
                // ends, so it would only move bytes between the two.
                const int64_t kept = gFrameLiveBytes.load() - liveBefore;
                const bool making = level->GetCreatedBlockCount() != createdBefore ||
                                    objectsBefore != app.ActiveScene().ObjectCount();
                (making ? keptMaking : keptElsewhere) += kept;
            }
            const uint64_t made = gFrameAllocations.load(std::memory_order_relaxed) - allocations;
            const int score = hero->GetLandingCount();
            if (score > lastScore) ++landings;
            if (score < lastScore) ++deaths;
            if (hero->GetComboCount() > lastCombo) ++perfect;
            const bool happened = score != lastScore || hero->GetComboCount() != lastCombo ||
                                  jumpingBefore != hero->IsJumping() || pressedBefore != hero->IsPressed() ||
                                  heartsBefore != hero->GetHeartCount() ||
                                  objectsBefore != app.ActiveScene().ObjectCount();
            lastScore = score;
            lastCombo = hero->GetComboCount();
            if (landings < warmUpLandings) continue;
            if (!bytesAtWarmUp) bytesAtWarmUp = gFrameLiveBytes.load();
            // The level counts the blocks of the current chain; a new chain (a restart, the next chapter)
            // starts it again from its first blocks.
            const int created = level->GetCreatedBlockCount();
            blocksMade += created >= createdBefore ? created - createdBefore : created;
            frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            allocs.push_back(made);
            busy.push_back(happened);
        }
        bytesAtEnd = gFrameLiveBytes.load();
        // A frame is quiet when nothing happened in it or within three frames of it (a landing's
        // judgement and a launch's routines run on the frames after the contact or the release). Frames
        // that make or remove objects (a chapter's boss, prison and pieces arriving in its cut-scenes)
        // are not quiet either.
        const size_t n = busy.size();
        for (size_t i = 3; i + 3 < n; ++i) {
            bool quiet = true;
            for (size_t j = i - 3; j <= i + 3; ++j) quiet = quiet && !busy[j];
            if (!quiet) continue;
            ++quietFrames;
            quietAllocations += allocs[i];
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_frame_us"] = frames.empty() ? -1 : frames[frames.size() / 2];
    state.counters["p99_frame_us"] = frames.empty() ? -1 : frames[frames.size() * 99 / 100];
    state.counters["landings"] = landings;
    state.counters["perfect_or_great"] = perfect;
    state.counters["runs_ended"] = deaths;
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : -1;
    state.counters["blocks_made"] = blocksMade;
    state.counters["kept_making_objects_per_block"] =
        static_cast<double>(keptMaking) / std::max(1, blocksMade);
    state.counters["kept_elsewhere_per_landing"] =
        static_cast<double>(keptElsewhere) / std::max(1, landings - warmUpLandings);
    state.counters["growth_bytes_per_block_made"] =
        static_cast<double>(bytesAtEnd - bytesAtWarmUp) / std::max(1, blocksMade);
    state.counters["growth_bytes_per_landing"] =
        static_cast<double>(bytesAtEnd - bytesAtWarmUp) / std::max(1, landings - warmUpLandings);
    engine::Preferences::CloseShared();
    std::filesystem::remove_all(folder);
}
// Frames of a chapter-1 boss fight: the boss on its block, the prison beside the chain, the hero struck
// into the boss every second (its hit effect, the bounce, the boss and prison moving on), the boss kept
// alive so the fight goes on. Reports the median frame.
void BM_BossFightFrames(benchmark::State& state) {
    const auto folder = bench::PrepareHeadlessData("brisvane-boss-bench", 5);
    GameData::Initialize();
    content::RegisterAll();
    const int measured = static_cast<int>(state.range(0));
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(measured));
    for (auto _ : state) {
        engine::InputModule input(false);
        engine::UiModule ui;
        engine::NullRenderer renderer;
        engine::App app;
        app.AddModule(&input);
        app.AddModule(&ui);
        app.LoadSceneNow("GameScene");
        if (MainUIController* title = MainUIController::Instance()) title->TouchToStart();
        app.AddModule(&renderer);
        for (int i = 0; i < 3; ++i) app.Frame(kFrame);
        PlayerController* hero = PlayerController::_sharedInstance;
        GameController* level = GameController::_sharedInstance;
        engine::SceneObject* first = level->GetBlockList()[0].Get();
        level->SetCurrentBlock(first);
        level->SetNextBlock(first, 1);
        hero->SetBossMode();
        for (int i = 0; i < 240; ++i) app.Frame(kFrame);
        engine::SceneObject* boss = level->GetBoss(Enums::CHAPTER::Chapter1);
        if (!boss) {
            state.SkipWithError("no boss after the fight's start");
            return;
        }
        auto* creature = boss->GetComponent<MonsterController>();
        auto* volume = boss->GetComponent<engine::BoxVolume>();
        for (int f = 0; f < measured + 120; ++f) {
            if (f % 60 == 0) {
                creature->SetBossHealth(6);
                hero->OnTriggerStart(*volume);
            }
            const auto t0 = std::chrono::steady_clock::now();
            app.Frame(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            if (f >= 120) frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_frame_us"] = frames.empty() ? 0 : frames[frames.size() / 2];
}

BENCHMARK(BM_AutoplayThousandLandings)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BossFightFrames)->Arg(1200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
