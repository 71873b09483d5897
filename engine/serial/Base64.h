#pragma once
// Base64 text of bytes: standard alphabet, "=" padding, no line breaks.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::serial {

// Strict Base64 codec. Decoding accepts only the canonical form that Encode produces.
class Base64 {
public:
    // Encodes bytes with padding and without line breaks.
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // Appends the encoding of bytes to out (reuses out's capacity).
    static void EncodeTo(std::span<const std::uint8_t> bytes, std::string& out);
    // Decodes text; throws SerialError on any character outside the alphabet, a length that is not a
    // multiple of four, misplaced padding or non-zero bits under the padding.
    static std::vector<std::uint8_t> Decode(std::string_view text);
    // As Decode, into out (replaced); returns false and sets error instead of throwing.
    static bool TryDecode(std::string_view text, std::vector<std::uint8_t>& out,
                          std::string* error = nullptr);
};

}  // namespace engine::serial
