/*
 * Builds the popup, settings, language and terms screens, and registers two preview scenes. The
 * screens follow one pattern: make a window, create the widgets, collect them in the controller's
 * links and add the controller to the screen's root. BuildMenuScreens installs the callbacks the
 * menus use to reach the application, then builds the popup, the settings and the languages, in
 * that order, because the language screen needs a label from the settings. The terms screen is
 * built separately and brings its own popup when none exists.
 */
#include "content/MenuScreens.h"

#include <memory>
#include <string>

#include "content/MenuIcons.h"
#include "content/ScreenKit.h"
#include "engine/anim/AnimationTrack.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/app/BrisvaneManager.h"
#include "game/app/LoadingUIController.h"
#include "game/app/SceneLoader.h"
#include "game/hero/PracticeArc.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/replay/GhostSwitch.h"
#include "game/ui/LanguageUIController.h"
#include "game/ui/MenuLinks.h"
#include "game/ui/PanelController.h"
#include "game/ui/PopupFunctionController.h"
#include "game/ui/PopupUIController.h"
#include "game/ui/SettingUIController.h"
#include "game/ui/TermsUIController.h"

namespace brisvane::content {

using engine::Button;
using engine::Image;
using engine::Label;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiRect;
using engine::UiStyle;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using LanguageType = LocalizationParsingManager::LanguageType;

namespace {

// Sort orders: the language screen over settings, the popup over both (the loading overlay is above all).
constexpr int kSettingOrder = 20;
// A higher number lies on top. The terms screen has the same order as the language screen, and
// BuildMenuScreens does not build it; the popup's 40 lets a notice appear over either.
constexpr int kLanguageOrder = 30;
constexpr int kTermsOrder = 30;
constexpr int kPopupOrder = 40;

// Body text on the cream panels.
const Vec4 kConnectedGreen(0.36f, 0.72f, 0.42f, 1);
const Vec4 kConnectedGreenPressed(0.27f, 0.58f, 0.33f, 1);

// Both public builders call this first, before any text is made by key, and an existing manager is
// kept.
void EnsureLanguageManager(engine::Scene& scene) {
    if (!LocalizationParsingManager::instance())
        scene.CreateObject("LocalizationParsingManager")->AddComponent<LocalizationParsingManager>();
}

// Body text in ink, wrapped, from the table key.
Label* Body(SceneObject* parent, const std::string& name, const std::string& key, float size, Vec2 pos,
            Vec2 box) {
    // Starts empty, as the LocalizationTextSetting added below supplies the text. That component
    // sits on the label's own object, where BuildLanguage fetches it for the title.
    Label* label = UiBuilder::CreateLabel(parent, name, "", size, pos, box);
    label->SetColor(kInk);
    label->SetOutline(Vec4(0), 0);
    Fit(label, true);
    label->Owner()->AddComponent<LocalizationTextSetting>(key);
    return label;
}

// The menus' buttons keep a wider margin round their captions.
Button* MenuButton(SceneObject* parent, const std::string& name, const std::string& key, Vec2 pos, Vec2 size,
                   float fontSize = 56) {
    return TextButton(parent, name, key, pos, size, fontSize, Vec2(56, 24));
}

// A round button with an icon.
Button* IconButton(SceneObject* parent, const std::string& name, Vec2 pos, float size,
                   std::shared_ptr<engine::Texture> icon) {
    // White, so that the button's state colours show unchanged; a radius of half the size makes it
    // a circle.
    Image* back = UiBuilder::CreateImage(parent, name, Vec4(1), pos, Vec2(size));
    back->SetCornerRadius(size / 2);
    Button* button = back->Owner()->AddComponent<Button>();
    button->SetColors(UiStyle::ButtonBlue(), UiStyle::ButtonBluePressed(), UiStyle::ButtonGrey());
    // The icon takes 62 percent of the button: about 81 units on one of 130.
    Image* mark = UiBuilder::CreateImage(back->Owner(), "Icon", Vec4(1), Vec2(0), Vec2(size * 0.62f));
    mark->SetTexture(std::move(icon));
    // Otherwise the icon, which lies on top, could catch the touch meant for the button behind it.
    mark->SetRaycastTarget(false);
    return button;
}

PopupUIController* BuildPopup(engine::Scene& scene) {
    Screen s = MakeScreen(scene, "PopupUI", kPopupOrder, {880, 800});
    PopupUIController::SceneLinks links;
    // The width of 620 keeps the title clear of the close button: the text ends at 310 and the
    // button begins at 320.
    links.titleText = Heading(s.window, "popupTitleText", "Pop_Notice_Title", 72, {0, 300}, {620, 120});
    links.titleText->SetWrap(true);
    links.scriptText = Body(s.window, "popupScriptText", "Pop_Quit_Text", 48, {0, 50}, {760, 340});
    // With centres at 195 and -195 and a width of 350, the two buttons leave 40 units between
    // them.
    links.okButton = MenuButton(s.window, "okButton", "Button_Ok", {195, -270}, {350, 150}, 60);
    links.cancelButton = MenuButton(s.window, "cancelButton", "Button_No", {-195, -270}, {350, 150}, 60);
    links.closeButton = IconButton(s.window, "popupCloseButton", {380, 340}, 120, CloseIcon());
    // An empty element midway between the two buttons, with the same size. It gives the controller
    // the place for a popup with a single button.
    links.singleButtonAnchor =
        UiBuilder::CreateElement(s.window, "singleButtonAnchor", {0, -270}, {350, 150});
    return s.root->AddComponent<PopupUIController>(links);
}

// A mute switch: the button's own image is the background (blue or grey), the icon and the caption on it.
Button* MuteButton(SceneObject* window, const std::string& name, const std::string& key, float x,
                   Image*& icon) {
    Image* back = UiBuilder::CreateImage(window, name, UiStyle::ButtonBlue(), {x, 340}, {340, 260});
    back->SetCornerRadius(UiStyle::kButtonRadius);
    Button* button = back->Owner()->AddComponent<Button>();
    // The image carries the colour; the states only darken it.
    button->SetColors(Vec4(1), Vec4(0.82f, 0.82f, 0.82f, 1), Vec4(0.7f, 0.7f, 0.7f, 1));
    // Returned through the reference, straight into the links, so the controller can exchange the
    // picture when the sound is switched.
    icon = UiBuilder::CreateImage(back->Owner(), name + "Image", Vec4(1), {0, 35}, {140, 140});
    icon->SetRaycastTarget(false);
    Heading(back->Owner(), name + "Text", key, 48, {0, -80}, {300, 70});
    return button;
}

// Hands the label with the current language back through the reference, because the language
// screen has to update it too.
SettingUIController* BuildSetting(engine::Scene& scene, Label*& currentLanguage) {
    Screen s = MakeScreen(scene, "SettingUI", kSettingOrder, {920, 1580});
    SceneObject* w = s.window;
    SettingUIController::SceneLinks links;
    Heading(w, "SettingTitle", "Setting_Title", 88, {0, 680}, {620, 130});
    links.closeButton = IconButton(w, "settingCloseButton", {400, 720}, 130, CloseIcon());
    links.bgmMuteButton = MuteButton(w, "bgmMuteButton", "Setting_Music", -200, links.bgmButtonImage);
    links.sfxMuteButton = MuteButton(w, "sfxMuteButton", "Setting_Sound", 200, links.sfxButtonImage);
    // A look is a texture and a colour. The backgrounds have no texture and differ in colour; the
    // icons differ in texture and stay white, so their pixels appear as drawn.
    links.buttonBlue = {nullptr, UiStyle::ButtonBlue()};
    links.buttonGray = {nullptr, UiStyle::ButtonGrey()};
    links.bgmPlaySprite = {MusicOnIcon(), Vec4(1)};
    links.bgmMuteSprite = {MusicOffIcon(), Vec4(1)};
    links.sfxPlaySprite = {SoundOnIcon(), Vec4(1)};
    links.sfxMuteSprite = {SoundOffIcon(), Vec4(1)};

    // The language button names the setting on the left and the current language on the right.
    Button* language = UiBuilder::CreateButton(w, "localizationButton", "", {0, 90}, {800, 150});
    // The button comes with one caption in the middle. It is switched off here, since two headings
    // take its place.
    language->Owner()->Find("Text")->SetActive(false);
    Heading(language->Owner(), "LanguageText", "Setting_Language", 52, {-180, 0}, {370, 110});
    // The name ends at x 5 and this begins at 25, so the two stay apart even when both fill their
    // boxes.
    currentLanguage =
        Heading(language->Owner(), "settingLanguageText", "Language_Eng", 52, {200, 0}, {350, 110});
    links.localizationButton = language;

    links.helpButton = MenuButton(w, "helpButton", "Setting_Help", {0, -90}, {800, 150});
    // This button and the next two share one slot at y -270, so they are meant to be seen one at a
    // time. Which one shows is left to the controller.
    links.googlePlayConnectButton =
        MenuButton(w, "googlePlayConnectButton", "Setting_Connected", {0, -270}, {800, 150});
    links.googlePlayConnectButton->SetColors(kConnectedGreen, kConnectedGreenPressed, UiStyle::ButtonGrey());
    links.googlePlayDisconnectButton =
        MenuButton(w, "googlePlayDisconnectButton", "Setting_SignIn", {0, -270}, {800, 150});
    links.gameCenterConnectButton =
        MenuButton(w, "gameCenterConnectButton", "Setting_SignIn", {0, -270}, {800, 150});

    // The practice arc switch: its name on the left, "On" or "Off" on the right, blue while on.
    Image* arcBack =
        UiBuilder::CreateImage(w, "practiceArcButton", UiStyle::ButtonBlue(), {0, -450}, {800, 150});
    arcBack->SetCornerRadius(UiStyle::kButtonRadius);
    links.practiceArcButton = arcBack->Owner()->AddComponent<Button>();
    links.practiceArcButton->SetColors(Vec4(1), Vec4(0.82f, 0.82f, 0.82f, 1), Vec4(0.7f, 0.7f, 0.7f, 1));
    Heading(arcBack->Owner(), "practiceArcText", "Setting_PracticeArc", 52, {-150, 0}, {440, 110});
    // "On" and "Off" are two labels in the same place, so a change of state swaps which one is
    // visible and no text has to be replaced.
    links.practiceArcOnText =
        Heading(arcBack->Owner(), "practiceArcOnText", "Setting_On", 52, {250, 0}, {220, 110});
    links.practiceArcOffText =
        Heading(arcBack->Owner(), "practiceArcOffText", "Setting_Off", 52, {250, 0}, {220, 110});
    // Passed as functions, so the setting is read when the controller asks and not at the time of
    // building.
    links.practiceArcEnabled = [] { return PracticeArc::Enabled(); };
    links.setPracticeArcEnabled = [](bool on) { PracticeArc::SetEnabled(on); };

    // The ghost of the best run: the same kind of switch, kept by its own component.
    Image* ghostBack = UiBuilder::CreateImage(w, "ghostButton", UiStyle::ButtonBlue(), {0, -630}, {800, 150});
    ghostBack->SetCornerRadius(UiStyle::kButtonRadius);
    Button* ghost = ghostBack->Owner()->AddComponent<Button>();
    ghost->SetColors(Vec4(1), Vec4(0.82f, 0.82f, 0.82f, 1), Vec4(0.7f, 0.7f, 0.7f, 1));
    Heading(ghostBack->Owner(), "ghostText", "Setting_Ghost", 52, {-150, 0}, {440, 110});
    // The ghost switch gets its parts directly and does not appear in the links, so the settings
    // controller has no hold on it. The two headings are created as arguments, in an order the
    // language leaves open, so nothing may depend on which child comes first.
    ghostBack->Owner()->AddComponent<GhostSwitch>(
        ghost, Heading(ghostBack->Owner(), "ghostOnText", "Setting_On", 52, {250, 0}, {220, 110}),
        Heading(ghostBack->Owner(), "ghostOffText", "Setting_Off", 52, {250, 0}, {220, 110}));

    // A plain label without a table key, empty until the controller writes to it through the
    // links.
    links.versionText = UiBuilder::CreateLabel(w, "versionText", "", 40, {0, -745}, {800, 80});
    links.versionText->SetColor(kInk);
    links.versionText->SetOutline(Vec4(0), 0);
    Fit(links.versionText, false);
    return s.root->AddComponent<SettingUIController>(links);
}

// The label passed in must exist and carry a LocalizationTextSetting, as it is used without a
// check. This is why BuildSetting has to run first.
LanguageUIController* BuildLanguage(engine::Scene& scene, Label* settingLanguageText) {
    Screen s = MakeScreen(scene, "LanguageUI", kLanguageOrder, {860, 1420});
    SceneObject* w = s.window;
    LanguageUIController::SceneLinks links;
    Heading(w, "LanguageHeading", "Setting_Language", 88, {0, 610}, {560, 130});
    // The links hold the component that looks up the text and not the label, so a change of
    // language goes through the key.
    links.titleText = Body(w, "titleText", "Language_Eng", 56, {0, 490}, {620, 90})
                          ->Owner()
                          ->GetComponent<LocalizationTextSetting>();
    links.settingLanguageText = settingLanguageText->Owner()->GetComponent<LocalizationTextSetting>();
    links.closeButton = IconButton(w, "languageCloseButton", {370, 650}, 130, CloseIcon());
    // Each button names its language in that language and in its own face, whatever the current one.
    struct Entry {
        LanguageType language;
        const char* name;
        // Points at the field of the links that receives the button, which lets one loop fill five
        // separate fields. The links must therefore stay in place until the loop is done.
        Button** link;
    } entries[] = {
        {LanguageType::English, "eng_button", &links.eng_button},
        {LanguageType::Korean, "kr_button", &links.kr_button},
        {LanguageType::Japanese, "jp_button", &links.jp_button},
        {LanguageType::Chinese_Simplified, "ch_s_button", &links.ch_s_button},
        {LanguageType::Chinese_Traditional, "ch_t_button", &links.ch_t_button},
    };
    // The rows fall at 300, 115, -70, -255 and -440. A step of 185 with a height of 150 leaves 35
    // units between buttons.
    float y = 300;
    for (const Entry& e : entries) {
        const char* key = LanguageUIController::LanguageKey(e.language);
        Button* b = MenuButton(w, e.name, key, {0, y}, {640, 150}, 60);
        Label* caption = b->Owner()->Find("Text")->GetComponent<Label>();
        // The enum value serves as the index, so the table of codes has to keep the order of the
        // enum.
        caption->SetLanguage(LocalizationParsingManager::kLanguageCodes[static_cast<size_t>(e.language)]);
        auto* setting = caption->Owner()->GetComponent<LocalizationTextSetting>();
        setting->ChangeKey(key);
        // Gives the caption the font of its own language, so that it stays readable under a
        // current language whose font lacks its characters.
        setting->ChangeFont(e.language);
        *e.link = b;
        y -= 185;
    }
    return s.root->AddComponent<LanguageUIController>(links);
}

// Runs an action once everything built with it has started.
class OpenOnStart : public engine::Component {
public:
    // The action must not be empty, since calling an empty std::function throws.
    explicit OpenOnStart(std::function<void()> open) : _open(std::move(open)) {}
    void Start() override { _open(); }

private:
    std::function<void()> _open;
};

}  // namespace

// Needs to run before the menus are used; each call replaces the callbacks in the shared links.
// They capture nothing, so they do not depend on the lifetime of this scene.
void BuildMenuScreens(engine::Scene& scene) {
    EnsureLanguageManager(scene);
    // What the screens reach in the application library: each looks its manager up when it is used.
    MenuLinks& links = MenuLinks::Current();
    links.setLoadingOverlay = [](bool on) {
        // Without a loading overlay the request is dropped.
        if (LoadingUIController* overlay = LoadingUIController::Instance()) overlay->SetOnOffUI(on);
    };
    links.changeCIScene = [] {
        // The loader is used when there is one; otherwise the intro is loaded directly, so the
        // change of scene still happens.
        if (SceneLoader* loader = SceneLoader::Instance()) {
            loader->ChangeCIScene();
        } else {
            MenuLinks::LoadIntroDirectly();
        }
    };
    links.androidQuit = [] { BrisvaneManager::AndroidQuit(); };
    // The popup first: the back-key stack's bottom entry is bound to it.
    BuildPopup(scene);
    // Filled by BuildSetting and read by BuildLanguage, so these calls cannot change places.
    Label* currentLanguage = nullptr;
    BuildSetting(scene, currentLanguage);
    BuildLanguage(scene, currentLanguage);
    // Comes after BuildPopup, as the entry at the bottom of the back stack refers to that popup.
    PopupFunctionController::Initialize();
}

// The caller decides what follows the agreement: the function is moved into the links and run by
// the controller.
TermsUIController* BuildTermsScreen(engine::Scene& scene, std::function<void()> changeGameScene) {
    EnsureLanguageManager(scene);
    // The popup tells the player when a page cannot be opened.
    if (!PopupUIController::instance()) BuildPopup(scene);
    Screen s = MakeScreen(scene, "TermsUI", kTermsOrder, {920, 1400});
    SceneObject* w = s.window;
    TermsUIController::SceneLinks links;
    Heading(w, "TermsTitle", "Terms_Title", 84, {0, 590}, {820, 130});
    Body(w, "TermsText", "Terms_Text", 50, {0, 310}, {800, 380});
    links.termsButton = MenuButton(w, "termsButton", "Terms_Service", {0, 30}, {760, 150});
    links.privacyButton = MenuButton(w, "privacyButton", "Terms_Privacy", {0, -160}, {760, 150});
    // Shifted 40 to the right to make room for the check mark: the button begins at -270 and the
    // mark ends at -285.
    links.agreeButton = MenuButton(w, "AgreeButton", "Terms_Agree", {40, -480}, {620, 170}, 64);
    Image* check = UiBuilder::CreateImage(w, "check", kConnectedGreen, {-340, -480}, {110, 110});
    // The icon is drawn in white, so the image's green tints it.
    check->SetTexture(CheckIcon());
    check->SetRaycastTarget(false);
    // The links take the object and not the image, so the controller can switch the mark on and
    // off as a whole.
    links.check = check->Owner();
    links.changeGameScene = std::move(changeGameScene);
    return s.root->AddComponent<TermsUIController>(std::move(links));
}

void RegisterMenuPreviews() {
    // Registering stores the builder under its name; the scene is built when it is loaded.
    engine::SceneLoader::Register("TermsPreview", [](engine::Scene& scene) {
        SceneObject* camera = scene.CreateObject("Main Camera");
        camera->AddComponent<engine::Camera>()->SetClearColor(engine::ColorFromHex("#BFE8FF"));
        // The empty action means that agreeing leads nowhere in the preview.
        BuildTermsScreen(scene, [] {});
        // Opening waits for Start, because the terms controller must be set up before it can be
        // shown.
        scene.CreateObject("OpenTerms")->AddComponent<OpenOnStart>([] {
            if (TermsUIController* terms = TermsUIController::Instance()) terms->SetOnPopUI();
        });
    });
    engine::SceneLoader::Register("CloudPromptPreview", [](engine::Scene& scene) {
        // Looked up when the preview loads, so the game scene may be registered later than this.
        // If it is missing, the preview goes on without it.
        if (const engine::SceneLoader::Builder* game = engine::SceneLoader::Find("GameScene")) (*game)(scene);
        scene.CreateObject("OpenPrompt")->AddComponent<OpenOnStart>([] {
            PopupFunctionController::DataCheck();
        });
    });
}

}  // namespace brisvane::content
