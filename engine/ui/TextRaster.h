#pragma once
// Pieces shared by the labels that rasterise text themselves: glyph coverage copied into an RGBA
// picture, and where an anchor puts text inside its box.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/ui/Label.h"

namespace engine {

// Copies a rendered glyph's coverage into rgba (texW x texH) at (x0, y0): white, the larger coverage
// where glyphs overlap, clipped to the picture.
void BlitCoverage(SDL_Surface* s, std::vector<uint8_t>& rgba, int texW, int texH, int x0, int y0);
// 0 left, 0.5 centre, 1 right.
float AnchorX(TextAnchor a);
// 0 bottom, 0.5 middle, 1 top.
float AnchorY(TextAnchor a);

}  // namespace engine
