#pragma once
// The language screen: five buttons switch the interface among the five languages; the current language's
// button cannot be pressed. Two labels name the current language.

#include <array>

#include "engine/core/Ref.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
}

namespace brisvane {

class LocalizationTextSetting;

class LanguageUIController : public PanelController {
public:
    using LanguageType = LocalizationParsingManager::LanguageType;
    static constexpr const char* kButtonSound = "Sounds/SFX/sfx_button";

    struct SceneLinks {
        engine::Button* closeButton = nullptr;
        engine::Button* kr_button = nullptr;
        engine::Button* eng_button = nullptr;
        engine::Button* jp_button = nullptr;
        engine::Button* ch_t_button = nullptr;
        engine::Button* ch_s_button = nullptr;
        // Both show the name of the current language.
        LocalizationTextSetting* titleText = nullptr;
        LocalizationTextSetting* settingLanguageText = nullptr;
    };

    explicit LanguageUIController(SceneLinks links) : _links(links) {}
    ~LanguageUIController() override;

    // The language screen, or nullptr.
    static LanguageUIController* Instance() { return _instance; }
    // The table key naming a language ("Language_Eng", ...).
    static const char* LanguageKey(LanguageType language);

    // Registers the screen. The pieces exist.
    void Awake() override;
    // Wires the buttons, names the current language and closes the screen.
    void Start() override;

    // Opens the screen; only the current language's button cannot be pressed.
    void SetOnPopUI();
    void CloseUI();
    // The back key: CloseUI.
    void BackButtonEvent();
    // A language button: switches every label to the language.
    void SelectLanguage(LanguageType language);
    // Both labels name the current language.
    void ChangeTitleText();
    // The button of a language.
    engine::Button* LanguageButton(LanguageType language) const;

private:
    void MakeOnlyCurrentUnclickable();

    static LanguageUIController* _instance;
    SceneLinks _links;
    engine::Ref<engine::Button> _close;
    // In LanguageType order.
    std::array<engine::Ref<engine::Button>, LocalizationParsingManager::kLanguageCount> _buttons;
    engine::Ref<LocalizationTextSetting> _title, _settingLanguage;
};

}  // namespace brisvane
