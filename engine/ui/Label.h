#pragma once
// Text on a UI element, rasterised with SDL_ttf into a texture at the window's resolution. The texture is
// made again only when what it shows changes (text, font, size, wrapping width, outline, line spacing,
// alignment, the face chosen for the language, and the height while shrinking to fit); colours are applied
// when drawing. Text the chosen font cannot show is set in the CJK face that fits it.

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

// Where the text block sits in the element's rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Label : public Graphic {
public:
    static constexpr const char* kDefaultFont = "Arial.ttf";

    // White, 40 units, centred, wrapping, in the built-in font; does not take the pointer.
    Label() : Graphic(false) {}

    const std::string& Text() const { return _text; }
    void SetText(std::string_view text);
    // Font resource name ("Font/Roboto-Black", "Arial.ttf").
    const std::string& Font() const { return _font; }
    void SetFont(std::string_view resourceName);
    // Size in canvas units.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    // Whether lines break at the rectangle's width.
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    // Multiplies the font's line distance.
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s);
    // A dark outline around the glyphs; width in canvas units (0: none).
    void SetOutline(const Vec4& color, float width);
    Vec4 OutlineColor() const { return _outlineColor; }
    float OutlineWidth() const { return _outlineWidth; }
    // Shrinks the text down to at most minSize until it fits the rectangle: all lines within its height,
    // each within its width, and no word broken across lines. Off by default.
    void SetShrinkToFit(bool on, float minSize = 16);
    bool ShrinkToFit() const { return _shrink; }
    float MinFontSize() const { return _minFontSize; }
    // The size the text was last set in, canvas units: the font size, or less when shrunk to fit.
    float ShownFontSize() const { return _shownFontSize; }
    // Whether the last rasterised text fits its rectangle (outline aside) with every word whole.
    bool FitsRect() const { return _fits; }
    // Language the face is chosen for; empty (the default) follows FontLibrary::Language().
    const std::string& Language() const { return _language; }
    void SetLanguage(std::string_view code);

    // Rasterises now for the element's current size and canvas scale if anything changed.
    void Rasterise();
    // The glyphs (white, coverage in alpha) and the outline (white); null when there is nothing to show.
    const std::shared_ptr<Texture>& GlyphTexture() const { return _glyphs; }
    const std::shared_ptr<Texture>& OutlineTexture() const { return _outlineTex; }
    // The face the text was last set in.
    const FontFace& Face() const { return _face; }
    // Size of the last rasterised text in canvas units, outline included.
    Vec2 TextSize() const { return _textSize; }
    // Number of lines of the last rasterised text.
    int LineCount() const { return _lineCount; }
    // Rasterisations by every label since start (a label that did not change adds none).
    static uint64_t RasterCount();

    void Emit(UiDrawList& list, const UiFrame& frame) override;
    void Describe(nlohmann::json& out) const override;

private:
    void RasteriseFor(float pixelsPerUnit, Vec2 rectUnits);
    void Changed() { ++_version; }

    std::string _text;
    std::string _font = kDefaultFont;
    float _fontSize = 40;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    bool _wrap = true;
    float _lineSpacing = 1;
    Vec4 _outlineColor{0, 0, 0, 1};
    float _outlineWidth = 0;
    std::string _language;
    bool _shrink = false;
    float _minFontSize = 16;

    // What the current texture was made for.
    uint64_t _version = 1;
    uint64_t _rasterVersion = 0;
    uint64_t _rasterFontVersion = 0;
    int _rasterPixels = 0;
    int _rasterWrap = 0;
    int _rasterHeight = 0;  // only while shrinking
    int _rasterOutline = 0;
    int _outlinePixels = 0;
    float _rasterPixelsPerUnit = 1;

    std::shared_ptr<Texture> _glyphs;
    std::shared_ptr<Texture> _outlineTex;
    FontFace _face;
    Vec2 _textSize{0};
    int _lineCount = 0;
    float _shownFontSize = 40;
    bool _fits = true;
    bool _brokeWord = false;
    glm::ivec2 _blockPixels{0};  // the glyph block without its outline
};

}  // namespace engine
