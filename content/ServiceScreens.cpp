/*
 * Builds three screens, a sign-in prompt, a leaderboard and an achievement list, each on its own
 * canvas and closed at first. BuildScreen makes the common frame, and each builder fills its card
 * and records the parts that will change in one shared SceneLinks value. When all three are done,
 * the links go to a single GameServicesUIController on an object of its own. Rows are created once
 * in fixed numbers with empty texts, so showing data means filling them and not creating more.
 */
#include "content/ServiceScreens.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/ui/GameServicesUIController.h"
#include "game/ui/PanelController.h"

namespace brisvane::content {

using engine::Label;
using engine::SceneObject;
using engine::UiBuilder;
using engine::Vec2;
using engine::Vec4;

namespace {

// Above the game's own screens and popups, and above the loading overlay (100) that the settings screen
// shows while a sign-in waits for this prompt's answer.
constexpr int kSortOrder = 110;
const Vec4 kInk(0.2f, 0.17f, 0.24f, 1);
const Vec4 kOwnRow(0.99f, 0.86f, 0.55f, 1);

// A screen: its own canvas, a shade over the game and a cream card; the panel controller sits on the
// stretched root so that closing it switches the whole canvas off.
SceneObject* BuildScreen(engine::Scene& scene, const char* name, Vec2 cardSize, PanelController*& panel) {
    engine::Canvas* canvas = UiBuilder::CreateCanvas(scene, std::string(name) + "Canvas", kSortOrder);
    SceneObject* root = UiBuilder::CreateElement(canvas->Owner(), name, Vec2(0), Vec2(0))->Owner();
    root->GetComponent<engine::UiRect>()->StretchToParent();
    UiBuilder::CreateImage(root, "Shade", Vec4(0, 0, 0, 0.45f), Vec2(0), Vec2(0))
        ->Owner()
        ->GetComponent<engine::UiRect>()
        ->StretchToParent();
    panel = root->AddComponent<PanelController>();
    SceneObject* card = UiBuilder::CreatePanel(root, "Card", Vec2(0), cardSize)->Owner();
    // Closed from the first frame: no flash of the screen before it is asked for.
    root->GetTransform().SetLocalPosition({0, PanelController::kClosedY, 0});
    // The position alone would hide the screen, but the inactive root and the disabled canvas also
    // keep it from being updated and drawn. Opening it has to undo all three.
    root->SetActive(false);
    canvas->SetEnabled(false);
    return card;
}

// Dark text without the outline, for the cream card.
Label* Text(SceneObject* parent, const std::string& name, const std::string& text, float size, Vec2 pos,
            Vec2 box, engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    Label* l = UiBuilder::CreateLabel(parent, name, text, size, pos, box);
    l->SetColor(kInk);
    l->SetOutline(Vec4(0), 0);
    l->SetAlignment(align);
    // Single line by default, as the row texts need; a longer text has to turn wrapping on itself,
    // as the prompt does.
    l->SetWrap(false);
    return l;
}

void BuildPrompt(engine::Scene& scene, GameServicesUIController::SceneLinks& links) {
    SceneObject* card = BuildScreen(scene, "SignInPrompt", {860, 640}, links.prompt);
    Text(card, "Title", "Game services", 64, {0, 220}, {780, 100});
    // The text for a sample name only fills the label at first; the link lets the controller
    // replace it.
    links.promptText =
        Text(card, "Text", GameServicesUIController::PromptText("Player"), 44, {0, 60}, {780, 200});
    links.promptText->SetWrap(true);
    // The two buttons mirror each other: 340 wide with middles at -190 and 190, they leave a gap
    // of 40 between them and 70 to each side of the card.
    links.promptYes = UiBuilder::CreateButton(card, "SignInButton", "Sign in", {-190, -200}, {340, 140});
    links.promptNo = UiBuilder::CreateButton(card, "NotNowButton", "Not now", {190, -200}, {340, 140});
}

void BuildLeaderboard(engine::Scene& scene, GameServicesUIController::SceneLinks& links) {
    constexpr float kRowHeight = 104;
    const float top = 470;
    SceneObject* card = BuildScreen(scene, "Leaderboard", {900, 1500}, links.leaderboard);
    links.boardTitle = Text(card, "Title", "Best score", 72, {0, 640}, {800, 110});
    SceneObject* list = UiBuilder::CreateElement(card, "Rows", Vec2(0), {820, 1100})->Owner();
    for (int i = 0; i < kServiceBoardRows; ++i) {
        // Rows are 104 apart and 96 high, so 8 stays free between them. Row 9 lies at 470 - 936 =
        // -466 and ends at -514, just above the player line that begins at -520; an eleventh row
        // would run into it.
        const float y = top - i * kRowHeight;
        SceneObject* row =
            UiBuilder::CreateElement(list, "Row" + std::to_string(i), {0, y}, {820, 96})->Owner();
        GameServicesUIController::BoardRow r;
        r.row = row;
        // Spans the whole row and is made before the texts, so that they lie over it.
        r.highlight = UiBuilder::CreateImage(row, "Own", kOwnRow, Vec2(0), {820, 96});
        r.highlight->SetCornerRadius(24);
        // The three boxes share the row without touching: rank from -400 to -280, account from
        // -260 to 180, score from 200 to 400.
        r.rank = Text(row, "Rank", "", 48, {-340, 0}, {120, 90});
        r.account = Text(row, "Account", "", 44, {-40, 0}, {440, 90}, engine::TextAnchor::MiddleLeft);
        r.score = Text(row, "Score", "", 48, {300, 0}, {200, 90}, engine::TextAnchor::MiddleRight);
        // Added from the top down, so the index in boardRows is the place on the board.
        links.boardRows.push_back(r);
    }
    links.boardPlayer = Text(card, "Player", "", 44, {0, -560}, {800, 80});
    links.boardClose = UiBuilder::CreateButton(card, "CloseButton", "Close", {0, -660}, {360, 120});
}

void BuildAchievements(engine::Scene& scene, GameServicesUIController::SceneLinks& links) {
    constexpr float kRowHeight = 150;
    const float top = 440;
    SceneObject* card = BuildScreen(scene, "Achievements", {900, 1500}, links.achievements);
    Text(card, "Title", "Achievements", 72, {0, 640}, {800, 110});
    links.achievementSummary = Text(card, "Summary", "", 40, {0, 550}, {800, 70});
    SceneObject* list = UiBuilder::CreateElement(card, "Rows", Vec2(0), {820, 1100})->Owner();
    for (int i = 0; i < kServiceAchievementRows; ++i) {
        // Rows are 140 high at a step of 150. Row 0 ends at 510, just under the summary, which
        // reaches down to 515. Row 6 ends at -530; an eighth row would reach -680 and cover the
        // close button, whose top is at -600.
        const float y = top - i * kRowHeight;
        SceneObject* row =
            UiBuilder::CreateElement(list, "Row" + std::to_string(i), {0, y}, {820, 140})->Owner();
        GameServicesUIController::AchievementRow r;
        r.row = row;
        r.badge = UiBuilder::CreateImage(row, "Badge", GameServicesUIController::LockedBadge(), {-340, 0},
                                         {110, 110});
        r.badge->SetCornerRadius(55);
        // Both texts start at -260, 25 right of the badge, and their boxes meet at -6: the title
        // above, the state below.
        r.title = Text(row, "Title", "", 44, {60, 26}, {640, 64}, engine::TextAnchor::MiddleLeft);
        r.state = Text(row, "State", "", 34, {60, -34}, {640, 56}, engine::TextAnchor::MiddleLeft);
        links.achievementRows.push_back(r);
    }
    links.achievementClose = UiBuilder::CreateButton(card, "CloseButton", "Close", {0, -660}, {360, 120});
}

}  // namespace

void BuildServiceScreens(engine::Scene& scene) {
    GameServicesUIController::SceneLinks links;
    BuildPrompt(scene, links);
    BuildLeaderboard(scene, links);
    BuildAchievements(scene, links);
    // Kept apart from the three screens, whose roots are inactive while closed, so that the
    // controller's own object stays active and can open them. The links are moved in, so this has
    // to follow the three builders.
    scene.CreateObject("GameServicesScreens")->AddComponent<GameServicesUIController>(std::move(links));
}

}  // namespace brisvane::content
