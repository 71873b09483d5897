/*
 * Turns anchors, pivot and anchored position into a local position on the transform, and maps the
 * element's rectangle to window and canvas space. The setters for anchors, pivot and anchored
 * position share one order: get the parent rectangle, take over a position that other code wrote
 * to the transform, change the field, then place the transform again. _writtenLocal is what tells
 * such outside writes from the rect's own. The parent rectangle comes from a kept copy while its
 * recorded dependencies still match, otherwise from a new frame lookup.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UiRect::SetAnchorMin(Vec2 v) {
    SetAnchors(v, _anchorMax);
}
void UiRect::SetAnchorMax(Vec2 v) {
    SetAnchors(_anchorMin, v);
}

void UiRect::SetAnchors(Vec2 min, Vec2 max) {
    Transform::ChangeLayout();
    uiframe::ChangeRects();
    // The anchored position is kept; the element moves with its new reference point.
    UiBox parent;
    bool placed = ParentRect(parent);
    // Must come before the new anchors are stored: an outside move is measured from the old
    // reference point, and the new one would give it a different offset.
    if (placed) SyncFromTransform(parent);
    _anchorMin = min;
    _anchorMax = max;
    if (placed) PlaceInParent(parent);
}

void UiRect::StretchToParent() {
    SetAnchors(Vec2(0), Vec2(1));
    _sizeDelta = Vec2(0);
    uiframe::ChangeRects();
    // SetAnchors carried the old offset over, so it is cleared as the last step.
    SetAnchoredPosition(Vec2(0));
}

void UiRect::SetPivot(Vec2 v) {
    Transform::ChangeLayout();
    uiframe::ChangeRects();
    UiBox parent;
    bool placed = ParentRect(parent);
    if (placed) SyncFromTransform(parent);
    // With split anchors the reference point depends on the pivot too: over a span of 200, going
    // from 0.5 to 0 shifts it by 100, so the transform has to be placed again afterwards.
    _pivot = v;
    if (placed) PlaceInParent(parent);
}

Vec2 UiRect::AnchoredPosition() const {
    UiBox parent;
    // Reading can update the rect: a position written to the transform is noticed only when a
    // method here syncs. The fields this changes are mutable.
    if (ParentRect(parent)) const_cast<UiRect*>(this)->SyncFromTransform(parent);
    return _anchoredPosition;
}

void UiRect::SetAnchoredPosition(Vec2 v) {
    UiBox parent;
    bool placed = ParentRect(parent);
    if (placed) SyncFromTransform(parent);
    _anchoredPosition = v;
    if (placed) {
        PlaceInParent(parent);
    } else {
        // Not under a canvas yet: what the transform holds now is not a newer position than this one.
        _hasWritten = true;
        _writtenLocal = GetTransform().LocalPosition();
    }
}

void UiRect::SetAnchoredPositionX(float x) {
    // The other axis is read through the getter, so a move made directly on the transform survives
    // this call.
    SetAnchoredPosition(Vec2(x, AnchoredPosition().y));
}
void UiRect::SetAnchoredPositionY(float y) {
    SetAnchoredPosition(Vec2(AnchoredPosition().x, y));
}

Vec2 UiRect::Size() const {
    return LocalRect().Size();
}

void UiRect::SetSize(Vec2 size) {
    Transform::ChangeLayout();
    UiBox parent;
    Vec2 parentSize = ParentRect(parent) ? parent.Size() : Vec2(0);
    // With anchors 0.25 and 0.75 in a parent 400 wide the span is 200, so a size of 250 stores 50.
    // Without a parent rectangle the span counts as zero and the whole size is stored, which
    // matches the fallback in LocalRect. The pivot's place does not depend on the size, so the
    // transform stays as it is.
    _sizeDelta = size - (_anchorMax - _anchorMin) * parentSize;
    uiframe::ChangeRects();
}

Vec3 UiRect::LocalPosition() const {
    return GetTransform().LocalPosition();
}
void UiRect::SetLocalPosition(const Vec3& p) {
    GetTransform().SetLocalPosition(p);
}

UiBox UiRect::LocalRect() const {
    UiFrame f;
    if (GetFrame(f)) return f.rect;
    // Not under a canvas yet: the size delta is the whole size.
    return UiBox{-_pivot * _sizeDelta, (Vec2(1) - _pivot) * _sizeDelta};
}

bool UiRect::GetFrame(UiFrame& out) const {
    return uiframe::Of(*Owner(), out);
}

namespace {
// All four corners are needed, since under rotation any of them can be the outermost on an axis.
UiBox BoundsInWindow(const UiFrame& f) {
    Vec2 a = f.toWindow.Apply(f.rect.min), b = f.toWindow.Apply(Vec2(f.rect.max.x, f.rect.min.y));
    Vec2 c = f.toWindow.Apply(f.rect.max), d = f.toWindow.Apply(Vec2(f.rect.min.x, f.rect.max.y));
    return UiBox{glm::min(glm::min(a, b), glm::min(c, d)), glm::max(glm::max(a, b), glm::max(c, d))};
}
}  // namespace

UiBox UiRect::WindowRect() const {
    UiFrame f;
    if (!GetFrame(f)) return UiBox{};
    return BoundsInWindow(f);
}

UiBox UiRect::CanvasRect() const {
    UiFrame f;
    if (!GetFrame(f)) return UiBox{};
    UiBox w = BoundsInWindow(f);
    // A window edge at 300 pixels with 2 pixels per unit becomes 150.
    return UiBox{w.min / f.pixelsPerUnit, w.max / f.pixelsPerUnit};
}

bool UiRect::ContainsWindowPoint(Vec2 windowPixel) const {
    UiFrame f;
    if (!GetFrame(f)) return false;
    // The point is brought into the element's own space, where the rectangle is axis-aligned.
    // Testing against WindowRect would also accept the empty corners around a rotated element.
    return f.rect.Contains(f.toWindow.Inverse().Apply(windowPixel));
}

Vec2 UiRect::WindowToLocal(Vec2 windowPixel) const {
    UiFrame f;
    if (!GetFrame(f)) return windowPixel;
    return f.toWindow.Inverse().Apply(windowPixel);
}

Vec2 UiRect::LocalToWindow(Vec2 local) const {
    UiFrame f;
    if (!GetFrame(f)) return local;
    return f.toWindow.Apply(local);
}

bool UiRect::ParentRect(UiBox& out) const {
    SceneObject* p = Owner() ? Owner()->Parent() : nullptr;
    if (!p) return false;
    if (KeptParentRect(*p, out)) return true;
    // Read before the walk: a change during it leaves what is kept stale, never wrongly fresh.
    const uint64_t epoch = uiframe::RectEpoch();
    UiFrame f;
    if (!uiframe::Of(*p, f)) return false;
    out = f.rect;
    KeepParentRect(*p, f, epoch);
    return true;
}

bool UiRect::KeptParentRect(const SceneObject& parent, UiBox& out) const {
    // The epoch first: it moves when a kept canvas or rect is freed, before their pointers are read.
    if (_chainLength == 0 || _keptRectEpoch != uiframe::RectEpoch() || _keptWidth != Screen::Width() ||
        _keptHeight != Screen::Height() || _keptCanvas->IsDestroying())
        return false;
    const Transform* t = &parent.GetTransform();
    // If the chain has become shorter, t is null at some link and differs from the stored
    // transform, so the test below stops before dereferencing it.
    for (int i = 0; i < _chainLength; ++i, t = t->Parent()) {
        const ChainLink& link = _chain[i];
        if (t != link.transform || t->Version() != link.version || (link.rect && link.rect->IsDestroying()))
            return false;
    }
    // Ancestors left over mean the chain is now longer than the recorded one.
    if (t) return false;
    out = _keptParentRect;
    return true;
}

void UiRect::KeepParentRect(const SceneObject& parent, const UiFrame& frame, uint64_t rectEpoch) const {
    // Versions are read after the walk, which may have placed elements on the way.
    _chainLength = 0;
    int n = 0;
    for (const Transform* t = &parent.GetTransform(); t; t = t->Parent()) {
        // A chain of twelve still fits; a thirteenth transform leaves the length at 0, so nothing
        // counts as kept.
        if (n == kKeptDepth) return;
        _chain[n++] = ChainLink{t, uiframe::RectOn(*t->Owner()), t->Version()};
    }
    _chainLength = n;
    _keptParentRect = frame.rect;
    _keptCanvas = frame.canvas;
    _keptWidth = Screen::Width();
    _keptHeight = Screen::Height();
    _keptRectEpoch = rectEpoch;
}

// For a parent from -100 to 100 with anchors 0.25 and 0.75, the span runs from -50 to 50: pivot
// 0.5 gives 0, pivot 0 gives -50.
Vec2 UiRect::AnchorReference(const UiBox& parentRect) const {
    Vec2 size = parentRect.Size();
    Vec2 lo = parentRect.min + _anchorMin * size;
    Vec2 hi = parentRect.min + _anchorMax * size;
    return lo + (hi - lo) * _pivot;
}

void UiRect::SyncFromTransform(const UiBox& parentRect) {
    Vec3 local = GetTransform().LocalPosition();
    if (!_hasWritten) {
        // A fresh rect takes over a position its object was given before it; an untouched transform
        // leaves the anchored position at zero.
        _hasWritten = true;
        _writtenLocal = local;
        if (local.x == 0 && local.y == 0) return;
    } else if (local == _writtenLocal) {
        return;
    }
    // Inverse of PlaceInParent: a local x of 30 with the reference at -50 becomes an anchored x of
    // 80.
    _anchoredPosition = Vec2(local) - AnchorReference(parentRect);
    _writtenLocal = local;
}

Vec3 UiRect::PlaceInParent(const UiBox& parentRect) {
    Transform& t = GetTransform();
    Vec3 local = t.LocalPosition();
    // Layout decides x and y only; the depth set on the transform is kept.
    Vec3 want(AnchorReference(parentRect) + _anchoredPosition, local.z);
    if (want != local) t.SetLocalPosition(want);
    // Recorded even when nothing was written, so the next sync does not take this position for an
    // outside move.
    _writtenLocal = want;
    _hasWritten = true;
    return want;
}

void UiRect::Describe(nlohmann::json& out) const {
    Vec2 a = AnchoredPosition(), s = Size();
    out["anchoredPosition"] = {a.x, a.y};
    out["size"] = {s.x, s.y};
    UiBox w = WindowRect();
    out["windowRect"] = {w.min.x, w.min.y, w.max.x, w.max.y};
}

}  // namespace engine
