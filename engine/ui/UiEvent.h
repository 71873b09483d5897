#pragma once
// A list of listeners that a UI element calls (a button's click, a play area's press). Listeners bound to
// an owner are dropped once the owner is destroyed, so a screen never calls into a dead component.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener for the life of the event; returns an id for RemoveListener.
    uint64_t AddListener(Listener fn) { return Add(nullptr, false, std::move(fn)); }
    // Adds a listener that is skipped and dropped once owner is destroyed.
    uint64_t AddListener(Object* owner, Listener fn) { return Add(owner, true, std::move(fn)); }
    // Removes one listener; unknown ids are ignored.
    void RemoveListener(uint64_t id) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->id == id) {
                _entries.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { _entries.clear(); }
    // Listeners still live (owned ones whose owner is gone do not count).
    size_t ListenerCount() const {
        size_t n = 0;
        for (const Entry& e : _entries)
            if (!e.owned || e.owner) ++n;
        return n;
    }
    // Calls the listeners in the order they were added. A listener may add or remove listeners, or
    // destroy the element; the calls of this invocation go to the listeners present when it began.
    void Invoke(Args... args) {
        if (_entries.empty()) return;
        std::vector<Entry> snapshot = _entries;
        std::erase_if(_entries, [](const Entry& e) { return e.owned && !e.owner; });
        for (Entry& e : snapshot)
            if (!e.owned || e.owner) e.fn(args...);
    }

private:
    struct Entry {
        uint64_t id;
        bool owned;
        Ref<Object> owner;
        Listener fn;
    };
    uint64_t Add(Object* owner, bool owned, Listener fn) {
        uint64_t id = ++_nextId;
        _entries.push_back(Entry{id, owned, Ref<Object>(owner), std::move(fn)});
        return id;
    }

    std::vector<Entry> _entries;
    uint64_t _nextId = 0;
};

}  // namespace engine
