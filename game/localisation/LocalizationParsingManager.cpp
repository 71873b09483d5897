/*
 * Chooses the game's language, loads its text table and tells the registered actions when the
 * language changes. At start the stored choice wins over the device's language; a later change
 * first reads the new table, then stores the choice, swaps table and font, and runs the actions
 * last. The table is shared by the whole program and the manager is a single instance, so a
 * duplicate removes itself before it touches either.
 */
#include "game/localisation/LocalizationParsingManager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/FontLibrary.h"

namespace brisvane {
namespace {

// Holds the LanguageType as a number, so reordering that enum would change the meaning of a choice
// already stored.
constexpr const char* kIndexKey = "LocalizationIndex";

// Created at first use and owned by no manager, so the texts remain when the instance is
// destroyed.
LocalizationTable& Table() {
    static LocalizationTable table;
    return table;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char can hold for
               // bytes above 127; hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The index-th subtag of a language code ("zh_Hant_TW.UTF-8": "zh", "Hant", "TW"): the encoding, modifier
// and any further languages after '.', '@' or ':' are left out; '-' and '_' both separate subtags.
std::string_view Subtag(std::string_view code, int index) {
    code = code.substr(0, code.find_first_of(".@:"));
    for (int i = 0; i < index; ++i) {
        const size_t separator = code.find_first_of("-_");
        // Too few subtags give an empty view: "ko" has no subtag 1. It then equals none of the
        // codes compared with it.
        if (separator == std::string_view::npos) return {};
        code.remove_prefix(separator + 1);
    }
    return code.substr(0, code.find_first_of("-_"));
}

// Reads and parses a language's table; nothing when the asset is missing or is not a table at all.
std::optional<LocalizationParseResult> ReadTable(const std::string& path) {
    auto text = engine::Assets::LoadText(path);
    if (!text) {
        engine::Log::Error("Language table \"" + path + "\" is missing");
        return std::nullopt;
    }
    LocalizationParseResult result = LocalizationTable::Parse(*text);
    // A table with an error but some entries passes through; ApplyTable installs it and logs the
    // error.
    if (!result.Ok() && result.table.Empty()) {
        engine::Log::Error("Language table \"" + path + "\" is not a valid table: " + result.error);
        return std::nullopt;
    }
    return result;
}

}  // namespace

const LocalizationTable& LocalizationParsingManager::localXmlDic() {
    return Table();
}

LocalizationParsingManager::LanguageType LocalizationParsingManager::LanguageFromDevice(
    std::string_view code) {
    // Whole subtags only: "kok" (Konkani) is not "ko", nor "jam" "ja".
    const std::string_view primary = Subtag(code, 0);
    if (SameText(primary, "ja")) return LanguageType::Japanese;
    if (SameText(primary, "ko")) return LanguageType::Korean;
    // Only the subtag right after the language decides: "zh-Hant-HK" is Traditional by "Hant",
    // "zh_CN" is Simplified by "CN". A bare "zh" matches neither list and falls through to
    // English.
    if (SameText(primary, "zh")) {
        // The script or region after the language.
        const std::string_view second = Subtag(code, 1);
        for (std::string_view s : {"hans", "cn", "sg", "my"})
            if (SameText(second, s)) return LanguageType::Chinese_Simplified;
        for (std::string_view t : {"hant", "tw", "hk", "mo"})
            if (SameText(second, t)) return LanguageType::Chinese_Traditional;
    }
    return LanguageType::English;  // generic Chinese and every other language
}

void LocalizationParsingManager::Awake() {
    // A second manager leaves before reading preferences or loading, so the language and table in
    // use stay untouched.
    if (_instance && _instance != this) {
        engine::Destroy(Owner());
        return;
    }
    _instance = this;
    // Only a manager at the top of the scene is kept across scene loads; one with a parent depends
    // on that parent.
    if (!Owner()->Parent()) engine::DontDestroyOnLoad(Owner());
    // -1 stands for no stored choice, so it passes the range check without a warning.
    int index = engine::Preferences::Shared().GetInt(kIndexKey, -1);
    if (index < -1 || index >= kLanguageCount) {
        engine::Log::Warning("LocalizationIndex " + std::to_string(index) +
                             " is not a language; using the device language");
        index = -1;
    }
    // The device's language is not stored here, so it is asked again at each start until
    // ChangeLanguage saves a choice.
    _currentLanguage = index == -1 ? LanguageFromDevice(engine::Platform::DeviceLanguage())
                                   : static_cast<LanguageType>(index);
    ParsingXmlLocalizationFile();
}

void LocalizationParsingManager::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the manager in use.
    if (_instance == this) _instance = nullptr;
}

bool LocalizationParsingManager::ParsingXmlLocalizationFile() {
    std::string path = LocalizationTable::AssetPath(LanguageToLocalCode(_currentLanguage));
    auto result = ReadTable(path);
    if (!result) return false;  // at start the table stays empty
    return ApplyTable(path, std::move(*result));
}

// The new table replaces the old one even when it has an error. In that case the result is false
// and the font stays as it was.
bool LocalizationParsingManager::ApplyTable(const std::string& path, LocalizationParseResult result) {
    Table() = std::move(result.table);
    if (!result.Ok()) {
        engine::Log::Error("Language table \"" + path + "\": " + result.error);
        return false;
    }
    _currentLightFont = GetLocalFont(_currentLanguage);
    // Shared font names ("Arial.ttf") take the face of the new language.
    engine::FontLibrary::SetLanguage(kLanguageCodes[static_cast<size_t>(_currentLanguage)]);
    return true;
}

void LocalizationParsingManager::ChangeLanguage(LanguageType lang) {
    // A table that cannot be read at all leaves the game on the one it has.
    std::string path = LocalizationTable::AssetPath(LanguageToLocalCode(lang));
    // Read before anything changes, so a failure leaves language, preference, table and font as
    // they were.
    auto result = ReadTable(path);
    if (!result) {
        engine::Log::Error("Staying on the current language");
        return;
    }
    _currentLanguage = lang;
    engine::Preferences::Shared().SetInt(kIndexKey, static_cast<int>(lang));
    engine::Preferences::Shared().Save();
    // The actions run only once table and font both belong to the new language, so they can fetch
    // texts straight away.
    if (!ApplyTable(path, std::move(*result))) return;
    // Actions may add or remove actions; run the ones registered now.
    std::vector<Action> actions = _onLanguageChange;
    // Working on the copy, an action removed by an earlier one in this pass still runs, and one
    // added now waits for the next change.
    for (const Action& a : actions)
        if (a && *a) (*a)();
}

// The result comes from the shared table, which ApplyTable replaces. Look the text up again after
// a language change instead of keeping the pointer.
const std::string* LocalizationParsingManager::LocalizationText(std::string_view key) const {
    return Table().Find(key);
}

std::string LocalizationParsingManager::GetLocalFont(LanguageType lang) const {
    switch (lang) {
        case LanguageType::English:
            return "Font/Roboto-Black";
        case LanguageType::Korean:
            return "Font/BMDOHYEON_ttf";
        case LanguageType::Japanese:
            return "Font/NotoSansJP-Black";
        case LanguageType::Chinese_Simplified:
        case LanguageType::Chinese_Traditional:
            return "Arial.ttf";
    }
    // Reached only by a value outside the enum, which gets the English font.
    return "Font/Roboto-Black";
}

const std::string& LocalizationParsingManager::LanguageToLocalCode(LanguageType language) const {
    int i = static_cast<int>(language);
    // A number outside the languages falls back to entry 0 instead of reading past the array.
    return localCode[static_cast<size_t>(i >= 0 && i < kLanguageCount ? i : 0)];
}

// Empty actions are dropped, but duplicates are not: an action added twice runs twice per change.
void LocalizationParsingManager::AddOnLocalization(const Action& action) {
    if (action) _onLanguageChange.push_back(action);
}

// Removes the first match only, so an action added twice needs two calls. An unknown one changes
// nothing.
void LocalizationParsingManager::DeleteOnLocalization(const Action& action) {
    auto it = std::find(_onLanguageChange.begin(), _onLanguageChange.end(), action);
    if (it != _onLanguageChange.end()) _onLanguageChange.erase(it);
}

void LocalizationParsingManager::ClearLocalization() {
    _onLanguageChange.clear();
}

void LocalizationParsingManager::Describe(nlohmann::json& out) const {
    out["currentLanguage"] = static_cast<int>(_currentLanguage);
    out["entries"] = Table().Size();
    out["font"] = _currentLightFont;
}

}  // namespace brisvane
