/*
 * Copies glyph alpha from SDL surfaces into an RGBA buffer and turns a text anchor into fractions
 * of the free space: 0.5 of 30 spare units is an offset of 15.
 */
#include "engine/ui/TextRaster.h"

#include <algorithm>

namespace engine {

void BlitCoverage(SDL_Surface* s, std::vector<uint8_t>& rgba, int texW, int texH, int x0, int y0) {
    if (!s) return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const SDL_PixelFormat* fmt = s->format;
    for (int y = 0; y < s->h; ++y) {
        const int ty = y0 + y;
        // Clipping goes by row and column, so negative offsets, as from centring a larger stroked
        // glyph, are allowed.
        if (ty < 0 || ty >= texH) continue;
        // Rows are found by pitch, in bytes, because SDL may pad them. The cast requires a surface
        // with 32-bit pixels, which TTF's blended rendering gives.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const int tx = x0 + x;
            if (tx < 0 || tx >= texW) continue;
            // Mask and shift come from the surface's format, so the channel order does not matter.
            const auto a = static_cast<uint8_t>((row[x] & fmt->Amask) >> fmt->Ashift);
            uint8_t* p = &rgba[(static_cast<size_t>(ty) * texW + tx) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = std::max(p[3], a);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

float AnchorX(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return 0;
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return 0.5f;
        default:
            return 1;
    }
}
float AnchorY(TextAnchor a) {  // 0 bottom, 1 top
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            return 1;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 0.5f;
        default:
            return 0;
    }
}

}  // namespace engine
