/*
 * Turns an animator description into flat arrays that refer to each other by index. Names become
 * hashes and hashes become indexes; a state holds a first index and a count into the transitions,
 * and a transition the same into the conditions. Build goes through parameters, then states, then
 * transitions, because each step looks up entries made by the earlier ones. A name that resolves
 * to nothing is logged and the rest is still built.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

namespace engine {

int AnimatorHash(std::string_view name) {
    // FNV-1a: the same number for the same name in every run and build.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // The cast keeps the bit pattern, so a hash may be negative; -1 means "not found" for indexes
    // only.
    return static_cast<int>(h);
}

// The first match wins: if two names are equal or their hashes collide, the later entry can't be
// reached by hash.
int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int hash) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Build(AnimatorControllerDesc desc) {
    std::shared_ptr<AnimatorController> c(new AnimatorController());
    c->_desc = std::move(desc);
    const AnimatorControllerDesc& d = c->_desc;
    auto where = [&](const std::string& what) {
        Log::Warning("Animator controller \"" + d.name + "\": " + what);
    };

    for (const AnimatorParameterDesc& p : d.parameters)
        c->_parameters.push_back({AnimatorHash(p.name), p.type, p.defaultFloat, p.defaultInt, p.defaultBool});

    // Running count of tracks: states with 2, 0 and 3 tracks start at 0, 2 and 2, and the total is
    // 5.
    size_t track = 0;
    for (const AnimatorStateDesc& s : d.states) {
        State st{};
        st.hash = AnimatorHash(s.name);
        st.timeParameter = -1;
        if (!s.timeParameter.empty()) {
            st.timeParameter = c->FindParameter(AnimatorHash(s.timeParameter));
            if (st.timeParameter < 0)
                where("state \"" + s.name + "\" follows unknown parameter \"" + s.timeParameter + "\"");
        }
        st.timeParameterScale = s.timeParameterScale;
        st.firstTrack = static_cast<uint32_t>(track);
        track += s.tracks.size();
        for (const AnimationEventDesc& e : s.events) st.eventHashes.push_back(AnimatorHash(e.name));
        c->_states.push_back(std::move(st));
    }
    c->_trackCount = track;
    // Without states _entry has to stay -1, as the fallback to index 0 below would point at
    // nothing.
    if (c->_states.empty()) return c;
    c->_entry = d.entryState.empty() ? 0 : c->FindState(AnimatorHash(d.entryState));
    if (c->_entry < 0) {
        where("unknown entry state \"" + d.entryState + "\"");
        c->_entry = 0;
    }

    // Any-state transitions first, then each state's own, grouped by state.
    auto add = [&](const AnimatorTransitionDesc& t) {
        int to = c->FindState(AnimatorHash(t.to));
        if (to < 0) {
            where("transition to unknown state \"" + t.to + "\"");
            return false;
        }
        Transition tr{to,
                      static_cast<uint32_t>(c->_conditions.size()),
                      0,
                      t.hasExitTime,
                      t.exitTime,
                      t.offset,
                      t.canTransitionToSelf};
        for (const AnimatorConditionDesc& cond : t.conditions) {
            int p = c->FindParameter(AnimatorHash(cond.parameter));
            if (p < 0) {
                where("condition on unknown parameter \"" + cond.parameter + "\"");
                // Takes back what this transition has stored so far: if it began at 4 and added
                // two conditions, the array shrinks from 6 to 4. The whole transition goes, since
                // with a condition missing it would be taken too readily.
                c->_conditions.resize(tr.firstCondition);
                return false;
            }
            c->_conditions.push_back({p, cond.mode, cond.threshold});
            ++tr.conditionCount;
        }
        c->_transitions.push_back(tr);
        return true;
    };
    for (const AnimatorTransitionDesc& t : d.transitions)
        if (t.from == kAnyState) add(t);
    // Dropped transitions were not appended, so with 2 kept these are entries 0 and 1, and the
    // first state's own begin at 2.
    c->_anyCount = static_cast<uint32_t>(c->_transitions.size());
    for (size_t s = 0; s < d.states.size(); ++s) {
        State& st = c->_states[s];
        st.firstTransition = static_cast<uint32_t>(c->_transitions.size());
        for (const AnimatorTransitionDesc& t : d.transitions)
            if (t.from == d.states[s].name) add(t);
        st.transitionCount = static_cast<uint32_t>(c->_transitions.size()) - st.firstTransition;
    }
    auto timed = [&](uint32_t first, uint32_t count) {
        for (uint32_t i = first; i < first + count; ++i)
            if (c->_transitions[i].hasExitTime) return true;
        return false;
    };
    // Any-state transitions can leave every state, so a single timed one among them clears the
    // flag for all states.
    bool anyTimed = timed(0, c->_anyCount);
    for (State& st : c->_states)
        st.waitsOnParametersOnly = !anyTimed && !timed(st.firstTransition, st.transitionCount);
    // These matched no state in the loop above and are already left out; this pass only reports
    // them.
    for (const AnimatorTransitionDesc& t : d.transitions)
        if (t.from != kAnyState && c->FindState(AnimatorHash(t.from)) < 0)
            where("transition from unknown state \"" + t.from + "\"");
    return c;
}

}  // namespace engine
