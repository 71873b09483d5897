/*
 * Computes where UI elements lie by composing frames from the root canvas down. A root frame
 * covers the window, and a child frame combines its parent's map with the child's own position,
 * scale and turn. Callers walking a tree pass each frame down to the children, while a lookup for
 * a single object recurses up to its root canvas first. A shared counter tells holders of computed
 * rectangles that layout settings changed.
 */
#include "engine/ui/UiFrame.h"

#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

Affine2 Affine2::Inverse() const {
    float d = Determinant();
    // A near-zero determinant would blow up the divisions below. Scale 2 with t (100, 0) gives d =
    // 4, i0 = (0.5, 0) and a translation of (-50, 0).
    if (std::fabs(d) < 1e-12f) return Affine2{};
    Vec2 i0(c1.y / d, -c0.y / d);
    Vec2 i1(-c1.x / d, c0.x / d);
    Vec2 it = -(i0 * t.x + i1 * t.y);
    return Affine2{i0, i1, it};
}

namespace uiframe {
namespace {

uint64_t gRectEpoch = 1;

// What a class is to the frames, remembered per class. Canvas and UiRect are final, so a component is one
// of them exactly when its class is.
enum class FrameClass : uint8_t { Other, Canvas, Rect };

FrameClass ClassOf(const Component& c) {
    return PerClass<FrameClass, FrameClass>(const_cast<Component*>(&c), [](Component* k) {
        const std::type_info& type = typeid(*k);
        return type == typeid(Canvas)   ? FrameClass::Canvas
               : type == typeid(UiRect) ? FrameClass::Rect
                                        : FrameClass::Other;
    });
}

// The object's first component of the class that is not being freed, as GetComponent finds it.
template <class T, FrameClass kKind>
T* FirstOn(const SceneObject& object) {
    // The static cast is valid only while kKind names the class T, so the two template arguments
    // must agree.
    for (const auto& c : object.Components())
        if (!c->IsDestroying() && ClassOf(*c) == kKind) return static_cast<T*>(c.get());
    return nullptr;
}

}  // namespace

uint64_t RectEpoch() {
    return gRectEpoch;
}
// One counter serves all rectangles, so a change to one element moves it for every holder.
void ChangeRects() {
    ++gRectEpoch;
}

Canvas* CanvasOn(const SceneObject& object) {
    return FirstOn<Canvas, FrameClass::Canvas>(object);
}
UiRect* RectOn(const SceneObject& object) {
    return FirstOn<UiRect, FrameClass::Rect>(object);
}

UiFrame OfCanvas(Canvas& canvas) {
    UiFrame f;
    float s = canvas.ScaleFactor();
    Vec2 screen(Screen::Width(), Screen::Height());
    // For a 540 x 960 window at factor 0.5, half is (540, 960), and x = -540 maps to -540 * 0.5 +
    // 270 = 0, the left edge.
    Vec2 half = screen / s * 0.5f;
    f.rect = UiBox{-half, half};
    f.toWindow = Affine2{Vec2(s, 0), Vec2(0, s), screen * 0.5f};
    f.pixelsPerUnit = s;
    f.canvas = &canvas;
    f.canvasEnabled = canvas.Enabled();
    return f;
}

UiFrame OfChild(const UiFrame& parent, SceneObject& child, UiRect* rect) {
    return OfChild(parent, child, rect, CanvasOn(child));
}

UiFrame OfChild(const UiFrame& parent, SceneObject& child) {
    UiRect* rect = nullptr;
    Canvas* nested = nullptr;
    for (const auto& c : child.Components()) {
        if (c->IsDestroying()) continue;
        switch (ClassOf(*c)) {
            case FrameClass::Rect:
                // The first match wins, which keeps this walk in agreement with RectOn and
                // CanvasOn.
                if (!rect) rect = static_cast<UiRect*>(c.get());
                break;
            case FrameClass::Canvas:
                if (!nested) nested = static_cast<Canvas*>(c.get());
                break;
            case FrameClass::Other:
                break;
        }
    }
    return OfChild(parent, child, rect, nested);
}

UiFrame OfChild(const UiFrame& parent, SceneObject& child, UiRect* rect, Canvas* nested) {
    UiFrame f;
    f.pixelsPerUnit = parent.pixelsPerUnit;
    f.canvas = parent.canvas;
    f.canvasEnabled = parent.canvasEnabled;
    // A nested canvas can switch its subtree off but not back on; the scale factor and canvas stay
    // the root's.
    if (nested) f.canvasEnabled = f.canvasEnabled && nested->Enabled();

    Transform& t = child.GetTransform();
    Vec2 pos;
    float visual = 1;
    if (rect) {
        rect->SyncFromTransform(parent.rect);
        Vec3 local = rect->PlaceInParent(parent.rect);
        pos = Vec2(local);
        // Anchors 0 to 1 in a parent 1000 wide with a size delta of -40 give 960; a pivot of 0.25
        // then spans -240 to 720.
        Vec2 size = (rect->_anchorMax - rect->_anchorMin) * parent.rect.Size() + rect->_sizeDelta;
        f.rect = UiBox{-rect->_pivot * size, (Vec2(1) - rect->_pivot) * size};
        visual = rect->_visualScale;
    } else {
        pos = Vec2(t.LocalPosition());
        f.rect = parent.rect;
    }
    // The visual scale goes into the map, not the rectangle, so children inherit it through
    // toWindow.
    Vec2 scale = Vec2(t.LocalScale()) * visual;
    Affine2 local{Vec2(scale.x, 0), Vec2(0, scale.y), pos};
    const Quat& q = t.LocalRotation();
    if (q.x != 0 || q.y != 0 || q.z != 0) {
        // Only the turn about the view axis shows on a flat layer.
        float a = glm::radians(QuatToEuler(q).z);
        float c = std::cos(a), s = std::sin(a);
        // Scale applies before the turn: 90 degrees with scale (2, 1) gives c0 = (0, 2) and c1 =
        // (-1, 0).
        local.c0 = Vec2(c, s) * scale.x;
        local.c1 = Vec2(-s, c) * scale.y;
    }
    f.toWindow = parent.toWindow * local;
    return f;
}

bool Of(SceneObject& object, UiFrame& out) {
    UiFrame parent;
    SceneObject* p = object.Parent();
    // Ancestors are tried first, so a canvas below another canvas is framed as a child, not as a
    // root. On failure out is left untouched.
    if (p && Of(*p, parent)) {
        out = OfChild(parent, object, RectOn(object));
        return true;
    }
    if (Canvas* c = CanvasOn(object)) {
        out = OfCanvas(*c);
        return true;
    }
    return false;
}

Canvas* RootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    // The walk goes on past the first canvas, so the highest one overwrites those below it.
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (Canvas* c = CanvasOn(*o)) root = c;
    return root;
}

}  // namespace uiframe
}  // namespace engine
