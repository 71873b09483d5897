#pragma once
// Tweens of positions, scales, rotations, values and paths, bound to their target: a tween dies with
// the object it moves. Durations are game seconds (scaled) unless a tween ignores the time scale.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SlotMap.h"
#include "engine/tween/Ease.h"

namespace engine {

class SceneObject;

// What one tween drives, held inline in the tween so that ticking never touches the heap. A step is a
// small object with `void Apply(Object* target, float k)` (k: eased progress, exactly 1 at the end) and,
// if it reads its start value, `void Begin(Object* target)`, called once when the delay has run out.
// The target is the tween's own and is alive whenever either is called.
class TweenStep {
public:
    static constexpr size_t kCapacity = 64;

    TweenStep() = default;
    ~TweenStep() { Reset(); }
    TweenStep(const TweenStep&) = delete;
    TweenStep& operator=(const TweenStep&) = delete;

    template <class S>
    void Set(S step) {
        static_assert(sizeof(S) <= kCapacity && alignof(S) <= alignof(std::max_align_t),
                      "a tween step must fit inline; keep big data behind one pointer or vector");
        Reset();
        ::new (static_cast<void*>(_storage)) S(std::move(step));
        _ops = &kOps<S>;
    }
    void Begin(Object* target) {
        if (_ops && _ops->begin) _ops->begin(_storage, target);
    }
    void Apply(Object* target, float k) {
        if (_ops) _ops->apply(_storage, target, k);
    }

private:
    using BeginFn = void (*)(void*, Object*);
    struct Ops {
        BeginFn begin;
        void (*apply)(void*, Object*, float);
        void (*destroy)(void*);
    };
    template <class S>
    static constexpr BeginFn BeginOf() {
        if constexpr (requires(S & s, Object * o) { s.Begin(o); })
            return [](void* p, Object* o) { static_cast<S*>(p)->Begin(o); };
        else
            return nullptr;
    }
    template <class S>
    static constexpr Ops kOps = {
        BeginOf<S>(),
        [](void* p, Object* o, float k) { static_cast<S*>(p)->Apply(o, k); },
        [](void* p) { static_cast<S*>(p)->~S(); },
    };
    void Reset() {
        if (_ops) _ops->destroy(_storage);
        _ops = nullptr;
    }

    const Ops* _ops = nullptr;
    alignas(std::max_align_t) unsigned char _storage[kCapacity];
};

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
    TweenHandle Value(Object* owner, const Vec3& from, const Vec3& to,
                      std::function<void(const Vec3&)> setter, float duration = kDefaultDuration);
    // Through the points in order at constant speed (the first point is where it starts).
    TweenHandle Path(SceneObject* target, std::vector<Vec3> points, float duration = kDefaultDuration,
                     bool local = false);
    // A tween of any other kind: step is a TweenStep-shaped object; the tween dies with target.
    template <class S>
    TweenHandle Custom(Object* target, float duration, S step) {
        auto [handle, tween] = Add(target, duration);
        tween.step.Set(std::move(step));
        return handle;
    }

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
        Ref<Object> target;
        float duration = kDefaultDuration;
        float elapsed = 0;
        float delay = 0;
        Ease ease = Ease::Linear;
        bool ignoreTimeScale = false;
        bool started = false;
        bool killed = false;
        TweenStep step;
        std::function<void()> onComplete;
    };
    Tween* FindTween(uint64_t id);
    std::pair<TweenHandle, Tween&> Add(Object* target, float duration);
    void EraseKilled();

    // Records never move, so a step may run while its setter starts more tweens.
    SlotMap<Tween> _tweens;
    std::vector<SlotHandle> _order;  // ticking order: oldest first
    std::vector<SlotHandle> _added;  // created during Tick; joined after it
    bool _ticking = false;
    bool _paused = false;
};

// Shorthand for the live application's tween manager.
inline TweenManager& Tweens() {
    return TweenManager::Current();
}

}  // namespace engine
