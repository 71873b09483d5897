#pragma once
// Named easing curves (tweeny's easing functions) as one enumeration.

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
};

// Eased progress for t in [0, 1] (0 and 1 map exactly to 0 and 1).
float Evaluate(Ease ease, float t);
// Accepts "linear", "easeInOutExpo", "inOutExponential", "easeOutCirc", "outCircular", "easeOutElastic",
// "easeInOutBack" and the like (case-insensitive); nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
