// Player record: serialising it, the save (serialise, encode, write, commit) and the start-up load.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "game/progress/GameData.h"
#include "support/RecordFolder.h"

using namespace brisvane;

namespace {

// A data folder of its own with fresh preferences and a fresh record, removed afterwards.
class Store {
public:
    Store() {
        _dir = bench::OpenRecordFolder("progress-bench");
        bench::PlayedRecord()._currentCostume = Enums::COSTUME::Witch;
    }
    ~Store() {
        engine::Preferences::CloseShared();
        std::filesystem::remove_all(_dir);
    }

private:
    std::string _dir;
};

void BM_SerialiseRecord(benchmark::State& state) {
    Store store;
    const PlayerStatistics& r = GameData::PlayerStat();
    for (auto _ : state) {
        auto bytes = GameData::ObjectToByteArray(r);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SerialiseRecord);

void BM_SaveData(benchmark::State& state) {
    Store store;
    for (auto _ : state) GameData::SaveData(false, false);
}
BENCHMARK(BM_SaveData);

void BM_LoadData(benchmark::State& state) {
    Store store;
    GameData::SaveData(false, false);
    for (auto _ : state) GameData::LoadData();
}
BENCHMARK(BM_LoadData);

}  // namespace
