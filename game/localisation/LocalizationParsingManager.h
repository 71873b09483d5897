#pragma once
// The text table of the current interface language, its font, and the refresh actions of the labels.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/localisation/LocalizationTable.h"

namespace brisvane {

class LocalizationParsingManager : public engine::Component {
public:
    enum class LanguageType : int32_t {
        English = 0,
        Korean = 1,
        Japanese = 2,
        Chinese_Simplified = 3,
        Chinese_Traditional = 4,
    };
    static constexpr int kLanguageCount = 5;

    // A refresh action; labels keep the handle to remove it again.
    using Action = std::shared_ptr<const std::function<void()>>;
    static Action MakeAction(std::function<void()> fn) {
        return std::make_shared<const std::function<void()>>(std::move(fn));
    }

    // The single manager, or null.
    static LocalizationParsingManager* instance() { return _instance; }
    // The current table, shared by the whole process.
    static const LocalizationTable& localXmlDic();

    // The current table's text for key; null when the key is missing.
    const std::string* LocalizationText(std::string_view key) const;
    // Switches table and font, stores the choice and refreshes the labels.
    void ChangeLanguage(LanguageType lang);
    LanguageType currentLanguage() const { return _currentLanguage; }
    // Font resource name of the current language.
    const std::string& GetCurrentFont() const { return _currentLightFont; }
    // Font resource name of a language, without changing the current one.
    std::string GetLocalFont(LanguageType lang) const;
    const std::string& LanguageToLocalCode(LanguageType language) const;
    void AddOnLocalization(const Action& action);
    void DeleteOnLocalization(const Action& action);
    void ClearLocalization();
    size_t RefreshActionCount() const { return _onLanguageChange.size(); }

    // The language a device language code selects, by whole subtags in any letter case: "ko", "ko_KR" and
    // "ko-KR.UTF-8" are Korean, "kok_IN" is not; "zh-Hans", "zh_CN" are Simplified Chinese, "zh-Hant",
    // "zh_TW" Traditional, generic "zh" and every other language English.
    static LanguageType LanguageFromDevice(std::string_view deviceCode);

    // The languages' codes in LanguageType order (fonts use these; tables use localCode).
    static constexpr std::array<const char*, kLanguageCount> kLanguageCodes{"en", "ko", "ja", "zh-Hans",
                                                                            "zh-Hant"};
    // Codes naming each language's table asset, indexed by LanguageType.
    std::array<std::string, kLanguageCount> localCode{"en", "ko", "ja", "zh-Hans", "zh-Hant"};

    void Awake() override;
    void OnDestroy() override;
    void Describe(nlohmann::json& out) const override;

private:
    // Reads the current language's table into the shared table and picks its font. False on a duplicate
    // key (the entries before it stay, the font is kept).
    bool ParsingXmlLocalizationFile();
    // Makes a read table current; false (font kept) when the read stopped early.
    bool ApplyTable(const std::string& path, LocalizationParseResult result);

    static inline LocalizationParsingManager* _instance = nullptr;
    LanguageType _currentLanguage = LanguageType::English;
    std::string _currentLightFont;
    std::vector<Action> _onLanguageChange;
};

}  // namespace brisvane
