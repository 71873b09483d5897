// Feeds arbitrary text to the Base64 decoder. Whatever it accepts must be exactly the encoding of what it
// decoded (the decoder takes the canonical form only), and both entry points must agree.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/serial/Base64.h"
#include "engine/serial/SerialError.h"

using engine::serial::Base64;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> out;
    const bool ok = Base64::TryDecode(text, out);
    bool threw = false;
    try {
        if (Base64::Decode(text) != out) std::abort();
    } catch (const engine::serial::SerialError&) {
        threw = true;
    }
    if (ok == threw) std::abort();
    if (ok && Base64::Encode(out) != text) std::abort();
    // Every byte string encodes to text the decoder takes back.
    std::vector<std::uint8_t> back;
    if (!Base64::TryDecode(Base64::Encode(std::span<const std::uint8_t>(data, size)), back) ||
        back != std::vector<std::uint8_t>(data, data + size))
        std::abort();
    return 0;
}
