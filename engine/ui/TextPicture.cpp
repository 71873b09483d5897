/*
 * Turns text into one coloured texture with the help of a temporary Label: the label rasterises
 * white glyphs and outline, and the loop blends their coverages in the style's colours on the CPU.
 * The new texture owns its pixels, so it outlives the label.
 */
#include "engine/ui/TextPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"

namespace engine {

std::shared_ptr<Texture> DrawTextPicture(std::string_view utf8, const TextPictureStyle& style) {
    // A label outside any canvas rasterises at one pixel a unit, so its font size is in pixels.
    Label label;
    label.SetText(utf8);
    label.SetFont(style.font);
    label.SetLanguage(style.language);
    label.SetFontSize(static_cast<float>(style.pixelSize));
    label.SetWrap(false);
    label.SetOutline(style.outline, static_cast<float>(style.outlinePixels));
    label.Rasterise();
    const std::shared_ptr<Texture>& glyphs = label.GlyphTexture();
    if (!glyphs) {
        Log::Error("Text picture: no face could draw \"" + std::string(utf8) + "\"");
        return nullptr;
    }
    const std::shared_ptr<Texture>& stroke = label.OutlineTexture();
    const int w = glyphs->Width(), h = glyphs->Height();
    const std::vector<uint8_t>& g = glyphs->Pixels();
    // One index addresses both pictures, so an outline of another size is left out.
    const std::vector<uint8_t>* o =
        stroke && stroke->Width() == w && stroke->Height() == h ? &stroke->Pixels() : nullptr;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        // The fill over the outline, both coverages from the labels' alpha.
        const float fa = g[i * 4 + 3] / 255.0f * style.fill.a;
        const float oa = o ? (*o)[i * 4 + 3] / 255.0f * style.outline.a : 0.0f;
        // Half-covered opaque white over a full opaque black outline gives a = 0.5 + 1 * 0.5 = 1
        // and a colour of 0.5.
        const float a = fa + oa * (1 - fa);
        // Skipping empty pixels leaves them transparent black and avoids the division by zero
        // below.
        if (a <= 0) continue;
        for (int c = 0; c < 3; ++c) {
            // Dividing by the combined alpha turns the weighted sum back into straight colour.
            const float v = (style.fill[c] * fa + style.outline[c] * oa * (1 - fa)) / a;
            rgba[i * 4 + c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        }
        rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
    auto texture = std::make_shared<Texture>(w, h, std::move(rgba));
    texture->SetName("text:" + std::string(utf8));
    return texture;
}

}  // namespace engine
