#pragma once
// Something a UI element draws (an image, a label): colour, a tint that buttons set, and whether it takes
// the pointer. Adding a graphic gives its object a UiRect if it has none.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiFrame.h"

namespace engine {

class UiDrawList;

class Graphic : public Component {
public:
    Vec4 Color() const { return _color; }
    void SetColor(const Vec4& c) { _color = c; }
    void SetAlpha(float a) { _color.a = a; }
    // Multiplies the colour when drawing; a button's state colours go here.
    Vec4 Tint() const { return _tint; }
    void SetTint(const Vec4& t) { _tint = t; }
    // Whether the graphic takes the pointer over its rectangle.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) {
        _raycastTarget = on;
        Transform::ChangeLayout();
    }

    // Appends this graphic's quads for the element's frame.
    virtual void Emit(UiDrawList& list, const UiFrame& frame) = 0;

    void Awake() override;

protected:
    explicit Graphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}
    Vec4 DrawColor() const { return _color * _tint; }

private:
    Vec4 _color{1, 1, 1, 1};
    Vec4 _tint{1, 1, 1, 1};
    bool _raycastTarget;
};

}  // namespace engine
