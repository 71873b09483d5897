#pragma once
// A back action: one operation of one object, callable without arguments. Two actions are equal when
// both the object and the operation are the same, so a screen can make a fresh action to remove the
// one it pushed earlier. An action whose object was destroyed does nothing.

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Ref.h"

namespace brisvane {

class BackAction {
public:
    BackAction() = default;

    // The operation fn of obj (an engine object: a component or a scene object).
    template <class T>
    static BackAction Of(T* obj, void (T::*fn)()) {
        static_assert(std::is_base_of_v<engine::Object, T>, "back actions are bound to engine objects");
        static_assert(sizeof(fn) <= sizeof(Key), "member pointer wider than the key");
        BackAction a;
        a._object = obj;
        a._type = &typeid(T);
        std::memcpy(a._key.data(), &fn, sizeof(fn));
        engine::Ref<T> ref(obj);
        a._call = [ref, fn] {
            if (T* target = ref.Get()) (target->*fn)();
        };
        return a;
    }

    // Runs the operation when its object still exists.
    void operator()() const {
        if (_call) _call();
    }
    explicit operator bool() const { return static_cast<bool>(_call); }
    bool operator==(const BackAction& o) const {
        return _object == o._object && _type && o._type && *_type == *o._type && _key == o._key;
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    const void* _object = nullptr;
    const std::type_info* _type = nullptr;
    Key _key{};
    std::function<void()> _call;
};

}  // namespace brisvane
