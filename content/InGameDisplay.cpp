#include "content/InGameDisplay.h"

#include <memory>
#include <string>

#include "content/HudPictures.h"
#include "content/ScreenKit.h"
#include "engine/anim/AnimationTrack.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/Color.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/costume/GachaUIController.h"
#include "game/level/GameSceneUIController.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/progress/GameData.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/MainUIController.h"
#include "game/ui/ShareUIController.h"

namespace brisvane::content {

using engine::Image;
using engine::Label;
using engine::NumberLabel;
using engine::SceneObject;
using engine::TextAnchor;
using engine::UiBuilder;
using engine::UiRect;
using engine::UiStyle;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Above the play area's canvas (-100), below the menus and every screen that opens over a run.
constexpr int kDisplaySortOrder = -50;
// The coin counter has a canvas of its own over the screens where coins are counted in or spent: the result
// screen (8) and its reward popup (9), the gacha (12) and its duplicate popup (13); under the revive (19),
// pause (20) and settings screens, which slide it away or do not need it.
constexpr int kCoinSortOrder = 14;
// Gap between the safe area's sides and the top row, and the height of that row's middle below the top:
// the hearts sit right of the in-game bar's pause button, placed from the middle as that button is (so
// wider screens keep them apart), the coins at the right edge.
constexpr float kEdge = 36;
constexpr float kRowY = -130;
constexpr float kHeartsX = -330;
const Vec4 kGold = engine::ColorFromHex("#FFD84A");
const Vec4 kBand = Vec4(0.10f, 0.10f, 0.18f, 0.55f);
const Vec4 kWarningRed = engine::ColorFromHex("#E5484DE6");

// A band across the whole width at a height from the middle.
UiRect* Band(SceneObject* parent, const std::string& name, float y, float height) {
    UiRect* r = UiBuilder::CreateElement(parent, name, Vec2(0), Vec2(0));
    r->SetAnchors({0, 0.5f}, {1, 0.5f});
    r->SetSizeDelta({0, height});
    r->SetAnchoredPosition({0, y});
    return r;
}

UiRect* Stretched(SceneObject* parent, const std::string& name) {
    UiRect* r = UiBuilder::CreateElement(parent, name, Vec2(0), Vec2(0));
    r->StretchToParent();
    return r;
}

// White bold text with the dark outline; one line unless it cannot fit.
Label* Text(SceneObject* parent, const std::string& name, const std::string& text, float size, Vec2 position,
            Vec2 box) {
    Label* label = UiBuilder::CreateLabel(parent, name, text, size, position, box);
    label->SetOutline(UiStyle::TextOutline(), size >= 80 ? 6.0f : UiStyle::kOutlineWidth);
    return label;
}

// A text shown by table key in the current language's font.
Label* KeyText(SceneObject* parent, const std::string& name, const std::string& key, float size,
               Vec2 position, Vec2 box) {
    Label* label = Text(parent, name, "", size, position, box);
    // Names run longer in some languages; they shrink rather than break or spill.
    label->SetShrinkToFit(true, size * 0.5f);
    label->Owner()->AddComponent<LocalizationTextSetting>(key);
    return label;
}

NumberLabel* Number(SceneObject* parent, const std::string& name, float size, TextAnchor alignment,
                    Vec2 position, Vec2 box) {
    UiRect* r = UiBuilder::CreateElement(parent, name, position, box);
    auto* number = r->Owner()->AddComponent<NumberLabel>();
    number->SetFont(UiStyle::kLatinFont);
    number->SetFontSize(size);
    number->SetAlignment(alignment);
    number->SetOutline(UiStyle::TextOutline(), size >= 80 ? 7.0f : 5.0f);
    return number;
}

// A quick swell and settle, on the real clock so that it reads the same at any time scale.
void AddComboPop(SceneObject* combo) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = GameSceneUIController::kComboClip;
    clip->length = 0.3f;
    engine::AnimationTrack scale;
    scale.property = engine::TrackProperty::LocalScale;
    scale.keys = {{0, Vec3(1.45f)}, {0.45f, Vec3(0.92f)}, {1, Vec3(1)}};
    clip->tracks.push_back(std::move(scale));
    auto* clips = combo->AddComponent<engine::ClipPlayer>();
    clips->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    clips->AddClip(std::move(clip));
}

