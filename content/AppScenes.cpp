/*
 * Builds the intro and loading scenes in code and registers each builder under its scene's name.
 * The intro gets its camera and process-wide managers first, then the logo, the terms screen and
 * last the controller that runs it. The terms screen and the controller reach each other through
 * callbacks that look the other up when called, so neither has to exist when the other is built.
 * The loading scene has only a camera and its controller; the overlay with the loading text is
 * built with the intro's managers.
 */
#include "content/AppScenes.h"

#include "content/MenuScreens.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/app/BrisvaneManager.h"
#include "game/app/CISceneController.h"
#include "game/app/LoadingSceneController.h"
#include "game/app/LoadingUIController.h"
#include "game/app/SceneLoader.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/ui/TermsUIController.h"

namespace brisvane::content {

using engine::SceneObject;
using engine::UiBuilder;
using engine::Vec2;
using engine::Vec4;

namespace {

void BuildBackdropCamera(engine::Scene& scene, const char* sky) {
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>()->SetClearColor(engine::ColorFromHex(sky));
}

// The process-wide pieces; a second launch of the intro makes copies that destroy themselves.
void BuildManagers(engine::Scene& scene) {
    // Only this manager is checked for before it is made, so a second intro adds none when one is
    // there; the others below are made again on each call.
    if (!LocalizationParsingManager::instance())
        scene.CreateObject("LocalizationParsingManager")->AddComponent<LocalizationParsingManager>();
    scene.CreateObject("BrisvaneManager")->AddComponent<BrisvaneManager>();
    // This is the game's own SceneLoader component, not engine::SceneLoader, with which the
    // builders are registered at the end.
    scene.CreateObject("SceneLoader")->AddComponent<SceneLoader>();

    // Order 100 against the intro canvas's 0 keeps the overlay in front of it.
    engine::Canvas* canvas = UiBuilder::CreateCanvas(scene, "LoadingCanvas", 100);
    SceneObject* overlay = scene.CreateObject("LoadingUI", canvas->Owner());
    overlay->AddComponent<engine::UiRect>()->StretchToParent();
    engine::Image* shade =
        UiBuilder::CreateImage(overlay, "Shade", Vec4(0.10f, 0.13f, 0.22f, 0.78f), Vec2(0), Vec2(0));
    shade->Owner()->GetComponent<engine::UiRect>()->StretchToParent();
    engine::Label* text =
        UiBuilder::CreateLabel(overlay, "LoadingText", "Loading", 72, {0, -760}, {900, 120});
    LoadingUIController::SceneLinks links{canvas, text};
    overlay->AddComponent<LoadingUIController>(links);
}

// The game's logo: a golden crown over the name, on the morning sky.
void BuildLogo(SceneObject* parent) {
    SceneObject* logo = UiBuilder::CreateElement(parent, "Logo", {0, 180}, {900, 700})->Owner();
    const Vec4 gold(1.0f, 0.80f, 0.25f, 1), goldDark(0.85f, 0.58f, 0.12f, 1);
    engine::Image* band = UiBuilder::CreateImage(logo, "CrownBand", gold, {0, 120}, {360, 90});
    band->SetCornerRadius(18);
    band->SetShadow(engine::UiStyle::PanelShadow(), {0, -10}, 16);
    // The points stand at x -130, 0 and 130 and are 80 wide, so they reach from -170 to 170,
    // within the band's 180 each way. Their feet at y 145 lie below the band's upper edge at 165,
    // so no gap shows.
    for (int i = 0; i < 3; ++i) {
        engine::Image* spike = UiBuilder::CreateImage(logo, "CrownPoint" + std::to_string(i), gold,
                                                      {-130.0f + 130.0f * i, 200}, {80, 110});
        spike->SetCornerRadius(30);
        UiBuilder::CreateImage(logo, "CrownGem" + std::to_string(i), Vec4(0.93f, 0.32f, 0.45f, 1),
                               {-130.0f + 130.0f * i, 215}, {34, 34})
            ->SetCornerRadius(17);
    }
    UiBuilder::CreateImage(logo, "CrownRim", goldDark, {0, 80}, {380, 18})->SetCornerRadius(9);
    UiBuilder::CreateLabel(logo, "Name", "Brisvane", 190, {0, -60}, {900, 240});
    engine::Image* island =
        UiBuilder::CreateImage(logo, "Island", Vec4(0.545f, 0.831f, 0.431f, 1), {0, -230}, {420, 60});
    island->SetCornerRadius(30);
    UiBuilder::CreateImage(logo, "IslandSide", Vec4(0.788f, 0.655f, 0.478f, 1), {0, -275}, {360, 50})
        ->SetCornerRadius(20);
}

void BuildIntro(engine::Scene& scene) {
    BuildBackdropCamera(scene, "#BFE8FF");
    BuildManagers(scene);
    engine::Canvas* canvas = UiBuilder::CreateCanvas(scene, "IntroCanvas", 0);
    BuildLogo(canvas->Owner());
    // The controller is added only after this screen, so it is looked up when the callback runs;
    // with none there, agreeing does nothing.
    BuildTermsScreen(scene, [] {
        if (CISceneController* intro = CISceneController::Instance()) intro->AgreeTerms();
    });
    CISceneController::SceneLinks links;
    links.openTerms = [] {
        if (TermsUIController* terms = TermsUIController::Instance()) terms->SetOnPopUI();
    };
    scene.CreateObject("CISceneController")->AddComponent<CISceneController>(std::move(links));
}

void BuildLoading(engine::Scene& scene) {
    BuildBackdropCamera(scene, "#2A3A5C");
    scene.CreateObject("LoadingSceneController")->AddComponent<LoadingSceneController>();
}

}  // namespace

void RegisterAppScenes() {
    engine::SceneLoader::Register("CIScene", BuildIntro);
    engine::SceneLoader::Register("LoadingScene", BuildLoading);
}

}  // namespace brisvane::content
