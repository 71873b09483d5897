/*
 * Breaks a text into lines, draws them into a white glyph texture and an optional outline texture,
 * and emits these as coloured quads. Emit calls RasteriseFor with the frame's scale and size, and
 * this returns early while its inputs match the last raster. Otherwise it picks a font, lays the
 * text out, shrinks it if asked, and blits each line. Rasterise does the same work ahead of
 * drawing. Sizes are whole pixels while rasterising and are divided by the pixels per unit for
 * placing.
 */
#include "engine/ui/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

// Shared by all labels; reused textures and empty texts do not raise it.
uint64_t gRasterCount = 0;

// Breaking counts in characters but cuts in bytes, so each code point remembers where it starts.
struct CodePoint {
    char32_t c;
    size_t offset;  // byte offset in the paragraph
};

bool CanBreakBefore(const std::vector<CodePoint>& cps, size_t b) {
    // Needs 1 <= b < cps.size(), which the caller's loop ensures.
    char32_t before = cps[b - 1].c, after = cps[b].c;
    if (utf8::IsSpace(after) || utf8::IsSpace(before)) return true;
    // Tested before the free breaks, so a character that may not start or end a line stays with
    // its neighbour even beside one that breaks freely.
    if (utf8::NoLineStart(after) || utf8::NoLineEnd(before)) return false;
    return utf8::BreaksFreely(before) || utf8::BreaksFreely(after);
}

// Greedy line breaking of one paragraph at wrapPixels (0: no wrapping): at spaces, between CJK characters,
// and inside a word only when it does not fit on a line by itself (which sets brokeWord).
void BreakParagraph(TTF_Font* font, const std::string& para, int wrapPixels, std::vector<std::string>& lines,
                    bool& brokeWord) {
    // An empty paragraph still gives one empty line, which keeps blank lines in the block and the
    // line count above zero.
    if (wrapPixels <= 0 || para.empty()) {
        lines.push_back(para);
        return;
    }
    std::vector<CodePoint> cps;
    for (size_t i = 0; i < para.size();) {
        size_t at = i;
        cps.push_back({utf8::Next(para, i), at});
    }
    size_t n = cps.size(), i = 0;
    bool first = true;
    while (i < n) {
        // Spaces at a break are dropped, but those that open the paragraph stay as an indent.
        if (!first)
            while (i < n && utf8::IsSpace(cps[i].c)) ++i;
        if (i >= n) break;
        first = false;
        std::string rest = para.substr(cps[i].offset);
        int extent = 0, count = 0;
        TTF_MeasureUTF8(font, rest.c_str(), wrapPixels, &extent, &count);
        // At least one character is taken, or a width narrower than a glyph would loop forever.
        size_t fit = std::max<size_t>(1, static_cast<size_t>(std::max(0, count)));
        size_t end;
        if (i + fit >= n) {
            end = n;
        } else {
            end = i + fit;  // a break inside the word when nothing better exists
            bool found = false;
            // Searches back from the first character that does not fit. In "ab cd" with room for
            // four characters, the place between c and d is refused and the one after the space is
            // taken, giving "ab" and "cd". Starting at i + fit lets a word that fits exactly end
            // before its space.
            for (size_t b = i + fit; b > i && !found; --b)
                if (CanBreakBefore(cps, b)) {
                    end = b;
                    found = true;
                }
            brokeWord = brokeWord || !found;
        }
        // Trailing spaces are cut from the line so that they do not shift centred or right-aligned
        // text; i still moves on to end.
        size_t stop = end;
        while (stop > i && utf8::IsSpace(cps[stop - 1].c)) --stop;
        // At the end of the paragraph there is no next code point to take an offset from.
        size_t from = cps[i].offset, to = stop < n ? cps[stop].offset : para.size();
        lines.push_back(para.substr(from, to - from));
        i = end;
    }
}

// Lines of a text set in one font at one size, and the block they make (outline aside), in pixels.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int maxWidth = 0;
    int blockHeight = 0;
    // Distance from one line's top to the next, in pixels.
    int skip = 0;
    bool brokeWord = false;
};

