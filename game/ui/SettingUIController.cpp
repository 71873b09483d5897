/*
 * Connects the settings buttons to the audio, practice arc, language and game service code, and
 * redraws them from the state those report. Awake turns the scene links into references, Start
 * wires them and closes the screen, and SetOnPopUI refreshes the pictures and sign-in buttons at
 * each opening. The toggles change a setting and then read it back to draw it. Sign-in raises a
 * loading overlay, and its completion lowers the overlay before a cloud copy is looked for.
 */
#include "game/ui/SettingUIController.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/progress/GameServiceManager.h"
#include "game/progress/PlatformCloudSave.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/ExternalLinks.h"
#include "game/ui/LanguageUIController.h"
#include "game/ui/MenuLinks.h"
#include "game/ui/PopupFunctionController.h"

namespace brisvane {

SettingUIController* SettingUIController::_instance = nullptr;

namespace {

using engine::PlatformProfile;

// Switches the button's whole object, not just its picture. A null button is ignored, so callers
// can pass Get() unchecked.
void SetShown(engine::Button* button, bool shown) {
    if (button) button->Owner()->SetActive(shown);
}

void Apply(engine::Image* image, const SettingUIController::Sprite& sprite) {
    if (!image) return;
    // Texture and colour are set together, so nothing of the previous sprite stays behind, even
    // when the new one has no texture.
    image->SetTexture(sprite.texture);
    image->SetColor(sprite.color);
}

bool StoredAsSignedIn() {
    // Goes by the saved preference, while the Android buttons ask GameServiceManager for the live
    // state.
    return engine::Preferences::Shared().GetString(Constants::PlayerPrefLogInKey) ==
           Constants::PlayerPrefLogInValue;
}

// After a sign-in: look for a cloud copy; offer it when one can be opened.
void CheckCloudCopy(const std::string& fileName) {
    // The first callback raises the overlay and each of the other two lowers it. Where a copy is
    // offered, the overlay goes down before the popup opens.
    PlatformCloudSave::GetIsGameData(
        fileName, [] { MenuLinks::SetLoadingOverlay(true); },
        [] {
            MenuLinks::SetLoadingOverlay(false);
            PopupFunctionController::DataCheck();
        },
        [] { MenuLinks::SetLoadingOverlay(false); });
}

}  // namespace

SettingUIController::~SettingUIController() {
    // Clears the pointer only while it still names this screen, so destroying an old one does not
    // unregister its successor.
    if (_instance == this) _instance = nullptr;
}

void SettingUIController::Awake() {
    PanelController::Awake();
    _instance = this;
    // From here on the code reads these references through Get() and tests the result, instead of
    // using the raw pointers in _links.
    _close = _links.closeButton;
    _localization = _links.localizationButton;
    _help = _links.helpButton;
    _bgm = _links.bgmMuteButton;
    _sfx = _links.sfxMuteButton;
    _connect = _links.googlePlayConnectButton;
    _disconnect = _links.googlePlayDisconnectButton;
    _gameCenter = _links.gameCenterConnectButton;
    _practiceArc = _links.practiceArcButton;
    _practiceArcOn = _links.practiceArcOnText;
    _practiceArcOff = _links.practiceArcOffText;
    _bgmIcon = _links.bgmButtonImage;
    _sfxIcon = _links.sfxButtonImage;
    _version = _links.versionText;
}

void SettingUIController::Start() {
    if (engine::Label* version = _version.Get())
        version->SetText(kVersionPrefix + engine::Platform::AppVersion());
    WireButtons();
    RefreshPracticeArc();
    if (engine::Platform::Profile() == PlatformProfile::Android) {
        SetShown(_gameCenter.Get(), false);
        CheckGooglePlaySignIn(GameServiceManager::GetIsSignIn());
    } else {
        // Every profile but Android comes here, Other included. SetOnPopUI changes no sign-in
        // button for Other, so what is set here stays.
        ShowIosButton();
        SetShown(_connect.Get(), false);
        SetShown(_disconnect.Get(), false);
    }
    // Closing comes last, once the buttons are wired and show their first state.
    CloseUI();
}

void SettingUIController::WireButtons() {
    // Buttons missing from the scene are skipped, so each link is optional.
    auto wire = [this](const engine::Ref<engine::Button>& button, auto fn) {
        if (engine::Button* b = button.Get()) b->OnClick().AddListener(this, fn);
    };
    wire(_close, [this] { CloseUI(); });
    wire(_localization, [] {
        if (LanguageUIController* language = LanguageUIController::Instance()) language->SetOnPopUI();
        PlayButtonSound();
    });
    wire(_help, [] {
        ExternalLinks::OpenSupportMail();
        PlayButtonSound();
    });
    wire(_bgm, [this] { ToggleBgmMute(); });
    wire(_sfx, [this] { ToggleSfxMute(); });
    // The names read the other way round: _connect is the button shown while signed in, so
    // pressing it signs out, and _disconnect signs in.
    wire(_connect, [this] { SignOutButton(); });
    wire(_disconnect, [this] { AndroidSignIn(); });
    wire(_gameCenter, [this] { IosSignIn(); });
    wire(_practiceArc, [this] { TogglePracticeArc(); });
    // The switch needs both the getter and the setter; with either one missing the button is
    // hidden.
    if (!_links.practiceArcEnabled || !_links.setPracticeArcEnabled) SetShown(_practiceArc.Get(), false);
}

void SettingUIController::PlayButtonSound() {
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound(kButtonSound, 1, false);
}

void SettingUIController::SetOnPopUI() {
    SetOnPanel(true);
    // Both states are read afresh at each opening, since they may have changed while the screen
    // was closed.
    RefreshMuteImages();
    RefreshPracticeArc();
    // The other platform's buttons are hidden again too, so that one sign-in button shows at most.
    switch (engine::Platform::Profile()) {
        case PlatformProfile::Android:
            SetShown(_gameCenter.Get(), false);
            CheckGooglePlaySignIn(GameServiceManager::GetIsSignIn());
            break;
        case PlatformProfile::IOS:
            ShowIosButton();
            SetShown(_connect.Get(), false);
            SetShown(_disconnect.Get(), false);
            break;
        case PlatformProfile::Other:
            break;
    }
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &SettingUIController::BackButtonEvent));
}

