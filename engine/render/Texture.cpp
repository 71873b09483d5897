/*
 * Creates, caches and versions pixel buffers on the CPU. Load tries a live cached texture, then an
 * asset file, then a registered builder, so a path without a file needs its Register call first.
 * The one shared UiDrawList is defined here too.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Snapshot.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {
// Pictures may be drawn on several threads at start-up.
std::atomic<uint64_t> gTextureVersion = 1;

// A function-local static is built on first use, so Register also works from static initialisers
// in other source files.
std::unordered_map<std::string, Texture::Builder>& Builders() {
    static std::unordered_map<std::string, Texture::Builder> builders;
    return builders;
}
}  // namespace

void Texture::Register(std::string assetPath, Builder builder) {
    Builders()[std::move(assetPath)] = std::move(builder);
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : _width(width),
      _height(height),
      _rgba(std::move(rgba)),
      _version(gTextureVersion.fetch_add(1, std::memory_order_relaxed) + 1) {
    // Pads short data with zeros and cuts long data, so the buffer matches the size: 2 x 2 pixels
    // take 16 bytes.
    _rgba.resize(static_cast<size_t>(width) * height * 4);
}

std::shared_ptr<Texture> Texture::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return std::make_shared<Texture>(1, 1, std::vector<uint8_t>{r, g, b, a});
}

std::shared_ptr<Texture> Texture::Load(std::string_view assetPath) {
    // Loads of one path share the texture while someone holds it.
    static std::unordered_map<std::string, std::weak_ptr<Texture>> cache;
    std::string key(assetPath);
    if (auto it = cache.find(key); it != cache.end())
        if (auto live = it->second.lock()) return live;
    auto file = Assets::Resolve(assetPath, {".png", ".jpg", ""});
    if (!file) {
        auto built = Builders().find(key);
        std::shared_ptr<Texture> texture = built != Builders().end() ? built->second() : nullptr;
        // Failures are not cached, so a later Load of the same path tries again.
        if (!texture) {
            Log::Error("Missing texture \"" + key + "\"");
            return nullptr;
        }
        texture->SetName(key);
        cache[key] = texture;
        return texture;
    }
    // Once a file is found the builder is out of play: a file that cannot be decoded gives
    // nullptr.
    auto bytes = Assets::ReadFile(*file);
    std::shared_ptr<Texture> texture =
        bytes ? DecodeImage(std::vector<uint8_t>(bytes->begin(), bytes->end())) : nullptr;
    if (!texture) {
        Log::Error("Unreadable texture \"" + key + "\"");
        return nullptr;
    }
    texture->SetName(key);
    cache[key] = texture;
    return texture;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    _width = width;
    _height = height;
    _rgba = std::move(rgba);
    _rgba.resize(static_cast<size_t>(width) * height * 4);
    // All textures draw from one counter, so no two share a version. Relaxed order is enough
    // because only uniqueness matters.
    _version = gTextureVersion.fetch_add(1, std::memory_order_relaxed) + 1;
}

UiDrawList& UiDrawList::Current() {
    static UiDrawList list;
    return list;
}

}  // namespace engine
