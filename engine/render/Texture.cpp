#include "engine/render/Texture.h"

#include "engine/render/UiDrawList.h"

namespace engine {
namespace {
uint64_t gTextureVersion = 1;
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _rgba(std::move(rgba)), _version(++gTextureVersion) {
    _rgba.resize(static_cast<size_t>(width) * height * 4);
}

std::shared_ptr<Texture> Texture::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return std::make_shared<Texture>(1, 1, std::vector<uint8_t>{r, g, b, a});
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    _width = width;
    _height = height;
    _rgba = std::move(rgba);
    _rgba.resize(static_cast<size_t>(width) * height * 4);
    _version = ++gTextureVersion;
}

UiDrawList& UiDrawList::Current() {
    static UiDrawList list;
    return list;
}

}  // namespace engine
