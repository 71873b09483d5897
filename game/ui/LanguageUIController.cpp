/*
 * Lets the player switch the interface language and keeps the buttons and the two name labels in
 * step with the language manager. Awake moves the scene links into guarded references, and Start,
 * which relies on them, adds the listeners and leaves the screen closed. Opening and closing also
 * push and remove the screen's back action. The manager holds the current language; this class
 * keeps no copy and asks again at each refresh.
 */
#include "game/ui/LanguageUIController.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/audio/AudioManager.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/ui/AndroidBackButtonManager.h"

namespace brisvane {

LanguageUIController* LanguageUIController::_instance = nullptr;

// The comparison matters when a newer screen has already registered itself: destroying the old one
// must not clear the new pointer.
LanguageUIController::~LanguageUIController() {
    if (_instance == this) _instance = nullptr;
}

// The switch has no default; a value outside the five languages falls through to the English key,
// so the result is never null.
const char* LanguageUIController::LanguageKey(LanguageType language) {
    switch (language) {
        case LanguageType::English:
            return "Language_Eng";
        case LanguageType::Korean:
            return "Language_Kor";
        case LanguageType::Japanese:
            return "Language_Jpn";
        case LanguageType::Chinese_Simplified:
            return "Language_Chi_Sim";
        case LanguageType::Chinese_Traditional:
            return "Language_Chi_Tra";
    }
    return "Language_Eng";
}

void LanguageUIController::Awake() {
    PanelController::Awake();
    _instance = this;
    _close = _links.closeButton;
    // Slots are chosen by enum value, not by the order of the links. Start turns the index back
    // into a language and MakeOnlyCurrentUnclickable compares it with the current one, so a button
    // in the wrong slot would select the wrong language.
    _buttons[static_cast<size_t>(LanguageType::English)] = _links.eng_button;
    _buttons[static_cast<size_t>(LanguageType::Korean)] = _links.kr_button;
    _buttons[static_cast<size_t>(LanguageType::Japanese)] = _links.jp_button;
    _buttons[static_cast<size_t>(LanguageType::Chinese_Simplified)] = _links.ch_s_button;
    _buttons[static_cast<size_t>(LanguageType::Chinese_Traditional)] = _links.ch_t_button;
    _title = _links.titleText;
    _settingLanguage = _links.settingLanguageText;
}

void LanguageUIController::Start() {
    if (engine::Button* close = _close.Get()) close->OnClick().AddListener(this, [this] { CloseUI(); });
    ChangeTitleText();
    for (int i = 0; i < LocalizationParsingManager::kLanguageCount; ++i)
        if (engine::Button* b = _buttons[static_cast<size_t>(i)].Get())
            b->OnClick().AddListener(this, [this, i] { SelectLanguage(static_cast<LanguageType>(i)); });
    // Nothing has been pushed for this screen by Start itself, and removing an absent back action
    // does nothing, so the normal close also serves as the initial state.
    CloseUI();
}

engine::Button* LanguageUIController::LanguageButton(LanguageType language) const {
    return _buttons[static_cast<size_t>(language)].Get();
}

// Sets every button each time, which also re-enables the one that was off before. If the current
// language has index 2, only slot 2 gets false. Without a manager all buttons stay pressable.
void LanguageUIController::MakeOnlyCurrentUnclickable() {
    const LocalizationParsingManager* manager = LocalizationParsingManager::instance();
    for (size_t i = 0; i < _buttons.size(); ++i)
        if (engine::Button* b = _buttons[i].Get())
            b->SetInteractable(!manager || static_cast<size_t>(manager->currentLanguage()) != i);
}

void LanguageUIController::SetOnPopUI() {
    SetOnPanel(true);
    MakeOnlyCurrentUnclickable();
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &LanguageUIController::BackButtonEvent));
}

// A freshly made action equals the one SetOnPopUI pushed, as object and method are the same, so no
// handle has to be kept.
void LanguageUIController::CloseUI() {
    ClosePanel();
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &LanguageUIController::BackButtonEvent));
}

void LanguageUIController::BackButtonEvent() {
    CloseUI();
}

// The sound plays before the manager is looked up, so a press is heard even when the language
// cannot change.
void LanguageUIController::SelectLanguage(LanguageType language) {
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound(kButtonSound, 1, false);
    LocalizationParsingManager* manager = LocalizationParsingManager::instance();
    if (!manager) {
        engine::Log::Warning("No language manager: the language stays");
        return;
    }
    manager->ChangeLanguage(language);
    // The manager's language, not the one asked for: a table that cannot be read leaves it unchanged.
    MakeOnlyCurrentUnclickable();
    ChangeTitleText();
}

void LanguageUIController::ChangeTitleText() {
    const LocalizationParsingManager* manager = LocalizationParsingManager::instance();
    if (!manager) return;
    const char* key = LanguageKey(manager->currentLanguage());
    if (LocalizationTextSetting* title = _title.Get()) title->ChangeKey(key);
    if (LocalizationTextSetting* label = _settingLanguage.Get()) label->ChangeKey(key);
}

}  // namespace brisvane
