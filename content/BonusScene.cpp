/*
 * Registers prefabs for the bonus road block and its coin patterns, plus a builder that assembles
 * the whole bonus scene in code. When the scene loads, the builder creates the start block, hero
 * and camera, then the press area, display and pause screen, and last the stage controller, which
 * receives pointers to what came before. Road and coins are not placed here: their prefabs are
 * looked up by path and handed to the stage controller. Registration therefore has to run before
 * the scene loads, and the costume templates have to be registered by then too.
 */
#include "content/BonusScene.h"

#include <cmath>
#include <string>

#include "content/Costumes.h"
#include "content/HudPictures.h"
#include "content/LevelLook.h"
#include "content/LevelParts.h"
#include "content/ScreenKit.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/PlayArea.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/bonus/BonusCameraFollow.h"
#include "game/bonus/BonusPauseUIController.h"
#include "game/bonus/BonusPlayerController.h"
#include "game/bonus/BonusSceneUIController.h"
#include "game/bonus/BonusStageController.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/rewards/CoinUIDataController.h"

namespace brisvane::content {

using engine::Button;
using engine::Label;
using engine::MeshKind;
using engine::NumberLabel;
using engine::Scene;
using engine::SceneObject;
using engine::TextAnchor;
using engine::UiBuilder;
using engine::UiRect;
using engine::UiStyle;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr const char* kRoadBlockPath = "Prefabs/Bonus/RoadBlock";
// A golden evening sky: the stage reads as a treat, apart from the three chapters.
constexpr const char* kSky = "#FFE2B0";
constexpr const char* kRoadTop = "#9BDB7A";
constexpr const char* kRoadLane = "#C4EEA8";
constexpr const char* kRoadSide = "#F4E3C1";
constexpr const char* kRoadUnder = "#E2C69A";
constexpr const char* kCoinGold = "#FFC83D";
constexpr const char* kCoinShine = "#FFE992";
constexpr const char* kCloud = "#FFFFFF";
// Coins lean back from upright so the high camera sees their faces turn as they spin.
constexpr float kCoinTilt = 40.0f;
// Ornaments are placed with fixed numbers inside the half width of 1.7: flowers at x 1.45 either
// side, the flagpole at -1.3. A narrower road needs those moved as well.
constexpr float kRoadWidth = 3.4f;
constexpr float kRoadHeight = 1.6f;
// Leaves a hair between neighbouring blocks so their boxes never overlap once they fall.
constexpr float kRoadGap = 0.04f;
// The start block reaches the first road block's near edge.
constexpr float kStartLength =
    2 * (BonusStageController::kFirstBlockZ - BonusStageController::kBlockLength / 2);
// The hero stands this far above a block top, as in the game scene.
constexpr float kHeroLift = 0.08f;
// The camera's place relative to the hero (its height becomes 40 in the first frame) and the point ahead
// of the hero it is aimed at once.
const Vec3 kCameraOffset{6.0f, 40.0f, -22.0f};
const Vec3 kCameraAim{0, 0, 9.0f};

// ---- The road ----

SceneObject* BuildRoadBlock(Scene& scene, SceneObject* parent) {
    // The block's origin lies on its walking surface, so y 0 is the top. The solid box is centred
    // at -0.8 and reaches down to -1.6; the top slab fills 0 to -0.3 and the body -0.3 to -1.6, so
    // the visible sides match the box in height. The lane dashes rise just 0.01 above the slab,
    // which keeps their faces from flickering against it.
    const float length = BonusStageController::kBlockLength - kRoadGap;
    SceneObject* block = scene.CreateObject("RoadBlock", parent);
    block->SetTag("block");
    AddBoxVolume(block, {0, -kRoadHeight / 2, 0}, {kRoadWidth, kRoadHeight, length}, VolumeKind::Solid);
    AddPart(scene, block,
            {"Top", MeshKind::Box, {0, -0.15f, 0}, {kRoadWidth, 0.3f, length}, Vec3(0), kRoadTop});
    AddPart(scene, block,
            {"Body",
             MeshKind::Box,
             {0, -0.95f, 0},
             {kRoadWidth * 0.94f, 1.3f, length * 0.98f},
             Vec3(0),
             kRoadSide});
    // The half turn about X puts the cone upside down, so the block tapers away below. It lies
    // under the solid box and adds nothing to it.
    AddPart(scene, block,
            {"Underside",
             MeshKind::Cone,
             {0, -2.2f, 0},
             {kRoadWidth * 0.8f, 1.4f, length * 0.5f},
             {180, 0, 0},
             kRoadUnder});
    // The running line: light dashes down the middle.
    for (int i = 0; i < 3; ++i)
        AddPart(
            scene, block,
            {"Lane", MeshKind::Box, {0, 0.005f, -3.0f + 3.0f * i}, {0.35f, 0.01f, 1.4f}, Vec3(0), kRoadLane});
    // Flowers along both edges, pink and yellow in turn.
    const ChapterPalette& meadow = Palette(0);
    for (int i = 0; i < 4; ++i) {
        // The left row stands at z -3.3, -1.1, 1.1 and 3.3; the right row is shifted by 1.1 to
        // -2.2, 0, 2.2 and 4.4, so the two edges are staggered. These places do not follow
        // kBlockLength and need revising if it changes.
        const float z = -3.3f + 2.2f * i;
        const char* colour = i % 2 ? meadow.accentB : meadow.accentA;
        AddPart(scene, block, {"Flower", MeshKind::Sphere, {-1.45f, 0.08f, z}, Vec3(0.26f), Vec3(0), colour});
        AddPart(scene, block,
                {"Flower",
                 MeshKind::Sphere,
                 {1.45f, 0.08f, z + 1.1f},
                 Vec3(0.26f),
                 Vec3(0),
                 i % 2 ? meadow.accentA : colour});
    }
    // Clouds drift below the road so it reads as floating high up.
    AddPart(scene, block,
            {"Cloud", MeshKind::Sphere, {-4.5f, -6.0f, -1.5f}, {3.2f, 1.3f, 2.4f}, Vec3(0), kCloud});
    AddPart(scene, block,
            {"Cloud", MeshKind::Sphere, {4.0f, -8.0f, 2.5f}, {3.8f, 1.5f, 2.8f}, Vec3(0), kCloud});
    return block;
}

// The start block: a gold-trimmed platform with a pennant, touching the first road block.
SceneObject* BuildStartBlock(Scene& scene) {
    // Left at the world origin, so it reaches kStartLength / 2 forward and back. Its box loses
    // 0.02 at each end, as a road block's does, which leaves the same 0.04 gap between it and the
    // first road block.
    SceneObject* block = scene.CreateObject("StartBlock");
    block->SetTag("block");
    AddBoxVolume(block, {0, -kRoadHeight / 2, 0}, {kRoadWidth, kRoadHeight, kStartLength - kRoadGap},
                 VolumeKind::Solid);
    AddPart(scene, block,
            {"Top",
             MeshKind::Box,
             {0, -0.15f, 0},
             {kRoadWidth, 0.3f, kStartLength - kRoadGap},
             Vec3(0),
             "#FFD98A"});
    AddPart(scene, block,
            {"Body",
             MeshKind::Box,
             {0, -0.95f, 0},
             {kRoadWidth * 0.94f, 1.3f, kStartLength * 0.98f},
             Vec3(0),
             kRoadSide});
    AddPart(scene, block,
            {"Underside",
             MeshKind::Cone,
             {0, -2.2f, 0},
             {kRoadWidth * 0.8f, 1.4f, kStartLength * 0.5f},
             {180, 0, 0},
             kRoadUnder});
    AddPart(scene, block,
            {"Centre", MeshKind::Cylinder, {0, 0.005f, 0}, {1.6f, 0.01f, 1.6f}, Vec3(0), "#FFF1C9"});
    // The pole stands left of the hero's line at x 0. The flag spans x -1.275 to -0.725, so its
    // near edge meets the pole at -1.3.
    AddPart(scene, block,
            {"FlagPole", MeshKind::Cylinder, {-1.3f, 0.8f, 3.6f}, {0.08f, 0.8f, 0.08f}, Vec3(0), "#F4EEE0"});
    AddPart(scene, block,
            {"Flag", MeshKind::Box, {-1.0f, 1.35f, 3.6f}, {0.55f, 0.35f, 0.04f}, Vec3(0), "#F7A1C4"});
    return block;
}

// ---- Coins ----

// Where the coins of each pattern sit, above the point kCoinRise over the block top; all on the hero's
// line (x 0), at heights a hop passes through on its way up or down.
struct CoinPattern {
    // Used just for the scene object's name, as in "Coins_Arch"; the prefab path uses the
    // pattern's index instead.
    const char* name;
    std::vector<Vec3> coins;
};

// Built on the first call and shared from then on. A pattern's index here is the number in its
// prefab path, so reordering the list changes which coins "Coins0" and the rest produce.
const std::vector<CoinPattern>& Patterns() {
    static const std::vector<CoinPattern> patterns = [] {
        std::vector<CoinPattern> p;
        CoinPattern line{"Line", {}};
        // Five coins at z -3, -1.5, 0, 1.5 and 3, all at height 0.5.
        for (int i = 0; i < 5; ++i) line.coins.push_back({0, 0.5f, -3.0f + 1.5f * i});
        p.push_back(line);
        CoinPattern arch{"Arch", {}};
        for (int i = 0; i < 7; ++i) {
            // Seven coins spread evenly over z -4 to 4 on a parabola. The ends get 0.5 + 3 * (1 -
            // 1) = 0.5 and the middle 0.5 + 3 = 3.5; the second coin, at z -2.67, sits at about
            // 2.17.
            const float z = -4.0f + 4.0f * i / 3.0f;
            arch.coins.push_back({0, 0.5f + 3.0f * (1 - (z / 4.0f) * (z / 4.0f)), z});
        }
        p.push_back(arch);
        CoinPattern stairs{"Stairs", {}};
        // Each coin is 1.5 further on and 0.75 higher than the last, from height 0.5 up to 3.5.
        for (int i = 0; i < 5; ++i) stairs.coins.push_back({0, 0.5f + 0.75f * i, -3.0f + 1.5f * i});
        p.push_back(stairs);
        // A column of four coins at z 0, with a single low coin 2.5 before it and another 2.5
        // after.
        CoinPattern tower{
            "Tower",
            {{0, 0.5f, -2.5f}, {0, 0.5f, 0}, {0, 1.5f, 0}, {0, 2.5f, 0}, {0, 3.5f, 0}, {0, 0.5f, 2.5f}}};
        p.push_back(tower);
        CoinPattern wave{"Wave", {}};
        // Heights alternate between 0.5 for even i and 1.7 for odd i, while z runs from -3.75 to
        // 3.75, centred on the pattern.
        for (int i = 0; i < 6; ++i)
            wave.coins.push_back({0, 0.5f + 1.2f * static_cast<float>(i % 2), -3.75f + 1.5f * i});
        p.push_back(wave);
        return p;
    }();
    return patterns;
}

SceneObject* BuildCoin(Scene& scene, SceneObject* pattern, const Vec3& at) {
    SceneObject* coin = scene.CreateObject("Coin", pattern);
    coin->SetTag("coin");
    coin->GetTransform().SetLocalPosition(at);
    // A trigger rather than a solid, so the hero passes through the coin instead of bumping into
    // it. The 0.9 box is a little wider than the 0.8 disc, which makes near touches count.
    AddBoxVolume(coin, Vec3(0), Vec3(0.9f), VolumeKind::Trigger);
    AddPart(
        scene, coin,
        {"CoinFace", MeshKind::Cylinder, Vec3(0), {0.8f, 0.07f, 0.8f}, {kCoinTilt, 0, 0}, kCoinGold, true});
    // Narrower than the gold disc but slightly thicker, so it shows through on both faces. Both
    // discs carry the tilt themselves, leaving the coin object upright for the spin.
    AddPart(scene, coin,
            {"CoinShine", MeshKind::Cylinder, Vec3(0), {0.5f, 0.08f, 0.5f}, {kCoinTilt, 0, 0}, kCoinShine});
    AddSpinAndBob(coin);
    return coin;
}

// Twinkles over the whole pattern: one effect a pattern keeps the road's effects few.
void AddSparkle(Scene& scene, SceneObject* pattern, const CoinPattern& p) {
    // The bounds start inside out so that the first coin sets both corners. A pattern needs at
    // least one coin; with none, the corners would stay at these huge values and give a
    // meaningless centre and box.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& c : p.coins) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    SceneObject* o = scene.CreateObject("Sparkle", pattern);
    o->GetTransform().SetLocalPosition((lo + hi) * 0.5f);
    engine::ParticleEmission e;
    // With lives of at most 0.6 seconds, a rate of 9 keeps about five twinkles alive at once, well
    // under the limit of 16.
    e.rate = 9;
    e.maxParticles = 16;
    e.lifetime = {0.35f, 0.6f};
    e.speed = {0.1f, 0.3f};
    e.size = {0.18f, 0.34f};
    e.startColor = engine::ColorFromHex("#FFF6C8");
    // Opacity and size both peak at 0.4 of a twinkle's life and fall off on either side, so none
    // pops in or out abruptly.
    e.colorOverLife = {{0, Vec4(1, 1, 1, 0)}, {0.4f, Vec4(1)}, {1, Vec4(1, 1, 1, 0)}};
    e.sizeOverLife = {{0, 0.2f}, {0.4f, 1}, {1, 0.1f}};
    e.shape = engine::ParticleShape::Box;
    // The margin gives the box some thickness where the coins have none, such as x, where every
    // pattern is flat. For the arch the box becomes 0.8 by 3.8 by 8.8, centred at height 2.
    e.boxSize = hi - lo + Vec3(0.8f);
    e.space = engine::ParticleSpace::Local;
    auto* effect = o->AddComponent<engine::ParticleEffect>(std::move(e));
    effect->Material().shader = "Particles/Additive";
}

engine::Prefab PatternPrefab(size_t k) {
    // The path has to match the one BonusCoinPatternPaths builds for the same index. The lambda
    // keeps k by value because it runs long after this function has returned, and it fetches the
    // pattern afresh each time.
    return {"Prefabs/Bonus/Coins" + std::to_string(k), [k](Scene& scene, SceneObject* parent) {
                const CoinPattern& p = Patterns()[k];
                SceneObject* root = scene.CreateObject(std::string("Coins_") + p.name, parent);
                for (const Vec3& at : p.coins) BuildCoin(scene, root, at);
                AddSparkle(scene, root, p);
                return root;
            }};
}

// ---- The hero and the camera ----

SceneObject* BuildBonusHero(Scene& scene) {
    SceneObject* hero = scene.CreateObject("Player");
    hero->SetTag("Player");
    hero->GetTransform().SetPosition({0, kHeroLift, 0});
    auto* body = hero->AddComponent<engine::PhysicsBody>();
    body->SetMass(1);
    // Keeps collisions from tipping the hero over.
    body->SetFreezeRotation(true);
    BonusPlayerController::SceneLinks links;
    for (const std::string& path : CostumePaths()) {
        const engine::Prefab* prefab = engine::Prefabs::Find(path);
        if (!prefab) engine::Log::Error("Bonus scene: no costume template \"" + path + "\"");
        // A missing costume is logged and still takes a slot, as an empty prefab. That way each
        // index in links.costumes stays equal to the index in CostumePaths.
        links.costumes.push_back(prefab ? *prefab : engine::Prefab{});
    }
    hero->AddComponent<BonusPlayerController>(std::move(links));
    return hero;
}

void BuildCamera(Scene& scene, SceneObject* hero) {
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    // Reads the hero's position, so the hero must already be placed. The position is set before
    // LookAt because the aim is worked out from where the camera stands: from (6, 40.08, -22)
    // towards (0, 0.08, 9), about 51 units away.
    const Vec3 h = hero->GetTransform().Position();
    camera->GetTransform().SetPosition(h + kCameraOffset);
    camera->GetTransform().LookAt(h + kCameraAim);
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->SetFieldOfView(24.0f);
    // Far beyond the fog's end at 110, so distant objects have faded into the sky colour before
    // the clip plane could cut them.
    cam->SetFarClip(300.0f);
    cam->SetClearColor(engine::ColorFromHex(kSky));
    camera->AddComponent<engine::BlurEffect>()->SetEnabled(false);
    camera->AddComponent<BonusCameraFollow>();
}

// ---- The interface ----

Label* KeyText(SceneObject* parent, const std::string& name, const std::string& key, float size,
               Vec2 position, Vec2 box) {
    // The label starts empty and gets its words from the localisation component by key. Long
    // translations may shrink to half the size: a 96 title goes down to 48 and has the outline of
    // 6, while a 56 caption goes down to 28 with the standard one.
    Label* label = UiBuilder::CreateLabel(parent, name, "", size, position, box);
    label->SetOutline(UiStyle::TextOutline(), size >= 80 ? 6.0f : UiStyle::kOutlineWidth);
    label->SetShrinkToFit(true, size * 0.5f);
    label->Owner()->AddComponent<LocalizationTextSetting>(key);
    return label;
}

// Borrowed pointers to the two display parts the stage controller drives; the scene owns the
// objects.
struct Hud {
    NumberLabel* countdown = nullptr;
    SceneObject* ready = nullptr;
};

Hud BuildHud(Scene& scene, SceneObject* hero) {
    // The order -50 lies between the press area's -100 and the pause screen's 20, so the pause
    // button sits above the full-screen press area and the pause screen above both.
    engine::Canvas* canvas = UiBuilder::CreateCanvas(scene, "BonusCanvas", -50);
    // Laid out inside the safe area, as the game scene's display is.
    SceneObject* c = SafeArea(canvas->Owner());
    Hud hud;

    // The countdown: a big number under its caption, at the top middle; the caption goes with it.
    UiRect* clock = Element(c, "LimitedTime", {0.5f, 1}, {0.5f, 0.5f}, {0, -330}, {420, 240});
    hud.countdown = clock->Owner()->AddComponent<NumberLabel>();
    hud.countdown->SetFont(UiStyle::kLatinFont);
    hud.countdown->SetFontSize(220);
    hud.countdown->SetAlignment(TextAnchor::MiddleCenter);
    hud.countdown->SetOutline(UiStyle::TextOutline(), 9);
    // Shows the full time from the start, before the stage has counted anything down.
    hud.countdown->SetValue(static_cast<int64_t>(BonusStageController::kCountdownFrom));
    KeyText(clock->Owner(), "TimeCaption", "Bonus_Time", 56, {0, 150}, {420, 80});

    // The start delay: the stage's name and the call to get ready, in the middle.
    UiRect* ready = Element(c, "CountDownTime", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 160}, {1000, 400});
    KeyText(ready->Owner(), "Title", "Bonus_Title", 110, {0, 90}, {980, 150})
        ->SetColor(engine::ColorFromHex("#FFD84A"));
    KeyText(ready->Owner(), "Ready", "Bonus_Ready", 90, {0, -70}, {980, 130});
    hud.ready = ready->Owner();

