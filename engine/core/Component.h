#pragma once
// Behaviour attached to a scene object. The engine calls the lifecycle callbacks below; a component
// pays per frame only for the callbacks it overrides.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Transform;
class Routine;
class BoxVolume;
struct Contact;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject* Owner() const { return _owner; }
    Transform& GetTransform() const;
    // Shorthands on the owner.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    bool Enabled() const { return _enabled; }
    // Disabling stops Update, FixedUpdate and LateUpdate; routines keep running.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Destroy has been asked for this component or its object.
    bool IsDestroying() const { return _destroying; }
    // The component's class name without namespace, for dumps and logs.
    std::string TypeName() const;

    // ---- Lifecycle callbacks (override the ones you need) ----
    // Once, when the object is first active in the hierarchy; other components added in the same
    // builder call may not exist yet.
    virtual void Awake() {}
    // Each time the component becomes enabled and its object active in the hierarchy.
    virtual void OnEnable() {}
    // Once, before the first fixed step or update; every component created in the same call exists.
    virtual void Start() {}
    // Every frame while active and enabled.
    virtual void Update();
    // Every fixed step (0.02 s of game time) while active and enabled, before the physics step.
    virtual void FixedUpdate();
    // Every frame after updates, routines and tweens.
    virtual void LateUpdate();
    // When the component stops being enabled-and-active (including just before destruction).
    virtual void OnDisable() {}
    // Once, just before the component is freed; its object still exists.
    virtual void OnDestroy() {}
    // The window lost (false) or regained (true) focus.
    virtual void OnApplicationFocus(bool focused) {}
    // The application was paused (true) or resumed (false).
    virtual void OnApplicationPause(bool paused) {}
    // Physics: a contact began between this object's body (or volume) and another (after the step).
    virtual void OnContactStart(const Contact& contact) {}
    // Physics: this object's body or volume entered a trigger volume, or a body entered this trigger.
    virtual void OnTriggerStart(BoxVolume& other) {}
    // Adds component-specific fields to the scene dump.
    virtual void Describe(nlohmann::json& out) const {}

    // ---- Routines and delayed calls ----
    // Runs the routine at once until its first wait; returns an id for StopRoutine.
    uint64_t StartRoutine(Routine routine);
    void StopRoutine(uint64_t id);
    void StopAllRoutines();
    // Room for count routines running side by side, for a component that knows how many it runs at its
    // busiest, so that starting them in play allocates nothing. Stopping them all keeps the room.
    void ReserveRoutines(size_t count);
    // Calls fn after delay seconds of game time; repeatRate > 0 repeats it.
    void Invoke(std::string_view name, float delay, std::function<void()> fn, float repeatRate = -1);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Callback mask bits; the base implementations clear their bit so the loop drops the component.
    enum : uint8_t { kWantsUpdate = 1, kWantsFixedUpdate = 2, kWantsLateUpdate = 4 };

private:
    friend class SceneObject;
    friend class App;

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroying = false;
    uint8_t _wants = kWantsUpdate | kWantsFixedUpdate | kWantsLateUpdate;
    int32_t _listIndex[3] = {-1, -1, -1};
    std::vector<uint64_t> _routines;
    std::vector<uint64_t> _invokes;
};

// What code works out about a component's concrete class, remembered per class: learn(c) runs the first
// time a class is met in its slot (and again when another class pushed it out), and the answer is kept for
// every later component of that class. Slots entries a thread, chosen by the class's identity; Tag keeps
// apart memos that would otherwise share a table.
template <class Info, class Tag, std::size_t Slots = 256, class Learn>
const Info& PerClass(Component* c, Learn&& learn) {
    static_assert((Slots & (Slots - 1)) == 0 && Slots > 1, "a power of two");
    struct Entry {
        const std::type_info* type = nullptr;
        Info info{};
    };
    thread_local Entry memo[Slots];
    const std::type_info* type = &typeid(*c);
    constexpr int kShift = 64 - std::countr_zero(Slots);
    Entry& e = memo[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> kShift];
    if (e.type != type) [[unlikely]] {
        e.info = learn(c);
        e.type = type;
    }
    return e.info;
}

namespace detail {
// One concrete class met by ComponentCast<T>: whether it converts to T, and the offset of T in it.
struct CastEntry {
    std::ptrdiff_t offset = 0;
    bool converts = false;
};
// The slow path, kept out of line so that the look-up itself stays a few instructions.
template <class T>
[[gnu::noinline]] CastEntry LearnCast(Component* c) {
    T* t = dynamic_cast<T*>(c);
    return {t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr};
}
}  // namespace detail

// dynamic_cast<T*> for components, remembering for each concrete class met whether it converts and at
// which offset: component look-ups run in per-frame paths everywhere, and the library's cast walks the
// class tree comparing type names. (The engine's components use no virtual inheritance, so a class's
// offset to T is the same for every object.)
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        const detail::CastEntry& e = PerClass<detail::CastEntry, T, 32>(c, detail::LearnCast<T>);
        return e.converts ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
    }
}

}  // namespace engine
