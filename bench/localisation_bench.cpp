// Language tables: reading a whole table (start-up and every language change) and one lookup
// (every label refresh).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/localisation/LocalizationTable.h"

namespace {

// The Japanese table is the largest of the five in bytes.
std::string ReadTable() {
    const std::string path =
        std::string(BRISVANE_ASSETS_DIR) + "/" + brisvane::LocalizationTable::AssetPath("ja") + ".xml";
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_LocalizationTableParse(benchmark::State& state) {
    const std::string text = ReadTable();
    for (auto _ : state) {
        brisvane::LocalizationParseResult result = brisvane::LocalizationTable::Parse(text);
        if (!result.Ok()) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LocalizationTableParse)->Unit(benchmark::kMicrosecond);

void BM_LocalizationTableLookup(benchmark::State& state) {
    const brisvane::LocalizationParseResult result = brisvane::LocalizationTable::Parse(ReadTable());
    if (!result.Ok()) {
        state.SkipWithError(result.error.c_str());
        return;
    }
    // Walk every key in turn, as a language change refreshing all labels does.
    std::vector<std::string> keys;
    for (const auto& [key, text] : result.table.Entries()) keys.push_back(key);
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string* text = result.table.Find(keys[next]);
        benchmark::DoNotOptimize(text);
        if (++next == keys.size()) next = 0;
    }
}
BENCHMARK(BM_LocalizationTableLookup);

}  // namespace
