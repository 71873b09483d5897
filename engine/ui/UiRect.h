#pragma once
// The rectangle of a UI element, laid out against its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of itself), anchored position (pivot relative to the anchors) and size delta (size beyond
// the anchors' span). The object's transform holds the resulting local position, so tweens and code that
// move the transform move the element, and its anchored position follows.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiFrame.h"

namespace engine {

// Final: the frames find a rect by its exact class (see uiframe::RectOn).
class UiRect final : public Component {
public:
    // Anchors at the parent's centre, pivot at its own centre, 100 x 100 units. Made and freed, a rect
    // changes the rectangles below its object.
    UiRect() { uiframe::ChangeRects(); }
    ~UiRect() override { uiframe::ChangeRects(); }

    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    // Anchors (0,0)-(1,1) with no size delta and no offset: the element covers its parent.
    void StretchToParent();
    Vec2 Pivot() const { return _pivot; }
    // Keeps the anchored position: the pivot stays where it was and the rectangle moves around it.
    void SetPivot(Vec2 v);

    // Pivot position relative to the anchors' reference point, in canvas units.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    void SetAnchoredPositionX(float x);
    void SetAnchoredPositionY(float y);
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 v) {
        _sizeDelta = v;
        Transform::ChangeLayout();
        uiframe::ChangeRects();
    }
    // The element's size in canvas units (anchors' span of the parent plus the size delta).
    Vec2 Size() const;
    // Sets the size delta so that the size becomes size for the parent's current size.
    void SetSize(Vec2 size);

    // The transform's local position (pivot relative to the parent's pivot, canvas units).
    Vec3 LocalPosition() const;
    void SetLocalPosition(const Vec3& p);

    // The rectangle in the element's own space (origin at the pivot), canvas units.
    UiBox LocalRect() const;
    // The rectangle in root-canvas units, origin at the canvas's bottom-left (bounding box if rotated).
    UiBox CanvasRect() const;
    // The rectangle in window pixels, origin bottom-left (bounding box if rotated).
    UiBox WindowRect() const;
    // Whether a window pixel lies inside the rectangle (rotation and scale included).
    bool ContainsWindowPoint(Vec2 windowPixel) const;
    // Window pixels to the element's own space and back.
    Vec2 WindowToLocal(Vec2 windowPixel) const;
    Vec2 LocalToWindow(Vec2 local) const;
    // Frame of this element (false when it is not under a canvas).
    bool GetFrame(UiFrame& out) const;

    // Extra scale applied when drawing and hit testing, not stored in the transform (a pressed button).
    float VisualScale() const { return _visualScale; }
    void SetVisualScale(float s) {
        _visualScale = s;
        Transform::ChangeLayout();
    }

    void Describe(nlohmann::json& out) const override;

private:
    friend UiFrame uiframe::OfChild(const UiFrame&, SceneObject&, UiRect*, Canvas*);
    // The parent's rectangle (in the parent's space) or nothing when there is no canvas above.
    bool ParentRect(UiBox& out) const;
    // The parent's rectangle kept from the last walk up, when nothing it depended on changed since.
    bool KeptParentRect(const SceneObject& parent, UiBox& out) const;
    void KeepParentRect(const SceneObject& parent, const UiFrame& frame, uint64_t rectEpoch) const;
    // The anchors' reference point in the parent's space.
    Vec2 AnchorReference(const UiBox& parentRect) const;
    // Takes over a local position written to the transform by someone else.
    void SyncFromTransform(const UiBox& parentRect);
    // Writes the local position for the anchored position; returns it.
    Vec3 PlaceInParent(const UiBox& parentRect);

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _sizeDelta{100, 100};
    mutable Vec2 _anchoredPosition{0, 0};
    mutable Vec3 _writtenLocal{0, 0, 0};  // the local position this rect last wrote or took over
    mutable bool _hasWritten = false;
    float _visualScale = 1;

    // The parent's rectangle from the last walk up and what it depended on: every transform from the
    // parent to the top (its version changes with its local values and its parent) with the rect the
    // walk found on it, the root canvas, the window size and the rect epoch. A tween moving this element
    // then lays it out without walking the chain again; the walk would change nothing on the way, as
    // every element on it was placed against the same rectangles and has not moved since.
    struct ChainLink {
        const Transform* transform;
        const UiRect* rect;
        uint64_t version;
    };
    static constexpr int kKeptDepth = 12;  // deeper chains are walked every time
    mutable ChainLink _chain[kKeptDepth];
    mutable int _chainLength = 0;  // 0: nothing kept
    mutable UiBox _keptParentRect;
    mutable const Canvas* _keptCanvas = nullptr;
    mutable int _keptWidth = 0;
    mutable int _keptHeight = 0;
    mutable uint64_t _keptRectEpoch = 0;
};

}  // namespace engine
