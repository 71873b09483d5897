/*
 * Holds a component's own side of its lifecycle: switching it on and off, opting out of unused
 * per-frame callbacks, and keeping track of its routines and delayed calls. The scheduler runs the
 * routines and calls; the component keeps only their ids, so that it can stop them when it is
 * deactivated or freed. Finished ids are weeded out when new ones are added.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/App.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _owner->GetTransform();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _owner && _owner->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    App* app = App::Instance();
    // In these cases only the flag changes; for an inactive object, ComponentActivated reads it
    // once the object becomes active.
    if (!app || !_owner || !_owner->ActiveInHierarchy() || _destroying) return;
    if (enabled) {
        if (!_awoken) {
            _awoken = true;
            Awake();
        }
        OnEnable();
        // OnEnable may have disabled or destroyed the component, so the state is checked again
        // before it is listed.
        if (!_started)
            app->QueueStart(this);
        else if (!_destroying && IsActiveAndEnabled())
            app->AddToLists(this);
    } else {
        OnDisable();
        app->RemoveFromLists(this);
    }
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled text is allocated with malloc, hence std::free. If demangling fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // Keeps what follows the last "::", so engine::Door becomes Door.
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The base callbacks only run for components that do not override them: they drop out of the loop.
void Component::Update() {
    // RunList sees the cleared bit after the call and drops the component. An override that calls
    // this base version is dropped as well.
    _wants &= static_cast<uint8_t>(~kWantsUpdate);
}
void Component::FixedUpdate() {
    _wants &= static_cast<uint8_t>(~kWantsFixedUpdate);
}
void Component::LateUpdate() {
    _wants &= static_cast<uint8_t>(~kWantsLateUpdate);
}

uint64_t Component::StartRoutine(Routine routine) {
    RoutineScheduler& s = RoutineScheduler::Current();
    std::erase_if(_routines, [&](uint64_t id) { return !s.IsRunning(id); });
    uint64_t id = s.Start(std::move(routine), this);
    // A few ids of room at once: a component that starts routines usually runs several side by side.
    if (id && _routines.capacity() == 0) _routines.reserve(4);
    if (id) _routines.push_back(id);
    return id;
}

void Component::StopRoutine(uint64_t id) {
    if (App::Instance()) RoutineScheduler::Current().Stop(id);
    std::erase(_routines, id);
}

void Component::StopAllRoutines() {
    if (!App::Instance()) return;
    RoutineScheduler& s = RoutineScheduler::Current();
    std::vector<uint64_t> ids;
    // Stopping may run code that starts or stops routines, so the loop walks a private copy, not
    // the member.
    ids.swap(_routines);
    for (uint64_t id : ids) s.Stop(id);
    // The list's room stays for the next routines unless a stopped one started others meanwhile.
    if (_routines.empty()) {
        ids.clear();
        _routines.swap(ids);
    }
}

void Component::ReserveRoutines(size_t count) {
    _routines.reserve(count);
}

void Component::Invoke(std::string_view name, float delay, std::function<void()> fn, float repeatRate) {
    RoutineScheduler& s = RoutineScheduler::Current();
    std::erase_if(_invokes, [&](uint64_t id) { return !s.IsInvokePending(id); });
    _invokes.push_back(s.Invoke(this, name, delay, std::move(fn), repeatRate));
}

void Component::CancelInvoke(std::string_view name) {
    if (!App::Instance()) return;
    RoutineScheduler& s = RoutineScheduler::Current();
    // Ids no longer pending are dropped, other names are kept, and every match is cancelled and
    // dropped.
    std::erase_if(_invokes, [&](uint64_t id) {
        if (!s.IsInvokePending(id)) return true;
        if (!s.InvokeNameIs(id, name)) return false;
        s.CancelInvoke(id);
        return true;
    });
}

void Component::CancelInvoke() {
    if (!App::Instance()) return;
    RoutineScheduler& s = RoutineScheduler::Current();
    for (uint64_t id : _invokes) s.CancelInvoke(id);
    _invokes.clear();
}

bool Component::IsInvoking(std::string_view name) const {
    if (!App::Instance()) return false;
    RoutineScheduler& s = RoutineScheduler::Current();
    return std::any_of(_invokes.begin(), _invokes.end(),
                       [&](uint64_t id) { return s.InvokeNameIs(id, name); });
}

}  // namespace engine
