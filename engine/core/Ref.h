#pragma once
// Handles to scene objects and components that turn empty when their target is destroyed.

#include <cstdint>
#include <type_traits>

#include "engine/core/SlotMap.h"

namespace engine {

class Object;

// Slot map behind every Ref: a handle turns empty when its object is destroyed, even after the slot is
// reused.
class ObjectSlots {
public:
    static SlotHandle Acquire(Object* object);
    static void Release(SlotHandle handle);
    // Inline: every read of a Ref comes here, many times a frame.
    static Object* Lookup(SlotHandle handle) {
        Object* const* o = _slots.Get(handle);
        return o ? *o : nullptr;
    }
    // Number of live slots (for tests and leak checks).
    static uint32_t LiveCount();

private:
    // Built before any code runs (constant initialisation) and so torn down after everything else.
    static constinit SlotMap<Object*, 256> _slots;
};

// Base of everything a Ref can point at: scene objects and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t SlotIndex() const { return _slot.index; }
    uint32_t SlotGeneration() const { return _slot.generation; }

protected:
    // Makes every Ref to this object empty now (called when the object is really destroyed).
    void InvalidateRefs();

private:
    SlotHandle _slot;
};

// A weak handle that is the only way to hold an object or component beyond the current call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) _handle = {target->SlotIndex(), target->SlotGeneration()};
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr once it was destroyed.
    T* Get() const {
        Object* o = ObjectSlots::Lookup(_handle);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return _handle == other._handle; }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { _handle = {}; }

private:
    SlotHandle _handle;
};

}  // namespace engine
