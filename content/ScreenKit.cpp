/*
 * Supplies the building blocks of the menu screens, from a pinned rectangle up to a whole screen
 * frame, a coin counter and preview scenes. The larger pieces are made of the smaller ones:
 * MakeScreen puts a window on a ShadedLayer and gives it the clips of AddPanelClips, while
 * CoinCounter places its parts with Element and Pin. Texts are attached as components that hold a
 * table key. The coin row constants are shared by CoinCounter and BelowCoinRow, so a change to
 * them moves the counter and the windows under it together.
 */
#include "content/ScreenKit.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "content/HudPictures.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/progress/GameData.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/ui/PanelController.h"
#include "game/ui/SafeAreaHelper.h"

namespace brisvane::content {

using engine::Button;
using engine::Label;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Both anchors get the same point, so the rectangle keeps its own size whatever the parent's. With
// anchor and pivot at (1, 1), a position of (-36, -130) puts its top right corner 36 left of and
// 130 below the parent's.
void Pin(UiRect* rect, Vec2 anchor, Vec2 pivot, Vec2 position) {
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
}

// The element is created at offset zero; Pin then gives it its real place.
UiRect* Element(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 position,
                Vec2 size) {
    UiRect* r = UiBuilder::CreateElement(parent, name, Vec2(0), size);
    Pin(r, anchor, pivot, position);
    return r;
}

SceneObject* SafeArea(SceneObject* parent) {
    UiRect* safe = UiBuilder::CreateElement(parent, "SafeArea", Vec2(0), Vec2(0));
    safe->StretchToParent();
    // Fitted to the screen's safe area when it starts.
    safe->Owner()->AddComponent<SafeAreaHelper>();
    return safe->Owner();
}

// Both rectangles are created with size zero because stretching makes them follow the parent. The
// shade is the first child, so whatever the caller adds to the returned layer lies over it.
SceneObject* ShadedLayer(SceneObject* parent, const std::string& name, Vec4 shade) {
    SceneObject* layer = UiBuilder::CreateElement(parent, name, Vec2(0), Vec2(0))->Owner();
    layer->GetComponent<UiRect>()->StretchToParent();
    UiBuilder::CreateImage(layer, "Shade", shade, Vec2(0), Vec2(0))
        ->Owner()
        ->GetComponent<UiRect>()
        ->StretchToParent();
    return layer;
}

// The key serves twice: as the label's first text and as the entry the localisation component
// looks up.
Label* Localised(SceneObject* parent, const char* name, const char* key, float size, Vec2 pos, Vec2 box) {
    Label* label = UiBuilder::CreateLabel(parent, name, key, size, pos, box);
    label->Owner()->AddComponent<LocalizationTextSetting>(key);
    return label;
}

Button* LocalisedButton(SceneObject* parent, const char* name, const char* key, Vec2 pos, Vec2 size) {
    Button* b = UiBuilder::CreateButton(parent, name, "", pos, size);
    // CreateButton names its caption child "Text"; this lookup and the one in TextButton depend on
    // that name.
    b->Owner()->Find("Text")->AddComponent<LocalizationTextSetting>(key);
    return b;
}

Button* TextButton(SceneObject* parent, const std::string& name, const std::string& key, Vec2 pos, Vec2 size,
                   float fontSize, Vec2 margin) {
    Button* button = UiBuilder::CreateButton(parent, name, "", pos, size);
    Label* caption = button->Owner()->Find("Text")->GetComponent<Label>();
    // Has to come before Fit, which works out the smallest allowed size from the font size the
    // label has at that moment.
    caption->SetFontSize(fontSize);
    // The caption is stretched over the button, so its size delta is the difference from the
    // button's size: a 620 x 170 button with the default margin of (40, 20) leaves a box of 580 x
    // 150.
    caption->Owner()->GetComponent<UiRect>()->SetSizeDelta(-margin);
    Fit(caption, true);
    caption->Owner()->AddComponent<LocalizationTextSetting>(key);
    return button;
}

Button* RoundButton(SceneObject* parent, const char* name, Vec2 pos, float size) {
    Button* b = UiBuilder::CreateButton(parent, name, "", pos, {size, size});
    // Half the side as the corner radius turns the square into a circle, 95 for the 190 wide sound
    // switches.
    b->Owner()->GetComponent<engine::Image>()->SetCornerRadius(size * 0.5f);
    return b;
}

void Mark(SceneObject* on, const char* name, Vec2 pos, Vec2 size, float radius) {
    UiBuilder::CreateImage(on, name, Vec4(1), pos, size)->SetCornerRadius(radius);
}

// Each bar is 20 wide with its middle 16 from the centre, which leaves a gap of 12 between them.
void PauseSymbol(SceneObject* button) {
    Mark(button, "Left", {-16, 0}, {20, 64});
    Mark(button, "Right", {16, 0}, {20, 64});
}

SoundSwitch MakeSoundSwitch(SceneObject* parent, const char* name, Vec2 pos, bool music) {
    Button* b = RoundButton(parent, name, pos, 190);
    if (music) {
        Mark(b->Owner(), "Stem", {14, 14}, {16, 80});
        Mark(b->Owner(), "Flag", {34, 46}, {40, 16});
        Mark(b->Owner(), "Head", {-6, -26}, {48, 40}, 20);
    } else {
        Mark(b->Owner(), "Box", {-24, 0}, {36, 44}, 4);
        Mark(b->Owner(), "Cone", {12, 0}, {36, 84}, 10);
    }
    // Made after the symbol so that it crosses over it. It is returned as created, not hidden, so
    // the caller has to set it to match the current sound setting.
    SceneObject* slash =
        UiBuilder::CreateImage(b->Owner(), "MutedMark", engine::UiStyle::TextOutline(), Vec2(0), {18, 150})
            ->Owner();
    slash->GetTransform().SetLocalEulerAngles({0, 0, 45});
    return {b, slash};
}

// Call it after the font size is set. A label of size 100 may shrink to 55 and no further; calling
// it before a size change would keep the limit of the old size.
void Fit(Label* label, bool wrap) {
    label->SetWrap(wrap);
    label->SetShrinkToFit(true, label->FontSize() * kMinShare);
}

Label* Heading(SceneObject* parent, const std::string& name, const std::string& key, float size, Vec2 pos,
               Vec2 box) {
    Label* label = UiBuilder::CreateLabel(parent, name, "", size, pos, box);
    Fit(label, false);
    label->Owner()->AddComponent<LocalizationTextSetting>(key);
    return label;
}

// Key times are shares of the clip's length, not seconds: a key at 0.6 in a clip of 0.25 s is
// reached after 0.15 s.
std::shared_ptr<engine::AnimationClip> ScaleClip(const char* name, const std::string& path, float length,
                                                 bool loop, std::vector<engine::TrackKey> keys) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    engine::AnimationTrack track;
    track.path = path;
    track.property = engine::TrackProperty::LocalScale;
    // The keys are the scale itself, not an offset to the scale the object has.
    track.blend = engine::TrackBlend::Absolute;
    track.keys = std::move(keys);
    c->tracks.push_back(std::move(track));
    return c;
}

