#pragma once
// Colours as RGBA in 0..1 (sRGB values, no gamma conversion anywhere in the renderer).

#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// "#RRGGBB" or "#RRGGBBAA" (the '#' optional); opaque magenta for a malformed text.
Vec4 ColorFromHex(std::string_view hex);
// From 0..255 channels.
inline Vec4 ColorFromBytes(int r, int g, int b, int a = 255) {
    return Vec4(r, g, b, a) / 255.0f;
}

}  // namespace engine
