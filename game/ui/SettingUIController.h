#pragma once
// The settings screen: the version, the music and effects switches, the language screen, the support
// mail, the practice arc switch, and signing in to or out of the game services. After a sign-in it looks
// for a cloud copy of the record and offers to load it.

#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class Image;
class Label;
class Texture;
}  // namespace engine

namespace brisvane {

class SettingUIController : public PanelController {
public:
    static constexpr const char* kButtonSound = "Sounds/SFX/sfx_button";
    static constexpr const char* kVersionPrefix = "Brisvane Ver ";

    // A picture an image can show: a texture (none: the plain colour) and a colour.
    struct Sprite {
        std::shared_ptr<engine::Texture> texture;
        engine::Vec4 color{1};
    };

    struct SceneLinks {
        engine::Button* closeButton = nullptr;
        engine::Button* localizationButton = nullptr;
        engine::Button* helpButton = nullptr;
        // The mute buttons; each one's own image shows the background (blue on, grey muted).
        engine::Button* bgmMuteButton = nullptr;
        engine::Button* sfxMuteButton = nullptr;
        // The icons on the mute buttons.
        engine::Image* bgmButtonImage = nullptr;
        engine::Image* sfxButtonImage = nullptr;
        Sprite buttonBlue, buttonGray;
        Sprite bgmPlaySprite, bgmMuteSprite, sfxPlaySprite, sfxMuteSprite;
        engine::Label* versionText = nullptr;
        // Android: shown while signed in (signs out), shown while signed out (signs in).
        engine::Button* googlePlayConnectButton = nullptr;
        engine::Button* googlePlayDisconnectButton = nullptr;
        // iOS: shown while not signed in.
        engine::Button* gameCenterConnectButton = nullptr;
        // The practice arc switch (its own image blue on, grey off) and its two state texts, one shown.
        engine::Button* practiceArcButton = nullptr;
        engine::Label* practiceArcOnText = nullptr;
        engine::Label* practiceArcOffText = nullptr;
        // The setting itself lives with the hero; no switch shows without both.
        std::function<bool()> practiceArcEnabled;
        std::function<void(bool)> setPracticeArcEnabled;
    };

    explicit SettingUIController(SceneLinks links) : _links(std::move(links)) {}
    ~SettingUIController() override;

    // The settings screen, or nullptr.
    static SettingUIController* Instance() { return _instance; }

    // Registers the screen. The pieces exist.
    void Awake() override;
    // Shows the version, wires the buttons, shows the sign-in buttons of the platform and closes the screen.
    void Start() override;

    // Opens the screen with the current mute, practice arc and sign-in states.
    void SetOnPopUI();
    void CloseUI();
    // The back key: CloseUI.
    void BackButtonEvent();
    // Android: the signed-in button while isSignIn, the signed-out one otherwise (also told by start-up).
    void CheckGooglePlaySignIn(bool isSignIn);

    // Button actions, public so that scripts and tests reach them as the player does.
    void ToggleBgmMute();
    void ToggleSfxMute();
    void TogglePracticeArc();
    void SignOutButton();
    void AndroidSignIn();
    void IosSignIn();

private:
    void WireButtons();
    void ShowIosButton();
    void RefreshMuteImages();
    void RefreshPracticeArc();
    void SetMuteImages(engine::Button* button, engine::Image* icon, bool muted, const Sprite& play,
                       const Sprite& mute);
    static void PlayButtonSound();

    static SettingUIController* _instance;
    SceneLinks _links;
    engine::Ref<engine::Button> _close, _localization, _help, _bgm, _sfx, _connect, _disconnect, _gameCenter,
        _practiceArc;
    engine::Ref<engine::Label> _practiceArcOn, _practiceArcOff;
    engine::Ref<engine::Image> _bgmIcon, _sfxIcon;
    engine::Ref<engine::Label> _version;
};

}  // namespace brisvane
