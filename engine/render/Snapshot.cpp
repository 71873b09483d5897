/*
 * Renders a camera off screen into a texture, and converts textures to and from image bytes. A
 * snapshot passes from a temporary render target through a centred crop into a Texture, which
 * EncodePng turns into bytes that WriteFileBytes can store. DecodeImage goes the other way.
 */
#include "engine/render/Snapshot.h"

#include <stb_image.h>

#include <fstream>

#include "engine/render/Camera.h"
#include "engine/render/PngEncoder.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace engine {

PixelRect CenteredSquare(int width, int height) {
    // A 540 x 960 picture gives {0, 210, 540, 540}; an odd difference rounds the offset down.
    if (width < height) return {0, (height - width) / 2, width, width};
    return {(width - height) / 2, 0, height, height};
}

std::shared_ptr<Texture> TakeSquareSnapshot(Camera& camera) {
    auto target = std::make_shared<RenderTarget>(Screen::Width(), Screen::Height(), 24);
    // Holding a reference keeps the old target alive while the camera points at the new one.
    std::shared_ptr<RenderTarget> previous = camera.TargetTexture();
    camera.SetTargetTexture(target);
    camera.Render();
    std::shared_ptr<Texture> square = target->ReadPixels(CenteredSquare(target->Width(), target->Height()));
    camera.SetTargetTexture(previous);
    return square;
}

std::vector<uint8_t> EncodePng(const Texture& texture, bool keepAlpha) {
    // A texture holds width x height pixels; an empty one encodes to nothing.
    std::vector<uint8_t> out;
    PngEncoder().Encode(texture.Pixels().data(), texture.Width(), texture.Height(), false, keepAlpha, out);
    return out;
}

std::shared_ptr<Texture> DecodeImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so the copy below takes w * h * 4 bytes
    // and n goes unused.
    stbi_uc* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) return nullptr;
    std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // After a failed open this writes nothing and the function returns false.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace engine
