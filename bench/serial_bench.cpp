// Serial layer: reading and writing the reference player record as an NRBF graph, and its Base64 text.

#include <benchmark/benchmark.h>

#include "engine/serial/Base64.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "game/progress/PlayerStatisticsFormat.h"

using namespace engine::serial;

namespace {

// The stored text of a player record with a full costume table (about 3.8 KB of NRBF).
std::string RecordText() {
    brisvane::PlayerStatistics r;
    // The values follow from the index, so every run builds the same record: c = 31 gives type 1
    // with both the second and third arguments true, while c = 29 gives type 2, true and false.
    // Only 30 to 32 set the last one.
    for (int c = 0; c < 33; ++c)
        r._costume.Add(static_cast<brisvane::Enums::COSTUME>(c),
                       brisvane::PlayerStatistics::CostumeInfo(
                           static_cast<brisvane::Enums::COSTUME_TYPE>(c % 3), c % 2, c > 29));
    r._coin = 6250;
    std::vector<std::uint8_t> bytes;
    brisvane::PlayerStatisticsFormat().Write(r, bytes);
    return Base64::Encode(bytes);
}

// Building and decoding the text happens before the loop, so only the graph work is timed. The
// graph is local to an iteration, so its destruction is timed too.
void BM_NrbfReadRecord(benchmark::State& state) {
    const auto bytes = Base64::Decode(RecordText());
    for (auto _ : state) {
        Graph g = NrbfReader().Read(bytes);
        benchmark::DoNotOptimize(g.Root());
    }
}
BENCHMARK(BM_NrbfReadRecord);

void BM_NrbfWriteRecord(benchmark::State& state) {
    const auto bytes = Base64::Decode(RecordText());
    // Kept outside the loop because each write walks from this graph's root, which must outlive
    // them all.
    const Graph g = NrbfReader().Read(bytes);
    NrbfWriter writer;
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        writer.Write(*g.Root(), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_NrbfWriteRecord);

void BM_Base64DecodeRecord(benchmark::State& state) {
    const std::string text = RecordText();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        Base64::TryDecode(text, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Base64DecodeRecord);

void BM_Base64EncodeRecord(benchmark::State& state) {
    const auto bytes = Base64::Decode(RecordText());
    std::string out;
    for (auto _ : state) {
        // Clearing leaves the string's capacity in place, so later passes can reuse the first
        // one's storage.
        out.clear();
        Base64::EncodeTo(bytes, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Base64EncodeRecord);

}  // namespace
