#include "content/CostumeScreens.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/Costumes.h"
#include "content/LevelLook.h"
#include "content/ScreenKit.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/common/Constants.h"
#include "game/costume/CostumeTouchArea.h"
#include "game/costume/CostumeUIController.h"
#include "game/costume/CostumeUIScrollController.h"
#include "game/costume/GachaAlreadyOwnedUIController.h"
#include "game/costume/GachaUIController.h"
#include "game/costume/GachaWalnutAnimationController.h"
#include "game/costume/WalnutSoundController.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/progress/GameData.h"
#include "game/ui/MainUIController.h"

namespace brisvane::content {

using engine::Button;
using engine::Image;
using engine::Label;
using engine::MeshKind;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiRect;
using engine::UiStyle;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Over the main menu (10), under the settings (20); the popup over the gacha and over the models.
constexpr int kCostumeOrder = 11;
constexpr int kGachaOrder = 12;
constexpr int kOwnedOrder = 13;

// The stage, far below the course, and the model camera's view of it: about 2.4 costumes across a
// portrait screen, the carousel a little above the middle.
const Vec3 kStage{0, -400, 0};
constexpr float kCameraDistance = 18;
constexpr float kCameraFov = 30;
constexpr float kLookY = 0.55f;
// The walnut and the revealed costume, in the gacha window's middle.
constexpr float kWalnutY = 1.6f;

const Vec4 kGold(1.0f, 0.80f, 0.22f, 1);
const Vec4 kGoldRim(0.80f, 0.55f, 0.10f, 1);

// ---- small pieces ----

void OnModelLayer(SceneObject* root) {
    root->SetLayer(kModelLayer);
    for (engine::Transform* child : root->GetTransform().Children()) OnModelLayer(child->Owner());
}

// Models on a screen cast no blob shadow: the course's few shadow places stay with the hero and monsters.
void NoShadows(SceneObject* root) {
    std::vector<engine::MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers) r->SetCastsBlobShadow(false);
}

Label* InkLabel(SceneObject* parent, const std::string& name, const std::string& key, float size, Vec2 pos,
                Vec2 box, bool wrap = false) {
    Label* label = Heading(parent, name, key, size, pos, box);
    label->SetColor(kInk);
    label->SetOutline(Vec4(0), 0);
    Fit(label, wrap);
    return label;
}

// A round close button with a cross.
Button* CloseButton(SceneObject* parent, Vec2 pos) {
    Button* b = UiBuilder::CreateButton(parent, "closeButton", "", pos, {130, 130});
    b->Owner()->GetComponent<Image>()->SetCornerRadius(65);
    for (float angle : {45.0f, -45.0f}) {
        Image* bar =
            UiBuilder::CreateImage(b->Owner(), angle > 0 ? "BarA" : "BarB", Vec4(1), Vec2(0), {78, 18});
        bar->SetCornerRadius(9);
        bar->SetRaycastTarget(false);
        bar->Owner()->GetTransform().SetLocalEulerAngles({0, 0, angle});
    }
    return b;
}

// Pins each child of the window, where it is now, to the window's top edge (those listed) or to its bottom
// edge, so that a window shortened from the top takes the first down with it and leaves the others.
void PinToEdges(SceneObject* window, std::initializer_list<const SceneObject*> atTop) {
    const float half = window->GetComponent<UiRect>()->SizeDelta().y / 2;
    for (engine::Transform* child : window->GetTransform().Children()) {
        auto* rect = child->Owner()->GetComponent<UiRect>();
        if (!rect) continue;
        const bool top = std::find(atTop.begin(), atTop.end(), child->Owner()) != atTop.end();
        const Vec2 at = rect->AnchoredPosition();
        const Vec2 anchor{0.5f, top ? 1.0f : 0.0f};
        rect->SetAnchors(anchor, anchor);
        rect->SetAnchoredPosition({at.x, top ? at.y - half : at.y + half});
    }
}

// A grey sign in a button's place.
SceneObject* GreySign(SceneObject* parent, const std::string& name, const std::string& key, Vec2 pos,
                      Vec2 size) {
    Image* sign = UiBuilder::CreateImage(parent, name, UiStyle::ButtonGrey(), pos, size);
    sign->SetCornerRadius(UiStyle::kButtonRadius);
    Label* text = Heading(sign->Owner(), "Text", key, 50, Vec2(0), size - Vec2(40, 20));
    Fit(text, true);
    return sign->Owner();
}