SceneObject* BuildHearts(SceneObject* display) {
    constexpr float kHeart = 100, kGap = 14;
    UiRect* holder =
        Element(display, "Heart", {0.5f, 1}, {0, 0.5f}, {kHeartsX, kRowY}, {3 * kHeart + 2 * kGap, 92});
    for (int i = 0; i < 3; ++i) {
        UiRect* r = Element(holder->Owner(), "Heart_" + std::to_string(i), {0, 0.5f}, {0, 0.5f},
                            {static_cast<float>(i) * (kHeart + kGap), 0}, {kHeart, kHeart * 116 / 128});
        Image* image = r->Owner()->AddComponent<Image>();
        image->SetTexture(HeartOnPicture());
        image->SetRaycastTarget(false);
    }
    return holder->Owner();
}

SceneObject* BuildComboCounter(SceneObject* display) {
    UiRect* combo = Element(display, "ComboEffect", {0.5f, 1}, {0.5f, 0.5f}, {0, -590}, {520, 200});
    Number(combo->Owner(), "Text_Num", 120, TextAnchor::MiddleCenter, {0, 24}, {520, 130})->SetColor(kGold);
    KeyText(combo->Owner(), "Text_Combo", "Game_Combo", 50, {0, -68}, {520, 64});
    AddComboPop(combo->Owner());
    combo->Owner()->SetActive(false);
    return combo->Owner();
}

SceneObject* BuildChapterTitle(SceneObject* display) {
    UiRect* title = Band(display, "ChapterTitle", 160, 300);
    Image* band = UiBuilder::CreateImage(title->Owner(), "Band", kBand, Vec2(0), Vec2(0));
    band->Owner()->GetComponent<UiRect>()->StretchToParent();
    band->SetRaycastTarget(false);
    Text(title->Owner(), "Text", "CHAPTER 1", 64, {0, 72}, {960, 84})->SetColor(kGold);
    KeyText(title->Owner(), "Text_ThemeName", "Game_CH1", 100, {0, -38}, {960, 140});
    title->Owner()->SetActive(false);
    return title->Owner();
}

SceneObject* BuildBossWarning(SceneObject* display) {
    UiRect* warning = Band(display, "BossModeUI", 160, 320);
    Image* band = UiBuilder::CreateImage(warning->Owner(), "Band", kWarningRed, Vec2(0), Vec2(0));
    band->Owner()->GetComponent<UiRect>()->StretchToParent();
    band->SetShadow(UiStyle::PanelShadow(), Vec2(0, -12), 24);
    band->SetRaycastTarget(false);
    KeyText(warning->Owner(), "Text_Warning", "Game_Boss_Warning", 112, {0, 58}, {960, 150});
    KeyText(warning->Owner(), "Text_BossName", "Game_Boss_01", 68, {0, -84}, {960, 96});
    warning->Owner()->SetActive(false);
    return warning->Owner();
}

bool TitleUp() {
    const MainUIController* menu = MainUIController::Instance();
    return menu && menu->GetStartTouchStatus();
}

bool Open(const PanelController* screen) {
    return screen && screen->IsPanelOpen();
}

// The score and hearts belong to the run: off the title (never under the logo and the menu buttons) and
// off the screens of a run that has ended (the result and share screens show its score themselves).
bool ShowDisplay() {
    return !TitleUp() && !Open(ResultUIController::Instance()) && !Open(ShareUIController::instance);
}

// The coins show wherever the run's display does and wherever they are spent or counted in: on the result
// screen and the gacha, which the title's costume screen opens too.
bool ShowCoins() {
    return !TitleUp() || Open(GachaUIController::Instance());
}

// Switches its canvas on and off by a rule, each frame. The objects stay active, so the display's routines
// and the coin counter keep running while they are not drawn.
class DrawnWhile : public engine::Component {
public:
    explicit DrawnWhile(bool (*rule)()) : _rule(rule) {}
    void Update() override {
        const bool show = _rule();
        auto* canvas = GetComponent<engine::Canvas>();
        if (canvas && canvas->Enabled() != show) canvas->SetEnabled(show);
    }

private:
    bool (*_rule)();
};

