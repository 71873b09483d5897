/*
 * Draws an integer as a row of quads cut from one strip texture holding the ten digits and a minus
 * sign. Setters only store state: SetValue rewrites the characters, while a new font, size or
 * outline width clears _rasterised. The next Emit calls RasteriseFor, which rebuilds the strip
 * when that flag, the pixel sizes or the font library's version require it and records each cell's
 * place and advance in _glyph. TextSize and Emit both measure from those records, so after a
 * setter TextSize keeps describing the old strip until the next draw.
 */
#include "engine/ui/NumberLabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextRaster.h"

namespace engine {
namespace {

std::uint64_t gRasterCount = 0;
// The order must match GlyphIndex: '0' to '9' at 0 to 9 and '-' at 10. The strip is laid out by
// walking this string, so a reordering would show wrong digits.
constexpr const char* kStripChars = "0123456789-";

}  // namespace

void NumberLabel::SetValue(std::int64_t value) {
    // An empty text is converted again even for an equal value, so a failed conversion is not
    // kept.
    if (value == _value && _length > 0) return;
    _value = value;
    // to_chars writes into the fixed buffer: a counter that changes every frame allocates nothing.
    auto [end, ec] = std::to_chars(_text.data(), _text.data() + _text.size(), value);
    // The longest value, -9223372036854775808, takes 20 of the 24 characters. Were the conversion
    // to fail, the length of 0 would make Emit draw nothing.
    _length = ec == std::errc() ? static_cast<std::size_t>(end - _text.data()) : 0;
}

void NumberLabel::SetFont(std::string_view name) {
    if (name == _font) return;
    _font = name;
    _rasterised = false;
}

void NumberLabel::SetFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    _rasterised = false;
}

void NumberLabel::SetOutline(const Vec4& color, float width) {
    // Stored before the width test because the colour is applied when drawing; only the width
    // needs a new strip.
    _outlineColor = color;
    if (width == _outlineWidth) return;
    _outlineWidth = width;
    _rasterised = false;
}

std::uint64_t NumberLabel::RasterCount() {
    return gRasterCount;
}

Vec2 NumberLabel::TextSize() const {
    if (!_glyphs) return Vec2(0);
    // Advances leave out the outline, so its margin counts once for the whole number. Two digits
    // of 20 pixels with a 3-pixel outline make 46 pixels, or 23 units at 2 pixels a unit.
    float width = 2.0f * _outlinePixels;
    for (std::size_t i = 0; i < _length; ++i) width += _glyph[GlyphIndex(_text[i])].advance;
    return Vec2(width, static_cast<float>(_cellHeight)) / _rasterPixelsPerUnit;
}

void NumberLabel::RasteriseFor(float ppu) {
    const int pixels = std::max(1, static_cast<int>(std::lround(_fontSize * ppu)));
    // A thin outline never rounds away: 1 unit at 0.3 pixels a unit still gives 1 pixel, and only
    // a width of 0 or less gives none.
    const int outline =
        _outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(_outlineWidth * ppu))) : 0;
    const std::uint64_t fontVersion = FontLibrary::Version();
    if (_rasterised && _rasterPixels == pixels && _rasterOutline == outline &&
        _rasterFontVersion == fontVersion)
        return;
    // Recorded before the font is opened, so a font that fails to open is not tried again every
    // frame, only once one of these inputs changes. Until then _glyphs stays null and nothing is
    // drawn.
    _rasterised = true;
    _rasterPixels = pixels;
    _rasterOutline = outline;
    _rasterFontVersion = fontVersion;
    _rasterPixelsPerUnit = ppu;
    _glyphs.reset();
    _outlineTex.reset();

    // Digits are Latin in every language: the face of the font's own file, not a CJK fallback.
    const FontFace face = FontLibrary::Resolve(_font);
    TTF_Font* font = FontLibrary::Open(face, pixels);
    if (!font) return;
    TTF_Font* outlined = outline ? FontLibrary::Open(face, pixels, outline) : nullptr;
    ++gRasterCount;

    const int height = TTF_FontHeight(font);
    int stripW = 0;
    char one[2] = {0, 0};
    for (int i = 0; i < kGlyphs; ++i) {
        one[0] = kStripChars[i];
        int w = 0, h = 0;
        TTF_SizeUTF8(font, one, &w, &h);
        // x is the left of the whole cell, outline margin included, while the advance is the bare
        // digit's. With 20-pixel digits and an outline of 3 the cells start at 0, 26, 52 and so
        // on, the margins keeping strokes out of neighbouring cells.
        _glyph[static_cast<size_t>(i)] = {static_cast<float>(stripW), static_cast<float>(w)};
        stripW += w + 2 * outline;
    }
    const int stripH = height + 2 * outline;
    std::vector<uint8_t> fill(static_cast<size_t>(std::max(1, stripW)) * stripH * 4, 0);
    std::vector<uint8_t> stroke;
    if (outlined) stroke.assign(fill.size(), 0);
    const SDL_Color white{255, 255, 255, 255};
    for (int i = 0; i < kGlyphs; ++i) {
        one[0] = kStripChars[i];
        const int x = static_cast<int>(_glyph[static_cast<size_t>(i)].x);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, one, white);
        // A character that fails to render leaves its cell transparent but keeps its advance, so
        // the others stay in place.
        if (!s) continue;
        BlitCoverage(s, fill, stripW, stripH, x + outline, outline);
        if (outlined)
            if (SDL_Surface* o = TTF_RenderUTF8_Blended(outlined, one, white)) {
                // The stroked glyph is larger by the outline on every side; centre it on the plain one.
                BlitCoverage(o, stroke, stripW, stripH, x + outline + (s->w - o->w) / 2,
                             outline + (s->h - o->h) / 2);
                SDL_FreeSurface(o);
            }
        SDL_FreeSurface(s);
    }
    _glyphs = std::make_shared<Texture>(std::max(1, stripW), stripH, std::move(fill));
    _glyphs->SetName("number-digits");
    if (outlined) {
        _outlineTex = std::make_shared<Texture>(std::max(1, stripW), stripH, std::move(stroke));
        _outlineTex->SetName("number-digits-outline");
    }
    _outlinePixels = outlined ? outline : 0;
    _cellHeight = stripH;
}