// Keeps its object active while anything holds it (the model camera while anything on the stage shows),
// or, for a hiding switch, out of sight (a piece of the title that a screen window does not reach, the
// settings button in the top corner: dimmed beside the window it still read as a button).
class HeldSwitch : public engine::Component {
public:
    explicit HeldSwitch(bool activeWhileHeld) : _activeWhileHeld(activeWhileHeld) {}
    void Hold() {
        if (++_holders == 1) Owner()->SetActive(_activeWhileHeld);
    }
    void Let() {
        if (_holders > 0 && --_holders == 0) Owner()->SetActive(!_activeWhileHeld);
    }

private:
    bool _activeWhileHeld;
    int _holders = 0;
};

// Holds the switch while this object is active (a panel, the carousel's holder, a screen's root), and
// shows the piece it names with it.
class SwitchHolder : public engine::Component {
public:
    explicit SwitchHolder(engine::Ref<HeldSwitch> held, engine::Ref<SceneObject> piece = {})
        : _held(held), _piece(piece) {}
    void OnEnable() override {
        if (SceneObject* p = _piece.Get()) p->SetActive(true);
        if (HeldSwitch* h = _held.Get()) h->Hold();
    }
    void OnDisable() override {
        if (SceneObject* p = _piece.Get()) p->SetActive(false);
        if (HeldSwitch* h = _held.Get()) h->Let();
    }

private:
    engine::Ref<HeldSwitch> _held;
    engine::Ref<SceneObject> _piece;
};

engine::AnimationTrack Track(std::string path, engine::TrackProperty property,
                             std::vector<engine::TrackKey> keys,
                             engine::CurveInterpolation interpolation = engine::CurveInterpolation::Smooth) {
    engine::AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    t.interpolation = interpolation;
    t.keys = std::move(keys);
    return t;
}

// ---- the model camera ----

HeldSwitch* BuildModelCamera(engine::Scene& scene) {
    if (SceneObject* main = scene.Find("Main Camera"))
        if (auto* camera = main->GetComponent<engine::Camera>())
            camera->SetCullingMask(camera->CullingMask() & ~(1u << kModelLayer));
    SceneObject* o = scene.CreateObject("ModelCamera");
    o->GetTransform().SetPosition(kStage + Vec3(0, kLookY, -kCameraDistance));
    o->GetTransform().LookAt(kStage + Vec3(0, kLookY, 0));
    auto* camera = o->AddComponent<engine::Camera>();
    camera->SetFieldOfView(kCameraFov);
    camera->SetFarClip(60);
    camera->SetClearMode(engine::CameraClear::DepthOnly);
    camera->SetCullingMask(1u << kModelLayer);
    camera->SetDrawOverCanvases(kGachaOrder);
    camera->SetDepth(10);
    auto* sw = o->AddComponent<HeldSwitch>(true);
    o->SetActive(false);
    return sw;
}

// ---- the costume screen ----

std::shared_ptr<const engine::AnimatorController> RotationMotion() {
    static std::shared_ptr<const engine::AnimatorController> motion = [] {
        engine::AnimatorControllerDesc d;
        d.name = "CostumeRotation";
        engine::AnimatorStateDesc turn;
        turn.name = CostumeUIScrollController::kRotationState;
        turn.length = 6;
        turn.loop = true;
        turn.tracks = {Track("", engine::TrackProperty::LocalEulerAngles, {{0, Vec3(0)}, {1, {0, 360, 0}}},
                             engine::CurveInterpolation::Linear)};
        d.states = {turn};
        return engine::AnimatorController::Build(std::move(d));
    }();
    return motion;
}

