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
        for (auto it = _added.begin(); it != _added.end(); ++it)
            if (it->id == id) {
                _added.erase(it);
                return;
            }
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->id == id) {
                // While the listeners are being called the list keeps its shape; the entry goes after.
                if (_invoking)
                    it->removed = true;
                else
                    _entries.erase(it);
                return;
            }
    }
    void RemoveAllListeners() {
        _added.clear();
        if (!_invoking) {
            _entries.clear();
            return;
        }
        for (Entry& e : _entries) e.removed = true;
    }
    // Listeners still live (owned ones whose owner is gone do not count).
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto* list : {&_entries, &_added})
            for (const Entry& e : *list)
                if (Live(e)) ++n;
        return n;
    }
    // Calls the listeners in the order they were added. A listener may add or remove listeners, or
    // destroy the element (destruction waits for the end of the frame); the calls of this invocation go
    // to the listeners present when it began and not removed before their turn. Calls allocate nothing:
    // the list is not copied, listeners added meanwhile wait beside it until the outermost call ends.
    void Invoke(Args... args) {
        if (_entries.empty()) return;
        ++_invoking;
        const size_t n = _entries.size();
        for (size_t i = 0; i < n; ++i)
            if (Live(_entries[i])) _entries[i].fn(args...);
        if (--_invoking == 0) Settle();
    }

private:
    struct Entry {
        uint64_t id;
        bool owned;
        Ref<Object> owner;
        Listener fn;
        bool removed = false;
    };
    static bool Live(const Entry& e) { return !e.removed && (!e.owned || e.owner); }
    uint64_t Add(Object* owner, bool owned, Listener fn) {
        uint64_t id = ++_nextId;
        (_invoking ? _added : _entries).push_back(Entry{id, owned, Ref<Object>(owner), std::move(fn)});
        return id;
    }
    // Drops removed listeners and those whose owner is gone, then takes in the ones added meanwhile.
    void Settle() {
        std::erase_if(_entries, [](const Entry& e) { return !Live(e); });
        if (_added.empty()) return;
        for (Entry& e : _added) _entries.push_back(std::move(e));
        _added.clear();
    }

    std::vector<Entry> _entries;
    std::vector<Entry> _added;
    int _invoking = 0;
    uint64_t _nextId = 0;
};

}  // namespace engine
