/*
 * Loads fixture records and writes binary streams field by field for the reader's tests. The calls
 * of the builder chain, each appending to one buffer in the order written. It checks nothing, so
 * malformed streams can be built with it as easily as valid ones.
 */
#pragma once
// Shared pieces of the serial tests: the reference records and a builder for hand-made streams.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/serial/Base64.h"

namespace engine::serial::test {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bytes of a reference record (record-seed0, record-seed1) from tests/fixtures.
inline std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
    std::string text = ReadText(std::string(BRISVANE_FIXTURES_DIR) + "/nrbf/" + name + ".b64");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The line ends had to go first, since Decode throws on them.
    return Base64::Decode(text);
}

// Little-endian builder for hand-made streams.
class Bytes {
public:
    Bytes& U8(int b) {
        _b.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
    // Lowest byte first, so 1 becomes 01 00 00 00. The unsigned cast makes -1 four bytes of FF.
    Bytes& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            _b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& Str(const std::string& s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // The length goes out seven bits at a time, lowest first, with the high bit set while more
        // follow: 300 becomes AC 02.
        while (n >= 0x80) {
            _b.push_back(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        _b.push_back(static_cast<std::uint8_t>(n));
        _b.insert(_b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Bytes& Library(std::int32_t id, const std::string& name = "Lib") { return U8(12).I32(id).Str(name); }
    Bytes& End() { return U8(11); }
    Bytes& Append(const std::vector<std::uint8_t>& more) {
        _b.insert(_b.end(), more.begin(), more.end());
        return *this;
    }
    // Refers to the builder's own buffer, so it must not outlive the builder.
    const std::vector<std::uint8_t>& Get() const { return _b; }

private:
    std::vector<std::uint8_t> _b;
};

}  // namespace engine::serial::test