void LayOut(TTF_Font* font, const std::string& text, int wrapPixels, float lineSpacing, TextLayout& out) {
    out = TextLayout();
    size_t start = 0;
    // Each newline starts a paragraph, so "a\n" gives two lines, the second empty.
    while (true) {
        size_t nl = text.find('\n', start);
        BreakParagraph(font, text.substr(start, nl == std::string::npos ? std::string::npos : nl - start),
                       wrapPixels, out.lines, out.brokeWord);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    out.widths.assign(out.lines.size(), 0);
    for (size_t i = 0; i < out.lines.size(); ++i) {
        int h = 0;
        // Empty lines keep width 0 without being measured.
        if (!out.lines[i].empty()) TTF_SizeUTF8(font, out.lines[i].c_str(), &out.widths[i], &h);
        out.maxWidth = std::max(out.maxWidth, out.widths[i]);
    }
    out.skip = static_cast<int>(std::lround(TTF_FontLineSkip(font) * lineSpacing));
    // Spacing applies between lines only: three lines with a skip of 30 and a font height of 28
    // make 2 * 30 + 28 = 88.
    out.blockHeight = static_cast<int>(out.lines.size() - 1) * out.skip + TTF_FontHeight(font);
}

// Whether a layout fits a rectangle of rectW x rectH pixels (a pixel of rounding allowed).
bool LayoutFits(const TextLayout& l, int rectW, int rectH) {
    // A broken word counts as not fitting even when the block is small enough, so shrinking goes
    // on until words stay whole or the smallest size is reached.
    return !l.brokeWord && l.maxWidth <= rectW + 1 && l.blockHeight <= rectH + 1;
}

void StoreTexture(std::shared_ptr<Texture>& tex, int w, int h, std::vector<uint8_t> pixels,
                  const char* name) {
    // An existing texture object is kept and given the new size and pixels.
    if (tex) {
        tex->SetPixels(w, h, std::move(pixels));
    } else {
        tex = std::make_shared<Texture>(w, h, std::move(pixels));
        tex->SetName(name);
    }
}

}  // namespace

void Label::SetText(std::string_view text) {
    // An equal value returns before Changed(), so setting the same text each frame costs one
    // comparison. The setters below do likewise.
    if (text == _text) return;
    _text = text;
    Changed();
}
void Label::SetFont(std::string_view name) {
    if (name == _font) return;
    _font = name;
    Changed();
}
void Label::SetFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    Changed();
}
void Label::SetAlignment(TextAnchor a) {
    if (a == _alignment) return;
    _alignment = a;
    Changed();
}
void Label::SetWrap(bool wrap) {
    if (wrap == _wrap) return;
    _wrap = wrap;
    Changed();
}
void Label::SetLineSpacing(float s) {
    if (s == _lineSpacing) return;
    _lineSpacing = s;
    Changed();
}
void Label::SetOutline(const Vec4& color, float width) {
    // The colour is applied in Emit to a white stroke, so changing it alone needs no new raster;
    // the width alters the pixels.
    _outlineColor = color;
    if (width == _outlineWidth) return;
    _outlineWidth = width;
    Changed();
}
void Label::SetLanguage(std::string_view code) {
    if (code == _language) return;
    _language = code;
    Changed();
}

uint64_t Label::RasterCount() {
    return gRasterCount;
}

void Label::SetShrinkToFit(bool on, float minSize) {
    if (on == _shrink && minSize == _minFontSize) return;
    _shrink = on;
    _minFontSize = minSize;
    Changed();
}

void Label::Rasterise() {
    UiFrame f;
    if (Owner() && uiframe::Of(*Owner(), f)) {
        RasteriseFor(f.pixelsPerUnit, f.rect.Size());
    } else {
        // Without a frame the text is set at one pixel per unit, in the size stored on the UiRect
        // or in an empty one.
        UiRect* r = Owner() ? Owner()->GetComponent<UiRect>() : nullptr;
        RasteriseFor(1, r ? r->SizeDelta() : Vec2(0));
    }
}

