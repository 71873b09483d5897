#pragma once
// Fonts by resource name ("Font/Roboto-Black", "Arial.ttf"), read from the font map "Fonts/fonts" (a JSON
// asset): each name gives a font file and, for collections, the face to use in each interface language.
// Opened fonts are kept per face, pixel size and outline, so their glyph caches last.

#include <cstdint>
#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// One face of a font file.
struct FontFace {
    std::string file;
    int index = 0;
    std::string family;  // the family name the file gives the face ("Noto Sans CJK KR")

    bool Valid() const { return !file.empty(); }
    bool operator==(const FontFace& o) const { return file == o.file && index == o.index; }
};

class FontLibrary {
public:
    // The interface language the faces are chosen for ("en", "ko", "ja", "zh-Hans", "zh-Hant"; region
    // forms such as "zh-TW" are understood). Labels re-rasterise when it changes.
    static void SetLanguage(std::string_view code);
    // The current interface language, normalised; the device language until set.
    static const std::string& Language();
    // "zh-TW" -> "zh-hant", "ko-KR" -> "ko", "zh" -> "zh-hans"; lower case.
    static std::string NormalizeLanguage(std::string_view code);

    // The face a font resource uses in a language (empty: the current one). An unknown name uses the
    // map's fallback font; invalid when the map or the file is missing (a line is logged once).
    static FontFace Resolve(std::string_view fontName, std::string_view language = {});
    // The CJK face for text the chosen font cannot show: Korean text takes the Korean face, text with
    // kana the Japanese one, other text the face of the language (Simplified Chinese by default).
    static FontFace Fallback(std::string_view utf8Text, std::string_view language = {});
    // The font for a face at a pixel size with an outline of outline pixels (0: none); null on failure.
    static TTF_Font* Open(const FontFace& face, int pixelSize, int outline = 0);
    // Whether the face has a glyph for the code point.
    static bool Provides(const FontFace& face, char32_t codePoint);

    // Changes whenever faces may resolve differently (language change, map reload).
    static uint64_t Version();
    // Reads the font map again and closes every open font.
    static void Reload();
    // Open fonts (each face, size and outline once).
    static size_t OpenFontCount();
};

}  // namespace engine
