// The level chain: one block added to the chain (the template copy included), and the memory a
// chapter's chain holds after 2,000 landings.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <string>

#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "game/level/GameController.h"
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

}  // namespace
