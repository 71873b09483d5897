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

class UiRect : public Component {
public:
    // Anchors at the parent's centre, pivot at its own centre, 100 x 100 units.
    UiRect() = default;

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
    friend UiFrame uiframe::OfChild(const UiFrame&, SceneObject&, UiRect*);
    // The parent's rectangle (in the parent's space) or nothing when there is no canvas above.
    bool ParentRect(UiBox& out) const;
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
};

}  // namespace engine
