/*
 * Sizes an off-screen target and reads its pixels back. A read is clipped first, then goes to the
 * active renderer when the target holds backend data, and otherwise is copied from the CPU picture
 * into a new texture.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

RenderTarget::RenderTarget(int width, int height, int depthBits)
    : _width(std::max(1, width)), _height(std::max(1, height)), _depthBits(depthBits) {}

RenderTarget::~RenderTarget() = default;

std::shared_ptr<Texture> RenderTarget::ReadPixels(const PixelRect& rect) const {
    PixelRect r = ClipRect(rect, _width, _height);
    if (Renderer* renderer = Renderer::Active(); renderer && _backend) return renderer->ReadTarget(*this, r);
    // Null renderer (or nothing drawn by a GL renderer): the CPU picture, rows flipped to top-first.
    std::vector<uint8_t> rgba(static_cast<size_t>(r.width) * r.height * 4, 0);
    // A CPU picture of another size, such as one never filled, is skipped and the result stays
    // black.
    if (_cpu.size() == static_cast<size_t>(_width) * _height * 4) {
        for (int row = 0; row < r.height; ++row) {
            const uint8_t* src = &_cpu[(static_cast<size_t>(r.y + row) * _width + r.x) * 4];
            std::copy(src, src + static_cast<size_t>(r.width) * 4,
                      &rgba[static_cast<size_t>(r.height - 1 - row) * r.width * 4]);
        }
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return std::make_shared<Texture>(r.width, r.height, std::move(rgba));
}

// Clamps both edges rather than the size: x -5 with width 8 spans 0 to 3, so 3 pixels remain. A
// rectangle wholly outside comes out empty.
PixelRect ClipRect(const PixelRect& rect, int width, int height) {
    int x0 = std::clamp(rect.x, 0, width), y0 = std::clamp(rect.y, 0, height);
    int x1 = std::clamp(rect.x + rect.width, 0, width), y1 = std::clamp(rect.y + rect.height, 0, height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace engine
