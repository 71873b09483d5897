/*
 * Samples a keyframed curve by finding the two keys around a time and blending between their
 * values; a track without keys gives zero.
 */
#include "engine/anim/AnimationTrack.h"

namespace engine {

Vec3 AnimationTrack::Evaluate(float t) const {
    if (keys.empty()) return Vec3(0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 1;
    while (i < keys.size() - 1 && keys[i].time <= t) ++i;
    const TrackKey& a = keys[i - 1];
    const TrackKey& b = keys[i];
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    switch (interpolation) {
        case CurveInterpolation::Step:
            return a.value;
        case CurveInterpolation::Smooth:
            // Eases in and out: a quarter of the way, 0.25 becomes about 0.156, while 0.5 stays
            // 0.5.
            u = u * u * (3.0f - 2.0f * u);
            break;
        case CurveInterpolation::Linear:
            break;
    }
    return a.value + (b.value - a.value) * u;
}

}  // namespace engine