CostumeUIScrollController* BuildCarousel(engine::Scene& scene, SceneObject* collection,
                                         engine::Camera* camera) {
    SceneObject* root = scene.CreateObject("Costume", collection);
    for (int k = 0; k < CostumeUIScrollController::kCount; ++k) {
        SceneObject* entry = scene.CreateObject("Costume_" + std::to_string(k), root);
        entry->GetTransform().SetLocalPosition(
            {CostumeUIScrollController::COSTUME_GAP * static_cast<float>(k), 0, 0});
        // Facing the camera, a little turned so that the pieces on the side show.
        SceneObject* model = BuildCostumeFigure(scene, entry, k);
        model->GetTransform().SetLocalEulerAngles({0, 20, 0});
        auto* turn = entry->AddComponent<engine::Animator>(RotationMotion());
        turn->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    }
    NoShadows(root);
    CostumeUIScrollController::SceneLinks links;
    links.costume = root;
    links.camera = camera;
    return collection->AddComponent<CostumeUIScrollController>(links);
}

SceneObject* BuildCostumeScreen(engine::Scene& scene, HeldSwitch* cameraSwitch) {
    // As wide as the gacha's window, and its top no higher, so that the gacha opened over it covers it.
    Screen s = MakeScreen(scene, "CostumeUI", kCostumeOrder, {960, 1640});
    SceneObject* w = s.window;
    CostumeUIController::SceneLinks links;
    Label* title = Heading(w, "Title", "Costume_Title", 86, {0, 700}, {700, 130});
    title->SetColor(kInk);
    title->SetOutline(Vec4(0), 0);
    links.closeButton = CloseButton(w, {390, 730});

    // The stage holder: the carousel shows with it, and the model camera with them.
    SceneObject* collection = scene.CreateObject("CostumeCollection");
    collection->GetTransform().SetPosition(kStage);
    CostumeUIScrollController* carousel =
        BuildCarousel(scene, collection, cameraSwitch->Owner()->GetComponent<engine::Camera>());
    collection->AddComponent<SwitchHolder>(engine::Ref<HeldSwitch>(cameraSwitch));
    OnModelLayer(collection);
    collection->SetActive(false);
    links.costumeCollection = collection;
    links.carousel = carousel;

    // A soft stage under the figures, and the touch area over the whole band they turn in.
    Image* floor = UiBuilder::CreateImage(w, "Stage", Vec4(0.93f, 0.86f, 0.70f, 1), {0, -110}, {900, 90});
    floor->SetCornerRadius(45);
    floor->SetRaycastTarget(false);
    UiRect* touch = UiBuilder::CreateElement(s.root, "TouchArea", {0, 150}, {1080, 760});
    Image* hit = touch->Owner()->AddComponent<Image>();
    hit->SetColor(Vec4(1, 1, 1, 0));
    touch->Owner()->AddComponent<CostumeTouchArea>(engine::Ref<CostumeUIScrollController>(carousel));

    Label* counter = UiBuilder::CreateLabel(w, "costumeText", "1/33", 56, {0, -200}, {300, 80});
    counter->SetColor(kInk);
    counter->SetOutline(Vec4(0), 0);
    links.costumeText = counter;
    Label* name = InkLabel(w, "costumeNameText", CostumeUIController::NameKey(0), 70, {0, -290}, {900, 100});
    links.costumeNameText = name->Owner()->GetComponent<LocalizationTextSetting>();

    links.randomButton = TextButton(w, "randomButton", "Costume_Random", {-230, -640}, {400, 160}, 60);
    links.playButton = TextButton(w, "playButton", "Costume_Play", {230, -640}, {400, 160}, 60);
    links.gachaButton = TextButton(w, "gachaButton", "Costume_Gacha", {0, -640}, {640, 160}, 60);
    links.gachaButton.Get()->SetColors(Vec4(1.0f, 0.56f, 0.20f, 1), Vec4(0.85f, 0.44f, 0.12f, 1),
                                       UiStyle::ButtonGrey());
    Button* unlock = TextButton(w, "unlockButton", "Costume_Word_06", {0, -640}, {640, 160}, 56);
    links.unlockButton = unlock;
    links.unlockButtonText = unlock->Owner()->Find("Text")->GetComponent<LocalizationTextSetting>();
    // A small store bag on the button of the two games.
    Image* bag = UiBuilder::CreateImage(unlock->Owner(), "unlockButtonImage", Vec4(1), {-250, 0}, {70, 80});
    bag->SetCornerRadius(14);
    bag->SetRaycastTarget(false);
    UiBuilder::CreateImage(bag->Owner(), "Handle", UiStyle::ButtonBlue(), {0, 30}, {36, 20})
        ->SetCornerRadius(10);
    links.unlockButtonImage = bag->Owner();
    // The mission of a conditional costume above its button, showing with it.
    Label* mission =
        InkLabel(unlock->Owner(), "unlockMissionText", "Costume_Word_03", 44, {0, 220}, {880, 140}, true);
    links.unlockMissionText = mission->Owner()->GetComponent<LocalizationTextSetting>();
    // The top comes down the way the gacha's does, the title and close button with it; the rest stays
    // with the figures on the stage, which the model camera shows in the same place on every screen.
    PinToEdges(w, {title->Owner(), links.closeButton.Get()->Owner()});
    KeepBelowCoinRow(w, BelowCoinRowBy::Shortening);
    s.root->AddComponent<CostumeUIController>(links);
    return s.root;
}

