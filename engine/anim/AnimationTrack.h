#pragma once
// Procedural motion described by content: keyframed curves on an object's local position, rotation or
// scale, sampled at a normalised time, plus named events at points of that time.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// What a track moves.
enum class TrackProperty : uint8_t { LocalPosition, LocalEulerAngles, LocalScale };

// How a track's value meets the pose the object had when the player first bound it (its rest pose).
enum class TrackBlend : uint8_t {
    Offset,   // position and angles are added to the rest pose, scale multiplies it
    Absolute  // the value replaces the rest pose
};

// Between two keys.
enum class CurveInterpolation : uint8_t { Linear, Smooth, Step };

// Which clock a player follows.
enum class AnimatorUpdateMode : uint8_t {
    Normal,       // game time (stops under time scale 0)
    UnscaledTime  // real time, for interfaces shown while the game is paused
};

// A key at a normalised time in [0, 1].
struct TrackKey {
    float time = 0;
    Vec3 value{0};
};

struct AnimationTrack {
    // Child path below the animated object ("Model", "a/b"); empty for the object itself.
    std::string path{};
    TrackProperty property = TrackProperty::LocalScale;
    TrackBlend blend = TrackBlend::Offset;
    CurveInterpolation interpolation = CurveInterpolation::Smooth;
    // In increasing time.
    std::vector<TrackKey> keys{};

    // The value at normalised time t (held flat before the first and after the last key).
    Vec3 Evaluate(float t) const;
};

// A named event at a normalised time of a state or clip; code binds handlers to the name.
struct AnimationEventDesc {
    float normalizedTime = 0;
    std::string name{};
};

// A named clip for a clip player ("Popup_Appear").
struct AnimationClip {
    std::string name{};
    // Seconds.
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks{};
    std::vector<AnimationEventDesc> events{};
};

// Rounds a raw normalised time (which grows past 1 with every loop) to the point sampled: the fraction
// for a looping motion, clamped to [0, 1] otherwise. Inline: every moving animator samples each tick.
inline float SampleTime(float normalizedTime, bool loop) {
    if (loop) {
        float f = normalizedTime - std::floor(normalizedTime);
        return f < 0 ? 0 : f;
    }
    return normalizedTime < 0 ? 0 : (normalizedTime > 1 ? 1 : normalizedTime);
}

}  // namespace engine
