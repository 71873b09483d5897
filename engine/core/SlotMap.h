#pragma once
// Values kept in numbered slots and named by handles (slot index + generation). Look-up is constant
// time; a handle whose value was erased looks up as empty, also after its slot is reused, because
// every erase bumps the slot's generation. Slots live in fixed pages that never move, so a pointer
// to a value stays good until that value is erased, even while others are added.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// Names one value of a SlotMap. Index 0 is never handed out, so the default (null) handle is never valid.
struct SlotHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    // Not null (the value may still be gone).
    explicit operator bool() const { return index != 0; }
    bool operator==(const SlotHandle&) const = default;

    // One integer for ids kept as uint64_t: generation in the high half, index in the low half.
    uint64_t Pack() const { return (uint64_t(generation) << 32) | index; }
    static SlotHandle Unpack(uint64_t id) {
        return {static_cast<uint32_t>(id & 0xffffffffu), static_cast<uint32_t>(id >> 32)};
    }
};

template <class T, uint32_t PageSize = 64>
class SlotMap {
public:
    SlotMap() = default;
    ~SlotMap() { Clear(); }
    SlotMap(const SlotMap&) = delete;
    SlotMap& operator=(const SlotMap&) = delete;

    // Constructs a value in a free slot (the most recently freed first) and returns its handle.
    template <class... Args>
    SlotHandle Emplace(Args&&... args) {
        uint32_t index = _freeHead;
        if (index) {
            _freeHead = SlotAt(index).nextFree;
        } else {
            if (_end / PageSize == _pages.size()) _pages.push_back(std::make_unique<Page>());
            index = _end++;
        }
        Slot& s = SlotAt(index);
        ::new (static_cast<void*>(s.storage)) T(std::forward<Args>(args)...);
        s.live = true;
        ++_size;
        return {index, s.generation};
    }
    SlotHandle Insert(T value) { return Emplace(std::move(value)); }

    // Destroys the value; false when the handle was already empty.
    bool Erase(SlotHandle h) {
        Slot* s = LiveSlot(h);
        if (!s) return false;
        // Stale before the destructor runs, so the value cannot be found while it is torn down; free
        // only after it, so a destructor that adds values cannot land in this very slot.
        s->live = false;
        if (++s->generation == 0) s->generation = 1;  // generation 0 is never valid
        --_size;
        s->Value()->~T();
        s->nextFree = _freeHead;
        _freeHead = h.index;
        return true;
    }

    // The value, or nullptr for a null, stale or foreign handle.
    T* Get(SlotHandle h) {
        Slot* s = LiveSlot(h);
        return s ? s->Value() : nullptr;
    }
    const T* Get(SlotHandle h) const { return const_cast<SlotMap*>(this)->Get(h); }
    bool Contains(SlotHandle h) const { return Get(h) != nullptr; }

    // Number of live values.
    size_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }

    // Erases every value; their handles turn stale, pages stay for reuse.
    void Clear() {
        for (uint32_t i = 1; i < _end; ++i) Erase({i, SlotAt(i).generation});
    }

    // Calls fn(SlotHandle, T&) for each live value in slot order. fn may erase values, not add them.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (uint32_t i = 1; i < _end; ++i) {
            Slot& s = SlotAt(i);
            if (s.live) fn(SlotHandle{i, s.generation}, *s.Value());
        }
    }
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (uint32_t i = 1; i < _end; ++i) {
            const Slot& s = SlotAt(i);
            if (s.live) fn(SlotHandle{i, s.generation}, *s.Value());
        }
    }

private:
    struct Slot {
        alignas(T) unsigned char storage[sizeof(T)];
        uint32_t generation = 1;
        uint32_t nextFree = 0;
        bool live = false;
        T* Value() { return std::launder(reinterpret_cast<T*>(storage)); }
        const T* Value() const { return std::launder(reinterpret_cast<const T*>(storage)); }
    };
    struct Page {
        Slot slots[PageSize];
    };

    Slot& SlotAt(uint32_t i) { return _pages[i / PageSize]->slots[i % PageSize]; }
    const Slot& SlotAt(uint32_t i) const { return _pages[i / PageSize]->slots[i % PageSize]; }
    Slot* LiveSlot(SlotHandle h) {
        if (h.index == 0 || h.index >= _end) return nullptr;
        Slot& s = SlotAt(h.index);
        return s.live && s.generation == h.generation ? &s : nullptr;
    }

    std::vector<std::unique_ptr<Page>> _pages;
    uint32_t _end = 1;       // one past the highest slot ever used; slot 0 is the null handle's
    uint32_t _freeHead = 0;  // most recently freed slot, 0 when none
    size_t _size = 0;
};

}  // namespace engine
