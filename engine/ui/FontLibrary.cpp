/*
 * Turns a font name and a language into a face of a font file, and a face into an open SDL_ttf
 * font. The font map is read on first use; Resolve looks a name up in it, MakeFace finds the file
 * and face index, and Open hands out cached fonts. One static Library holds the map, the caches
 * and the language. A language change or Reload raises the version, by which users notice that
 * their faces may be stale. The Library owns the open fonts, so a pointer from Open must not be
 * used after Reload.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

constexpr const char* kMapAsset = "Fonts/fonts";

// One entry of the font map: a file and the face to take in each language.
struct FontEntry {
    std::string file;
    std::string face;                          // family name or index ("" or "0": the first face)
    std::map<std::string, std::string> faces;  // normalised language -> family name or index
};

// State shared by the functions below. The transparent comparators let a string_view be looked up
// in entries without building a string.
struct Library {
    bool loaded = false;
    bool haveMap = false;
    std::map<std::string, FontEntry, std::less<>> entries;
    std::string fallback;
    std::string language;
    bool languageSet = false;
    uint64_t version = 1;
    // Keyed by file, face index, pixel size and outline.
    std::map<std::tuple<std::string, int, int, int>, TTF_Font*> open;
    std::map<std::pair<std::string, std::string>, int> familyIndex;  // (file, family) -> face index
    // Holds failed lookups too, as invalid faces, until Reload clears them.
    std::map<std::pair<std::string, std::string>, FontFace, std::less<>> resolved;  // (name, language)
    std::set<std::string, std::less<>> warned;

    ~Library() { CloseAll(); }
    void CloseAll() {
        for (auto& [key, font] : open) TTF_CloseFont(font);
        open.clear();
    }
};

Library& Lib() {
    static Library lib;
    return lib;
}

void WarnOnce(const std::string& line) {
    // The whole line is the key, so the same problem with another font name is still logged.
    // Reload empties the set, and problems that remain are then reported again.
    if (Lib().warned.insert(line).second) Log::Error(line);
}

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        WarnOnce(std::string("Text rendering unavailable: ") + TTF_GetError());
        return false;
    }
    return true;
}

void LoadMap() {
    Library& lib = Lib();
    // Set before reading, so a missing or broken map is not read again on each lookup; Reload is
    // the way to try again.
    lib.loaded = true;
    lib.haveMap = false;
    // Emptied before the checks below, so a failed reload leaves no entries of the previous map.
    lib.entries.clear();
    auto text = Assets::LoadText(kMapAsset);
    if (!text) {
        WarnOnce("Font map \"Fonts/fonts\" is missing; labels show no text");
        return;
    }
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // catches.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("fonts") || !j["fonts"].is_object()) {
        WarnOnce("Font map \"Fonts/fonts\" is not a valid font map; labels show no text");
        return;
    }
    // Brings both ways of naming a face to one string: the number 2 becomes "2", a family name
    // stays as it is, and other types become "", which means the first face.
    auto faceText = [](const nlohmann::json& v) {
        return v.is_number_integer() ? std::to_string(v.get<int>())
               : v.is_string()       ? v.get<std::string>()
                                     : "";
    };
    for (auto& [name, e] : j["fonts"].items()) {
        // A malformed entry is skipped by itself; the rest of the map still loads.
        if (!e.is_object() || !e.contains("file") || !e["file"].is_string()) continue;
        FontEntry entry;
        entry.file = e["file"].get<std::string>();
        if (e.contains("face")) entry.face = faceText(e["face"]);
        if (e.contains("faces") && e["faces"].is_object())
            for (auto& [lang, f] : e["faces"].items())
                entry.faces[FontLibrary::NormalizeLanguage(lang)] = faceText(f);
        lib.entries[name] = std::move(entry);
    }
    lib.fallback = j.value("fallback", std::string());
    lib.haveMap = true;
}

Library& Loaded() {
    Library& lib = Lib();
    if (!lib.loaded) LoadMap();
    return lib;
}

// The file of an entry: an absolute path, or a path in the asset roots.
std::string LocateFile(const std::string& file) {
    // The error_code overload reports failure as false instead of throwing.
    std::error_code ec;
    if (!file.empty() && file.front() == '/') return std::filesystem::is_regular_file(file, ec) ? file : "";
    auto found = Assets::Resolve(file, {""});
    return found ? *found : "";
}

// Index of the face named family in a collection; -1 when absent.
int FindFamily(const std::string& file, const std::string& family) {
    Library& lib = Lib();
    auto key = std::make_pair(file, family);
    // An absent family is cached as -1, so its file is not searched again.
    if (auto it = lib.familyIndex.find(key); it != lib.familyIndex.end()) return it->second;
    int found = -1;
    // The number of faces can only be asked of an open font, so face 0 is opened first. If that
    // fails the count stays 0 and the loop does not run.
    TTF_Font* first = TTF_OpenFontIndex(file.c_str(), 12, 0);
    long count = first ? TTF_FontFaces(first) : 0;
    if (first) TTF_CloseFont(first);
    for (long i = 0; i < count && found < 0; ++i) {
        TTF_Font* f = TTF_OpenFontIndex(file.c_str(), 12, i);
        // A face that cannot be opened does not end the search; later ones are still tried.
        if (!f) continue;
        const char* name = TTF_FontFaceFamilyName(f);
        if (name && family == name) found = static_cast<int>(i);
        TTF_CloseFont(f);
    }
    lib.familyIndex[key] = found;
    return found;
}

FontFace MakeFace(const std::string& fontName, const FontEntry& entry, const std::string& language) {
    std::string file = LocateFile(entry.file);
    if (file.empty()) {
        WarnOnce("Font file \"" + entry.file + "\" of \"" + fontName +
                 "\" is missing; labels in it show no text");
        return {};
    }
    // The entry's general face holds unless the map names one for this language.
    std::string face = entry.face;
    if (auto it = entry.faces.find(language); it != entry.faces.end()) {
        face = it->second;
    } else if (auto dash = language.find('-'); dash != std::string::npos) {
        if (auto base = entry.faces.find(language.substr(0, dash)); base != entry.faces.end())
            face = base->second;
    }
    if (!EnsureTtf()) return {};
    int index = 0;
    // Digits alone are an index into the file, so "2" is face 2; other text is looked up as a
    // family name. An empty string keeps index 0.
    if (!face.empty() && std::all_of(face.begin(), face.end(),
                                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        index = std::stoi(face);
    } else if (!face.empty()) {
        index = FindFamily(file, face);
        if (index < 0) {
            WarnOnce("Font \"" + fontName + "\" has no face \"" + face + "\" in " + file +
                     "; using its first face");
            index = 0;
        }
    }
    FontFace out;
    out.file = file;
    out.index = index;
    // Opening the face proves that the file can be read and yields its family name. The font stays
    // cached at size 12, the size Provides uses too.
    if (TTF_Font* f = FontLibrary::Open(out, 12)) {
        const char* family = TTF_FontFaceFamilyName(f);
        out.family = family ? family : "";
    } else {
        WarnOnce("Font file \"" + file + "\" cannot be read: " + TTF_GetError());
        return {};
    }
    return out;
}

}  // namespace

std::string FontLibrary::NormalizeLanguage(std::string_view code) {
    std::string s;
    // Underscores become dashes first, so "zh_TW" and "zh-TW" take the same path.
    for (char c : code) s += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Chinese keeps its script because the two scripts use different faces: "zh-Hans-SG" gives
    // "zh-hans" and "zh_HK" gives "zh-hant".
    if (s == "zh" || s == "zh-cn" || s == "zh-sg" || s.rfind("zh-hans", 0) == 0) return "zh-hans";
    if (s == "zh-tw" || s == "zh-hk" || s == "zh-mo" || s.rfind("zh-hant", 0) == 0) return "zh-hant";
    // Other languages lose their region, so "en-GB" becomes "en". A Chinese code not matched above
    // is kept whole.
    if (auto dash = s.find('-'); dash != std::string::npos && s.rfind("zh", 0) != 0) s.resize(dash);
    return s;
}

void FontLibrary::SetLanguage(std::string_view code) {
    Library& lib = Lib();
    std::string n = NormalizeLanguage(code);
    lib.languageSet = true;
    // The same language in another form, such as "ko" after "ko-KR", leaves the version alone and
    // so causes no new rasterising.
    if (n == lib.language) return;
    lib.language = n;
    ++lib.version;
}

const std::string& FontLibrary::Language() {
    Library& lib = Lib();
    if (!lib.languageSet) {
        // Until SetLanguage is called the device is asked on each call; an empty answer counts as
        // English.
        lib.language = NormalizeLanguage(Platform::DeviceLanguage());
        if (lib.language.empty()) lib.language = "en";
    }
    return lib.language;
}

FontFace FontLibrary::Resolve(std::string_view fontName, std::string_view language) {
    Library& lib = Loaded();
    if (!lib.haveMap) return {};
    std::string lang = language.empty() ? Language() : NormalizeLanguage(language);
    auto it = lib.entries.find(fontName);
    if (it == lib.entries.end()) {
        WarnOnce("Unknown font \"" + std::string(fontName) + "\"; using \"" + lib.fallback + "\"");
        it = lib.entries.find(lib.fallback);
        if (it == lib.entries.end()) return {};
    }
    // The key uses the name found in the map, so unknown names share the fallback font's result.
    // The language is part of it, so SetLanguage need not clear the cache.
    auto key = std::make_pair(it->first, lang);
    if (auto r = lib.resolved.find(key); r != lib.resolved.end()) return r->second;
    FontFace face = MakeFace(it->first, it->second, lang);
    lib.resolved[key] = face;
    return face;
}

FontFace FontLibrary::Fallback(std::string_view text, std::string_view language) {
    Library& lib = Loaded();
    if (!lib.haveMap) return {};
    bool hangul = false, kana = false;
    // Next moves i past the code point it reads. The whole text is scanned because Korean wins
    // over kana wherever the two appear.
    for (size_t i = 0; i < text.size();) {
        char32_t c = utf8::Next(text, i);
        hangul = hangul || utf8::IsHangul(c);
        kana = kana || utf8::IsKana(c);
    }
    std::string lang = language.empty() ? Language() : NormalizeLanguage(language);
    if (hangul) {
        lang = "ko";
    } else if (kana) {
        // Kana decides for Japanese even when the interface language is Chinese, since the
        // ideographs around it belong to the same text.
        lang = "ja";
    } else if (lang != "ja" && lang != "ko" && lang != "zh-hant") {
        // A language without a CJK face of its own, such as "en", takes Simplified Chinese.
        lang = "zh-hans";
    }
    // Checked here so that a map without a usable fallback gives an invalid face without logging
    // an unknown font.
    if (lib.entries.find(lib.fallback) == lib.entries.end()) return {};
    return Resolve(lib.fallback, lang);
}

TTF_Font* FontLibrary::Open(const FontFace& face, int pixelSize, int outline) {
    if (!face.Valid() || pixelSize <= 0 || !EnsureTtf()) return nullptr;
    Library& lib = Lib();
    // The outline is a setting of the font object itself, so an outlined font needs its own entry;
    // a shared one would turn plain text into strokes.
    auto key = std::make_tuple(face.file, face.index, pixelSize, outline);
    if (auto it = lib.open.find(key); it != lib.open.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    // Failures are not cached, so a later call tries the file again.
    if (!f) return nullptr;
    if (outline > 0) TTF_SetFontOutline(f, outline);
    lib.open[key] = f;
    return f;
}

bool FontLibrary::Provides(const FontFace& face, char32_t codePoint) {
    TTF_Font* f = Open(face, 12);
    return f && TTF_GlyphIsProvided32(f, codePoint) != 0;
}

uint64_t FontLibrary::Version() {
    return Lib().version;
}

void FontLibrary::Reload() {
    Library& lib = Lib();
    // Fonts are closed before the map is read, and the version rises last, so whoever sees the new
    // version resolves against the new map.
    lib.CloseAll();
    lib.familyIndex.clear();
    lib.resolved.clear();
    lib.warned.clear();
    LoadMap();
    ++lib.version;
}

size_t FontLibrary::OpenFontCount() {
    return Lib().open.size();
}

}  // namespace engine