void Label::RasteriseFor(float ppu, Vec2 rectUnits) {
    int pixels = std::max(1, static_cast<int>(std::lround(_fontSize * ppu)));
    // The small addition absorbs float error: 299.995 pixels count as 300 instead of 299.
    int rectW = std::max(0, static_cast<int>(std::floor(rectUnits.x * ppu + 0.01f)));
    int rectH = std::max(0, static_cast<int>(std::floor(rectUnits.y * ppu + 0.01f)));
    // Zero would mean no wrapping, so a wrapping label in an empty rectangle uses 1.
    int wrap = _wrap ? std::max(1, rectW) : 0;
    // Height shapes the raster only when shrinking; otherwise a new height just updates _fits
    // below.
    int height = _shrink ? rectH : 0;
    // A thin outline is kept at one pixel rather than rounded away.
    int outline = _outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(_outlineWidth * ppu))) : 0;
    uint64_t fontVersion = FontLibrary::Version();
    if (_rasterVersion == _version && _rasterPixels == pixels && _rasterWrap == wrap &&
        _rasterHeight == height && _rasterOutline == outline && _rasterFontVersion == fontVersion) {
        // The text is the same; only the box may have changed around it.
        _fits = !_brokeWord && _blockPixels.x <= rectW + 1 && _blockPixels.y <= rectH + 1;
        return;
    }
    // Recorded before the work, so a font that fails to open is not tried again each frame until
    // one of these inputs changes.
    _rasterVersion = _version;
    _rasterPixels = pixels;
    _rasterWrap = wrap;
    _rasterHeight = height;
    _rasterOutline = outline;
    _rasterFontVersion = fontVersion;
    _rasterPixelsPerUnit = ppu;
    _shownFontSize = _fontSize;
    _fits = true;

    _brokeWord = false;
    _blockPixels = glm::ivec2(0);
    // Without a glyph texture Emit draws nothing, so this is the state for an empty text or a
    // missing font.
    auto clear = [this] {
        _glyphs.reset();
        _outlineTex.reset();
        _textSize = Vec2(0);
        _lineCount = 0;
    };
    _face = FontLibrary::Resolve(_font, _language);
    TTF_Font* font = FontLibrary::Open(_face, pixels);
    if (!font) return clear();
    // Looks for the first visible character the font lacks. The whole text then moves to the
    // fallback face, so that a label does not mix two fonts.
    for (size_t i = 0; i < _text.size();) {
        char32_t c = utf8::Next(_text, i);
        if (c < 0x20 || utf8::IsSpace(c) || TTF_GlyphIsProvided32(font, c)) continue;
        FontFace fallback = FontLibrary::Fallback(_text, _language);
        if (TTF_Font* f = FontLibrary::Open(fallback, pixels)) {
            // Kept in _face so that the shrink trials and the outline open the same face.
            _face = fallback;
            font = f;
        }
        break;
    }
    // Checked after the face is chosen, so Describe can name the face of an empty label.
    if (_text.empty()) return clear();
    ++gRasterCount;

    TextLayout layout;
    LayOut(font, _text, wrap, _lineSpacing, layout);
    if (_shrink && !LayoutFits(layout, rectW, rectH)) {
        // The largest size that fits, by halving the range of whole pixel sizes; the smallest when none does.
        int lo = std::max(1, std::min(pixels, static_cast<int>(std::lround(_minFontSize * ppu))));
        // The full size is known not to fit, so the search ends one below it. From 40 pixels with
        // a minimum of 20, where 32 is the largest fit, it tries 29, 34, 31, 32 and 33 and keeps
        // 32. A minimum above the font size is cut to it; the loop is then skipped.
        int hi = pixels - 1, best = lo;
        TextLayout trial;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            TTF_Font* f = FontLibrary::Open(_face, mid);
            if (!f) break;
            LayOut(f, _text, wrap, _lineSpacing, trial);
            if (LayoutFits(trial, rectW, rectH)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (TTF_Font* f = FontLibrary::Open(_face, best)) {
            font = f;
            pixels = best;
            // Laid out again because the last trial may have used another size, and wrapping
            // changes with the size.
            LayOut(font, _text, wrap, _lineSpacing, layout);
        }
        // Back in canvas units: 32 pixels at 2 pixels per unit are 16.
        _shownFontSize = pixels / ppu;
    }
    _fits = LayoutFits(layout, rectW, rectH);
    _brokeWord = layout.brokeWord;
    _blockPixels = glm::ivec2(layout.maxWidth, layout.blockHeight);

    const std::vector<std::string>& lines = layout.lines;
    const std::vector<int>& widths = layout.widths;
    int maxW = layout.maxWidth;
    int skip = layout.skip;
    // The outline needs room on both sides: a 100 pixel line with a 3 pixel outline takes 106.
    int texW = std::max(1, maxW + 2 * outline);
    int texH = std::max(1, layout.blockHeight + 2 * outline);
    // Four bytes per pixel, starting at zero so that uncovered places stay transparent.
    std::vector<uint8_t> glyphs(static_cast<size_t>(texW) * texH * 4, 0);
    std::vector<uint8_t> stroke;
    // If the outlined font cannot be opened, the plain text is still drawn.
    TTF_Font* outlined = outline ? FontLibrary::Open(_face, pixels, outline) : nullptr;
    if (outlined) stroke.assign(glyphs.size(), 0);
    const SDL_Color white{255, 255, 255, 255};
    float ax = AnchorX(_alignment);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        // Each line is aligned within the widest one: at an anchor of 0.5, a 60 pixel line in a
        // 100 pixel block starts 20 pixels in.
        int x = outline + static_cast<int>(std::lround((maxW - widths[i]) * ax));
        int y = outline + static_cast<int>(i) * skip;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
        if (!s) continue;
        BlitCoverage(s, glyphs, texW, texH, x, y);
        if (outlined)
            if (SDL_Surface* o = TTF_RenderUTF8_Blended(outlined, lines[i].c_str(), white)) {
                // The stroked line is larger by the outline on every side; centre it on the plain one.
                BlitCoverage(o, stroke, texW, texH, x + (s->w - o->w) / 2, y + (s->h - o->h) / 2);
                SDL_FreeSurface(o);
            }
        // Freed last, because placing the stroke needs the size of the plain line.
        SDL_FreeSurface(s);
    }
    StoreTexture(_glyphs, texW, texH, std::move(glyphs), "label");
    if (outlined) {
        StoreTexture(_outlineTex, texW, texH, std::move(stroke), "label-outline");
    } else {
        _outlineTex.reset();
    }
    _outlinePixels = outlined ? outline : 0;
    _textSize = Vec2(texW, texH) / ppu;
    _lineCount = static_cast<int>(lines.size());
}

