/*
 * Turns hex colour text into 0..1 channels, two digits at a time.
 */
#include "engine/render/Color.h"

namespace engine {
namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Vec4 ColorFromHex(std::string_view hex) {
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return Vec4(1, 0, 1, 1);
    // Alpha starts at 255, so six digits give an opaque colour. The pair "80" becomes 8 * 16 + 0 =
    // 128.
    int c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return Vec4(1, 0, 1, 1);
        c[i / 2] = hi * 16 + lo;
    }
    return ColorFromBytes(c[0], c[1], c[2], c[3]);
}

}  // namespace engine
