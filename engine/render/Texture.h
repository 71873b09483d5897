#pragma once
// RGBA8 pixels on the CPU; the GL renderer uploads them on first use and again after every change.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);
    // A 1x1 texture of one colour.
    static std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // Loads "Textures/..." (PNG or JPG) from the asset roots, or makes it with the builder registered
    // for the path (files win); nullptr and a log line when neither gives one.
    static std::shared_ptr<Texture> Load(std::string_view assetPath);
    // Makes the texture of an asset path that has no file (a picture drawn by code).
    using Builder = std::function<std::shared_ptr<Texture>()>;
    static void Register(std::string assetPath, Builder builder);

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Rows top to bottom, 4 bytes a pixel.
    const std::vector<uint8_t>& Pixels() const { return _rgba; }
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // Changes with every SetPixels; the renderer re-uploads when it differs from what it holds.
    uint64_t Version() const { return _version; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

private:
    int _width, _height;
    std::vector<uint8_t> _rgba;
    uint64_t _version;
    std::string _name;
};

}  // namespace engine
