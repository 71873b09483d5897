#pragma once
// Runs routines and delayed calls. Waiting work costs nothing until it is due: wake-ups sit in
// time-ordered heaps and only the earliest is looked at each frame.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SlotMap.h"
#include "engine/routine/Routine.h"

namespace engine {

class Component;

struct RoutineState {
    Ref<Component> owner;
    bool hasOwner = false;
    Routine::Handle root;
    std::coroutine_handle<> current;  // the innermost suspended coroutine of the chain
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    SlotHandle self;  // its own handle in the scheduler, for wake-ups
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    // The scheduler of the live application.
    static RoutineScheduler& Current();

    // Starts a routine (runs it to its first wait); owner may be null. Returns its id (0 if it ended).
    uint64_t Start(Routine routine, Component* owner);
    void Stop(uint64_t id);
    bool IsRunning(uint64_t id) const;
    // Schedules a delayed call; repeatRate > 0 repeats it. Returns its id.
    uint64_t Invoke(Component* owner, std::string_view name, double delay, std::function<void()> fn,
                    double repeatRate);
    void CancelInvoke(uint64_t id);
    bool IsInvokePending(uint64_t id) const;
    bool InvokeNameIs(uint64_t id, std::string_view name) const;

    // Resumes everything due: next-frame waits, game-time and real-time wake-ups, delayed calls.
    void Tick();
    // Number of live routines (tests).
    size_t LiveRoutines() const { return _states.Size(); }

    // Called by the awaiters.
    void ScheduleWake(RoutineState* state, WaitClock clock, double seconds);

private:
    struct Wake {
        double due;
        uint64_t seq;
        uint64_t id;  // routine or invoke id
        bool isInvoke;
        bool operator>(const Wake& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct InvokeEntry {
        std::string name;
        std::function<void()> fn;
        double repeat = -1;
        Ref<Component> owner;
        bool hasOwner = false;
    };

    RoutineState* StateOf(uint64_t id);
    void Resume(RoutineState* state);
    void Free(RoutineState* state);
    void Push(std::vector<Wake>& heap, Wake w);
    void RunHeap(std::vector<Wake>& heap, double now);
    void FireInvoke(uint64_t id, std::vector<Wake>& heap);

    // Ids are packed slot handles. States never move, so coroutine promises may point at them.
    SlotMap<RoutineState> _states;
    SlotMap<InvokeEntry> _invokes;
    std::vector<uint64_t> _nextFrame, _nextFrameRunning;
    std::vector<Wake> _gameHeap, _realHeap;
    uint64_t _seq = 0;
};

}  // namespace engine
