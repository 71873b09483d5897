// Feeds arbitrary bytes to the player record's reader. A record it accepts must hold one entry for each
// costume and only known enumeration values, round-trip equal in every field without further mends, and its
// stored form must be stable.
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
    using brisvane::Enums;
    const auto costumes = static_cast<std::int32_t>(Enums::COSTUME::Count);
    if (record._costume.Count() != costumes) std::abort();
    for (std::int32_t c = 0; c < costumes; ++c) {
        const auto* info = record._costume.Find(static_cast<Enums::COSTUME>(c));
        if (!info || static_cast<std::uint32_t>(info->costumeType) > 2u) std::abort();
    }
    if (static_cast<std::uint32_t>(record._currentCostume) >= static_cast<std::uint32_t>(costumes))
        std::abort();
    if (static_cast<std::uint32_t>(record._reviewTiming) > 2u) std::abort();

    PlayerStatisticsFormat format;
    std::vector<std::uint8_t> written, again;
    format.Write(record, written);
    PlayerStatisticsFormat::Repairs repairs;
    const PlayerStatistics back = PlayerStatisticsFormat::Read(written, &repairs);
    if (!(back == record) || !repairs.empty()) std::abort();
    format.Write(back, again);
    if (again != written) std::abort();
    return 0;
}
