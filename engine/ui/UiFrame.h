#pragma once
// Where a UI element is: its rectangle in its own space (canvas units, origin at its pivot) and the 2D
// affine map from that space to window pixels (origin bottom-left). Computed from the canvas down.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class SceneObject;
class UiRect;

// p' = c0 * p.x + c1 * p.y + t.
struct Affine2 {
    Vec2 c0{1, 0};
    Vec2 c1{0, 1};
    Vec2 t{0, 0};

    Vec2 Apply(Vec2 p) const { return c0 * p.x + c1 * p.y + t; }
    // This map after other (other applied first).
    Affine2 operator*(const Affine2& other) const {
        return Affine2{Vec2(c0 * other.c0.x + c1 * other.c0.y), Vec2(c0 * other.c1.x + c1 * other.c1.y),
                       Apply(other.t)};
    }
    float Determinant() const { return c0.x * c1.y - c1.x * c0.y; }
    // The inverse map; the identity when this one is singular (a zero scale).
    Affine2 Inverse() const;
};

// An axis-aligned box.
struct UiBox {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct UiFrame {
    Affine2 toWindow;           // element space -> window pixels
    UiBox rect;                 // the element's rectangle in element space
    float pixelsPerUnit = 1;    // the root canvas's scale factor (window pixels per canvas unit)
    Canvas* canvas = nullptr;   // the root canvas
    bool canvasEnabled = true;  // false when this or an enclosing canvas is disabled
};

namespace uiframe {
// The frame of a root canvas: the whole window.
UiFrame OfCanvas(Canvas& canvas);
// A child's frame from its parent's; lays out the child's UiRect (rect may be null: a plain object
// inside a canvas sits on its parent's rectangle, moved by its transform).
UiFrame OfChild(const UiFrame& parent, SceneObject& child, UiRect* rect);
// The same with the child's canvas (null: none) already looked up.
UiFrame OfChild(const UiFrame& parent, SceneObject& child, UiRect* rect, Canvas* nested);
// The same for the child's own rect, found with its canvas in one look at its components (tree walks).
UiFrame OfChild(const UiFrame& parent, SceneObject& child);
// The frame of any object below a root canvas, walking up; false when it has no root canvas.
bool Of(SceneObject& object, UiFrame& out);
// The root canvas enclosing object (the highest canvas among it and its ancestors), or null.
Canvas* RootCanvasOf(const SceneObject& object);
// The object's first canvas or rect that is not being freed, or null: GetComponent without the cast
// look-up, which every element's frame asks for.
Canvas* CanvasOn(const SceneObject& object);
UiRect* RectOn(const SceneObject& object);

// Moves on whenever a rectangle may come out differently while every transform stays as it is: anchors,
// pivot, size or canvas settings changed, or a rect or canvas made or freed. (Transforms, parents and
// the window are checked by whoever keeps a rectangle.)
uint64_t RectEpoch();
void ChangeRects();
}  // namespace uiframe

}  // namespace engine
