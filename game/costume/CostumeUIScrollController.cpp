/*
 * Slides a row of costume figures sideways, with the centred one large and turning. The row hangs
 * on one root whose local x is the selection: costume i is centred at -i * COSTUME_GAP. A press
 * sets isTouchStart and Update then moves the root with the pointer; the release sets isScrollEnd
 * and tweens the root onto a costume, and presses are not taken up until the tween's end clears
 * it. Every Update also restyles the entries near the middle and tells the costume screen which
 * one is nearest. Entries come from the root's children, whose order must be that of COSTUME.
 */
#include "game/costume/CostumeUIScrollController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/costume/CostumeUIController.h"
#include "game/progress/GameData.h"

namespace brisvane {

using engine::Vec2;
using engine::Vec3;

CostumeUIScrollController* CostumeUIScrollController::_instance = nullptr;

namespace {

bool Owned(int index) {
    const PlayerStatistics::CostumeInfo* info =
        GameData::PlayerStat()._costume.Find(static_cast<Enums::COSTUME>(index));
    return info && info->isUnlockCostume;
}

// |x| / gap rounded to a whole costume, halves up.
int Rounded(float x) {
    // Costumes lie at 0 and below, so the sign can be dropped: 2.4 gaps give 2 and 2.5 gaps give
    // 3.
    const float a = std::fabs(x);
    const int whole = static_cast<int>(a / CostumeUIScrollController::COSTUME_GAP);
    const float rest = a - static_cast<float>(whole) * CostumeUIScrollController::COSTUME_GAP;
    return rest >= CostumeUIScrollController::COSTUME_GAP / 2 ? whole + 1 : whole;
}

}  // namespace

CostumeUIScrollController::~CostumeUIScrollController() {
    if (_instance == this) _instance = nullptr;
}

// ---- arithmetic ----

int CostumeUIScrollController::NearestIndex(float x) {
    // The ends are settled before rounding. To the right of the first costume, where x is
    // positive, dropping the sign would otherwise count upwards again.
    if (x >= MAX_POS_X) return 0;
    if (x <= MIN_POS_X) return kCount - 1;
    return std::min(Rounded(x), kCount - 1);
}

float CostumeUIScrollController::SnapTarget(float x) {
    // A root left at -2.4 gaps goes back to -2 gaps, and one at -2.6 goes on to -3.
    return -COSTUME_GAP * static_cast<float>(NearestIndex(x));
}

float CostumeUIScrollController::FlingTarget(float x, bool towardLeft) {
    // Here speed is a distance added once to x. Moving the root left brings up higher indices, so
    // with a speed of 2.2 gaps a fling left from -3 gaps aims at -5.2 and settles on -5.
    const float target = towardLeft ? x - speed : x + speed;
    if (towardLeft && target <= MIN_POS_X) return MIN_POS_X;
    if (!towardLeft && target >= MAX_POS_X) return MAX_POS_X;
    return -COSTUME_GAP * static_cast<float>(std::clamp(Rounded(target), 0, kCount - 1));
}

bool CostumeUIScrollController::IsFling(float pressSeconds, float sidewaysPixels) {
    // Both time limits are included, but the distance has to be exceeded. A shorter press, a
    // longer one or one that hardly moved settles on the nearest costume instead.
    return pressSeconds >= clickTime && pressSeconds <= scrollTime &&
           std::fabs(sidewaysPixels) > clickDistance;
}

// Counts whole gaps and does not round to the nearest: at -1.6 gaps this gives 1 while
// NearestIndex gives 2. The two agree once the root rests on a costume.
int CostumeUIScrollController::SelectedIndexAt(float x) {
    // A hair over the whole part, so that a root tweened onto a costume never reads as the one before;
    // dragged past an end, the end's costume.
    const int whole = static_cast<int>(std::fabs(x) / COSTUME_GAP + 1e-4f);
    return std::clamp(whole, 0, kCount - 1);
}

// ---- lifecycle ----

void CostumeUIScrollController::Awake() {
    _instance = this;
    // Shared by every part of every entry: owned ones white, the others grey and without gloss.
    _owned = engine::Material::Create("Legacy Shaders/Diffuse", engine::Vec4(1));
    _locked =
        engine::Material::Create("Custom/GrayScale", engine::Vec4(kLockedGrey, kLockedGrey, kLockedGrey, 1));
    _locked->SetFloat("_Glossiness", 0);
}

void CostumeUIScrollController::Start() {
    // The costume screen may already have filled the list through ScaleCostumeSetUp, whichever
    // Start runs first.
    if (_entries.empty()) Collect();
    ScaleCostumeSetUp(static_cast<int>(GameData::PlayerStat()._currentCostume));
}

void CostumeUIScrollController::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void CostumeUIScrollController::Collect() {
    _entries.clear();
    engine::SceneObject* root = _links.costume.Get();
    if (!root) return;
    const auto& children = root->GetTransform().Children();
    _entries.reserve(children.size());
    std::vector<engine::MeshRenderer*> found;
    for (engine::Transform* child : children) {
        Entry e;
        e.object = child->Owner();
        // The animator sits on the child and the figure is the child's own first child, so turning
        // and scaling act on different objects.
        e.animator = child->Owner()->GetComponent<engine::Animator>();
        if (!child->Children().empty()) {
            engine::SceneObject* model = child->Children().front()->Owner();
            e.model = model;
            found.clear();
            model->GetComponentsInChildren(found, true);
            for (engine::MeshRenderer* r : found) {
                // Each part keeps its colour as its own, so that one shared material can draw the whole
                // figure in colour or in grey.
                const engine::Material* m = r->GetMaterial().get();
                // Transparent and textured parts keep their own material and stay out of the list,
                // so Apply does not turn them grey.
                if (m && (m->IsTransparent() || m->MainTexture())) continue;
                // Has to come before SetMaterial: once the shared white material is in place, the
                // part's own colour can no longer be read from it.
                if (m) r->SetBaseColor(r->BaseColor() * m->Color());
                // The shared material is made in Awake, so Collect must not run earlier.
                r->SetMaterial(_owned);
                e.renderers.emplace_back(r);
            }
        }
        // A child without a figure is added too; leaving it out would shift every later costume to
        // a wrong index.
        _entries.push_back(std::move(e));
    }
}

void CostumeUIScrollController::OnEnable() {
    if (_entries.empty()) Collect();
    if (!_entries.empty()) Turn(static_cast<int>(GetSelectCostume()), true, true);
}

void CostumeUIScrollController::OnDisable() {
    if (!_entries.empty()) Turn(static_cast<int>(GetSelectCostume()), false, false);
}

void CostumeUIScrollController::Update() {
    engine::SceneObject* root = _links.costume.Get();
    if (!root) return;
    // Once the release sets isScrollEnd this branch stops, so drag and tween do not both move the
    // root.
    if (isTouchStart && !isScrollEnd) {
        // Real seconds: the press thresholds are what the player feels, whatever the game's time scale.
        currentDragTime += engine::Time::UnscaledDeltaTime();
        if (engine::Camera* camera = DragCamera()) {
            const engine::Transform& eye = camera->GetTransform();
            // Distance from the camera to the row along the view direction. Both screen points are
            // projected at this depth, so the row moves as far as the pointer does on screen.
            const float depth = glm::dot(costumeOriginPos - eye.Position(), eye.Forward());
            const Vec3 from = camera->ScreenToWorldPoint(Vec3(touchStartPoint, depth));
            const Vec3 to = camera->ScreenToWorldPoint(Vec3(_pointer, depth));
            // Measured from where the root stood at the press, not added frame by frame, so no
            // error builds up. Only x follows the pointer.
            root->GetTransform().SetPosition(costumeOriginPos + Vec3(to.x - from.x, 0, 0));
        }
    }
    // Runs at rest as well, so a costume unlocked while the screen is open gets its colour and
    // buttons on the next frame.
    ScaleCostumeSelected(NearestIndex(RootX()));
}

// ---- entries ----

engine::Camera* CostumeUIScrollController::DragCamera() const {
    engine::Camera* camera = _links.camera.Get();
    return camera ? camera : engine::Camera::Main();
}

float CostumeUIScrollController::RootX() const {
    const engine::SceneObject* root = _links.costume.Get();
    // Without a root this reads as 0, the position of the first costume.
    return root ? root->GetTransform().LocalPosition().x : 0.0f;
}

void CostumeUIScrollController::Turn(int idx, bool on, bool fromStart) {
    // The selected index can lie beyond the entries when the root has fewer children than there
    // are costumes.
    if (idx < 0 || idx >= static_cast<int>(_entries.size())) return;
    Entry& e = _entries[static_cast<size_t>(idx)];
    if (engine::Animator* a = e.animator.Get()) {
        a->SetEnabled(on);
        if (on && fromStart) a->Play(kRotationState, 0, 0);
    }
    // Stopping the animator would leave the figure at whatever angle it had reached, so the
    // rotation is cleared as well.
    if (!on)
        if (engine::SceneObject* o = e.object.Get())
            o->GetTransform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
}

void CostumeUIScrollController::Apply(int idx, int centred) {
    // The index is not checked here; both callers loop within the entries. The centred index may
    // lie outside them, and then no entry is enlarged.
    Entry& e = _entries[static_cast<size_t>(idx)];
    engine::SceneObject* model = e.model.Get();
    if (!model) return;
    const bool centre = idx == centred;
    model->GetTransform().SetLocalScale(Vec3(centre ? MAX_SCALE : MIN_SCALE));
    if (engine::Animator* a = e.animator.Get()) {
        // Set only on a change, because this runs every frame for the centred entry.
        if (a->Enabled() != centre) a->SetEnabled(centre);
    }
    if (!centre)
        if (engine::SceneObject* o = e.object.Get())
            o->GetTransform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
    // Materials change only when the costume's state does, not every frame.
    const int grey = Owned(idx) ? 0 : 1;
    if (grey == e.grey) return;
    e.grey = grey;
    // Swapping one shared material for the other is enough, since each part's colour is kept on
    // its renderer.
    const std::shared_ptr<engine::Material>& material = grey ? _locked : _owned;
    for (const auto& r : e.renderers)
        if (engine::MeshRenderer* renderer = r.Get()) renderer->SetMaterial(material);
}

void CostumeUIScrollController::ScaleCostumeSetUp(int index) {
    if (_entries.empty()) Collect();
    // Covers every entry, unlike ScaleCostumeSelected, so those far from the middle also get their
    // size and colour.
    for (int idx = 0; idx < static_cast<int>(_entries.size()); ++idx) Apply(idx, index);
    ShowAround(index);
}

void CostumeUIScrollController::ShowAround(int centred) {
    for (int idx = 0; idx < static_cast<int>(_entries.size()); ++idx)
        if (engine::SceneObject* o = _entries[static_cast<size_t>(idx)].object.Get()) {
            // Figures farther away are switched off. If kShownAround were 3, centring costume 10
            // would leave 7 to 13 active.
            const bool near = std::abs(idx - centred) <= kShownAround;
            if (o->ActiveSelf() != near) o->SetActive(near);
        }
}

void CostumeUIScrollController::CostumePosSetUp(int index) {
    // The reverse of SelectedIndexAt: costume 4 puts the root at -4 gaps.
    if (engine::SceneObject* root = _links.costume.Get())
        root->GetTransform().SetLocalPosition(Vec3(-static_cast<float>(index) * COSTUME_GAP, 0, 0));
}

void CostumeUIScrollController::ScaleCostumeSelected(int index) {
    if (_entries.empty()) Collect();
    const int count = static_cast<int>(_entries.size());
    // Called every frame, so it restyles five entries on each side at most: index 2 covers 0 to 7,
    // and index 32 of 33 covers 27 to 32. Entries farther out keep the state they last had.
    for (int idx = std::max(0, index - 5); idx <= std::min(count - 1, index + 5); ++idx) {
        Apply(idx, index);
        if (idx == index)
            if (CostumeUIController* screen = CostumeUIController::Instance()) {
                screen->CostumeTextSetting(index);
                screen->CostumeSelect(index);
            }
    }
    ShowAround(index);
}

Enums::COSTUME CostumeUIScrollController::GetSelectCostume() const {
    return static_cast<Enums::COSTUME>(SelectedIndexAt(RootX()));
}

// ---- touch ----

void CostumeUIScrollController::TouchStart(Vec2 position) {
    // A second finger during a press, or a press while the row is still settling, must not replace
    // the start point and origin in use.
    if (!isTouchStart && !isScrollEnd) {
        isTouchStart = true;
        touchStartPoint = position;
        _pointer = position;
        if (engine::SceneObject* root = _links.costume.Get())
            costumeOriginPos = root->GetTransform().Position();
        currentDragTime = 0;
    }
    Turn(static_cast<int>(GetSelectCostume()), false, false);
}

void CostumeUIScrollController::TouchEnd(Vec2 position) {
    engine::SceneObject* root = _links.costume.Get();
    // A release whose press was not taken up starts no tween.
    if (root && isTouchStart && !isScrollEnd) {
        if (AudioManager* audio = AudioManager::GetSharedInstance())
            audio->PlaySimpleSound(kSlideSound, 1, false);
        isTouchStart = false;
        isScrollEnd = true;
        const float x = RootX();
        const float sideways = position.x - touchStartPoint.x;
        // The press time has to be read before it is set back to 0 at the end.
        const bool fling = IsFling(currentDragTime, sideways);
        // Sideways is in screen pixels and negative for a swipe to the left. A fling carries on
        // that way, and anything else goes to the nearest costume.
        const float target = fling ? FlingTarget(x, sideways < 0) : SnapTarget(x);
        // The tween holds a reference and looks the root up at each step, so it does nothing once
        // the root is gone.
        engine::Ref<engine::SceneObject> moved(root);
        // The last step lands on the target exactly, so the centred costume reads true at the end.
        _tween = engine::TweenManager::Current()
                     .Value(
                         this, 0.0f, 1.0f,
                         [moved, x, target](float k) {
                             if (engine::SceneObject* r = moved.Get()) {
                                 Vec3 p = r->GetTransform().LocalPosition();
                                 p.x = k >= 1 ? target : x + (target - x) * k;
                                 r->GetTransform().SetLocalPosition(p);
                             }
                         },
                         fling ? scrollTimeSpeed : scrollTime)
                     .SetEase(engine::Ease::OutCirc)
                     .SetIgnoreTimeScale(true)
                     .OnComplete([this] {
                         // Until this is cleared no new press is taken up. The root already stands
                         // on its target here, so GetSelectCostume names the costume that arrived.
                         isScrollEnd = false;
                         Turn(static_cast<int>(GetSelectCostume()), true, true);
                     });
    }
    currentDragTime = 0;
}

void CostumeUIScrollController::CloseCostumeAnimationStop() {
    Turn(static_cast<int>(GetSelectCostume()), false, false);
}

// ---- state ----

float CostumeUIScrollController::EntryScale(int index) const {
    // A result of 0 means there is no such entry or it has no figure.
    if (index < 0 || index >= static_cast<int>(_entries.size())) return 0;
    const engine::SceneObject* model = _entries[static_cast<size_t>(index)].model.Get();
    return model ? model->GetTransform().LocalScale().x : 0.0f;
}

bool CostumeUIScrollController::EntryGrey(int index) const {
    return index >= 0 && index < static_cast<int>(_entries.size()) &&
           _entries[static_cast<size_t>(index)].grey == 1;
}

bool CostumeUIScrollController::EntryTurning(int index) const {
    if (index < 0 || index >= static_cast<int>(_entries.size())) return false;
    const engine::Animator* a = _entries[static_cast<size_t>(index)].animator.Get();
    return a && a->Enabled();
}

bool CostumeUIScrollController::EntryShown(int index) const {
    if (index < 0 || index >= static_cast<int>(_entries.size())) return false;
    const engine::SceneObject* o = _entries[static_cast<size_t>(index)].object.Get();
    // Tells the entry's own switch, which can be on while the collection around it is hidden.
    return o && o->ActiveSelf();
}

void CostumeUIScrollController::Describe(nlohmann::json& out) const {
    out["rootX"] = RootX();
    // Counts whole gaps, so during a drag this can be one less than the costume shown enlarged.
    out["selected"] = static_cast<int>(GetSelectCostume());
    out["dragging"] = isTouchStart;
    out["tweening"] = isScrollEnd;
}

}  // namespace brisvane