void NumberLabel::Emit(UiDrawList& list, const UiFrame& frame) {
    RasteriseFor(frame.pixelsPerUnit);
    if (!_glyphs || _length == 0) return;
    const Vec4 color = DrawColor();
    if (color.a <= 0) return;

    // The digits' block without its outline margin is aligned in the rectangle, as a label aligns text.
    const float ppu = _rasterPixelsPerUnit;
    const float margin = _outlinePixels / ppu;
    // A number 50 units wide in a 200-unit rectangle leaves 150 of room, so centring starts it at
    // 75. One wider than the rectangle makes the room negative and, when centred, sticks out
    // equally on both sides.
    const Vec2 inner = TextSize() - Vec2(2 * margin);
    const Vec2 room = frame.rect.Size() - inner;
    const Vec2 innerMin = frame.rect.min + Vec2(room.x * AnchorX(_alignment), room.y * AnchorY(_alignment));

    const float texW = static_cast<float>(_glyphs->Width());
    const float cellW = 2.0f * _outlinePixels;
    const float cellH = static_cast<float>(_cellHeight) / ppu;
    // Unscaled, unturned digits land on whole pixels so that they stay sharp; every cell moves by the
    // first one's rounding, which keeps their whole-pixel spacing.
    Vec2 snap(0);
    bool snapped = false;
    // The outline takes the digits' alpha, so a fading number fades together with its outline.
    const Vec4 outlineColor(Vec3(_outlineColor) * Vec3(Tint()), _outlineColor.a * color.a);
    // Places character i, whose pen position is pen pixels from the block's left, and advances the pen.
    auto cell = [&](std::size_t i, float& pen, UiQuad& q) {
        const Glyph& g = _glyph[GlyphIndex(_text[i])];
        // The quad spans the whole cell, so it starts one margin left of the pen. Neighbouring
        // quads therefore overlap by two margins while the digits keep their normal spacing.
        const Vec2 min = innerMin + Vec2(pen / ppu - margin, -margin);
        q.uvMin = Vec2(g.x / texW, 0);
        q.uvMax = Vec2((g.x + g.advance + cellW) / texW, 1);
        UiMakeQuad(frame, UiBox{min, min + Vec2((g.advance + cellW) / ppu, cellH)}, q);
        if (!snapped) {
            snapped = true;
            const Vec2 size = q.max - q.min;
            // Snapping applies only when one strip pixel covers one window pixel. The result is
            // shared by both passes, so outlines and digits shift by the same amount.
            if (q.rotationDegrees == 0 && std::fabs(size.x - (g.advance + cellW)) < 0.01f &&
                std::fabs(size.y - static_cast<float>(_cellHeight)) < 0.01f)
                snap = glm::round(q.min) - q.min;
        }
        q.min += snap;
        q.max += snap;
        pen += g.advance;
    };
    // Outlines first, so that no digit's outline covers its neighbour's face.
    float pen = 0;
    if (_outlineTex && _outlineColor.a > 0)
        for (std::size_t i = 0; i < _length; ++i) {
            UiQuad q;
            cell(i, pen, q);
            q.texture = _outlineTex;
            q.color = outlineColor;
            list.Add(q);
        }
    pen = 0;
    for (std::size_t i = 0; i < _length; ++i) {
        UiQuad q;
        cell(i, pen, q);
        q.texture = _glyphs;
        q.color = color;
        list.Add(q);
    }
}

void NumberLabel::Describe(nlohmann::json& out) const {
    out["text"] = std::string(Text());
    out["value"] = _value;
    out["font"] = _font;
    out["fontSize"] = _fontSize;
}

}  // namespace engine