// ---- the gacha ----

std::shared_ptr<const engine::AnimatorController> WalnutMotion() {
    static std::shared_ptr<const engine::AnimatorController> motion = [] {
        using engine::TrackProperty;
        engine::AnimatorControllerDesc d;
        d.name = "Walnut";
        d.parameters = {{GachaUIController::kOpenParameter, engine::AnimatorParameterType::Bool}};
        engine::AnimatorStateDesc idle;
        idle.name = "Walnut_Idle";
        idle.length = 1.4f;
        idle.loop = true;
        idle.tracks = {Track("", TrackProperty::LocalEulerAngles,
                             {{0, Vec3(0)}, {0.25f, {0, 0, 5}}, {0.75f, {0, 0, -5}}, {1, Vec3(0)}})};
        idle.events = {{0.0f, WalnutSoundController::kIdleEvent}};
        // 43 frames: a shake, the lid parting at frame 6, then swinging open behind.
        engine::AnimatorStateDesc open;
        open.name = "Walnut_Open";
        open.length = 43.0f / 40.0f;
        open.tracks = {
            Track("", TrackProperty::LocalEulerAngles,
                  {{0, Vec3(0)}, {0.04f, {0, 0, 8}}, {0.09f, {0, 0, -8}}, {0.14f, Vec3(0)}, {1, Vec3(0)}}),
            Track("", TrackProperty::LocalScale,
                  {{0, Vec3(1)}, {0.12f, {1.08f, 0.92f, 1.08f}}, {0.2f, Vec3(1)}, {1, Vec3(1)}}),
        };
        for (float side : {-1.0f, 1.0f}) {
            const std::string half = side < 0 ? "Left" : "Right";
            open.tracks.push_back(Track(half, TrackProperty::LocalPosition,
                                        {{0, Vec3(0)},
                                         {0.14f, Vec3(0)},
                                         {0.45f, {0.72f * side, -0.1f, 0}},
                                         {1, {0.68f * side, -0.1f, 0}}}));
            open.tracks.push_back(Track(
                half, TrackProperty::LocalEulerAngles,
                {{0, Vec3(0)}, {0.14f, Vec3(0)}, {0.45f, {0, 0, -28 * side}}, {1, {0, 0, -24 * side}}}));
        }
        open.events = {{GachaWalnutAnimationController::kRevealTime, WalnutSoundController::kOpenEvent}};
        d.states = {idle, open};
        engine::AnimatorTransitionDesc toOpen;
        toOpen.from = "Walnut_Idle";
        toOpen.to = "Walnut_Open";
        toOpen.conditions = {{GachaUIController::kOpenParameter, engine::ConditionMode::If, 0}};
        engine::AnimatorTransitionDesc toIdle;
        toIdle.from = "Walnut_Open";
        toIdle.to = "Walnut_Idle";
        toIdle.conditions = {{GachaUIController::kOpenParameter, engine::ConditionMode::IfNot, 0}};
        d.transitions = {toOpen, toIdle};
        return engine::AnimatorController::Build(std::move(d));
    }();
    return motion;
}

