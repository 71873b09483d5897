#pragma once
// A label bound to a table key: shows the key's text in the current language's font and keeps doing so
// after every language change through its refresh action.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/localisation/LocalizationParsingManager.h"

namespace engine {
class Label;
}

namespace brisvane {

class LocalizationTextSetting : public engine::Component {
public:
    using LanguageType = LocalizationParsingManager::LanguageType;
    using Action = LocalizationParsingManager::Action;

    LocalizationTextSetting() = default;
    explicit LocalizationTextSetting(std::string configuredKey) : key(std::move(configuredKey)) {}

    // Table key of the label, as configured in the scene.
    std::string key;

    // Replacing: shows the text of newKey captured now, in the current font on every refresh.
    void ChangeKey(const std::string& newKey);
    // Chaining: appends betweenText and the text of connectKey.
    void TextConnect(const std::string& connectKey, const std::string& betweenText);
    // Replacing: the text of key with every oldText replaced by newText.
    void ReplaceLocalizationText(const std::string& oldText, const std::string& newText);
    // Chaining: puts addText before the current text.
    void AddWordFront(const std::string& addText);
    // Chaining: puts addText after the current text.
    void AddWordBehind(const std::string& addText);
    // Replacing: piece index (from 0) of the text of key split at splitText.
    void TextSplit(char splitText, int index);
    // Chaining: font resource "Font/" + fontName.
    void ChangeFont(const std::string& fontName);
    // Chaining: the font of a language.
    void ChangeFont(LanguageType languageType);
    // Replacing: the given action.
    void ChangeAction(std::function<void()> newAction);
    const std::string& GetKey() const { return key; }
    // Whether the label takes part in language changes.
    bool HasAction() const { return static_cast<bool>(_onLocalizationAction); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Describe(nlohmann::json& out) const override;

private:
    // The default refresh: the text of key in the current font.
    void OnChange();
    // Swaps in a new refresh action, registers it and runs it once.
    void Install(Action action);
    void Chain(std::function<void()> step);
    void LogMissing(const std::string& missingKey) const;
    engine::Label* TextControl() const { return _text.Get(); }

    engine::Ref<engine::Label> _text;
    Action _onLocalizationAction;
    // The actions ChangeKey made, by key with the text each captured: a key shown again with the same text
    // (the chapter title going through the chapters at every run) takes its action back instead of making
    // a new one.
    struct KeyAction {
        std::string key;
        std::string text;
        Action action;
    };
    std::vector<KeyAction> _keyActions;
};

}  // namespace brisvane
