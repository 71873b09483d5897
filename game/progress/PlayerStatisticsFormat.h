#pragma once
// The stored form of the player record: the MS-NRBF serialisation of PlayerStatistics, byte for byte as the
// runtime's binary formatter writes it, with the costume table as the runtime's generic dictionary.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/NrbfWriter.h"
#include "game/progress/PlayerStatistics.h"

namespace brisvane {

// Maps PlayerStatistics onto the engine's NRBF graph and back. Keep one instance to reuse its buffers.
class PlayerStatisticsFormat {
public:
    // The library the record's types are written as coming from. Readers ignore it.
    static constexpr std::string_view kLibrary =
        "Brisvane, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    // A record takes a few kilobytes; anything beyond this is refused unread.
    static constexpr std::size_t kMaxBytes = 768 * 1024;
    // What reading a record mended, one line each.
    using Repairs = std::vector<std::string>;

    // Replaces out with the serialised record.
    void Write(const PlayerStatistics& record, std::vector<std::uint8_t>& out);
    // Reads a serialised record. Throws engine::serial::SerialError when there are more than kMaxBytes, the
    // bytes are malformed, the root is not a PlayerStatistics, a member is missing or of the wrong kind, or
    // the costume table repeats a key. Values an older build or damage left outside their enumerations are
    // mended, so that the record returned always holds exactly one entry for each costume 0..32 and only
    // known enumeration values: a missing costume is added as a new record has it, a costume value outside
    // 0..32 is dropped, an unknown costume grade becomes that costume's initial grade, an unknown current
    // costume Normal, an unknown review moment FIRST_GACHA_PLAY. Each mend adds a line to repairs when given.
    // Library names are never looked at.
    static PlayerStatistics Read(std::span<const std::uint8_t> bytes, Repairs* repairs = nullptr);

private:
    // The graph of the last record written: saves differ only in values, so its shape is kept and refilled.
    void Build(std::int32_t count, bool hasPairs);

    engine::serial::NrbfWriter _writer;
    engine::serial::Graph _graph;
    struct Entry {
        engine::serial::Object* key;
        engine::serial::Object* info;
        engine::serial::Object* type;
    };
    engine::serial::Object* _root = nullptr;
    engine::serial::Object* _dictionary = nullptr;
    engine::serial::Object* _current = nullptr;
    engine::serial::Object* _review = nullptr;
    std::vector<Entry> _entries;
    std::int32_t _count = -1;
    bool _hasPairs = false;
};

}  // namespace brisvane
