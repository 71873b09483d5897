/*
 * Builds the revive card on a canvas of its own: a shaded layer, a cream panel with two texts from
 * the language tables, a round timer and two buttons. The parts that change or react while the
 * game runs are collected in a SceneLinks value. The ReviveUIController on the shaded root
 * receives them and is what the caller gets back; no countdown or button handling happens here.
 */
#include "content/ReviveScreen.h"

#include "content/ScreenKit.h"
#include "engine/core/Scene.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/ui/ReviveUIController.h"

namespace brisvane::content {

using engine::SceneObject;
using engine::UiBuilder;
using engine::UiRect;
using engine::Vec2;
using engine::Vec4;

ReviveUIController* BuildReviveScreen(engine::Scene& scene) {
    // Above the in-game display, below the pause screen it closes and the result screen it leads to.
    engine::Canvas* canvas = UiBuilder::CreateCanvas(scene, "ReviveCanvas", 19);
    SceneObject* root = ShadedLayer(canvas->Owner(), "ReviveUI", Vec4(0, 0, 0, 0.45f));
    SceneObject* panel = UiBuilder::CreatePanel(root, "Panel", {0, 40}, {860, 1180})->Owner();
    Localised(panel, "Title", "Revive_Title", 88, {0, 470}, {800, 130});
    engine::Label* line = Localised(panel, "Text", "Revive_Text", 46, {0, 340}, {780, 110});
    line->SetColor(kPanelInk);
    line->SetOutline(Vec4(0), 0);

    SceneObject* timer = UiBuilder::CreateElement(panel, "Timer", {0, 40}, {420, 420})->Owner();
    UiBuilder::CreateImage(timer, "Track", engine::UiStyle::ButtonGrey(), Vec2(0), {420, 420})
        ->SetCornerRadius(210);
    // Same size and radius as the track, so the grey shows just where the red has been emptied;
    // 210 is half of 420, which rounds the square into a disc.
    engine::Image* fill =
        UiBuilder::CreateImage(timer, "TimerImage", Vec4(1.0f, 0.42f, 0.38f, 1), Vec2(0), {420, 420});
    fill->SetCornerRadius(210);
    fill->SetFillMethod(engine::FillMethod::Radial360);
    fill->SetFillAmount(1);
    // Covers the middle of both discs and so turns them into a ring (420 - 320) / 2 = 50 wide.
    UiBuilder::CreateImage(timer, "Face", engine::UiStyle::PanelCream(), Vec2(0), {320, 320})
        ->SetCornerRadius(160);
    // A heart behind the seconds: what the revive gives back.
    UiBuilder::CreateImage(timer, "Heart", Vec4(0.96f, 0.36f, 0.42f, 0.25f), {0, -8}, {190, 170})
        ->SetCornerRadius(70);
    engine::Label* seconds = UiBuilder::CreateLabel(timer, "TimerText", "9", 170, Vec2(0), {300, 220});

    ReviveUIController::SceneLinks links;
    links.timerText = seconds;
    links.timerImage = fill;
    links.reviveButton = LocalisedButton(panel, "ReviveButton", "Revive_Button", {0, -330}, {620, 170});
    links.closeButton = LocalisedButton(panel, "CloseButton", "Revive_Close", {0, -500}, {460, 120});
    links.closeButton->SetColors(engine::UiStyle::ButtonGrey(), engine::UiStyle::ButtonGrey() * 0.85f,
                                 engine::UiStyle::ButtonGrey());
    // Added last, because the controller takes the links as they are at this moment.
    return root->AddComponent<ReviveUIController>(links);
}

}  // namespace brisvane::content