void Label::Emit(UiDrawList& list, const UiFrame& frame) {
    // Must come first, since it may replace the textures and sizes read below.
    RasteriseFor(frame.pixelsPerUnit, frame.rect.Size());
    if (!_glyphs) return;
    Vec4 color = DrawColor();
    if (color.a <= 0) return;
    // Align the glyph block (without its outline margin) in the rectangle.
    float ppu = _rasterPixelsPerUnit;
    float margin = _outlinePixels / ppu;
    Vec2 inner = _textSize - Vec2(2 * margin);
    // Negative when the text is larger than the rectangle; at an anchor of 0.5, 40 units too many
    // spill 20 over each side.
    Vec2 room = frame.rect.Size() - inner;
    Vec2 innerMin = frame.rect.min + Vec2(room.x * AnchorX(_alignment), room.y * AnchorY(_alignment));
    UiBox box{innerMin - Vec2(margin), innerMin + inner + Vec2(margin)};

    UiQuad q;
    UiMakeQuad(frame, box, q);
    // Unscaled, unturned text lands on whole pixels so that it stays sharp.
    Vec2 px(_glyphs->Width(), _glyphs->Height());
    // Snaps only when the quad matches the texture's size; rounding a scaled quad would change its
    // size.
    if (q.rotationDegrees == 0 && std::fabs(q.max.x - q.min.x - px.x) < 0.01f &&
        std::fabs(q.max.y - q.min.y - px.y) < 0.01f) {
        q.min = glm::round(q.min);
        q.max = q.min + px;
    }
    if (_outlineTex && _outlineColor.a > 0) {
        // Copied after snapping so that both layers share one box, and added first so that the
        // letters cover the stroke's inner part.
        UiQuad o = q;
        o.texture = _outlineTex;
        // The stroke follows the tint and the label's alpha but not the label's own colour.
        o.color = Vec4(Vec3(_outlineColor) * Vec3(Tint()), _outlineColor.a * color.a);
        list.Add(o);
    }
    q.texture = _glyphs;
    q.color = color;
    list.Add(q);
}

void Label::Describe(nlohmann::json& out) const {
    out["text"] = _text;
    out["font"] = _font;
    out["fontSize"] = _fontSize;
    if (_shrink) out["shownFontSize"] = _shownFontSize;
    if (!_fits) out["fits"] = false;
    if (!_face.family.empty()) out["face"] = _face.family;
}

}  // namespace engine
