/*
 * Turns an image into at most two quads in window pixels: a shadow, then the picture or box over
 * it. Emit works in the element's space and UiMakeQuad carries each box through the frame's
 * transform.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"

namespace engine {

void UiMakeQuad(const UiFrame& frame, const UiBox& box, UiQuad& q) {
    const Affine2& m = frame.toWindow;
    Vec2 center = m.Apply(box.Center());
    // Column lengths give the scale without turn or sign. Columns (0, 2) and (-2, 0) give scale 2
    // on both axes and, below, a turn of 90 degrees.
    float sx = glm::length(m.c0), sy = glm::length(m.c1);
    Vec2 half = box.Size() * 0.5f * Vec2(sx, sy);
    q.min = center - half;
    q.max = center + half;
    q.rotationDegrees = 0;
    if (m.c0.y != 0 || m.c0.x < 0) q.rotationDegrees = glm::degrees(std::atan2(m.c0.y, m.c0.x));
    // A mirrored element is the turned one flipped top to bottom.
    if (m.Determinant() < 0) std::swap(q.uvMin.y, q.uvMax.y);
}

void Image::SetNativeSize() {
    // The uv rectangle counts: a 256 pixel wide texture shown from u 0 to 0.5 gives a width of
    // 128.
    if (!_texture) return;
    if (UiRect* r = Owner()->GetComponent<UiRect>())
        r->SetSize(
            Vec2(_texture->Width() * (_uvMax.x - _uvMin.x), _texture->Height() * (_uvMax.y - _uvMin.y)));
}

void Image::SetFillAmount(float amount) {
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetShadow(const Vec4& color, Vec2 offset, float softness) {
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowSoftness = std::max(0.0f, softness);
}

void Image::Emit(UiDrawList& list, const UiFrame& frame) {
    Vec4 color = DrawColor();
    // Invisible boxes (touch areas) only take the pointer.
    if (color.a <= 0) return;
    // An empty fill drops the shadow as well.
    if (_fill != FillMethod::None && _fillAmount <= 0) return;
    // Radius and softness are single numbers, so under uneven scaling they follow the smaller
    // scale.
    float pixelScale = std::min(glm::length(frame.toWindow.c0), glm::length(frame.toWindow.c1));
    if (_shadowColor.a > 0) {
        // One rounded box grown by the softness whose edge fades out over that width: a soft shadow that
        // needs no blur pass and is drawn once.
        const float grow = _shadowSoftness;
        UiBox b{frame.rect.min + _shadowOffset - Vec2(grow), frame.rect.max + _shadowOffset + Vec2(grow)};
        UiQuad q;
        UiMakeQuad(frame, b, q);
        // The shadow fades with the image: alpha 0.5 on an image at 0.5 gives 0.25.
        q.color = Vec4(Vec3(_shadowColor), _shadowColor.a * color.a);
        q.cornerRadius = (_cornerRadius + grow) * pixelScale;
        q.softness = grow * pixelScale;
        list.Add(q);
    }
    UiQuad q;
    q.texture = _texture;
    // Set before UiMakeQuad, which swaps the v values of a mirrored element; set afterwards they
    // would undo the flip.
    q.uvMin = _uvMin;
    q.uvMax = _uvMax;
    UiMakeQuad(frame, frame.rect, q);
    q.color = color;
    q.fill = _fill;
    q.fillAmount = _fillAmount;
    q.fillOrigin = _fillOrigin;
    q.fillClockwise = _fillClockwise;
    q.cornerRadius = _cornerRadius * pixelScale;
    list.Add(q);
}

void Image::Describe(nlohmann::json& out) const {
    out["color"] = {Color().r, Color().g, Color().b, Color().a};
    if (_texture) out["texture"] = _texture->Name();
    if (_fill != FillMethod::None) out["fillAmount"] = _fillAmount;
    out["raycastTarget"] = RaycastTarget();
}

}  // namespace engine