void AddPanelClips(SceneObject* root) {
    auto* clips = root->AddComponent<engine::ClipPlayer>();
    clips->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    // The track finds its target by the name "Window" under root, so the child must bear exactly
    // that name, as MakeScreen gives it. The window grows from 0.6 to 1.06 in 0.15 s and settles
    // at 1 by 0.25 s, the scale at which the closing clip begins.
    clips->AddClip(ScaleClip(PanelController::kAppearClip, "Window", 0.25f, false,
                             {{0, Vec3(0.6f)}, {0.6f, Vec3(1.06f)}, {1, Vec3(1)}}));
    clips->AddClip(
        ScaleClip(PanelController::kDisappearClip, "Window", 0.2f, false, {{0, Vec3(1)}, {1, Vec3(0.6f)}}));
}

// The root is stretched over the canvas, so moving its anchored position shifts shade and window
// together out of view. Only the frame and its clips are made here; the caller adds the panel
// controller that opens it.
Screen MakeScreen(engine::Scene& scene, const std::string& name, int order, Vec2 windowSize) {
    engine::Canvas* canvas = UiBuilder::CreateCanvas(scene, name + "Canvas", order);
    SceneObject* root = ShadedLayer(canvas->Owner(), name, kShade);
    root->GetComponent<UiRect>()->SetAnchoredPosition(Vec2(0, PanelController::kClosedY));
    SceneObject* window = UiBuilder::CreatePanel(root, "Window", Vec2(0), windowSize)->Owner();
    AddPanelClips(root);
    return {root, window};
}

