/*
 * Plays a controller's state machine on one object. A tick moves the normalised time, fires the
 * events it passed, takes at most one transition, runs update callbacks and poses the bound
 * objects. Play and Advance both switch through ChangeState, which runs exit callbacks, restores
 * the old pose, then enters the new state. Callbacks may call back into the animator: _serial
 * shows a caller that the state was changed meanwhile, and _depth delays new callbacks and
 * controllers until the outermost call reaches FinishDispatch.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// At most this many passes of one event are delivered in a single tick (a huge time step).
constexpr int kMaxEventRepeats = 4;

// How many times a motion at normalised time e is passed going from prev to now.
int Crossings(float prev, float now, float e, bool loop, bool inclusive) {
    // Time that runs backwards, as a parameter-driven state allows, passes nothing.
    if (now < prev) return 0;
    // The span leaves out prev and takes in now, so an event lying exactly on a tick's end is not
    // counted again by the next tick.
    if (!loop) return (inclusive ? prev <= e : prev < e) && e <= now ? 1 : 0;
    float from = prev - e;
    // Counts the whole passes between the two times: from 0.9 to 2.3 an event at 0.25 is passed at
    // 1.25 and 2.25, and floor(2.05) - floor(0.65) gives 2.
    int count = static_cast<int>(std::floor(now - e) - std::floor(from));
    // An event exactly at the starting point lies outside the span above, so the first tick after
    // entering adds it: prev 0 and e 0 is the usual case.
    if (inclusive && from == std::floor(from)) ++count;
    return std::min(count, kMaxEventRepeats);
}

// Shared by all animators and read only in Update, so a direct call to Advance still moves one
// that culls completely.
bool gNothingDrawn = false;

}  // namespace

void Animator::SetNothingDrawn(bool nothingDrawn) {
    gNothingDrawn = nothingDrawn;
}

Animator::Animator() = default;

// Needs no owner yet: nothing is bound, so SetController touches no scene object, and binding
// waits for the first tick or Play.
Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

Animator::~Animator() = default;

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (_depth > 0) {
        // Not while this animator is inside its own tick: the running state still belongs to the old one.
        _pendingController = std::move(controller);
        // A flag of its own, because a null controller is a valid thing to have waiting.
        _controllerPending = true;
        return;
    }
    // Must come before the controller and the slots are replaced, since RestorePose reads both.
    if (_bound && _state >= 0) RestorePose(_state);
    _controller = std::move(controller);
    _bound = false;
    _binder.Clear();
    _trackSlots.clear();
    SetState(-1);
    _time = 0;
    ++_serial;
    ResetParameters();
}

// Keeps _values in the order of the controller's parameters, so one index serves both lists.
// Triggers start unset whatever their default says.
void Animator::ResetParameters() {
    _values.clear();
    _settled = false;
    if (!_controller) return;
    for (const AnimatorController::Parameter& p : _controller->Parameters()) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        _values.push_back(v);
    }
}

// ---- Parameters ----

namespace {
// Returns null for an unknown hash or another type, which is how the setters come to ignore such
// calls. The decltype keeps both returns the same pointer type, for const and non-const values
// alike.
template <class Values>
auto* Find(const AnimatorController* c, Values& values, int hash, AnimatorParameterType type) {
    int i = c ? c->FindParameter(hash) : -1;
    if (i < 0 || c->Parameters()[i].type != type || i >= static_cast<int>(values.size()))
        return decltype(&values[0])(nullptr);
    return &values[i];
}

// Stores the value; true when it differs from the old one, so that a condition on it may now decide
// otherwise (0 and -0 compare alike in every condition; NaN counts as a change).
template <class T>
bool Store(T& slot, T value) {
    bool changed = !(slot == value);
    slot = value;
    return changed;
}
}  // namespace

// Setting a trigger that is already set changes no value, so it does not prompt a new look for
// transitions.
void Animator::SetTrigger(int hash) {
    if (auto* v = Find(_controller.get(), _values, hash, AnimatorParameterType::Trigger))
        if (Store(v->b, true)) _settled = false;
}
void Animator::ResetTrigger(int hash) {
    if (auto* v = Find(_controller.get(), _values, hash, AnimatorParameterType::Trigger))
        if (Store(v->b, false)) _settled = false;
}
void Animator::SetBool(int hash, bool value) {
    if (auto* v = Find(_controller.get(), _values, hash, AnimatorParameterType::Bool))
        if (Store(v->b, value)) _settled = false;
}
// Triggers can be read as well: they give true from being set until a transition uses them or they
// are reset.
bool Animator::GetBool(int hash) const {
    if (auto* v = Find(_controller.get(), _values, hash, AnimatorParameterType::Bool)) return v->b;
    if (auto* v = Find(_controller.get(), _values, hash, AnimatorParameterType::Trigger)) return v->b;
    return false;
}
void Animator::SetFloat(int hash, float value) {
    if (auto* v = Find(_controller.get(), _values, hash, AnimatorParameterType::Float))
        if (Store(v->f, value)) _settled = false;
}
float Animator::GetFloat(int hash) const {
    auto* v = Find(_controller.get(), _values, hash, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}
void Animator::SetInteger(int hash, int value) {
    if (auto* v = Find(_controller.get(), _values, hash, AnimatorParameterType::Int))
        if (Store(v->i, value)) _settled = false;
}
int Animator::GetInteger(int hash) const {
    auto* v = Find(_controller.get(), _values, hash, AnimatorParameterType::Int);
    return v ? v->i : 0;
}
bool Animator::HasParameter(int hash) const {
    return _controller && _controller->FindParameter(hash) >= 0;
}

// ---- States ----

AnimatorStateInfo Animator::Info(int state) const {
    AnimatorStateInfo info;
    if (!_controller || state < 0) return info;
    const AnimatorStateDesc& d = _controller->Desc().states[state];
    info.nameHash = _controller->States()[state].hash;
    info.name = d.name;
    info.length = d.length;
    // Only the current state has a running time. Exit callbacks still see theirs, because they run
    // before _state changes.
    info.normalizedTime = state == _state ? _time : 0.0f;
    info.speed = d.speed;
    info.loop = d.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    if (!_controller || _controller->States().empty()) return {};
    return Info(_state >= 0 ? _state : _controller->EntryState());
}

bool Animator::HasState(int, int stateHash) const {
    return _controller && _controller->FindState(stateHash) >= 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    Play(StringToHash(state), layer, normalizedTime);
}

// Playing the state that is already current restarts it, with its exit and enter callbacks, as
// nothing here compares the two.
void Animator::Play(int stateHash, int, float normalizedTime) {
    if (!_controller) return;
    int to = _controller->FindState(stateHash);
    if (to < 0) {
        Log::Warning("Animator on \"" + Owner()->Path() + "\": no state with hash " +
                     std::to_string(stateHash));
        return;
    }
    if (!_bound) Bind();
    ++_depth;
    ChangeState(to, normalizedTime);
    FinishDispatch();
}

// Binds the tracks of every state at once, so rest poses are read before this animator's first
// motion. All slots lie in one flat array: track 1 of a state whose firstTrack is 2 is found at
// slot 3.
void Animator::Bind() {
    _binder.Clear();
    _trackSlots.assign(_controller->TrackCount(), -1);
    const auto& states = _controller->Desc().states;
    for (size_t s = 0; s < states.size(); ++s) {
        uint32_t first = _controller->States()[s].firstTrack;
        for (size_t j = 0; j < states[s].tracks.size(); ++j)
            _trackSlots[first + j] = _binder.Bind(Owner(), states[s].tracks[j].path);
    }
    _bound = true;
}

// State, time and parameters carry on as they were.
void Animator::Rebind() {
    if (!_controller) return;
    Bind();
}

// An exit callback may itself call Play. That inner call finds old equal to _exiting, skips a
// second round of exit callbacks and completes its own switch; the outer call then sees a new
// serial and gives up its target.
void Animator::ChangeState(int to, float normalizedTime) {
    int old = _state;
    if (old >= 0 && old != _exiting) {
        uint32_t serial = _serial;
        _exiting = old;
        Dispatch(kExit, _controller->States()[old].hash, old);
        _exiting = -1;
        if (serial != _serial) return;  // an exit callback chose another state
        RestorePose(old);
    } else if (old >= 0) {
        RestorePose(old);  // chosen from inside old's exit callback: its exit is under way already
    }
    SetState(to);
    const AnimatorController::State& st = *_stateData;
    // A state driven by a parameter takes its time from there and ignores the one passed in.
    _time = st.timeParameter >= 0 ? _values[st.timeParameter].f * st.timeParameterScale : normalizedTime;
    _entered = true;
    // Raised before the enter callbacks, since Dispatch notes the serial as it starts and would
    // otherwise not tell this change from a later one.
    ++_serial;
    Dispatch(kEnter, st.hash, to);
}

// ---- Ticking ----

void Animator::SetState(int state) {
    _state = state;
    _settled = false;
    _stateData = state >= 0 ? &_controller->States()[state] : nullptr;
    _stateDesc = state >= 0 ? &_controller->Desc().states[state] : nullptr;
}

void Animator::Update() {
    if (_cullingMode == AnimatorCullingMode::CullCompletely && gNothingDrawn) return;
    Advance(_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void Animator::Advance(float seconds) {
    // The plain pointer holds for the whole tick, because SetController only queues a replacement
    // while _depth is above zero.
    const AnimatorController* c = _controller.get();
    if (!c || c->States().empty()) return;
    if (!_bound) Bind();
    ++_depth;
    if (_state < 0) ChangeState(c->EntryState(), 0);
    const AnimatorController::State& st = *_stateData;
    const AnimatorStateDesc& sd = *_stateDesc;
    float prev = _time;
    // A parameter sets the time outright, whatever the seconds and speeds. Otherwise half a second
    // in a state of length 2 adds 0.25 at normal speed, and the lower bound on the length prevents
    // a division by zero.
    if (st.timeParameter >= 0)
        _time = _values[st.timeParameter].f * st.timeParameterScale;
    else
        _time += seconds * _speed * sd.speed / std::max(sd.length, 1e-4f);
    bool inclusive = _entered;
    _entered = false;
    uint32_t serial = _serial;
    // Most states have no events and no timed callbacks to look at.
    if ((_kinds & kTimed) || (!sd.events.empty() && (_kinds & kEvent))) FireEvents(prev, _time, inclusive);
    // If an event callback changed the state, prev and _time no longer describe the current one,
    // so transitions wait for the next tick.
    if (serial == _serial && !_settled) {
        int t = PickTransition(prev, _time);
        if (t >= 0) {
            const AnimatorController::Transition& tr = c->Transitions()[t];
            // Only the triggers named by the chosen transition are used up. This happens before
            // the switch, so a trigger set again by an exit or enter callback survives.
            for (uint32_t k = 0; k < tr.conditionCount; ++k) {
                int p = c->Conditions()[tr.firstCondition + k].parameter;
                if (c->Parameters()[p].type == AnimatorParameterType::Trigger) _values[p].b = false;
            }
            ChangeState(tr.to, tr.offset);
        } else if (st.waitsOnParametersOnly) {
            // The same parameters give the same answer: skip the look until one of them changes.
            _settled = true;
        }
    }
    // A callback may have switched the animator off (back to no state): nothing more to do this tick.
    if (_state >= 0) {
        // After a transition this already goes to the new state, which is also posed in the same
        // tick. The second check is there because an update callback may leave no state.
        if (_kinds & kUpdate) Dispatch(kUpdate, _stateData->hash, _state);
        if (_state >= 0) ApplyPose();
    }
    FinishDispatch();
}

void Animator::FireEvents(float prev, float now, bool inclusive) {
    const AnimatorController::State& st = *_stateData;
    const AnimatorStateDesc& sd = *_stateDesc;
    // The references above belong to the state that was current on entry, so a changed serial ends
    // the walk at once.
    uint32_t serial = _serial;
    for (size_t e = 0; e < sd.events.size() && (_kinds & kEvent); ++e) {
        int n = Crossings(prev, now, sd.events[e].normalizedTime, sd.loop, inclusive);
        for (int k = 0; k < n && serial == _serial; ++k) Dispatch(kEvent, st.eventHashes[e], _state);
        if (serial != _serial) return;
    }
    if (!(_kinds & kTimed)) return;
    for (size_t i = 0; i < _callbacks.size(); ++i) {
        // Entries cleared during the tick had their kind set to kEnter and are passed over here.
        if (_callbacks[i].kind != kTimed || _callbacks[i].hash != st.hash) continue;
        int n = Crossings(prev, now, _callbacks[i].time, sd.loop, inclusive);
        for (int k = 0; k < n && serial == _serial; ++k) _callbacks[i].fn(*this, Info(_state));
        if (serial != _serial) return;
    }
}

bool Animator::TransitionReady(const AnimatorController::Transition& t, float prev, float now) const {
    if (t.hasExitTime) {
        bool loop = _stateDesc->loop;
        // A looping state gets one chance per pass: with an exit time of 0.75, going from 0.7 to
        // 0.8 is ready, while 0.8 to 0.9 must wait for 1.75. In the other case the transition
        // stays ready once the time is reached.
        bool reached = loop && t.exitTime < 1 ? std::floor(now - t.exitTime) > std::floor(prev - t.exitTime)
                                              : now >= t.exitTime;
        if (!reached) return false;
    }
    // All conditions must hold; with none, the exit time alone decides.
    for (uint32_t k = 0; k < t.conditionCount; ++k) {
        const AnimatorController::Condition& c = _controller->Conditions()[t.firstCondition + k];
        const Value& v = _values[c.parameter];
        AnimatorParameterType type = _controller->Parameters()[c.parameter].type;
        float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case ConditionMode::Less:
                ok = x < c.threshold;
                break;
            case ConditionMode::Equals:
                // Integers are compared as integers with the threshold rounded to the nearest, so
                // 2.6 matches 3.
                ok = type == AnimatorParameterType::Int ? v.i == static_cast<int>(std::lround(c.threshold))
                                                        : x == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = type == AnimatorParameterType::Int ? v.i != static_cast<int>(std::lround(c.threshold))
                                                        : x != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// The first ready transition wins. Those from any state fill the front of the list and so come
// before the state's own, and one leading back to the current state counts only if it allows that.
int Animator::PickTransition(float prev, float now) const {
    const auto& all = _controller->Transitions();
    for (uint32_t i = 0; i < _controller->AnyCount(); ++i) {
        if (all[i].to == _state && !all[i].canTransitionToSelf) continue;
        if (TransitionReady(all[i], prev, now)) return static_cast<int>(i);
    }
    const AnimatorController::State& st = *_stateData;
    for (uint32_t i = st.firstTransition; i < st.firstTransition + st.transitionCount; ++i)
        if (TransitionReady(all[i], prev, now)) return static_cast<int>(i);
    return -1;
}

// Inline: every tick of a moving state comes here, and most states move nothing.
inline void Animator::ApplyPose() {
    const std::vector<AnimationTrack>& tracks = _stateDesc->tracks;
    if (tracks.empty()) return;
    uint32_t first = _stateData->firstTrack;
    // A looping state at 2.25 is sampled at 0.25, and one that does not loop stays at its end from
    // 1 onwards.
    float t = SampleTime(_time, _stateDesc->loop);
    for (size_t j = 0; j < tracks.size(); ++j) _binder.Apply(_trackSlots[first + j], tracks[j], t);
}

// Puts back just the properties this state's tracks move. The slots must be bound first.
void Animator::RestorePose(int state) {
    const AnimatorStateDesc& sd = _controller->Desc().states[state];
    uint32_t first = _controller->States()[state].firstTrack;
    for (size_t j = 0; j < sd.tracks.size(); ++j)
        _binder.Restore(_trackSlots[first + j], sd.tracks[j].property);
}

void Animator::OnDisable() {
    if (!_controller || !_controller->Desc().resetOnDisable) return;
    // Back to the entry state with defaults; the objects keep whatever pose they have now.
    SetState(-1);
    _time = 0;
    // Lets a tick or callback round that caused the disabling see that its state is gone. No exit
    // callbacks run on this path.
    ++_serial;
    ResetParameters();
}

// ---- Callbacks ----

void Animator::AddCallback(Callback cb) {
    // Gathers the kinds registered so far, so that a tick can skip the walk for a kind nobody
    // listens to.
    _kinds |= cb.kind;
    if (!cb.fn) _switchedOff = true;  // an empty one goes at the end of the next tick, as a cleared one
    // Registered during a callback: joins after the current tick so that the list being walked stays put.
    if (_depth > 0)
        _pendingCallbacks.push_back(std::move(cb));
    else
        _callbacks.push_back(std::move(cb));
}

void Animator::OnStateEnter(std::string_view state, StateCallback fn) {
    AddCallback({kEnter, StringToHash(state), 0, std::move(fn)});
}
void Animator::OnStateUpdate(std::string_view state, StateCallback fn) {
    AddCallback({kUpdate, StringToHash(state), 0, std::move(fn)});
}
void Animator::OnStateExit(std::string_view state, StateCallback fn) {
    AddCallback({kExit, StringToHash(state), 0, std::move(fn)});
}
// Stores the event's name in the field that otherwise holds a state; the kind keeps the two apart.
void Animator::OnEvent(std::string_view eventName, std::function<void()> fn) {
    AddCallback({kEvent, StringToHash(eventName), 0,
                 [fn = std::move(fn)](Animator&, const AnimatorStateInfo&) { fn(); }});
}
void Animator::AddTimedEvent(std::string_view state, float normalizedTime, std::function<void()> fn) {
    AddCallback({kTimed, StringToHash(state), normalizedTime,
                 [fn = std::move(fn)](Animator&, const AnimatorStateInfo&) { fn(); }});
}

void Animator::ClearCallbacks() {
    if (_depth > 0) {
        // Inside a tick: switch them off now, drop them afterwards.
        for (Callback& cb : _callbacks) cb.hash = 0, cb.kind = kEnter, cb.fn = nullptr;
        _pendingCallbacks.clear();
        // _kinds keeps its bits in this case, which costs no more than a walk that finds nothing.
        _switchedOff = true;
        return;
    }
    _callbacks.clear();
    _pendingCallbacks.clear();
    _kinds = 0;
}

// Callers hold _depth above zero, so the list cannot grow and the reference into it stays valid.
// Exit rounds run to the end even if one callback picks another state, so that every listener
// learns the old one was left.
void Animator::Dispatch(Kind kind, int hash, int state) {
    if (!(_kinds & kind)) return;
    uint32_t serial = _serial;
    for (size_t i = 0; i < _callbacks.size(); ++i) {
        Callback& cb = _callbacks[i];
        if (cb.kind != kind || cb.hash != hash || !cb.fn) continue;
        cb.fn(*this, Info(state));
        // A callback that changed the state ends this round: the rest belonged to the old state.
        if (kind != kExit && serial != _serial) return;
    }
}

// Pairs with each increase of _depth; only the outermost call goes on to settle what was put off.
void Animator::FinishDispatch() {
    if (--_depth > 0) return;
    // Most ticks leave nothing to settle.
    if (_pendingCallbacks.empty() && !_switchedOff && !_controllerPending) return;
    SettleCallbacks();
}

// New callbacks join before the empty ones are removed, so an empty newcomer goes too. The
// controller is changed last, with _depth back at zero, or SetController would queue it again.
void Animator::SettleCallbacks() {
    if (!_pendingCallbacks.empty()) {
        for (Callback& cb : _pendingCallbacks) _callbacks.push_back(std::move(cb));
        _pendingCallbacks.clear();
    }
    // Only a clear during a tick leaves switched-off entries; most ticks have none to look for.
    if (_switchedOff) {
        std::erase_if(_callbacks, [](const Callback& cb) { return !cb.fn; });
        _switchedOff = false;
    }
    if (_controllerPending) {
        _controllerPending = false;
        SetController(std::move(_pendingController));
    }
}

void Animator::Describe(nlohmann::json& out) const {
    AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
    out["controller"] = _controller ? _controller->Desc().name : "";
    out["state"] = std::string(info.name);
    out["normalizedTime"] = info.normalizedTime;
    // The playback multiplier, not the state's own speed.
    out["speed"] = _speed;
}

}  // namespace engine
