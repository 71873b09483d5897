#pragma once
// Tweens of positions, scales, rotations, values and paths, bound to their target: a tween dies with
// the object it moves. Durations are game seconds (scaled) unless a tween ignores the time scale.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class SceneObject;

// What a tween drives.
enum class TweenKind { Position, LocalPosition, PositionAxis, LocalPositionAxis, Scale, Rotation, LocalRotation,
                       Float, Vector, Path, LocalPath };

// Handle to configure a tween right after creating it; harmless once the tween has ended.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : _id(id) {}
    TweenHandle& SetEase(Ease ease);
    // By name ("easeInOutExpo"); an unknown name keeps the current ease and logs a line.
    TweenHandle& SetEase(std::string_view name);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& OnComplete(std::function<void()> fn);
    // Real-time tween: unaffected by the time scale.
    TweenHandle& SetIgnoreTimeScale(bool ignore = true);
    void Kill();
    bool IsActive() const;
    uint64_t Id() const { return _id; }

private:
    uint64_t _id = 0;
};

class TweenManager {
public:
    static constexpr float kDefaultDuration = 1.0f;

    TweenManager();
    ~TweenManager();

    static TweenManager& Current();

    TweenHandle Move(SceneObject* target, const Vec3& to, float duration = kDefaultDuration);
    TweenHandle MoveLocal(SceneObject* target, const Vec3& to, float duration = kDefaultDuration);
    // One axis (0 x, 1 y, 2 z) of the world or local position.
    TweenHandle MoveAxis(SceneObject* target, int axis, float to, float duration = kDefaultDuration,
                         bool local = false);
    TweenHandle Scale(SceneObject* target, const Vec3& to, float duration = kDefaultDuration);
    // To Euler degrees, along the shortest arc.
    TweenHandle Rotate(SceneObject* target, const Vec3& toDegrees, float duration = kDefaultDuration,
                       bool local = false);
    // Calls setter with values from..to; dies with owner (any object or component).
    TweenHandle Value(Object* owner, float from, float to, std::function<void(float)> setter,
                      float duration = kDefaultDuration);
    TweenHandle Value(Object* owner, const Vec3& from, const Vec3& to, std::function<void(const Vec3&)> setter,
                      float duration = kDefaultDuration);
    // Through the points in order at constant speed (the first point is where it starts).
    TweenHandle Path(SceneObject* target, std::vector<Vec3> points, float duration = kDefaultDuration,
                     bool local = false);

    // Kills every tween of target (no completion callbacks).
    void Kill(Object* target);
    void KillAll();
    void PauseAll();
    void ResumeAll();
    bool Paused() const { return _paused; }
    int CountFor(Object* target) const;
    size_t ActiveCount() const;

    // Main loop: advances tweens by the frame's scaled and real seconds.
    void Tick(float scaledDelta, float unscaledDelta);

private:
    friend class TweenHandle;
    struct Tween {
        uint64_t id = 0;
        TweenKind kind = TweenKind::Position;
        Ref<Object> target;
        int axis = 0;
        Vec3 from{0}, to{0};
        Quat qfrom{1, 0, 0, 0}, qto{1, 0, 0, 0};
        std::vector<Vec3> points;
        std::vector<float> lengths;  // cumulative along the path
        float duration = kDefaultDuration;
        float elapsed = 0;
        float delay = 0;
        Ease ease = Ease::Linear;
        bool ignoreTimeScale = false;
        bool started = false;
        bool killed = false;
        std::function<void(float)> floatSetter;
        std::function<void(const Vec3&)> vecSetter;
        std::function<void()> onComplete;
    };
    Tween* FindTween(uint64_t id);
    static Tween Make(TweenKind kind, Object* target, float duration);
    TweenHandle Add(Tween t);
    void Begin(Tween& t);
    void Apply(Tween& t, float k);

    std::vector<Tween> _tweens;
    std::vector<Tween> _added;  // created during Tick; joined after it
    bool _ticking = false;
    bool _paused = false;
    uint64_t _nextId = 1;
};

// Shorthand for the live application's tween manager.
inline TweenManager& Tweens() { return TweenManager::Current(); }

}  // namespace engine
