/*
 * Runs coroutines and delayed calls from one Tick per frame. Start gives a routine a state and
 * runs it to its first wait; the wait files the state's id in the next-frame list or in a heap for
 * its clock, and Tick later resumes the innermost suspended coroutine. Stopping or cancelling
 * leaves the queued id behind, and its failed lookup makes the wake do nothing. Invokes share the
 * game heap with routine waits.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// ---- Routine plumbing ----

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // If A awaits B, the end of B hands control straight back to A. Only a coroutine with no
    // continuation finishes the whole chain.
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->current = p.continuation;
        return p.continuation;
    }
    // The frame is still suspending here, so it is only marked; Resume frees it once control
    // returns there.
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
    // The child shares its parent's state, so a wait at any depth suspends the one chain the
    // scheduler knows.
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
    // The wake must resume this coroutine, not the root, which may be suspended awaiting it.
    s->current = h;
    RoutineScheduler::Current().ScheduleWake(s, clock, seconds);
}

// ---- Scheduler ----

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    _states.ForEach([](SlotHandle, RoutineState& s) {
        if (s.root) s.root.destroy();
    });
}

RoutineScheduler& RoutineScheduler::Current() {
    App* app = App::Instance();
    assert(app && "routines need a live App");
    return app->Routines();
}

RoutineState* RoutineScheduler::StateOf(uint64_t id) {
    return _states.Get(SlotHandle::Unpack(id));
}

uint64_t RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    SlotHandle self = _states.Emplace();
    RoutineState* s = _states.Get(self);
    s->self = self;
    s->owner = owner;
    s->hasOwner = owner != nullptr;
    s->root = h;
    s->current = h;
    // Waits reach the scheduler through this pointer, so it must be set before the first Resume.
    h.promise().state = s;
    uint64_t id = self.Pack();
    Resume(s);
    // A routine that ended without waiting has already been freed, so the caller gets 0.
    return StateOf(id) ? id : 0;
}

void RoutineScheduler::Resume(RoutineState* s) {
    // hasOwner tells a routine started without an owner from one whose owner has since gone.
    if (s->hasOwner && !s->owner) {  // owner gone: the routine ends without running further
        Free(s);
        return;
    }
    s->running = true;
    s->current.resume();
    s->running = false;
    // After an exception in an awaited routine the root is still suspended and not done, so the
    // finished flag is what ends the chain.
    if (s->finished || s->stopRequested || s->root.done()) Free(s);
}

void RoutineScheduler::Free(RoutineState* s) {
    Routine::Handle root = std::exchange(s->root, {});
    if (root) root.destroy();
    _states.Erase(s->self);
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

// True while the routine waits as well, unlike the state's running flag, which is set only during
// a resume.
bool RoutineScheduler::IsRunning(uint64_t id) const {
    return _states.Contains(SlotHandle::Unpack(id));
}

void RoutineScheduler::Push(std::vector<Wake>& heap, Wake w) {
    heap.push_back(w);
    // std::greater makes this a min-heap, so RunHeap can stop at the first front entry that is not
    // yet due.
    std::push_heap(heap.begin(), heap.end(), std::greater<Wake>());
}

void RoutineScheduler::ScheduleWake(RoutineState* s, WaitClock clock, double seconds) {
    uint64_t id = s->self.Pack();
    switch (clock) {
        case WaitClock::NextFrame:
            _nextFrame.push_back(id);
            break;
        case WaitClock::Game:
            Push(_gameHeap, {Time::GameTime() + seconds, ++_seq, id, false});
            break;
        case WaitClock::Real:
            Push(_realHeap, {Time::RealTime() + seconds, ++_seq, id, false});
            break;
    }
}

uint64_t RoutineScheduler::Invoke(Component* owner, std::string_view name, double delay,
                                  std::function<void()> fn, double repeatRate) {
    SlotHandle h = _invokes.Emplace(
        InvokeEntry{std::string(name), std::move(fn), repeatRate, Ref<Component>(owner), owner != nullptr});
    uint64_t id = h.Pack();
    // A negative delay counts as 0. The call still goes through the heap and does not run inside
    // Invoke.
    Push(_gameHeap, {Time::GameTime() + std::max(0.0, delay), ++_seq, id, true});
    return id;
}

void RoutineScheduler::CancelInvoke(uint64_t id) {
    _invokes.Erase(SlotHandle::Unpack(id));
}

bool RoutineScheduler::IsInvokePending(uint64_t id) const {
    return _invokes.Contains(SlotHandle::Unpack(id));
}

bool RoutineScheduler::InvokeNameIs(uint64_t id, std::string_view name) const {
    const InvokeEntry* e = _invokes.Get(SlotHandle::Unpack(id));
    return e && e->name == name;
}

void RoutineScheduler::FireInvoke(uint64_t id, std::vector<Wake>& heap) {
    InvokeEntry* e = _invokes.Get(SlotHandle::Unpack(id));
    if (!e) return;
    if (e->hasOwner && !e->owner) {
        CancelInvoke(id);
        return;
    }
    // The call may cancel or reschedule this very entry, so it runs from a local; moving (not copying)
    // keeps a repeating call from allocating each time it fires.
    std::function<void()> fn = std::move(e->fn);
    // Read now, because CancelInvoke or the call itself may erase the entry e points to.
    bool repeat = e->repeat > 0;
    // The next call is timed from now, not from the missed due time: with a rate of 0.5, a call
    // due at 1.0 but run at 1.02 repeats at 1.52.
    if (repeat)
        Push(heap, {Time::GameTime() + e->repeat, ++_seq, id, true});
    else
        CancelInvoke(id);
    if (fn) fn();
    // Looked up again because the call may have cancelled its own entry; then the function is
    // dropped with the local.
    if (repeat)
        if (InvokeEntry* still = _invokes.Get(SlotHandle::Unpack(id))) still->fn = std::move(fn);
}

void RoutineScheduler::RunHeap(std::vector<Wake>& heap, double now) {
    while (!heap.empty() && heap.front().due <= now) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<Wake>());
        // Copied out and popped before it runs, since the callback may push to this same vector
        // and reallocate it.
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
    // Ids are looked up one by one because an earlier routine in the list may have stopped a later
    // one.
    for (uint64_t id : _nextFrameRunning)
        if (RoutineState* s = StateOf(id)) Resume(s);
    // Clearing keeps the capacity, so the two swapped lists reuse their memory from frame to
    // frame.
    _nextFrameRunning.clear();
    RunHeap(_gameHeap, Time::GameTime());
    RunHeap(_realHeap, Time::RealTime());
}

}  // namespace engine