// The walnut: two brown halves with a cream inside, which part to the sides as it opens.
SceneObject* BuildWalnut(engine::Scene& scene, SceneObject* parent) {
    SceneObject* walnut = scene.CreateObject("Walnut", parent);
    walnut->GetTransform().SetLocalPosition({0, kWalnutY - 1.3f, 0.6f});
    walnut->GetTransform().SetLocalScale(Vec3(1.35f));
    const char* shell = "#A86F3C";
    const char* dark = "#7A4A24";
    for (float side : {-1.0f, 1.0f}) {
        SceneObject* half = scene.CreateObject(side < 0 ? "Left" : "Right", walnut);
        half->GetTransform().SetLocalPosition({0.5f * side, 0.65f, 0});
        AddPart(scene, half, {"Shell", MeshKind::Sphere, Vec3(0), {1.1f, 1.35f, 1.9f}, Vec3(0), shell});
        AddPart(scene, half,
                {"Wrinkle",
                 MeshKind::Capsule,
                 {0.1f * side, 0.05f, -0.9f},
                 {0.12f, 0.45f, 0.1f},
                 {0, 0, 12 * side},
                 dark});
        AddPart(scene, half,
                {"Inside", MeshKind::Box, {-0.5f * side, 0, 0}, {0.04f, 1.1f, 1.5f}, Vec3(0), "#F1D9A8"});
    }
    AddPart(scene, walnut, {"Tip", MeshKind::Cone, {0, 1.4f, 0}, {0.25f, 0.3f, 0.25f}, Vec3(0), dark});
    auto* anim = walnut->AddComponent<engine::Animator>(WalnutMotion());
    anim->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    walnut->AddComponent<GachaWalnutAnimationController>(engine::Ref<engine::Animator>(anim), "Walnut_Open");
    walnut->AddComponent<WalnutSoundController>(engine::Ref<engine::Animator>(anim));
    return walnut;
}

// A ring of coins that springs out, for the coins a duplicate gives back.
SceneObject* CoinBurst(SceneObject* parent, engine::ClipPlayer*& clips) {
    UiRect* burst = UiBuilder::CreateElement(parent, "rewardEffectObject", {0, 210}, {600, 600});
    for (int i = 0; i < 8; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        Image* rim = UiBuilder::CreateImage(burst->Owner(), "Coin_" + std::to_string(i), kGoldRim,
                                            {250 * std::cos(a), 250 * std::sin(a)}, Vec2(80));
        rim->SetCornerRadius(40);
        rim->SetRaycastTarget(false);
        Image* face = UiBuilder::CreateImage(rim->Owner(), "Face", kGold, Vec2(0), Vec2(62));
        face->SetCornerRadius(31);
        face->SetRaycastTarget(false);
    }
    clips = burst->Owner()->AddComponent<engine::ClipPlayer>();
    clips->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    clips->AddClip(ScaleClip(GachaUIController::kBurstClip, "", 0.6f, false,
                             {{0, Vec3(0.2f)}, {0.5f, Vec3(1.2f)}, {0.8f, Vec3(1.0f)}, {1, Vec3(0.01f)}}));
    burst->Owner()->SetActive(false);
    return burst->Owner();
}

