/*
 * Reuses one panel for different messages by overwriting its texts, its button layout and two
 * stored actions. An opening starts with SetOnUI_ChangeKey or SetOnUI, which both go through
 * OpenSingle to a one-button state; the calls chained after it add the negative button or hide the
 * close button. A press ends in CloseUI, which also gives up the back key, and the OK and cancel
 * handlers then run a copy of their action.
 */
#include "game/ui/PopupUIController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "game/audio/AudioManager.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/PopupFunctionController.h"

namespace brisvane {

PopupUIController* PopupUIController::_instance = nullptr;

namespace {

void PlaySound(const char* path) {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(path, 1, false);
}

void SetShown(engine::Button* button, bool shown) {
    if (button) button->Owner()->SetActive(shown);
}

}  // namespace

PopupUIController::~PopupUIController() {
    if (_instance == this) _instance = nullptr;
}

void PopupUIController::Awake() {
    PanelController::Awake();
    _instance = this;
    _title = _links.titleText;
    _script = _links.scriptText;
    _ok = _links.okButton;
    _cancel = _links.cancelButton;
    _close = _links.closeButton;
    // The OK button's original place must be read before the first opening, because OpenSingle
    // moves the button.
    if (engine::Button* ok = _ok.Get())
        okButtonPos = ok->Owner()->GetComponent<engine::UiRect>()->AnchoredPosition();
    if (_links.singleButtonAnchor) {
        singleButtonPos = _links.singleButtonAnchor->AnchoredPosition();
    } else {
        // With no anchor both places are equal, so the OK button never shifts between the two
        // layouts.
        singleButtonPos = okButtonPos;
    }
}

void PopupUIController::Start() {
    if (engine::Button* ok = _ok.Get()) ok->OnClick().AddListener(this, [this] { OnOk(); });
    if (engine::Button* cancel = _cancel.Get()) cancel->OnClick().AddListener(this, [this] { OnCancel(); });
    if (engine::Button* close = _close.Get()) close->OnClick().AddListener(this, [this] { CloseUI(); });
    // Unlike CloseUI this plays no close sound and leaves the back key alone, as nothing has been
    // opened yet. An opening that arrives before the switch-off cancels it and stays open.
    ClosePanel();
}

LocalizationTextSetting* PopupUIController::TextSetting(engine::Label* label) {
    return label ? label->Owner()->GetComponent<LocalizationTextSetting>() : nullptr;
}

// A missing button or a missing "Text" child gives nullptr, which ChangeKey passes over without a
// warning.
engine::Label* PopupUIController::Caption(engine::Button* button) {
    if (!button) return nullptr;
    engine::SceneObject* text = button->Owner()->Find("Text");
    return text ? text->GetComponent<engine::Label>() : nullptr;
}

// A label without a text setting keeps its old text and is reported in the log; a null label is
// ignored.
void PopupUIController::ChangeKey(engine::Label* label, const std::string& key) {
    if (LocalizationTextSetting* setting = TextSetting(label)) {
        setting->ChangeKey(key);
    } else if (label) {
        engine::Log::Warning("Popup label " + label->Owner()->Name() + " has no text setting for key " + key);
    }
}

void PopupUIController::OpenSingle(Action okButtonAction) {
    if (engine::Button* ok = _ok.Get())
        ok->Owner()->GetComponent<engine::UiRect>()->SetAnchoredPosition(singleButtonPos);
    okButtonEvent = std::move(okButtonAction);
    // The back key runs this action whether or not the cancel button is visible, so one left from
    // an earlier prompt would fire on a plain notice.
    cancelButtonEvent = nullptr;
    SetShown(_cancel.Get(), false);
    SetShown(_close.Get(), true);
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &PopupUIController::BackButtonEvent));
}

// Undoes the single layout. With an original x of 150 and an anchor at 0, say, OpenSingle puts OK
// at 0 and this moves it back to 150, making room for the second button.
void PopupUIController::ShowNegative(Action buttonAction) {
    if (engine::Button* ok = _ok.Get())
        ok->Owner()->GetComponent<engine::UiRect>()->SetAnchoredPosition(okButtonPos);
    SetShown(_cancel.Get(), true);
    cancelButtonEvent = std::move(buttonAction);
}

