#pragma once
// A line of text drawn once into a texture: glyphs in a fill colour over an outline, for pictures of
// words shown in the 3D scene (a particle's texture) rather than on a canvas.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Texture;

struct TextPictureStyle {
    // Font resource name, as labels take it.
    std::string font = "Font/Roboto-Black";
    // Interface language the face is chosen for ("en", "ko", "ja", "zh-Hans", "zh-Hant").
    std::string language = "en";
    int pixelSize = 96;
    Vec4 fill{1};
    Vec4 outline{0, 0, 0, 1};
    // Outline width in pixels (0: none).
    int outlinePixels = 6;
};

// The text in one picture, straight (not premultiplied) alpha; nullptr and a log line when no face
// could draw it.
std::shared_ptr<Texture> DrawTextPicture(std::string_view utf8, const TextPictureStyle& style);

}  // namespace engine
