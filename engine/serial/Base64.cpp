/*
 * Converts between bytes and padded Base64 text. Encoding turns groups of three bytes into four
 * characters and pads a short last group. Both decoders share DecodeInto, which reports a fault as
 * a description and a position; Decode throws it and TryDecode hands it back as text.
 */
#include "engine/serial/Base64.h"

#include <array>

#include "engine/serial/SerialError.h"

namespace engine::serial {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0..63 for alphabet characters, 64 for "=", 255 for everything else.
constexpr std::array<std::uint8_t, 256> MakeTable() {
    // Filling with 255 first makes any byte not assigned below count as invalid.
    std::array<std::uint8_t, 256> table{};
    for (auto& t : table) t = 255;
    for (int i = 0; i < 64; ++i)
        table[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    table['='] = 64;
    return table;
}
constexpr auto kTable = MakeTable();

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    EncodeTo(bytes, out);
    return out;
}

void Base64::EncodeTo(std::span<const std::uint8_t> bytes, std::string& out) {
    const std::size_t start = out.size();
    // Rounds up to whole groups, so 4 bytes take (4 + 2) / 3 * 4 = 8 characters. Writing then goes
    // through p without further growth.
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* p = out.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        *p++ = kAlphabet[(v >> 18) & 63];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = kAlphabet[(v >> 6) & 63];
        *p++ = kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // Eight bits fill one character and two bits of the next, whose low four bits stay zero.
        // The byte 77 gives indexes 19 and 16, so "TQ==".
        const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        *p++ = kAlphabet[(v >> 18) & 63];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = '=';
        *p++ = '=';
    } else if (rest == 2) {
        // Sixteen bits need three characters; the low two bits of the third stay zero.
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        *p++ = kAlphabet[(v >> 18) & 63];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = kAlphabet[(v >> 6) & 63];
        *p++ = '=';
    }
}

namespace {

// Decodes into out; on a fault returns its description and sets at to its position.
const char* DecodeInto(std::string_view text, std::vector<std::uint8_t>& out, std::size_t& at) {
    out.clear();
    if (text.size() % 4 != 0) {
        at = text.size();
        return "Base64 length is not a multiple of four";
    }
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint8_t q[4];
        for (int k = 0; k < 4; ++k) {
            q[k] = kTable[static_cast<std::uint8_t>(text[i + k])];
            if (q[k] == 255) {
                at = i + k;
                return "character outside the Base64 alphabet";
            }
        }
        // Padding faults are reported at the start of their group, not at the exact character.
        at = i;
        const bool last = i + 4 == text.size();
        int pad = 0;
        // A "=" in the third place alone leaves pad at 0 and is caught by the test below.
        if (q[3] == 64) pad = q[2] == 64 ? 2 : 1;
        // Padding only at the very end, only in the last one or two places.
        if (q[0] == 64 || q[1] == 64 || (q[2] == 64 && q[3] != 64) || (pad > 0 && !last))
            return "misplaced Base64 padding";
        // Keeps one spelling per byte sequence: "TQ==" passes, while "TR==" has index 17 with a
        // low bit set and is refused.
        if ((pad == 2 && (q[1] & 0x0F) != 0) || (pad == 1 && (q[2] & 0x03) != 0))
            return "non-zero bits under the Base64 padding";
        // Padding places must count as 0 here, since their table value 64 would spill into the
        // neighbouring six bits.
        const std::uint32_t v = (std::uint32_t{q[0]} << 18) | (std::uint32_t{q[1]} << 12) |
                                (std::uint32_t{pad >= 2 ? 0u : q[2]} << 6) | (pad >= 1 ? 0u : q[3]);
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
    }
    return nullptr;
}

}  // namespace

std::vector<std::uint8_t> Base64::Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::size_t at = 0;
    if (const char* fault = DecodeInto(text, out, at)) throw SerialError(fault, at);
    return out;
}

bool Base64::TryDecode(std::string_view text, std::vector<std::uint8_t>& out, std::string* error) {
    std::size_t at = 0;
    if (const char* fault = DecodeInto(text, out, at)) {
        // Groups before the fault were already appended, so they are dropped here.
        out.clear();
        // The exception is built only for its message, so the text matches what Decode would
        // throw.
        if (error) *error = SerialError(fault, at).what();
        return false;
    }
    return true;
}

}  // namespace engine::serial
