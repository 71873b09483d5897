#pragma once
// The game scene's one general popup: a title, a message, an OK button, an optional negative button and a
// close button, with texts given as table keys (or as ready texts). Opening it again replaces its content
// and actions; there is no queue. Each set-up operation returns the popup so that calls chain.

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class Label;
class UiRect;
}  // namespace engine

namespace brisvane {

class LocalizationTextSetting;

class PopupUIController : public PanelController {
public:
    using Action = std::function<void()>;
    static constexpr const char* kButtonSound = "Sounds/SFX/sfx_button";
    static constexpr const char* kCloseSound = "Sounds/UI/sfx_popup";

    // The scene's pieces. The title and message labels carry a LocalizationTextSetting; each text button
    // has a child label "Text" with one.
    struct SceneLinks {
        engine::Label* titleText = nullptr;
        engine::Label* scriptText = nullptr;
        engine::Button* okButton = nullptr;
        engine::Button* cancelButton = nullptr;
        engine::Button* closeButton = nullptr;
        // Where the OK button goes when it is alone.
        engine::UiRect* singleButtonAnchor = nullptr;
    };

    explicit PopupUIController(SceneLinks links) : _links(links) {}
    ~PopupUIController() override;

    // The scene's popup, or nullptr.
    static PopupUIController* instance() { return _instance; }

    // Registers the popup and records the OK button's two places. The pieces exist.
    void Awake() override;
    // Wires the three buttons and closes the popup, so that it starts closed.
    void Start() override;

    // Opens a one-button popup: title, message and OK caption by key; the OK action may be empty.
    PopupUIController* SetOnUI_ChangeKey(const std::string& titleKey, const std::string& scriptKey,
                                         const std::string& okButtonKey, Action okButtonAction);
    // Adds the negative button to the open popup; its action also answers the back key.
    PopupUIController* SetNegativeButton_ChangeKey(const std::string& buttonKey, Action buttonAction);
    PopupUIController* SetIsCloseButtuon(bool isCloseButtonOn);
    // As the two above with ready texts, written to the labels directly.
    PopupUIController* SetOnUI(const std::string& title, const std::string& script,
                               const std::string& okButton, Action okButtonAction);
    PopupUIController* SetNegativeButton(const std::string& buttonText, Action buttonAction);
    // Closes the popup (with its sound) and removes its back action.
    void CloseUI();
    // The back key: closes and runs the negative action.
    void BackButtonEvent();
    // The scene's default back action, bound to the popup that shows the quit prompt.
    void ExitGameEvent();

    // What the player would see and get (tests and tools).
    bool NegativeButtonShown() const;
    bool CloseButtonShown() const;
    bool HasOkAction() const { return static_cast<bool>(okButtonEvent); }
    bool HasCancelAction() const { return static_cast<bool>(cancelButtonEvent); }
    engine::Button* OkButton() const;
    engine::Button* CancelButton() const;
    engine::Button* CloseButton() const;
    engine::Label* TitleLabel() const;
    engine::Label* ScriptLabel() const;
    engine::Vec2 OkButtonPosition() const;
    engine::Vec2 GetOkButtonPos() const { return okButtonPos; }
    engine::Vec2 GetSingleButtonPos() const { return singleButtonPos; }

    void Describe(nlohmann::json& out) const override;

private:
    // The single-button layout, the OK action and the back action of an opened panel.
    void OpenSingle(Action okButtonAction);
    void ShowNegative(Action buttonAction);
    void OnOk();
    void OnCancel();
    static LocalizationTextSetting* TextSetting(engine::Label* label);
    static engine::Label* Caption(engine::Button* button);
    static void ChangeKey(engine::Label* label, const std::string& key);

    static PopupUIController* _instance;
    SceneLinks _links;
    engine::Ref<engine::Label> _title, _script;
    engine::Ref<engine::Button> _ok, _cancel, _close;
    engine::Vec2 okButtonPos{0};
    engine::Vec2 singleButtonPos{0};
    Action okButtonEvent;
    Action cancelButtonEvent;
};

}  // namespace brisvane
