#pragma once
// Handles to scene objects and components that turn empty when their target is destroyed.

#include <cstdint>
#include <type_traits>

namespace engine {

class Object;

// Slot table behind every Ref: an index plus a generation that changes when the slot is reused.
class ObjectSlots {
public:
    static uint32_t Acquire(Object* object, uint32_t& generation);
    static void Release(uint32_t index);
    static Object* Lookup(uint32_t index, uint32_t generation);
    // Number of live slots (for tests and leak checks).
    static uint32_t LiveCount();
};

// Base of everything a Ref can point at: scene objects and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t SlotIndex() const { return _slot; }
    uint32_t SlotGeneration() const { return _generation; }

protected:
    // Makes every Ref to this object empty now (called when the object is really destroyed).
    void InvalidateRefs();

private:
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

// A weak handle that is the only way to hold an object or component beyond the current call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            _index = target->SlotIndex();
            _generation = target->SlotGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr once it was destroyed.
    T* Get() const {
        Object* o = ObjectSlots::Lookup(_index, _generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return _index == other._index && _generation == other._generation; }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { _index = _generation = 0; }

private:
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

}  // namespace engine
