#pragma once
// A whole number on a UI element, drawn from a strip of its font's digits that is rasterised once (and
// again only when the font, size, outline or canvas scale changes). Counters that change every frame
// (a score, a coin total) cost a few quads and no rasterisation; a Label would render the text anew.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

namespace engine {

class Texture;

class NumberLabel : public Graphic {
public:
    // White, 40 units, centred, in the game's bold Latin font, showing 0; does not take the pointer.
    NumberLabel() : Graphic(false) {}

    std::int64_t Value() const { return _value; }
    void SetValue(std::int64_t value);
    // The number as shown: plain decimal, a minus sign for negatives, no grouping.
    std::string_view Text() const { return {_text.data(), _length}; }

    const std::string& Font() const { return _font; }
    void SetFont(std::string_view resourceName);
    // Size in canvas units.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    // A dark outline around the digits; width in canvas units (0: none).
    void SetOutline(const Vec4& color, float width);
    float OutlineWidth() const { return _outlineWidth; }

    // Width and height of the shown number in canvas units, outline included (0 before the first draw).
    Vec2 TextSize() const;
    // Digit strips rasterised by every number label since start.
    static std::uint64_t RasterCount();

    void Emit(UiDrawList& list, const UiFrame& frame) override;
    void Describe(nlohmann::json& out) const override;

private:
    // The characters a strip holds: the ten digits and the minus sign.
    static constexpr int kGlyphs = 11;
    struct Glyph {
        float x = 0;        // left of the cell in the strip, pixels
        float advance = 0;  // pixels to the next character
    };
    void RasteriseFor(float pixelsPerUnit);
    static int GlyphIndex(char c) { return c == '-' ? 10 : c - '0'; }

    std::int64_t _value = 0;
    std::array<char, 24> _text{'0'};
    std::size_t _length = 1;
    std::string _font = "Font/Roboto-Black";
    float _fontSize = 40;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    Vec4 _outlineColor{0, 0, 0, 1};
    float _outlineWidth = 0;

    // What the strip was made for.
    int _rasterPixels = 0;
    int _rasterOutline = 0;
    std::uint64_t _rasterFontVersion = 0;
    bool _rasterised = false;
    float _rasterPixelsPerUnit = 1;

    std::shared_ptr<Texture> _glyphs;
    std::shared_ptr<Texture> _outlineTex;
    std::array<Glyph, kGlyphs> _glyph{};
    int _cellHeight = 0;  // pixels, outline included
    int _outlinePixels = 0;
};

}  // namespace engine
