/*
 * Each function reads the current value at the call and hands it to Tweens().Value with the target
 * and a setter that applies every step. The start is therefore fixed when the tween is made, even
 * if a delay is set on it later. The component is dereferenced at once, so it must not be null.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Each setter holds a raw pointer: the tween is bound to that same component and dies with it.

TweenHandle UiTweens::AnchoredPosition(UiRect* rect, Vec2 to, float duration) {
    Vec2 from = rect->AnchoredPosition();
    // The pair travels as a Vec3 with z at 0, which the setter drops again.
    return Tweens().Value(
        rect, Vec3(from, 0), Vec3(to, 0), [rect](const Vec3& v) { rect->SetAnchoredPosition(Vec2(v)); },
        duration);
}

TweenHandle UiTweens::AnchoredPositionX(UiRect* rect, float to, float duration) {
    // Each step reads the current y again, so an X and a Y tween can run on one rect together.
    return Tweens().Value(
        rect, rect->AnchoredPosition().x, to, [rect](float x) { rect->SetAnchoredPositionX(x); }, duration);
}

TweenHandle UiTweens::AnchoredPositionY(UiRect* rect, float to, float duration) {
    return Tweens().Value(
        rect, rect->AnchoredPosition().y, to, [rect](float y) { rect->SetAnchoredPositionY(y); }, duration);
}

TweenHandle UiTweens::SizeDelta(UiRect* rect, Vec2 to, float duration) {
    return Tweens().Value(
        rect, Vec3(rect->SizeDelta(), 0), Vec3(to, 0), [rect](const Vec3& v) { rect->SetSizeDelta(Vec2(v)); },
        duration);
}

TweenHandle UiTweens::Alpha(Graphic* graphic, float to, float duration) {
    return Tweens().Value(
        graphic, graphic->Color().a, to, [graphic](float a) { graphic->SetAlpha(a); }, duration);
}

TweenHandle UiTweens::FillAmount(Image* image, float to, float duration) {
    return Tweens().Value(
        image, image->FillAmount(), to, [image](float f) { image->SetFillAmount(f); }, duration);
}

}  // namespace engine
