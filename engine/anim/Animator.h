#pragma once
// Runs a shared state machine on one object: parameters, the current state and its normalised time,
// transitions, procedural motion of the object and its children, per-state callbacks and timed events.
// Ticks in Update by game time (or real time) times the playback speed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/TrackBinder.h"
#include "engine/core/Component.h"

namespace engine {

// The state an animator is in, as GetCurrentAnimatorStateInfo reports it.
struct AnimatorStateInfo {
    int nameHash = 0;
    std::string_view name;
    // Seconds of one pass at speed 1.
    float length = 0;
    // Passes made: the fraction is the position in the current pass; it keeps growing past 1.
    float normalizedTime = 0;
    // The state's own speed.
    float speed = 1;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return AnimatorHash(stateName) == nameHash; }
};

// Whether an animator ticks while nothing is drawn.
enum class AnimatorCullingMode : uint8_t {
    AlwaysAnimate,  // it always ticks (what it moves may be read, collided with or waited for)
    CullCompletely  // it moves only what is seen: while the program draws no frames it does not tick
};

class Animator : public Component {
public:
    using StateCallback = std::function<void(Animator&, const AnimatorStateInfo&)>;

    Animator();
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    // Stable hash of a parameter or state name, for the int overloads.
    static int StringToHash(std::string_view name) { return AnimatorHash(name); }

    // Starts over in the controller's entry state with its default parameters.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }

    // Parameters by hash or name. Unknown names and mismatched kinds are ignored (getters give 0/false).
    // A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(int hash);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetBool(int hash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int hash) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetFloat(int hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int hash) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int hash, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int hash) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    bool HasParameter(int hash) const;

    // The current state (the entry state before the first tick). One layer: layer is accepted for
    // familiarity and ignored.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    bool HasState(int layer, int stateHash) const;
    // Switches to the state at once, at the given normalised time (exit and enter callbacks run). An
    // unknown state logs a line and changes nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);

    // Playback speed multiplier (default 1; 0 holds the animator still).
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    AnimatorUpdateMode UpdateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }
    AnimatorCullingMode CullingMode() const { return _cullingMode; }
    void SetCullingMode(AnimatorCullingMode mode) { _cullingMode = mode; }
    // The program draws no frames (a headless run without a scene dump): animators that cull completely
    // stand still. Off by default.
    static void SetNothingDrawn(bool nothingDrawn);

    // Callbacks of a named state: when it is entered, on every tick while it is current, when it is left.
    void OnStateEnter(std::string_view state, StateCallback fn);
    void OnStateUpdate(std::string_view state, StateCallback fn);
    void OnStateExit(std::string_view state, StateCallback fn);
    // Handler of the events the content names ("WalnutOpenSound"), wherever they sit.
    void OnEvent(std::string_view eventName, std::function<void()> fn);
    // A callback when the named state passes normalisedTime (once per pass on a looping state).
    void AddTimedEvent(std::string_view state, float normalizedTime, std::function<void()> fn);
    void ClearCallbacks();

    // Reads the rest poses of the animated objects again (after code moved them on purpose).
    void Rebind();
    // Advances by seconds of animation time (Update calls this with the frame's time).
    void Advance(float seconds);

    void Update() override;
    void OnDisable() override;
    void Describe(nlohmann::json& out) const override;

private:
    enum Kind : uint8_t { kEnter = 1, kUpdate = 2, kExit = 4, kEvent = 8, kTimed = 16 };
    struct Callback {
        Kind kind;
        int hash;  // state, or event name
        float time;
        StateCallback fn;
    };
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    void ResetParameters();
    void Bind();
    AnimatorStateInfo Info(int state) const;
    void ChangeState(int to, float normalizedTime);
    void Dispatch(Kind kind, int hash, int state);
    void FireEvents(float prev, float now, bool inclusive);
    int PickTransition(float prev, float now) const;
    bool TransitionReady(const AnimatorController::Transition& t, float prev, float now) const;
    void ApplyPose();
    void RestorePose(int state);
    void AddCallback(Callback cb);
    void FinishDispatch();
    void SettleCallbacks();
    // Makes state (or -1) the current one and forgets the last look for a transition.
    void SetState(int state);

    std::shared_ptr<const AnimatorController> _controller;
    std::shared_ptr<const AnimatorController> _pendingController;
    bool _controllerPending = false;
    std::vector<Value> _values;
    int _state = -1;
    // The current state's shared parts (null while _state is -1).
    const AnimatorController::State* _stateData = nullptr;
    const AnimatorStateDesc* _stateDesc = nullptr;
    float _time = 0;
    bool _entered = false;
    uint32_t _serial = 0;
    // Set when the current state's transitions wait on parameters alone and the last look found none
    // ready; a change of state or of a parameter clears it. Until then the look is skipped.
    bool _settled = false;
    float _speed = 1;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode _cullingMode = AnimatorCullingMode::AlwaysAnimate;
    bool _bound = false;
    TrackBinder _binder;
    std::vector<int> _trackSlots;
    std::vector<Callback> _callbacks;
    std::vector<Callback> _pendingCallbacks;
    uint8_t _kinds = 0;
    bool _switchedOff = false;  // callbacks cleared inside a tick wait in the list until it ends
    int _depth = 0;
    int _exiting = -1;  // state whose exit callbacks are running
};

}  // namespace engine
