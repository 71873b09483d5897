#pragma once
// Tweens of UI elements on top of TweenManager::Value: they die with the element and configure like any
// tween (SetEase, SetDelay, OnComplete, SetIgnoreTimeScale).

#include "engine/core/Math.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class UiRect;
class Graphic;
class Image;

class UiTweens {
public:
    // The anchored position from where it is now to to.
    static TweenHandle AnchoredPosition(UiRect* rect, Vec2 to,
                                        float duration = TweenManager::kDefaultDuration);
    // One axis of the anchored position; the other stays free for other code.
    static TweenHandle AnchoredPositionX(UiRect* rect, float to,
                                         float duration = TweenManager::kDefaultDuration);
    static TweenHandle AnchoredPositionY(UiRect* rect, float to,
                                         float duration = TweenManager::kDefaultDuration);
    // The size delta.
    static TweenHandle SizeDelta(UiRect* rect, Vec2 to, float duration = TweenManager::kDefaultDuration);
    // A graphic's alpha.
    static TweenHandle Alpha(Graphic* graphic, float to, float duration = TweenManager::kDefaultDuration);
    // An image's fill amount.
    static TweenHandle FillAmount(Image* image, float to, float duration = TweenManager::kDefaultDuration);
};

}  // namespace engine
