/*
 * Adds the ghost, the replay list and the daily challenge widgets to a game scene.
 * BuildReplayExtras creates the ghost first, then searches the scene for the objects the other
 * pieces attach to; where one is absent it logs a warning and leaves that piece out. Widgets are
 * made here and handed to the components that run them, either as a set of links or as constructor
 * arguments. The bottom bar's buttons look up their target through Instance() at the moment of the
 * tap, so they hold no pointer to it.
 */
#include "content/ReplayScreens.h"

#include <vector>

#include "content/Costumes.h"
#include "content/MenuIcons.h"
#include "content/ScreenKit.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/app/SceneLoader.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/replay/DailyChallenge.h"
#include "game/replay/DailyResultLine.h"
#include "game/replay/GhostRunner.h"
#include "game/replay/ReplayListUI.h"
#include "game/replay/ReplayStore.h"

namespace brisvane::content {

using engine::SceneObject;
using engine::UiBuilder;
using engine::Vec2;
using engine::Vec4;

namespace {

// Enough to read the figure against the course, faint enough never to be taken for the hero.
constexpr float kGhostAlpha = 0.42f;

// Declared ahead because BuildDailyButton calls it before its definition.
engine::Button* BarTextButton(SceneObject* bar, const char* name, const char* key, Vec2 pos);

void BuildDailyButton(SceneObject* bottomBar) {
    engine::Button* daily = BarTextButton(bottomBar, "DailyButton", "Main_Daily", {-330, 0});
    daily->OnClick().AddListener(daily, [] {
        // The loader is checked before Begin(), so a missing loader leaves the challenge
        // unstarted. Begin() comes before the scene change so that the challenge is already under
        // way when the change is asked for.
        if (SceneLoader* loader = SceneLoader::Instance()) {
            DailyChallenge::Begin();
            loader->ChangeGameScene();
        } else {
            engine::Log::Warning("Daily challenge: no scene loader to start it with");
        }
    });
}

// Above the title's bars, below the settings screen.
constexpr int kReplaysOrder = 18;
// The rows are laid out downwards from y = 520 in steps of 112, so this count decides how much of
// the 1500-high window they need. Eleven rows end at -648; a twelfth would reach -760, beyond the
// window's half height of 750.
constexpr size_t kReplayRows = 1 + ReplayStore::kLastRuns;

// The button is created with an empty text, and its "Text" child then serves as the caption,
// filled through the language key. The negative size delta insets the caption from the button's
// edges: 300 x 150 leaves 260 x 126.
engine::Button* BarTextButton(SceneObject* bar, const char* name, const char* key, Vec2 pos) {
    engine::Button* b = UiBuilder::CreateButton(bar, name, "", pos, {300, 150});
    engine::Label* caption = b->Owner()->Find("Text")->GetComponent<engine::Label>();
    caption->SetFontSize(52);
    caption->Owner()->GetComponent<engine::UiRect>()->SetSizeDelta(Vec2(-40, -24));
    Fit(caption, true);
    caption->Owner()->AddComponent<LocalizationTextSetting>(key);
    return b;
}

void BuildReplays(engine::Scene& scene, SceneObject* bottomBar) {
    Screen s = MakeScreen(scene, "ReplaysUI", kReplaysOrder, {900, 1500});
    ReplayListUI::SceneLinks links;
    links.dataFolder = engine::Platform::DataFolder();
    Heading(s.window, "ReplaysTitle", "Main_Replays", 84, {0, 660}, {600, 120});
    engine::Image* close =
        UiBuilder::CreateImage(s.window, "replaysCloseButton", Vec4(1), {380, 690}, Vec2(120));
    close->SetCornerRadius(60);
    links.closeButton = close->Owner()->AddComponent<engine::Button>();
    links.closeButton->SetColors(engine::UiStyle::ButtonBlue(), engine::UiStyle::ButtonBluePressed(),
                                 engine::UiStyle::ButtonGrey());
    engine::Image* cross = UiBuilder::CreateImage(close->Owner(), "Icon", Vec4(1), Vec2(0), Vec2(74));
    cross->SetTexture(CloseIcon());
    // The icon covers the middle of the close button, so it must let taps through to the button
    // beneath.
    cross->SetRaycastTarget(false);
    for (size_t i = 0; i < kReplayRows; ++i) {
        const float y = 520 - static_cast<float>(i) * 112;
        engine::Button* row =
            UiBuilder::CreateButton(s.window, "replayRow" + std::to_string(i), "", {0, y}, {780, 96});
        engine::Label* text = row->Owner()->Find("Text")->GetComponent<engine::Label>();
        text->SetFontSize(46);
        Fit(text, false);
        links.rows.push_back({row, text});
    }
    links.emptyText = Heading(s.window, "replaysEmptyText", "Main_Replays_None", 48, {0, 0}, {760, 200});
    links.emptyText->SetColor(kInk);
    links.emptyText->SetOutline(Vec4(0), 0);
    Fit(links.emptyText, true);
    // The links are moved into the component, so every row and label has to be in them by this
    // point.
    s.root->AddComponent<ReplayListUI>(std::move(links));

    engine::Button* open = BarTextButton(bottomBar, "ReplaysButton", "Main_Replays", {330, 0});
    open->OnClick().AddListener(open, [] {
        if (ReplayListUI* list = ReplayListUI::Instance()) list->SetOnPopUI();
    });
}

// Passes on the labels' text settings rather than the labels, so the component works with the
// localised text. The boxes are 420 wide and centred at -225 and 225, which leaves a gap of 30
// between them.
void BuildDailyLine(SceneObject* window) {
    Vec2 box(420, 76);
    engine::Label* best = Heading(window, "dailyBestText", "Result_Daily_Best", 44, {-225, 690}, box);
    engine::Label* streak = Heading(window, "dailyStreakText", "Result_Daily_Streak", 44, {225, 690}, box);
    for (engine::Label* l : {best, streak}) {
        l->SetColor(kInk);
        l->SetOutline(Vec4(0), 0);
    }
    window->AddComponent<DailyResultLine>(best->Owner()->GetComponent<LocalizationTextSetting>(),
                                          streak->Owner()->GetComponent<LocalizationTextSetting>());
}

// An object of the scene being built, by name.
SceneObject* FindIn(engine::Scene& scene, std::string_view name) {
    SceneObject* found = nullptr;
    scene.ForEachObject([&](SceneObject& o) {
        // The walk goes on after a match, so the check on found makes the first object visited win
        // when names repeat. The result is null when nothing matches, and callers must test for
        // it.
        if (!found && o.Name() == name) found = &o;
    });
    return found;
}

}  // namespace

SceneObject* BuildGhostFigure(engine::Scene& scene, SceneObject* parent, int costume) {
    SceneObject* root = scene.CreateObject("GhostFigure", parent);
    BuildCostumeFigure(scene, root, costume);
    std::vector<engine::MeshRenderer*> meshes;
    root->GetComponentsInChildren(meshes, true);
    for (engine::MeshRenderer* mesh : meshes) {
        if (!mesh->GetMaterial()) continue;
        // Works on a clone because the material may be shared with other figures; changing it in
        // place would turn those translucent too.
        std::shared_ptr<engine::Material> m = mesh->GetMaterial()->Clone();
        m->SetShader("Legacy Shaders/Transparent/Diffuse");
        Vec4 c = m->Color();
        // Replaces the material's own alpha instead of multiplying it, so parts that differed in
        // opacity all end at 0.42. The colour itself is kept.
        c.a = kGhostAlpha;
        m->SetColor(c);
        mesh->SetMaterial(std::move(m));
    }
    return root;
}

void BuildReplayExtras(engine::Scene& scene) {
    // The figure callback is stored and runs after this function has returned, so it copies a
    // pointer to the scene. The scene must outlive the ghost.
    engine::Scene* where = &scene;
    SceneObject* ghost = scene.CreateObject("Ghost");
    ghost->AddComponent<GhostRunner>(
        ReplayStore::FolderOf(engine::Platform::DataFolder()) + "/" + ReplayStore::kBestFile,
        [where](SceneObject* parent, int costume) { return BuildGhostFigure(*where, parent, costume); });

    // The bar hosts both the daily button and the way into the replay list, so without it neither
    // is built. The result line below is looked up separately and does not depend on the bar.
    if (SceneObject* bottom = FindIn(scene, "BottomUI")) {
        BuildDailyButton(bottom);
        BuildReplays(scene, bottom);
    } else
        engine::Log::Warning("Daily challenge: the title has no bottom bar for its button");
    SceneObject* result = FindIn(scene, "ResultUI");
    if (SceneObject* window = result ? result->Find("Window") : nullptr)
        BuildDailyLine(window);
    else
        engine::Log::Warning("Daily challenge: no result screen for its line");
}

}  // namespace brisvane::content