    Button* pause = RoundButton(c, "PauseButton", {0, 0}, 150);
    UiRect* pr = pause->Owner()->GetComponent<UiRect>();
    // Moves the button to the top middle. The anchors come first because the position after them
    // is measured from them: 430 left and 130 down.
    pr->SetAnchors({0.5f, 1}, {0.5f, 1});
    pr->SetAnchoredPosition({-430, -130});
    PauseSymbol(pause->Owner());
    CoinCounter(c, hero);

    BonusSceneUIController::SceneLinks links;
    links.pauseButton = pause;
    scene.CreateObject("BonusSceneUI")->AddComponent<BonusSceneUIController>(links);
    return hud;
}

void BuildPauseScreen(Scene& scene) {
    // Pops in with the menus' overshoot and shrinks out, on the real clock so it also plays once time stops.
    const Screen screen = MakeScreen(scene, "BonusPauseUI", 20, {860, 900});
    SceneObject* root = screen.root;
    SceneObject* panel = screen.window;
    // A child of the screen's root, not of the panel, so it keeps its place while the panel moves.
    SceneObject* anchor = UiBuilder::CreateElement(root, "ButtonsAnchor", {0, 40}, {860, 900})->Owner();
    KeyText(panel, "Title", "Pause_Title", 96, {0, 330}, {800, 140});
    BonusPauseUIController::SceneLinks links;
    links.buttons = panel;
    links.layoutAnchor = anchor;
    links.resumeButton = UiBuilder::CreateButton(panel, "ResumeButton", "", {0, 120}, {600, 160});
    // The button is made with no caption, and its words come from the key. This relies on
    // CreateButton naming its text child "Text".
    links.resumeButton->Owner()->Find("Text")->AddComponent<LocalizationTextSetting>("Pause_Resume");
    // No restart button: in the bonus stage it could only resume, so a second resume would mislead.
    auto sw = [&](const char* name, const char* key, float x, bool note) {
        const SoundSwitch sound = MakeSoundSwitch(panel, name, {x, -140}, note);
        Label* caption = KeyText(panel, std::string(name) + "Label", key, 40, {x, -290}, {300, 70});
        // Dark lettering without an outline replaces the outlined style KeyText has just applied,
        // so these lines must follow that call.
        caption->SetColor(Vec4(0.29f, 0.22f, 0.16f, 1));
        caption->SetOutline(Vec4(0), 0);
        return BonusPauseUIController::Switch{sound.button, sound.mutedMark};
    };
    links.bgm = sw("BgmMuteButton", "Pause_Music", -150, true);
    links.sfx = sw("SfxMuteButton", "Pause_Sound", 150, false);
    root->AddComponent<BonusPauseUIController>(links);
}