SceneObject* BuildGacha(engine::Scene& scene, HeldSwitch* cameraSwitch) {
    // Tall enough to stand behind the button bar at the bottom of the screen; its top stays the gap below
    // the coin counter's row, so the coins the draw costs stay in sight.
    Screen s = MakeScreen(scene, "GachaUI", kGachaOrder, {960, 1620});
    SceneObject* w = s.window;
    w->GetComponent<UiRect>()->SetAnchoredPosition({0, -50});
    KeepBelowCoinRow(w);
    GachaUIController::SceneLinks links;
    Label* title = Heading(w, "Title", "Gacha_Title", 86, {0, 700}, {700, 130});
    title->SetColor(kInk);
    title->SetOutline(Vec4(0), 0);
    links.closeButton = CloseButton(w, {390, 730});

    // A tilted badge beside the revealed costume.
    Label* fresh = Heading(w, "newCostumeText", "Gacha_New", 96, {-300, 520}, {340, 130});
    fresh->SetColor(kGold);
    fresh->Owner()->GetTransform().SetLocalEulerAngles({0, 0, 14});
    links.newCostumeText = fresh->Owner();
    Label* name = InkLabel(w, "nameText", CostumeUIController::NameKey(1), 72, {0, -290}, {880, 110});
    links.nameText = name->Owner()->GetComponent<LocalizationTextSetting>();
    engine::ClipPlayer* burst = nullptr;
    links.rewardEffectObject = CoinBurst(w, burst);
    links.coinBurstParticle = burst;

    // The bar along the bottom of the screen, slid off it while the walnut opens.
    UiRect* bar = UiBuilder::CreateElement(s.root, "Buttons", Vec2(0), Vec2(0));
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetSizeDelta({0, 320});
    bar->SetAnchoredPosition({0, 160});
    links.buttons = bar;
    SceneObject* b = bar->Owner();
    links.middleButtonAnchor = UiBuilder::CreateElement(b, "middleButtonAnchor", {0, 20}, Vec2(10));
    links.leftButtonAnchor = UiBuilder::CreateElement(b, "leftButtonAnchor", {-235, 20}, Vec2(10));
    links.rightButtonAnchor = UiBuilder::CreateElement(b, "rightButtonAnchor", {235, 20}, Vec2(10));
    links.gachaButton = TextButton(b, "gachaButton", "Gacha_Draw", {0, 20}, {430, 170}, 64);
    links.gachaButton.Get()->SetColors(Vec4(1.0f, 0.56f, 0.20f, 1), Vec4(0.85f, 0.44f, 0.12f, 1),
                                       UiStyle::ButtonGrey());
    // The price under the draw button.
    Label* price =
        UiBuilder::CreateLabel(links.gachaButton.Get()->Owner(), "Price", "200", 40, {0, -110}, {200, 56});
    price->SetColor(kGold);
    links.notEnoughMoneyButton = GreySign(b, "notEnoughMoneyButton", "Gacha_NotEnough", {0, 20}, {430, 170});
    links.selectPlayButton = TextButton(b, "selectPlayButton", "Gacha_Wear", {235, 20}, {430, 170}, 64);

    // The walnut and the costumes it reveals, on the stage; they show with the panel.
    SceneObject* stage = scene.CreateObject("GachaStage");
    stage->GetTransform().SetPosition(kStage);
    SceneObject* walnut = BuildWalnut(scene, stage);
    links.walnutAnim = walnut->GetComponent<engine::Animator>();
    SceneObject* holder = scene.CreateObject("DisplayHolder", stage);
    holder->GetTransform().SetLocalPosition({0, kWalnutY - 0.75f, 0.2f});
    for (int k = 1; k < CostumeUIScrollController::kCount; ++k) {
        SceneObject* display = scene.CreateObject("Display_" + std::to_string(k), holder);
        SceneObject* figure = BuildCostumeFigure(scene, display, k);
        figure->GetTransform().SetLocalScale(Vec3(1.5f));
        figure->GetTransform().SetLocalEulerAngles({0, 15, 0});
        display->SetActive(false);
    }
    links.displayHolder = holder;
    NoShadows(stage);
    OnModelLayer(stage);
    stage->SetActive(false);
    s.root->AddComponent<SwitchHolder>(engine::Ref<HeldSwitch>(cameraSwitch),
                                       engine::Ref<SceneObject>(stage));
    s.root->AddComponent<GachaUIController>(links);
    return s.root;
}

void BuildOwnedPopup(engine::Scene& scene) {
    Screen s = MakeScreen(scene, "GachaOwnedUI", kOwnedOrder, {860, 980});
    SceneObject* w = s.window;
    GachaAlreadyOwnedUIController::SceneLinks links;
    Label* title = Heading(w, "Title", "Gacha_Owned_Title", 80, {0, 380}, {760, 120});
    title->SetColor(kInk);
    title->SetOutline(Vec4(0), 0);
    Label* name = InkLabel(w, "nameText", CostumeUIController::NameKey(1), 64, {0, 250}, {760, 100});
    links.nameText = name->Owner()->GetComponent<LocalizationTextSetting>();
    Label* choose = InkLabel(w, "chooseRewardText", "Gacha_Owned_Choose", 50, {0, 140}, {760, 80});
    links.chooseRewardText = choose->Owner();
    Button* reward = TextButton(w, "rewardButton", "Gacha_Owned_Reward", {0, -10}, {600, 160}, 58);
    reward->Owner()->Find("Text")->GetComponent<LocalizationTextSetting>()->ReplaceLocalizationText(
        "{0}", std::to_string(Constants::COSTUME_OVERLAP_REWARD));
    links.rewardButton = reward;
    links.freeButton = TextButton(w, "freeButton", "Gacha_Owned_Free", {0, -220}, {600, 160}, 54);
    links.gachaButton = TextButton(w, "gachaButton", "Gacha_Owned_Again", {0, -220}, {600, 160}, 54);
    links.gachaButton.Get()->SetColors(Vec4(1.0f, 0.56f, 0.20f, 1), Vec4(0.85f, 0.44f, 0.12f, 1),
                                       UiStyle::ButtonGrey());
    links.gachaCoinLackButton = GreySign(w, "gachaCoinLackButton", "Gacha_NotEnough", {0, -220}, {600, 160});
    s.root->AddComponent<GachaAlreadyOwnedUIController>(links);
}

