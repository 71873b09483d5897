#include "content/ScreenKit.h"

#include <memory>
#include <utility>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/ui/PanelController.h"
#include "game/ui/SafeAreaHelper.h"

namespace brisvane::content {

using engine::Label;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;

void Pin(UiRect* rect, Vec2 anchor, Vec2 pivot, Vec2 position) {
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
}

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

std::shared_ptr<engine::AnimationClip> ScaleClip(const char* name, const std::string& path, float length,
                                                 bool loop, std::vector<engine::TrackKey> keys) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    engine::AnimationTrack track;
    track.path = path;
    track.property = engine::TrackProperty::LocalScale;
    track.blend = engine::TrackBlend::Absolute;
    track.keys = std::move(keys);
    c->tracks.push_back(std::move(track));
    return c;
}

void AddPanelClips(SceneObject* root) {
    auto* clips = root->AddComponent<engine::ClipPlayer>();
    clips->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    clips->AddClip(ScaleClip(PanelController::kAppearClip, "Window", 0.25f, false,
                             {{0, Vec3(0.6f)}, {0.6f, Vec3(1.06f)}, {1, Vec3(1)}}));
    clips->AddClip(
        ScaleClip(PanelController::kDisappearClip, "Window", 0.2f, false, {{0, Vec3(1)}, {1, Vec3(0.6f)}}));
}

Screen MakeScreen(engine::Scene& scene, const std::string& name, int order, Vec2 windowSize) {
    engine::Canvas* canvas = UiBuilder::CreateCanvas(scene, name + "Canvas", order);
    SceneObject* root = scene.CreateObject(name, canvas->Owner());
    UiRect* rect = root->AddComponent<UiRect>();
    rect->StretchToParent();
    rect->SetAnchoredPosition(Vec2(0, PanelController::kClosedY));
    UiBuilder::CreateImage(root, "Shade", kShade, Vec2(0), Vec2(0))
        ->Owner()
        ->GetComponent<UiRect>()
        ->StretchToParent();
    SceneObject* window = UiBuilder::CreatePanel(root, "Window", Vec2(0), windowSize)->Owner();
    AddPanelClips(root);
    return {root, window};
}

}  // namespace brisvane::content
