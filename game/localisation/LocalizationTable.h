#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace brisvane {

struct LocalizationParseResult;

// One language's text table: key -> text shown, read from the XML table asset.
//
// Layout of a table text:
//   1. the document's second top-level node (the first is the XML declaration) is the root;
//   2. the root's first child node is the entry container;
//   3. every child node of the container is one entry: node name = key, the text of all its
//      descendants joined = value. Whitespace between elements does not count; anything else
//      does, so a comment in the container becomes an entry named "#comment".
// A key that comes twice stops the read at its second occurrence.
class LocalizationTable {
public:
    // Transparent hashing so that lookups by string_view build no temporary string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Map = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

    // Asset path prefix of the tables; the language's code follows it ("Localization/BRV_en").
    static constexpr std::string_view kAssetPrefix = "Localization/BRV_";

    // The asset path of the table named by a language code.
    static std::string AssetPath(std::string_view localCode);

    // Reads a table text. Never throws; problems come back in the result's error.
    static LocalizationParseResult Parse(std::string_view xmlText);

    // The text of a key, or null when the table has no such key (an empty text is a text).
    const std::string* Find(std::string_view key) const;

    // Whether the table holds the key.
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // Number of entries.
    std::size_t Size() const { return _entries.size(); }

    // Whether the table holds no entry.
    bool Empty() const { return _entries.empty(); }

    // Every entry, for checks and tools.
    const Map& Entries() const { return _entries; }

    // Drops every entry.
    void Clear() { _entries.clear(); }

private:
    Map _entries;
};

// What reading a table text gave: the entries read and, when the read stopped early, why.
struct LocalizationParseResult {
    // Entries read in document order up to the point of failure. A duplicate key leaves the entries
    // before it here; text that is not well-formed XML or lacks the root or container leaves none.
    LocalizationTable table;
    // Empty when the whole table was read; otherwise one line fit for the log.
    std::string error;

    // Whether the whole table was read.
    bool Ok() const { return error.empty(); }
};

}  // namespace brisvane
