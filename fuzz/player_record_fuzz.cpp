// Feeds arbitrary bytes to the player record's reader. A record it accepts must round-trip equal in every
// field, and its stored form must be stable.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/serial/SerialError.h"
#include "game/progress/PlayerStatisticsFormat.h"

using brisvane::PlayerStatistics;
using brisvane::PlayerStatisticsFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlayerStatistics record;
    try {
        record = PlayerStatisticsFormat::Read(std::span<const std::uint8_t>(data, size));
    } catch (const engine::serial::SerialError&) {
        return 0;
    }
    PlayerStatisticsFormat format;
    std::vector<std::uint8_t> written, again;
    format.Write(record, written);
    const PlayerStatistics back = PlayerStatisticsFormat::Read(written);
    if (!(back == record)) std::abort();
    format.Write(back, again);
    if (again != written) std::abort();
    return 0;
}
