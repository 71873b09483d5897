#pragma once
// A hero's short steps asked for with a zero or short wait (crouch, jump, effects): they wait in a fixed
// queue and run from Update in the order asked for, because a routine per physics step would allocate
// while charging. Which requests are dropped as repeats is the caller's rule (it reads Pending()).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Time.h"

namespace brisvane {

template <typename Action>
class DeferredSteps {
public:
    struct Step {
        Action action;
        uint64_t notBeforeFrame;  // a wait of 0 resumes on the next frame
        double due;               // game time
    };

    DeferredSteps() {
        _pending.reserve(32);
        _due.reserve(32);
    }

    // What a request made now with this wait would queue: not before the next frame, due after time.
    static Step Make(Action action, float time) {
        return {action, engine::Time::FrameCount() + 1, engine::Time::GameTime() + (time > 0 ? time : 0.0f)};
    }
    const std::vector<Step>& Pending() const { return _pending; }
    void Push(const Step& step) { _pending.push_back(step); }

    // Runs every step whose frame and time have come, in the order they were asked for; the others wait.
    template <typename Run>
    void RunDue(Run&& run) {
        if (_pending.empty()) return;
        const uint64_t frame = engine::Time::FrameCount();
        const double now = engine::Time::GameTime();
        _due.clear();
        size_t kept = 0;
        for (size_t i = 0; i < _pending.size(); ++i) {
            const Step s = _pending[i];
            if (s.notBeforeFrame <= frame && s.due <= now + 1e-9)
                _due.push_back(s);
            else
                _pending[kept++] = s;
        }
        _pending.resize(kept);
        for (const Step& s : _due) run(s.action);
        _due.clear();
    }

private:
    std::vector<Step> _pending;
    std::vector<Step> _due;  // kept so that a frame's run allocates nothing
};

}  // namespace brisvane
