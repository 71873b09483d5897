#pragma once
// A state machine described by content (parameters, states with their motion, transitions) and built
// once into a shared, read-only form that any number of animators run.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationTrack.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameterDesc {
    std::string name{};
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot test a bool or trigger; the others compare a float or int with the threshold.
enum class ConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorConditionDesc {
    std::string parameter{};
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

// The source state name of transitions that may leave any state (checked before the state's own).
inline constexpr std::string_view kAnyState = "Any State";

struct AnimatorTransitionDesc {
    // Source state, or kAnyState.
    std::string from{};
    std::string to{};
    // All must hold. Triggers they test are used up when the transition is taken.
    std::vector<AnimatorConditionDesc> conditions{};
    // Also wait until the source state reaches exitTime (normalised; below 1 on a looping state it is
    // met once in every loop).
    bool hasExitTime = false;
    float exitTime = 1;
    // Normalised time the destination starts at.
    float offset = 0;
    // Any-state transitions only: whether one may restart the state it would leave.
    bool canTransitionToSelf = false;
};

struct AnimatorStateDesc {
    std::string name{};
    // Seconds for one pass at speed 1.
    float length = 1;
    bool loop = false;
    float speed = 1;
    // When set, the state's normalised time follows this float parameter times the scale instead of the
    // clock (a crouch that deepens with the charge).
    std::string timeParameter{};
    float timeParameterScale = 1;
    std::vector<AnimationTrack> tracks{};
    std::vector<AnimationEventDesc> events{};
};

struct AnimatorControllerDesc {
    std::string name{};
    std::vector<AnimatorParameterDesc> parameters{};
    std::vector<AnimatorStateDesc> states{};
    // The state an animator starts in; empty for the first state.
    std::string entryState{};
    std::vector<AnimatorTransitionDesc> transitions{};
    // Switching the animator off puts it back to the entry state with default parameters.
    bool resetOnDisable = true;
};

// Stable 32-bit hash of a parameter, state or event name.
int AnimatorHash(std::string_view name);

class AnimatorController {
public:
    struct Parameter {
        int hash;
        AnimatorParameterType type;
        float defaultFloat;
        int defaultInt;
        bool defaultBool;
    };
    struct Condition {
        int parameter;
        ConditionMode mode;
        float threshold;
    };
    struct Transition {
        int to;
        uint32_t firstCondition, conditionCount;
        bool hasExitTime;
        float exitTime;
        float offset;
        bool canTransitionToSelf;
    };
    struct State {
        int hash;
        int timeParameter;  // -1 when the clock drives the state
        float timeParameterScale;
        uint32_t firstTransition, transitionCount;
        uint32_t firstTrack;  // index of the state's first track among all tracks
        std::vector<int> eventHashes;
        // No transition that may leave this state (its own or an any-state one) waits for an exit time:
        // which one is ready depends on the parameters alone.
        bool waitsOnParametersOnly;
    };

    // Builds the shared form. Transitions and conditions naming unknown states or parameters are logged
    // and dropped; a description without states gives a controller that does nothing.
    static std::shared_ptr<const AnimatorController> Build(AnimatorControllerDesc desc);

    const AnimatorControllerDesc& Desc() const { return _desc; }
    const std::vector<Parameter>& Parameters() const { return _parameters; }
    const std::vector<State>& States() const { return _states; }
    const std::vector<Condition>& Conditions() const { return _conditions; }
    const std::vector<Transition>& Transitions() const { return _transitions; }
    // Any-state transitions are the first AnyCount() entries of Transitions().
    uint32_t AnyCount() const { return _anyCount; }
    int EntryState() const { return _entry; }
    size_t TrackCount() const { return _trackCount; }
    // Index by hash, or -1.
    int FindParameter(int hash) const;
    int FindState(int hash) const;

private:
    AnimatorController() = default;

    AnimatorControllerDesc _desc;
    std::vector<Parameter> _parameters;
    std::vector<State> _states;
    std::vector<Condition> _conditions;
    std::vector<Transition> _transitions;
    uint32_t _anyCount = 0;
    int _entry = -1;
    size_t _trackCount = 0;
};

}  // namespace engine