PopupUIController* PopupUIController::SetOnUI_ChangeKey(const std::string& titleKey,
                                                        const std::string& scriptKey,
                                                        const std::string& okButtonKey,
                                                        Action okButtonAction) {
    // The panel opens first: labels switched on by it refresh with the keys given here.
    SetOnPanel(true);
    ChangeKey(_title.Get(), titleKey);
    ChangeKey(_script.Get(), scriptKey);
    ChangeKey(Caption(_ok.Get()), okButtonKey);
    OpenSingle(std::move(okButtonAction));
    return this;
}

PopupUIController* PopupUIController::SetNegativeButton_ChangeKey(const std::string& buttonKey,
                                                                  Action buttonAction) {
    ShowNegative(std::move(buttonAction));
    ChangeKey(Caption(_cancel.Get()), buttonKey);
    return this;
}

// Must follow the opening call in a chain, since OpenSingle shows the close button again.
PopupUIController* PopupUIController::SetIsCloseButtuon(bool isCloseButtonOn) {
    SetShown(_close.Get(), isCloseButtonOn);
    return this;
}

// Writes only the labels, so a text setting on them still holds its former key.
PopupUIController* PopupUIController::SetOnUI(const std::string& title, const std::string& script,
                                              const std::string& okButton, Action okButtonAction) {
    SetOnPanel(true);
    if (engine::Label* l = _title.Get()) l->SetText(title);
    if (engine::Label* l = _script.Get()) l->SetText(script);
    if (engine::Label* l = Caption(_ok.Get())) l->SetText(okButton);
    OpenSingle(std::move(okButtonAction));
    return this;
}

PopupUIController* PopupUIController::SetNegativeButton(const std::string& buttonText, Action buttonAction) {
    ShowNegative(std::move(buttonAction));
    if (engine::Label* l = Caption(_cancel.Get())) l->SetText(buttonText);
    return this;
}

// Runs neither stored action, which is what the close button relies on. The actions stay stored
// until the next opening replaces them.
void PopupUIController::CloseUI() {
    ClosePanel();
    PlaySound(kCloseSound);
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &PopupUIController::BackButtonEvent));
}

// The actions are taken before closing: an action may open the popup again with new ones.
void PopupUIController::OnOk() {
    PlaySound(kButtonSound);
    // The copy also keeps the function alive while it runs: Yes in the cloud prompt can lead to
    // DataLoadFailed, whose opening assigns okButtonEvent. Closing after the action instead would
    // shut that new notice.
    Action action = okButtonEvent;
    CloseUI();
    if (action) action();
}

void PopupUIController::OnCancel() {
    PlaySound(kButtonSound);
    Action action = cancelButtonEvent;
    CloseUI();
    if (action) action();
}

// Same as OnCancel but without the button sound. On a one-button popup the action is empty, so the
// back key closes it and the OK action does not run.
void PopupUIController::BackButtonEvent() {
    Action action = cancelButtonEvent;
    CloseUI();
    if (action) action();
}

// BackAction::Of is given an object and a member function, so this member stands in for the static
// ExitGame.
void PopupUIController::ExitGameEvent() {
    PopupFunctionController::ExitGame();
}

bool PopupUIController::NegativeButtonShown() const {
    // Reads the button's own active flag, which closing the panel does not change; check
    // IsPanelOpen as well to know whether the player sees it.
    return _cancel && _cancel->Owner()->ActiveSelf();
}

bool PopupUIController::CloseButtonShown() const {
    return _close && _close->Owner()->ActiveSelf();
}

engine::Button* PopupUIController::OkButton() const {
    return _ok.Get();
}
engine::Button* PopupUIController::CancelButton() const {
    return _cancel.Get();
}
engine::Button* PopupUIController::CloseButton() const {
    return _close.Get();
}
engine::Label* PopupUIController::TitleLabel() const {
    return _title.Get();
}
engine::Label* PopupUIController::ScriptLabel() const {
    return _script.Get();
}

engine::Vec2 PopupUIController::OkButtonPosition() const {
    // The current place, which depends on the layout last set, unlike the two recorded ones.
    // Without an OK button it is the zero vector.
    return _ok ? _ok->Owner()->GetComponent<engine::UiRect>()->AnchoredPosition() : engine::Vec2(0);
}

void PopupUIController::Describe(nlohmann::json& out) const {
    // Already false while the disappear clip plays, though the two button flags below may still be
    // true.
    out["open"] = IsPanelOpen();
    out["negativeButton"] = NegativeButtonShown();
    out["closeButton"] = CloseButtonShown();
}

}  // namespace brisvane
