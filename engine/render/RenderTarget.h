#pragma once
// An off-screen picture a camera can draw into, with a depth buffer, and whose pixels can be read back.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture;

// A rectangle of pixels, origin bottom-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The part of rect inside a width x height picture.
PixelRect ClipRect(const PixelRect& rect, int width, int height);

class RenderTarget {
public:
    RenderTarget(int width, int height, int depthBits = 24);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    int DepthBits() const { return _depthBits; }

    // The rectangle of what was last drawn, as an opaque RGB texture (rows top to bottom); the
    // rectangle is clipped to the target. Empty texture when nothing was ever drawn.
    std::shared_ptr<Texture> ReadPixels(const PixelRect& rect) const;
    std::shared_ptr<Texture> ReadPixels() const { return ReadPixels({0, 0, _width, _height}); }

    // ---- For renderers ----
    // GL objects (or nothing), released with the target.
    std::shared_ptr<void>& BackendData() { return _backend; }
    const std::shared_ptr<void>& BackendData() const { return _backend; }
    // CPU picture kept by the null renderer, RGBA rows bottom to top.
    std::vector<uint8_t>& CpuPixels() { return _cpu; }
    const std::vector<uint8_t>& CpuPixels() const { return _cpu; }

private:
    int _width, _height, _depthBits;
    std::shared_ptr<void> _backend;
    std::vector<uint8_t> _cpu;
};

}  // namespace engine
