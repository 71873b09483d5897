// The level chain: one block added to the chain (the template copy included), and the memory a
// chapter's chain holds after 2,000 landings.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "content/Content.h"
#include "content/FloorTiles.h"
#include "engine/core/App.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "game/level/CameraFollow.h"
#include "game/level/FloorTileManager.h"
#include "game/level/GameController.h"
#include "game/level/HeroFacts.h"
#include "game/progress/GameData.h"

using namespace brisvane;

namespace {

// A headless game scene with its first chain built, in a data folder of its own.
class LevelBench {
public:
    LevelBench() : _folder(std::filesystem::temp_directory_path() / "brisvane-level-bench") {
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        engine::Platform::Settings settings;
        settings.dataFolder = _folder.string();
        settings.headless = true;
        engine::Platform::Configure(settings);
        engine::Preferences::OpenShared((_folder / "prefs.db").string());
        engine::Time::Reset();
        engine::Random::Seed(5);
        GameData::Initialize();
        _app = std::make_unique<engine::App>();
        static bool registered = false;
        if (!registered) content::RegisterAll();
        registered = true;
        _app->LoadSceneNow("GameScene");
        _app->Frame(1 / 60.f);
        // A first launch leaves the chain to the opening's introduction: build it as that does.
        if (Level().GetBlockList().empty()) Level().GenerateInitialBlock(Enums::CHAPTER::Chapter1);
        _app->Frame(1 / 60.f);
    }
    ~LevelBench() {
        _app.reset();
        engine::Preferences::CloseShared();
        std::filesystem::remove_all(_folder);
    }

    engine::App& App() { return *_app; }
    GameController& Level() { return *GameController::_sharedInstance; }

    // What a one-block landing on chain block k asks of the level.
    void Land(int k) {
        GameController& level = Level();
        engine::SceneObject* block = level.GetBlockList()[k].Get();
        level.SetCurrentBlock(block);
        level.SetPrevBlock(block);
        level.SetNextBlock(block, 1);
        level.GenerateBlock(level.GetChapter(), 1);
    }

private:
    std::filesystem::path _folder;
    std::unique_ptr<engine::App> _app;
};

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_GenerateBlock(benchmark::State& state) {
    LevelBench bench;
    GameController& level = bench.Level();
    for (auto _ : state) level.GenerateBlock(Enums::CHAPTER::Chapter1, 1);
    state.counters["blocks"] = static_cast<double>(level.GetBlockList().size());
}
// A fixed count keeps the chain the length of a long chapter in every repetition.
BENCHMARK(BM_GenerateBlock)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_ChainOfTwoThousandLandings(benchmark::State& state) {
    for (auto _ : state) {
        LevelBench bench;
        const size_t before = HeapInUse();
        for (int k = 0; k < 2000; ++k) {
            bench.Land(k);
            bench.App().Frame(1 / 60.f);
        }
        const size_t after = HeapInUse();
        state.counters["chain_MB"] = static_cast<double>(after - before) / (1024.0 * 1024.0);
        state.counters["blocks"] = static_cast<double>(bench.Level().GetBlockList().size());
    }
}
BENCHMARK(BM_ChainOfTwoThousandLandings)->Iterations(1)->Unit(benchmark::kMillisecond);

// Floor upkeep while a 2,000-block course runs on (two frames a block, mostly +Z with side steps
// toward -X): the mean time of the floor's per-frame work, and the tiles made after the first 300 blocks.
void BM_FloorUpkeepOverACourse(benchmark::State& state) {
    LevelBench bench;
    FloorTileManager* floor = FloorTileManager::_sharedInstance;
    engine::SceneObject* target = bench.App().ActiveScene().Find("FloorTarget");
    if (!floor || !target) {
        state.SkipWithError("the game scene has no floor");
        return;
    }
    for (auto _ : state) {
        engine::Vec3 p(0, 1, 0);
        floor->GenerateFloor(4, 4, {0, -0.4f, 0});
        double seconds = 0;
        int frames = 0, warm = 0;
        for (int block = 0; block < 2000; ++block) {
            if (block % 3 == 2)
                p.x -= 8;
            else
                p.z += 8;
            target->GetTransform().SetLocalPosition(p);
            if (block == 300) warm = floor->GetCreatedTileCount();
            for (int f = 0; f < 2; ++f) {
                const auto t0 = std::chrono::steady_clock::now();
                floor->Update();
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                ++frames;
            }
        }
        state.SetIterationTime(seconds / frames);
        state.counters["created_after_warmup"] = floor->GetCreatedTileCount() - warm;
    }
}
BENCHMARK(BM_FloorUpkeepOverACourse)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// The camera's per-frame follow while the hero asks for it, the target moving every frame.
void BM_CameraFollowFrame(benchmark::State& state) {
    struct Following : HeroFacts {
        int GetHeartCount() const override { return 3; }
        int GetDifficultyLevel() const override { return 0; }
        bool GetCameraMove() const override { return true; }
        bool GetChpaterClear() const override { return false; }
    };
    LevelBench bench;
    CameraFollow* follow = CameraFollow::_sharedInstance;
    engine::SceneObject* centre = bench.Level().GetCenterObject();
    if (!follow || !centre) {
        state.SkipWithError("the game scene has no camera follow");
        return;
    }
    Following hero;
    HeroFacts* before = HeroFacts::_current;
    HeroFacts::_current = &hero;
    float z = 0;
    for (auto _ : state) {
        z += 0.01f;
        centre->GetTransform().SetPosition({0, 10, z});
        follow->LateUpdate();
    }
    HeroFacts::_current = before;
}
BENCHMARK(BM_CameraFollowFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