void SettingUIController::CloseUI() {
    ClosePanel();
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &SettingUIController::BackButtonEvent));
}

void SettingUIController::BackButtonEvent() {
    CloseUI();
}

void SettingUIController::CheckGooglePlaySignIn(bool isSignIn) {
    // Exactly one of the two is switched on: true shows _connect, which signs out, and false shows
    // _disconnect, which signs in.
    SetShown(_connect.Get(), isSignIn);
    SetShown(_disconnect.Get(), !isSignIn);
}

void SettingUIController::ShowIosButton() {
    SetShown(_gameCenter.Get(), !StoredAsSignedIn());
}

void SettingUIController::SetMuteImages(engine::Button* button, engine::Image* icon, bool muted,
                                        const Sprite& play, const Sprite& mute) {
    if (button)
        Apply(button->Owner()->GetComponent<engine::Image>(), muted ? _links.buttonGray : _links.buttonBlue);
    // The background and the icon change together: muted gives grey with the mute sprite,
    // otherwise blue with the play sprite.
    Apply(icon, muted ? mute : play);
}

void SettingUIController::RefreshMuteImages() {
    AudioManager* audio = AudioManager::GetSharedInstance();
    // With no audio manager there is no state to show, so the pictures stay as they are.
    if (!audio) return;
    SetMuteImages(_bgm.Get(), _bgmIcon.Get(), audio->IsBgmMute(), _links.bgmPlaySprite, _links.bgmMuteSprite);
    SetMuteImages(_sfx.Get(), _sfxIcon.Get(), audio->IsSfxMute(), _links.sfxPlaySprite, _links.sfxMuteSprite);
}

