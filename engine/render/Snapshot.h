#pragma once
// Square snapshots of a camera's view and PNG encoding.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTarget.h"

namespace engine {

class Camera;
class Texture;

// The centred square of a width x height picture (origin bottom-left): in portrait the full-width
// square halfway up, in landscape the full-height square halfway across.
PixelRect CenteredSquare(int width, int height);

// Draws the camera once into a new target of the screen's size (24-bit depth), then hands back the
// centred square as an opaque texture; the camera's own target is put back afterwards.
std::shared_ptr<Texture> TakeSquareSnapshot(Camera& camera);

// PNG bytes of a texture; alpha is dropped unless keepAlpha.
std::vector<uint8_t> EncodePng(const Texture& texture, bool keepAlpha = false);
// Decodes PNG (or JPG) bytes into a texture; nullptr when they are not an image.
std::shared_ptr<Texture> DecodeImage(const std::vector<uint8_t>& bytes);
// Writes bytes to a file, replacing it; false when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace engine