// Opens the costume screen (or the gacha over it) once the title has passed, for looking at them.
class CostumePreview : public engine::Component {
public:
    // Again: a draw, the gacha closed and opened again, and a second draw.
    enum class Show { Costumes, Gacha, Duplicate, Again };
    explicit CostumePreview(Show show) : _show(show) {}
    void Start() override { StartRoutine(Apply()); }

private:
    engine::Routine Apply() {
        for (int i = 0; i < 30; ++i) co_await engine::NextFrame();
        if (CostumeUIController* screen = CostumeUIController::Instance()) screen->SetOnPopUI();
        if (_show == Show::Costumes) co_return;
        if (_show == Show::Duplicate)
            for (int v = 1; v < 30; ++v)
                if (auto* info = GameData::PlayerStat()._costume.Find(static_cast<Enums::COSTUME>(v)))
                    info->isUnlockCostume = true;
        for (int i = 0; i < 20; ++i) co_await engine::NextFrame();
        if (GameData::PlayerStatCoin() < Constants::COSTUME_GACHA_PRICE)
            GameData::SetPlayerStatCoin(Constants::COSTUME_GACHA_PRICE * 2);
        const int visits = _show == Show::Again ? 2 : 1;
        if (_show == Show::Again && GameData::PlayerStatCoin() < visits * Constants::COSTUME_GACHA_PRICE)
            GameData::SetPlayerStatCoin(visits * Constants::COSTUME_GACHA_PRICE);
        for (int visit = 0; visit < visits; ++visit) {
            GachaUIController* gacha = GachaUIController::Instance();
            if (!gacha) co_return;
            if (visit > 0) {
                // The first reveal and the button bar's return, then the screen closed and switched off.
                co_await engine::WaitRealtime(2.0);
                gacha->CloseUI();
                co_await engine::WaitRealtime(0.5);
            }
            gacha->SetOnPopUI();
            for (int i = 0; i < 20; ++i) co_await engine::NextFrame();
            gacha->OnGachaButton();
        }
    }
    Show _show;
};

void RegisterPreview(const std::string& name, CostumePreview::Show show) {
    RegisterGamePreview(name, "Costume", [show](engine::Scene& scene) {
        scene.CreateObject("CostumePreview")->AddComponent<CostumePreview>(show);
    });
}

}  // namespace

void BuildCostumeScreens(engine::Scene& scene, SceneObject* titleCorner) {
    HeldSwitch* cameraSwitch = BuildModelCamera(scene);
    SceneObject* costumes = BuildCostumeScreen(scene, cameraSwitch);
    SceneObject* gacha = BuildGacha(scene, cameraSwitch);
    BuildOwnedPopup(scene);
    if (!titleCorner) return;
    engine::Ref<HeldSwitch> corner(titleCorner->AddComponent<HeldSwitch>(false));
    for (SceneObject* root : {costumes, gacha}) root->AddComponent<SwitchHolder>(corner);
}

void RegisterCostumePreviews() {
    RegisterPreview("CostumeScreen", CostumePreview::Show::Costumes);
    RegisterPreview("GachaScreen", CostumePreview::Show::Gacha);
    RegisterPreview("GachaDuplicate", CostumePreview::Show::Duplicate);
    RegisterPreview("GachaAgain", CostumePreview::Show::Again);
}

}  // namespace brisvane::content