SceneObject* CoinCounter(SceneObject* parent, SceneObject* hero) {
    constexpr float kW = 330, kH = kCoinPillHeight, kCoinX = 52, kEdge = 36, kRowY = kCoinRowY;
    UiRect* anchor = UiBuilder::CreateElement(parent, "CoinAnchor", Vec2(0), Vec2(0));
    anchor->StretchToParent();
    // The pivot is the coin's middle, 52 / 330 of the width, so scaling the pill keeps the coin in
    // place. The offset makes up for the part right of it: -36 - (330 - 52) = -314 from the right
    // edge, which leaves the pill's right end 36 inside.
    UiRect* counter = Element(anchor->Owner(), "Coin", {1, 1}, {kCoinX / kW, 0.5f},
                              {-kEdge - (kW - kCoinX), kRowY}, {kW, kH});
    engine::Image* back =
        UiBuilder::CreateImage(counter->Owner(), "Back", Vec4(0.10f, 0.10f, 0.18f, 0.55f), Vec2(0), Vec2(0));
    back->Owner()->GetComponent<UiRect>()->StretchToParent();
    back->SetCornerRadius(kH / 2);
    // The counter is only for show, so its pictures let touches through to what lies under them.
    back->SetRaycastTarget(false);
    UiRect* icon = Element(counter->Owner(), "CoinImage", {0, 0.5f}, {0.5f, 0.5f}, {kCoinX, 0}, {96, 96});
    engine::Image* coin = icon->Owner()->AddComponent<engine::Image>();
    coin->SetTexture(CoinPicture());
    coin->SetRaycastTarget(false);
    // The coin spans 4 to 100, so text starting at 112 stays 12 clear of it; the box is 330 - 112
    // - 28 = 190 wide and ends before the rounded end.
    UiRect* textBox =
        Element(counter->Owner(), "CoinText", {0, 0.5f}, {0, 0.5f}, {112, 2}, {kW - 112 - 28, kH});
    auto* number = textBox->Owner()->AddComponent<engine::NumberLabel>();
    number->SetFont(engine::UiStyle::kLatinFont);
    number->SetFontSize(64);
    number->SetAlignment(engine::TextAnchor::MiddleLeft);
    number->SetOutline(engine::UiStyle::TextOutline(), 5);

    CoinUIDataController::SceneLinks links;
    links.coinImage = icon;
    links.coinText = number;
    links.coinTransform = counter;
    // The flying coin: the coin picture on its own rectangle.
    links.coinEffect = {"", [](engine::Scene&, SceneObject* at) {
                            UiRect* r = UiBuilder::CreateElement(at, "CoinFly", Vec2(0), {68, 68});
                            engine::Image* image = r->Owner()->AddComponent<engine::Image>();
                            image->SetTexture(CoinPicture());
                            image->SetRaycastTarget(false);
                            return r->Owner();
                        }};
    links.hero = hero;
    // The controller sits on the full-size anchor and not on the pill, so the pill can be moved or
    // hidden without touching the controller's object. The links are moved in and must be complete
    // by now.
    anchor->Owner()->AddComponent<CoinUIDataController>(std::move(links));
    return anchor->Owner();
}

namespace {

// Adjusts its window once, in Start, and does nothing afterwards, so a later change of the safe
// area or of the window's size is not followed. The sums take the window to be pinned to the
// middle of a root that fills the canvas, where its size delta is its full size.
class BelowCoinRow : public engine::Component {
public:
    explicit BelowCoinRow(BelowCoinRowBy by) : _by(by) {}
    void Start() override {
        auto* rect = GetComponent<UiRect>();
        auto* canvas = Owner()->GetComponentInParent<engine::Canvas>();
        // Without a canvas the scale stays 0, which the check below turns into a warning instead
        // of a division by zero.
        const float scale = canvas ? canvas->ScaleFactor() : 0;
        if (!rect || scale <= 0) {
            engine::Log::Warning("Window \"" + Owner()->Name() +
                                 "\": no canvas to keep it below the coins in");
            return;
        }
        // In canvas units from the canvas middle: the highest the window's top may reach, and its top.
        const float inset =
            std::max(0.0f, canvas->PixelRect().max.y - engine::SafeArea::Rect().max.y) / scale;
        // On a canvas 1920 high without an inset: 960 - 130 - 50 - 20 = 760. An inset of 60 units
        // brings it down to 700.
        const float limit = canvas->Size().y / 2 - inset + kCoinRowY - kCoinPillHeight / 2 - kCoinRowGap;
        const Vec2 at = rect->AnchoredPosition();
        // The pivot's height plus the part of the window above it: at 0 with a middle pivot and
        // height 1600, the top is at 800, which is 40 over a limit of 760.
        const float top = at.y + rect->SizeDelta().y * (1 - rect->Pivot().y);
        if (top <= limit) return;
        const float drop = top - limit;
        if (_by == BelowCoinRowBy::Lowering) {
            rect->SetAnchoredPosition({at.x, at.y - drop});
            return;
        }
        // The bottom edge stays: the pivot's share of the lost height comes off the position.
        const Vec2 size = rect->SizeDelta();
        // In the example the height becomes 1560 and the position -20: the top lands on 760 and
        // the bottom stays at -800.
        rect->SetSizeDelta({size.x, size.y - drop});
        rect->SetAnchoredPosition({at.x, at.y - drop * rect->Pivot().y});
    }

private:
    BelowCoinRowBy _by;
};

}  // namespace

void KeepBelowCoinRow(SceneObject* window, BelowCoinRowBy by) {
    window->AddComponent<BelowCoinRow>(by);
}

void RegisterGamePreview(const std::string& name, const std::string& what,
                         std::function<void(engine::Scene&)> addPreview) {
    engine::SceneLoader::Register(name, [what, addPreview = std::move(addPreview)](engine::Scene& scene) {
        // Looked up when the preview loads, not when it is registered, so the game scene may be
        // registered later than its previews.
        const engine::SceneLoader::Builder* game = engine::SceneLoader::Find("GameScene");
        if (!game) {
            engine::Log::Error(what + " preview: no game scene to show it over");
            return;
        }
        // Past the opening story of a first launch, which would cover the screen, and with a record to show
        // when the intro scene that makes one was left out.
        GameData::SetOpeningWatched(true);
        // Only when there is no record yet, so that an existing one is not started afresh. Both
        // settings are made before the game scene is built from them.
        if (!GameData::PlayerStat()._costume.Count()) GameData::Initialize();
        (*game)(scene);
        // Comes after the game scene, so the callback can find the objects that scene has created.
        addPreview(scene);
    });
}

}  // namespace brisvane::content
