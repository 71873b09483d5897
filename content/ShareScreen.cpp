/*
 * Lays out the share panel and hands its widgets to ShareUIController, then offers a scripted
 * preview that reaches the same panel through play. BuildShareScreen collects the close button,
 * picture, score and share button in one links struct and passes it to the controller in the last
 * step. The preview's routine needs the result and share controllers to exist already, and it
 * takes its snapshot before any menu covers the run.
 */
#include "content/ShareScreen.h"

#include <string>

#include "content/MenuIcons.h"
#include "content/ScreenKit.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/progress/GameData.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/MainUIController.h"
#include "game/ui/ShareUIController.h"

namespace brisvane::content {

using engine::Button;
using engine::Image;
using engine::Label;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiRect;
using engine::UiStyle;
using engine::Vec2;
using engine::Vec4;

namespace {

// Over the result screen (8), which it takes the place of.
constexpr int kShareOrder = 9;
// The snapshot's side on the canvas.
constexpr float kPicture = 760;
const Vec4 kFrame(0.80f, 0.72f, 0.58f, 1);

// The corner radius is half the side, which turns the square image into a disc: 130 across gives a
// radius of 65 and a mark of about 81. The mark lets presses through, so that they land on the
// image that carries the Button.
Button* CloseButton(SceneObject* parent, Vec2 pos, float size) {
    Image* back = UiBuilder::CreateImage(parent, "closeButton", Vec4(1), pos, Vec2(size));
    back->SetCornerRadius(size / 2);
    Button* button = back->Owner()->AddComponent<Button>();
    button->SetColors(UiStyle::ButtonBlue(), UiStyle::ButtonBluePressed(), UiStyle::ButtonGrey());
    Image* mark = UiBuilder::CreateImage(back->Owner(), "Icon", Vec4(1), Vec2(0), Vec2(size * 0.62f));
    mark->SetTexture(CloseIcon());
    mark->SetRaycastTarget(false);
    return button;
}

}  // namespace

void BuildShareScreen(engine::Scene& scene) {
    Screen s = MakeScreen(scene, "ShareUI", kShareOrder, {960, 1560});
    SceneObject* w = s.window;
    ShareUIController::SceneLinks links;

    Label* title = Heading(w, "titleText", "Share_Title", 80, {0, 650}, {620, 120});
    title->SetColor(kInk);
    // A clear outline of zero width leaves the dark lettering plain; the score below gets a wider
    // outline instead.
    title->SetOutline(Vec4(0), 0);
    links.closeButton = CloseButton(w, {390, 670}, 130);

    // The snapshot in a rounded frame.
    Image* frame = UiBuilder::CreateImage(w, "screenShotFrame", kFrame, {0, 150}, Vec2(kPicture + 36));
    // The frame is 796 a side against the picture's 760, which leaves a border of 18 all round
    // while the picture sits at its centre.
    frame->SetCornerRadius(28);
    frame->SetRaycastTarget(false);
    Image* picture =
        UiBuilder::CreateImage(frame->Owner(), "screenShotRawImage", Vec4(1), Vec2(0), Vec2(kPicture));
    picture->SetRaycastTarget(false);
    links.screenShotRawImage = picture;

    Label* best = Heading(w, "bestTitle", "Share_Best", 54, {0, -340}, {600, 80});
    best->SetColor(kInk);
    best->SetOutline(Vec4(0), 0);
    UiRect* number = UiBuilder::CreateElement(w, "bestScoreText", {0, -440}, {500, 110});
    auto* score = number->Owner()->AddComponent<engine::NumberLabel>();
    score->SetFontSize(100);
    score->SetOutline(UiStyle::TextOutline(), UiStyle::kOutlineWidth * 1.5f);
    links.bestScoreText = score;

    Button* share = UiBuilder::CreateButton(w, "shareButton", "", {0, -630}, {640, 170});
    // Relies on CreateButton having made a child named "Text" with a Label on it; neither lookup
    // is checked.
    Label* caption = share->Owner()->Find("Text")->GetComponent<Label>();
    caption->SetFontSize(70);
    caption->Owner()->GetComponent<UiRect>()->SetSizeDelta(Vec2(-40, -20));
    Fit(caption, false);
    // The button was created with an empty caption, so its wording comes from this key.
    caption->Owner()->AddComponent<LocalizationTextSetting>("Share_Button");
    links.shareButton = share;

    // Comes last because the links are passed on here and must be complete by then.
    s.root->AddComponent<ShareUIController>(links);
}

namespace {

// Starts the run, takes a snapshot of it, then ends at the share screen as a player coming from the result
// screen would.
class SharePreview : public engine::Component {
public:
    void Start() override { StartRoutine(Apply()); }

private:
    // Counts frames rather than seconds between steps, giving each screen time to run before the
    // next call. Either controller being absent ends the routine before anything is changed on the
    // result screen.
    engine::Routine Apply() {
        if (MainUIController* title = MainUIController::Instance()) title->TouchToStart();
        for (int i = 0; i < 60; ++i) co_await engine::NextFrame();
        ShareUIController* share = ShareUIController::instance;
        ResultUIController* result = ResultUIController::Instance();
        if (!share || !result) co_return;
        // The snapshot has to be finished before the in-game interface is hidden and the result
        // panel opens, hence the wait until it is no longer pending.
        share->TakeScreenShot();
        while (share->IsScreenShotPending()) co_await engine::NextFrame();
        // A best of 128 against a run score of 45 gives the two screens different numbers.
        GameData::PlayerStat()._bestScore = 128;
        ResultUIController::Hooks hooks;
        hooks.runScore = [] { return 45; };
        // Both share hooks look the instance up at each call instead of capturing the pointer, so
        // they do nothing, or report closed, when there is none.
        hooks.shareShown = [] {
            return ShareUIController::instance && ShareUIController::instance->IsPanelOpen();
        };
        hooks.openShare = [] {
            if (ShareUIController* s = ShareUIController::instance) s->SetOnPopUI();
        };
        // The hooks are in place before the result panel opens, so it has them from its first use.
        result->SetHooks(std::move(hooks));
        if (MainUIController* menu = MainUIController::Instance()) menu->HideInGameUI(true);
        result->SetOnPopUI();
        for (int i = 0; i < 20; ++i) co_await engine::NextFrame();
        // Goes through the result screen's own button handler, not straight to the share panel, so
        // that the change from one to the other is exercised too.
        result->OnShareButton();
    }
};

}  // namespace

void RegisterSharePreview() {
    RegisterGamePreview("SharePreview", "Share", [](engine::Scene& scene) {
        scene.CreateObject("SharePreview")->AddComponent<SharePreview>();
    });
}

}  // namespace brisvane::content