void SettingUIController::ToggleBgmMute() {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) {
        audio->SetMute(!audio->IsBgmMute());
        // Drawn from what the manager reports after the change rather than from the value asked
        // for, so the picture follows the actual state.
        SetMuteImages(_bgm.Get(), _bgmIcon.Get(), audio->IsBgmMute(), _links.bgmPlaySprite,
                      _links.bgmMuteSprite);
    }
    PlayButtonSound();
}

void SettingUIController::ToggleSfxMute() {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) {
        audio->SetSfxMute(!audio->IsSfxMute());
        SetMuteImages(_sfx.Get(), _sfxIcon.Get(), audio->IsSfxMute(), _links.sfxPlaySprite,
                      _links.sfxMuteSprite);
    }
    // Requested after the switch, so the click is played under the new effects setting.
    PlayButtonSound();
}

void SettingUIController::RefreshPracticeArc() {
    // Without the getter the state is unknown, and the button and texts are left alone.
    if (!_links.practiceArcEnabled) return;
    const bool on = _links.practiceArcEnabled();
    if (engine::Button* button = _practiceArc.Get())
        Apply(button->Owner()->GetComponent<engine::Image>(), on ? _links.buttonBlue : _links.buttonGray);
    // Both texts stay bound to their keys, so a language change while open reaches the hidden one too.
    if (engine::Label* text = _practiceArcOn.Get()) text->Owner()->SetActive(on);
    if (engine::Label* text = _practiceArcOff.Get()) text->Owner()->SetActive(!on);
}

void SettingUIController::TogglePracticeArc() {
    if (_links.practiceArcEnabled && _links.setPracticeArcEnabled) {
        _links.setPracticeArcEnabled(!_links.practiceArcEnabled());
        // Reads the setting again through the getter, so the button shows what was really stored.
        RefreshPracticeArc();
    }
    PlayButtonSound();
}

void SettingUIController::SignOutButton() {
    GameServiceManager::SignOut();
    // The buttons are swapped at once, without asking the service whether the sign-out took
    // effect.
    SetShown(_connect.Get(), false);
    SetShown(_disconnect.Get(), true);
}

// The completions may come frames later: they look the screen up again rather than keep it.
void SettingUIController::AndroidSignIn() {
    // Raised before the signed-in check below, because done lowers it on both of its paths,
    // including when it is called directly.
    MenuLinks::SetLoadingOverlay(true);
    auto done = [](bool success) {
        // Only the button update depends on the screen. If it is gone by now, the failure popup or
        // the cloud check still follows.
        if (SettingUIController* screen = Instance()) screen->CheckGooglePlaySignIn(success);
        if (!success) {
            PopupFunctionController::SignInFailed();
            MenuLinks::SetLoadingOverlay(false);
            return;
        }
        // Lowered before the cloud check, which raises and lowers the overlay for itself.
        MenuLinks::SetLoadingOverlay(false);
        CheckCloudCopy(std::string(Constants::AOS_CloudFileName));
    };
    // The services never complete a sign-in made while signed in; the overlay would stay up.
    if (GameServiceManager::GetIsSignIn()) return done(true);
    GameServiceManager::SignIn(done);
}

void SettingUIController::IosSignIn() {
    MenuLinks::SetLoadingOverlay(true);
    auto done = [](bool success) {
        if (!success) {
            PopupFunctionController::SignInFailed();
            MenuLinks::SetLoadingOverlay(false);
            return;
        }
        // Hidden directly on success, without consulting the saved preference that ShowIosButton
        // reads at the next opening.
        if (SettingUIController* screen = Instance()) SetShown(screen->_gameCenter.Get(), false);
        MenuLinks::SetLoadingOverlay(false);
        CheckCloudCopy(std::string(Constants::IOS_CloudFileName));
    };
    // Already signed in counts as success: done runs at once, hides the button and goes on to the
    // cloud check without a new request.
    if (GameServiceManager::GetIsSignIn()) return done(true);
    GameServiceManager::SignIn(done);
}

}  // namespace brisvane
