/*
 * Builds the title overlay, the menu bars, the in-game bar, the ending panel and the pause screen
 * in code. Widgets and callbacks are gathered in a links structure, which is moved into
 * MainUIController as the last step, once the elements it points to exist. Creation order is also
 * drawing order within the canvas: the full-screen start button comes first, so the bars and the
 * ending panel lie over it. The pause screen has a canvas of its own with a higher order. The
 * settings and costume screens are looked up when their buttons are used, so neither has to exist
 * while the menu is built.
 */
#include "content/MainMenu.h"

#include "content/CostumeScreens.h"
#include "content/ScreenKit.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/app/RunLinks.h"
#include "game/costume/CostumeUIController.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseUIController.h"
#include "game/ui/PopupFunctionController.h"
#include "game/ui/SettingUIController.h"

namespace brisvane::content {

using engine::Button;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiRect;
using engine::Vec2;
using engine::Vec4;

namespace {

// A bar across the canvas, anchored to its top (top true) or bottom edge.
UiRect* Bar(SceneObject* parent, const char* name, bool top, float y, float height) {
    // Both anchors sit on the same edge and span it from 0 to 1, so the width follows the parent
    // while the height is fixed. A positive y points up: -130 hangs a bar below the top edge, 170
    // raises one above the bottom edge.
    UiRect* bar = UiBuilder::CreateElement(parent, name, Vec2(0), Vec2(0));
    const float edge = top ? 1.0f : 0.0f;
    bar->SetAnchors({0, edge}, {1, edge});
    bar->SetSizeDelta({0, height});
    bar->SetAnchoredPosition({0, y});
    return bar;
}

// The settings cog: a ring with teeth.
void CogSymbol(SceneObject* b) {
    // Four bars crossing at the centre, turned by 0, 45, 90 and 135 degrees, give eight teeth.
    // Each end stands 13 units clear of the ring: half of 96 is 48, less the radius of 35.
    for (int i = 0; i < 4; ++i) {
        SceneObject* tooth =
            UiBuilder::CreateImage(b, "Tooth" + std::to_string(i), Vec4(1), {0, 0}, {24, 96})->Owner();
        tooth->GetTransform().SetLocalEulerAngles({0, 0, 45.0f * i});
    }
    UiBuilder::CreateImage(b, "Ring", Vec4(1), {0, 0}, {70, 70})->SetCornerRadius(35);
    // The hole is painted in the button's blue and not cut out, so it has to come last and match
    // the face it lies on.
    UiBuilder::CreateImage(b, "Hole", engine::UiStyle::ButtonBlue(), {0, 0}, {30, 30})->SetCornerRadius(15);
}

// The costume hanger: a shirt.
void ShirtSymbol(SceneObject* b) {
    // The sleeves are one bar across the body, 96 wide against 56, so 20 units stick out on either
    // side.
    Mark(b, "Body", {0, -8}, {56, 64}, 8);
    Mark(b, "Sleeves", {0, 18}, {96, 26}, 8);
}

// The ending panel: the rescued princess with her crown, over a cream card.
SceneObject* BuildPipwenPanel(SceneObject* canvas, Button*& button) {
    // Returns the shaded layer, so that showing or hiding it takes the whole panel along. The
    // button comes back through the reference, since the controller needs it separately.
    SceneObject* root = ShadedLayer(canvas, "PipwenPrincessPanel", Vec4(0, 0, 0, 0.45f));
    SceneObject* panel = UiBuilder::CreatePanel(root, "Panel", {0, 40}, {900, 1200})->Owner();
    Localised(panel, "Title", "Main_Ending_Title", 78, {0, 500}, {820, 120});
    SceneObject* girl = UiBuilder::CreateElement(panel, "Princess", {0, 170}, {400, 420})->Owner();
    UiBuilder::CreateImage(girl, "Dress", Vec4(0.96f, 0.55f, 0.72f, 1), {0, -110}, {240, 200})
        ->SetCornerRadius(60);
    UiBuilder::CreateImage(girl, "Head", Vec4(1.0f, 0.87f, 0.74f, 1), {0, 60}, {170, 170})
        ->SetCornerRadius(85);
    // Created after the head so that it covers the forehead: the hair spans 70 to 150 in height
    // and the head reaches 145. The crown starts at 148 and so rests on the hair.
    UiBuilder::CreateImage(girl, "Hair", Vec4(0.98f, 0.82f, 0.35f, 1), {0, 110}, {190, 80})
        ->SetCornerRadius(40);
    UiBuilder::CreateImage(girl, "Crown", Vec4(1.0f, 0.78f, 0.2f, 1), {0, 170}, {90, 44})
        ->SetCornerRadius(10);
    engine::Label* text = Localised(panel, "Text", "Main_Ending_Text", 44, {0, -200}, {780, 260});
    text->SetWrap(true);
    text->SetColor(kPanelInk);
    text->SetOutline(Vec4(0), 0);
    button = LocalisedButton(panel, "PipwenPrincessButton", "Main_Ending_Button", {0, -470}, {560, 150});
    return root;
}

// Order 20 puts this canvas above the menu's 10. The controller sits on the shaded layer below the
// canvas, together with everything it shows.
PauseUIController* BuildPause(engine::Scene& scene) {
    engine::Canvas* canvas = UiBuilder::CreateCanvas(scene, "PauseCanvas", 20);
    SceneObject* root = ShadedLayer(canvas->Owner(), "PauseUI", Vec4(0, 0, 0, 0.35f));
    // An empty element with exactly the panel's place and size, handed to the controller as its
    // layout reference. A change to one set of numbers belongs in the other as well.
    SceneObject* anchor = UiBuilder::CreateElement(root, "ButtonsAnchor", {0, 40}, {860, 1100})->Owner();
    SceneObject* panel = UiBuilder::CreatePanel(root, "Buttons", {0, 40}, {860, 1100})->Owner();
    Localised(panel, "Title", "Pause_Title", 96, {0, 430}, {800, 140});
    PauseUIController::SceneLinks links;
    links.buttons = panel;
    links.layoutAnchor = anchor;
    links.resumeButton = LocalisedButton(panel, "ResumeButton", "Pause_Resume", {0, 200}, {600, 160});
    links.restartButton = LocalisedButton(panel, "RestartButton", "Pause_Restart", {0, 0}, {600, 160});
    // Makes one switch with its caption 140 units below and returns the two parts the controller
    // needs, the button and the mark for the muted state. The two switches stand at -150 and 150.
    auto sw = [&](const char* name, const char* key, float x, bool note) {
        const SoundSwitch sound = MakeSoundSwitch(panel, name, {x, -260}, note);
        engine::Label* caption =
            Localised(panel, (std::string(name) + "Label").c_str(), key, 40, {x, -400}, {300, 70});
        caption->SetColor(kPanelInk);
        caption->SetOutline(Vec4(0), 0);
        return PauseUIController::Switch{sound.button, sound.mutedMark};
    };
    links.bgm = sw("BgmMuteButton", "Pause_Music", -150, true);
    links.sfx = sw("SfxMuteButton", "Pause_Sound", 150, false);
    return root->AddComponent<PauseUIController>(links);
}

}  // namespace

void BuildMainMenu(engine::Scene& scene) {
    // The manager may already be there from an earlier scene, so one is made just when none is
    // found. This comes first because the labels below take their texts by key.
    if (!LocalizationParsingManager::instance())
        scene.CreateObject("LocalizationParsingManager")->AddComponent<LocalizationParsingManager>();
    scene.CreateObject("RunLinks")->AddComponent<RunLinks>();

    engine::Canvas* canvas = UiBuilder::CreateCanvas(scene, "MainUICanvas", 10);
    SceneObject* c = canvas->Owner();
    MainUIController::SceneLinks links;

    // The start button covers the screen below the bars, so any touch outside them starts the run.
    UiRect* start = UiBuilder::CreateElement(c, "StartButton", Vec2(0), Vec2(0));
    start->StretchToParent();
    // The image is fully transparent, but it gives the button a surface to be touched. While
    // pressed, the screen shows a faint white of 0.08.
    engine::Image* hit = start->Owner()->AddComponent<engine::Image>();
    hit->SetColor(Vec4(1, 1, 1, 0));
    links.startButton = start->Owner()->AddComponent<Button>();
    links.startButton->SetColors(Vec4(1, 1, 1, 0), Vec4(1, 1, 1, 0.08f), Vec4(1, 1, 1, 0));
    // A scale of 1 keeps the whole overlay, with the logo and texts below it, from shrinking under
    // a touch.
    links.startButton->SetPressScale(1);
    UiBuilder::CreateLabel(start->Owner(), "Logo", "Brisvane", 170, {0, 520}, {1000, 220});
    engine::Label* touch =
        Localised(start->Owner(), "TouchToStart", "Main_TouchToStart", 84, {0, -420}, {1000, 130});
    (void)touch;
    engine::Label* how = Localised(start->Owner(), "HowToPlay", "Main_HowToPlay", 46, {0, -540}, {980, 140});
    how->SetWrap(true);

    // The bars keep clear of notches and rounded corners, as the in-game display does, so the pause button
    // stays in the row of the hearts; the start button and the panels cover the whole screen.
    SceneObject* bars = SafeArea(c);

    links.topUiAnchor = Bar(bars, "TopUI", true, -130, 220);
    // Made at the centre of the bar, then pinned 110 units in from the right; at 170 wide, that
    // leaves 25 units to the edge.
    Button* setting = RoundButton(links.topUiAnchor->Owner(), "SettingButton", Vec2(0), 170);
    // From the right edge, so rounded corners keep it whole.
    Pin(setting->Owner()->GetComponent<UiRect>(), {1, 0.5f}, {0.5f, 0.5f}, {-110, 0});
    CogSymbol(setting->Owner());
    links.settingButton = setting;
    // Looks the screen up at the moment of the press and does nothing when there is none.
    links.openSettings = [] {
        if (SettingUIController* settings = SettingUIController::Instance()) settings->SetOnPopUI();
    };
    // Passed as a function and not called here: the controller decides when the back stack is set
    // up.
    links.seedBackStack = PopupFunctionController::Initialize;

    links.bottomUiAnchor = Bar(bars, "BottomUI", false, 170, 260);
    Button* costume = RoundButton(links.bottomUiAnchor->Owner(), "CostumeButton", {0, 0}, 200);
    ShirtSymbol(costume->Owner());
    links.costumeButton = costume;
    links.openCostumes = [] {
        if (CostumeUIController* costumes = CostumeUIController::Instance()) costumes->SetOnPopUI();
    };

    // Placed above the canvas at design time; the menu keeps it hidden until the run starts.
    links.ingameTopUiAnchor = Bar(bars, "InGameTopUI", true, 130, 220);
    // The offset counts from the middle of the bar, so -430 puts the button towards the left.
    Button* pause = RoundButton(links.ingameTopUiAnchor->Owner(), "PauseButton", {-430, 0}, 150);
    PauseSymbol(pause->Owner());
    links.pauseButton = pause;

    // Made after the bars on the same canvas, so the panel's shade covers them too. The call also
    // fills in the button link.
    links.pipwenPrincessPanel = BuildPipwenPanel(c, links.pipwenPrincessButton);
    BuildPause(scene);
    // The costume screens receive the settings button's object, so this has to follow its
    // creation.
    BuildCostumeScreens(scene, setting->Owner());
    // The controller lives on an object outside the canvas, so hiding parts of the menu does not
    // switch it off. The links are moved from and must not be read afterwards.
    scene.CreateObject("MainUI")->AddComponent<MainUIController>(std::move(links));
}

}  // namespace brisvane::content
