#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Ids pack a slot index (low 32 bits) and the slot's generation (high 32 bits).
uint64_t Pack(uint32_t index, uint32_t generation) { return (uint64_t(generation) << 32) | index; }
uint32_t IndexOf(uint64_t id) { return static_cast<uint32_t>(id & 0xffffffffu); }
uint32_t GenerationOf(uint64_t id) { return static_cast<uint32_t>(id >> 32); }

}  // namespace

// ---- Routine plumbing ----

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->current = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    Log::Error("Routine ended by an exception");
    // Skip the rest of the chain: the caller must not continue as if the awaited routine had finished.
    continuation = {};
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    promise_type& c = child.promise();
    c.state = parent.promise().state;
    c.continuation = parent;
    if (c.state) c.state->current = child;
    return child;
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    if (!s) {
        Log::Error("Wait outside a started routine; the routine is dropped");
        return;
    }
    s->current = h;
    RoutineScheduler::Current().ScheduleWake(s, clock, seconds);
}

// ---- Scheduler ----

RoutineScheduler::RoutineScheduler() {
    _states.push_back(nullptr);
    _invokes.emplace_back();
}

RoutineScheduler::~RoutineScheduler() {
    for (RoutineState* s : _states) {
        if (!s) continue;
        if (s->live && s->root) s->root.destroy();
        delete s;
    }
}

RoutineScheduler& RoutineScheduler::Current() {
    App* app = App::Instance();
    assert(app && "routines need a live App");
    return app->Routines();
}

RoutineState* RoutineScheduler::StateOf(uint64_t id) const {
    uint32_t i = IndexOf(id);
    if (i == 0 || i >= _states.size()) return nullptr;
    RoutineState* s = _states[i];
    return (s && s->live && s->generation == GenerationOf(id)) ? s : nullptr;
}

uint64_t RoutineScheduler::IdOf(const RoutineState* s) const { return Pack(s->index, s->generation); }

uint64_t RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    uint32_t index;
    if (!_freeStates.empty()) {
        index = _freeStates.back();
        _freeStates.pop_back();
    } else {
        index = static_cast<uint32_t>(_states.size());
        _states.push_back(new RoutineState());
    }
    RoutineState* s = _states[index];
    uint32_t gen = s->generation + 1;
    *s = RoutineState{};
    s->generation = gen;
    s->index = index;
    s->live = true;
    s->owner = owner;
    s->hasOwner = owner != nullptr;
    s->root = h;
    s->current = h;
    h.promise().state = s;
    ++_liveRoutines;
    uint64_t id = Pack(index, gen);
    Resume(s);
    return StateOf(id) ? id : 0;
}

void RoutineScheduler::Resume(RoutineState* s) {
    if (s->hasOwner && !s->owner) {  // owner gone: the routine ends without running further
        Free(s);
        return;
    }
    s->running = true;
    s->current.resume();
    s->running = false;
    if (s->finished || s->stopRequested || s->root.done()) Free(s);
}

void RoutineScheduler::Free(RoutineState* s) {
    if (!s->live) return;
    s->live = false;
    if (s->root) s->root.destroy();
    s->root = {};
    s->current = {};
    s->owner.Reset();
    --_liveRoutines;
    _freeStates.push_back(s->index);
}

void RoutineScheduler::Stop(uint64_t id) {
    RoutineState* s = StateOf(id);
    if (!s) return;
    if (s->running) {
        s->stopRequested = true;  // freed when it next suspends
        return;
    }
    Free(s);
}

bool RoutineScheduler::IsRunning(uint64_t id) const { return StateOf(id) != nullptr; }

void RoutineScheduler::Push(std::vector<Wake>& heap, Wake w) {
    heap.push_back(w);
    std::push_heap(heap.begin(), heap.end(), std::greater<Wake>());
}

void RoutineScheduler::ScheduleWake(RoutineState* s, WaitClock clock, double seconds) {
    uint64_t id = IdOf(s);
    switch (clock) {
        case WaitClock::NextFrame: _nextFrame.push_back(id); break;
        case WaitClock::Game: Push(_gameHeap, {Time::GameTime() + seconds, ++_seq, id, false}); break;
        case WaitClock::Real: Push(_realHeap, {Time::RealTime() + seconds, ++_seq, id, false}); break;
    }
}

uint64_t RoutineScheduler::Invoke(Component* owner, std::string_view name, double delay,
                                  std::function<void()> fn, double repeatRate) {
    uint32_t index;
    if (!_freeInvokes.empty()) {
        index = _freeInvokes.back();
        _freeInvokes.pop_back();
    } else {
        index = static_cast<uint32_t>(_invokes.size());
        _invokes.emplace_back();
    }
    InvokeEntry& e = _invokes[index];
    uint32_t gen = e.generation + 1;
    e = InvokeEntry{std::string(name), std::move(fn), repeatRate, Ref<Component>(owner), owner != nullptr, gen, true};
    uint64_t id = Pack(index, gen);
    Push(_gameHeap, {Time::GameTime() + std::max(0.0, delay), ++_seq, id, true});
    return id;
}

void RoutineScheduler::CancelInvoke(uint64_t id) {
    uint32_t i = IndexOf(id);
    if (i == 0 || i >= _invokes.size()) return;
    InvokeEntry& e = _invokes[i];
    if (!e.live || e.generation != GenerationOf(id)) return;
    e.live = false;
    e.fn = nullptr;
    _freeInvokes.push_back(i);
}

bool RoutineScheduler::IsInvokePending(uint64_t id) const {
    uint32_t i = IndexOf(id);
    return i != 0 && i < _invokes.size() && _invokes[i].live && _invokes[i].generation == GenerationOf(id);
}

bool RoutineScheduler::InvokeNameIs(uint64_t id, std::string_view name) const {
    return IsInvokePending(id) && _invokes[IndexOf(id)].name == name;
}

void RoutineScheduler::FireInvoke(uint64_t id, std::vector<Wake>& heap) {
    if (!IsInvokePending(id)) return;
    InvokeEntry& e = _invokes[IndexOf(id)];
    if (e.hasOwner && !e.owner) {
        CancelInvoke(id);
        return;
    }
    std::function<void()> fn = e.fn;  // the call may cancel or reschedule this very entry
    bool repeat = e.repeat > 0;
    if (repeat)
        Push(heap, {Time::GameTime() + e.repeat, ++_seq, id, true});
    else
        CancelInvoke(id);
    if (fn) fn();
}

void RoutineScheduler::RunHeap(std::vector<Wake>& heap, double now) {
    while (!heap.empty() && heap.front().due <= now) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<Wake>());
        Wake w = heap.back();
        heap.pop_back();
        if (w.isInvoke) {
            FireInvoke(w.id, heap);
        } else if (RoutineState* s = StateOf(w.id)) {
            Resume(s);
        }
    }
}

void RoutineScheduler::Tick() {
    // Waits made while these run go to the next frame.
    _nextFrameRunning.swap(_nextFrame);
    for (uint64_t id : _nextFrameRunning)
        if (RoutineState* s = StateOf(id)) Resume(s);
    _nextFrameRunning.clear();
    RunHeap(_gameHeap, Time::GameTime());
    RunHeap(_realHeap, Time::RealTime());
}

}  // namespace engine