// ---- The scene ----

void BuildBonusScene(Scene& scene) {
    engine::RenderSettings::SetAmbientLight(engine::ColorFromHex("#8A8478"));
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogColor(engine::ColorFromHex(kSky));
    // The fog shares its colour with the camera's clear colour, so the far end of the road melts
    // into the sky instead of ending at a visible edge.
    engine::RenderSettings::SetFogDistances(50.0f, 110.0f);
    // An existing manager is reused, so loading this scene does not add a second one. It comes
    // before the display and pause screen, whose labels are translated by key.
    if (!LocalizationParsingManager::instance())
        scene.CreateObject("LocalizationParsingManager")->AddComponent<LocalizationParsingManager>();

    SceneObject* sun = scene.CreateObject("Directional Light");
    sun->GetTransform().SetEulerAngles({50.0f, 60.0f, 0.0f});
    sun->AddComponent<engine::Light>();

    SceneObject* start = BuildStartBlock(scene);
    SceneObject* hero = BuildBonusHero(scene);
    BuildCamera(scene, hero);

    engine::Canvas* play = UiBuilder::CreateCanvas(scene, "PlayCanvas", -100);
    engine::PlayArea* area = UiBuilder::CreatePlayArea(play->Owner());
    auto* player = hero->GetComponent<BonusPlayerController>();
    // Both listeners hold a plain pointer to the hero's controller, so they must not outlive it.
    // The component is there because BuildBonusHero has already added it.
    area->OnPress().AddListener(player, [player](const engine::PointerEvent&) { player->OnPress(); });
    area->OnRelease().AddListener(player, [player](const engine::PointerEvent&) { player->OnRelease(); });

    const Hud hud = BuildHud(scene, hero);
    BuildPauseScreen(scene);

    BonusStageController::SceneLinks links;
    // A path with no registered prefab is passed over here. For coins this closes up the list, so
    // positions in links.coinPattern match the path numbers just when every pattern is registered.
    if (const engine::Prefab* road = engine::Prefabs::Find(kRoadBlockPath)) links.bonusBlock = {*road};
    for (const std::string& path : BonusCoinPatternPaths())
        if (const engine::Prefab* pattern = engine::Prefabs::Find(path))
            links.coinPattern.push_back(*pattern);
    links.startBlock = start;
    links.limitedTimeText = hud.countdown;
    links.countDownTimeText = hud.ready;
    // Created last, since its links point at the start block, the countdown and the ready text,
    // which must exist by now.
    scene.CreateObject("BonusStage")->AddComponent<BonusStageController>(std::move(links));
}

}  // namespace

std::vector<std::string> BonusCoinPatternPaths() {
    std::vector<std::string> paths;
    // Counts the same list that registration walks, so a pattern added to Patterns() is both
    // registered and found without further changes.
    for (size_t k = 0; k < Patterns().size(); ++k) paths.push_back("Prefabs/Bonus/Coins" + std::to_string(k));
    return paths;
}

void RegisterBonusScene() {
    engine::Prefabs::Register({kRoadBlockPath, BuildRoadBlock});
    for (size_t k = 0; k < Patterns().size(); ++k) engine::Prefabs::Register(PatternPrefab(k));
    engine::SceneLoader::Register("BonusScene", BuildBonusScene);
}

}  // namespace brisvane::content
