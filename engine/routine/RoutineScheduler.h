#pragma once
// Runs routines and delayed calls. Waiting work costs nothing until it is due: wake-ups sit in
// time-ordered heaps and only the earliest is looked at each frame.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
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
    uint32_t generation = 0;
    uint32_t index = 0;
    bool live = false;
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
    size_t LiveRoutines() const { return _liveRoutines; }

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
        uint32_t generation = 0;
        bool live = false;
    };

    RoutineState* StateOf(uint64_t id) const;
    uint64_t IdOf(const RoutineState* s) const;
    void Resume(RoutineState* state);
    void Free(RoutineState* state);
    void Push(std::vector<Wake>& heap, Wake w);
    void RunHeap(std::vector<Wake>& heap, double now);
    void FireInvoke(uint64_t id, std::vector<Wake>& heap);

    std::vector<RoutineState*> _states;  // slots; index 0 unused
    std::vector<uint32_t> _freeStates;
    std::vector<InvokeEntry> _invokes;   // slots; index 0 unused
    std::vector<uint32_t> _freeInvokes;
    std::vector<uint64_t> _nextFrame, _nextFrameRunning;
    std::vector<Wake> _gameHeap, _realHeap;
    uint64_t _seq = 0;
    size_t _liveRoutines = 0;
};

}  // namespace engine