// A canvas whose content is fitted to the screen's safe area.
SceneObject* SafeCanvas(engine::Scene& scene, const std::string& name, int order, bool (*drawnWhile)()) {
    engine::Canvas* canvas = UiBuilder::CreateCanvas(scene, name, order);
    canvas->Owner()->AddComponent<DrawnWhile>(drawnWhile);
    return SafeArea(canvas->Owner());
}

}  // namespace

SceneObject* BuildInGameDisplay(engine::Scene& scene, SceneObject* hero) {
    // The labels read the language manager; the game normally makes it at start-up.
    if (!LocalizationParsingManager::instance())
        scene.CreateObject("LocalizationParsingManager")->AddComponent<LocalizationParsingManager>();

    SceneObject* safe = SafeCanvas(scene, "GameSceneUICanvas", kDisplaySortOrder, ShowDisplay);
    SceneObject* root = Stretched(safe, "GameSceneUI")->Owner();

    GameSceneUIController::SceneLinks links;
    links.heart = BuildHearts(root);
    links.coinAnchor = CoinCounter(SafeCanvas(scene, "CoinCanvas", kCoinSortOrder, ShowCoins), hero);
    links.score = Number(root, "Score", 150, TextAnchor::MiddleCenter, Vec2(0), {700, 190});
    UiRect* score = links.score->Owner()->GetComponent<UiRect>();
    score->SetAnchors({0.5f, 1}, {0.5f, 1});
    score->SetPivot({0.5f, 1});
    score->SetAnchoredPosition({0, -235});
    links.comboEffect = BuildComboCounter(root);
    links.chpaterTitle = BuildChapterTitle(root);
    links.bossModeUI = BuildBossWarning(root);
    links.heartOn = HeartOnPicture();
    links.heartOff = HeartOffPicture();
    // Last, so that it finds every piece above when it is created.
    root->AddComponent<GameSceneUIController>(std::move(links));
    return root;
}

// ---- Previews ----

namespace {

// Puts the display of a fresh run into one of its busier states once the run's reset and the menu's start
// have passed.
class DisplayPreview : public engine::Component {
public:
    enum class State { Combo, Boss };
    explicit DisplayPreview(State state) : _state(state) {}
    void Start() override { StartRoutine(Apply()); }

private:
    engine::Routine Apply() {
        // After the menu's start (the shots tap it within the first frames), which sets the hearts.
        for (int i = 0; i < 40; ++i) co_await engine::NextFrame();
        const engine::Ref<GameSceneUIController> display(GameSceneUIController::_sharedInstance);
        GameSceneUIController* ui = display.Get();
        if (!ui) co_return;
        if (SceneObject* title = ui->GetChapterTitle()) title->SetActive(false);
        if (_state == State::Combo) {
            ui->SetScore(128);
            ui->SetPlayerHeart(2);
            ui->SetOnComboUI(true);
            ui->SetComboEffect(7);
        } else {
            ui->SetScore(42);
            ui->SetPlayerHeart(1);
        }
        // Held, however slowly the frames come: coins keep flying in and the warning stays up.
        while ((ui = display.Get())) {
            if (_state == State::Combo) {
                CoinUIDataController* coins = CoinUIDataController::Instance();
                if (coins && coins->ActiveCoinParticles() == 0) {
                    const int before = GameData::PlayerStatCoin();
                    coins->AddCoin(before, 6, 5, 0.6f, 0.05f);
                    GameData::SetPlayerStatCoin(before + 6);
                }
            } else if (SceneObject* warning = ui->GetBossModeUI(); warning && !warning->ActiveSelf()) {
                ui->StartRoutine(ui->StartBossModeUI());
            }
            co_await engine::NextFrame();
        }
    }
    State _state;
};

void RegisterPreview(const std::string& name, DisplayPreview::State state) {
    RegisterGamePreview(name, "Display", [state](engine::Scene& scene) {
        scene.CreateObject("DisplayPreview")->AddComponent<DisplayPreview>(state);
    });
}

}  // namespace

void RegisterInGameDisplayPreviews() {
    RegisterPreview("InGameDisplayCombo", DisplayPreview::State::Combo);
    RegisterPreview("InGameDisplayBoss", DisplayPreview::State::Boss);
}

}  // namespace brisvane::content
