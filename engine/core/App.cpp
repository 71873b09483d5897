/*
 * Drives the frame and carries components through their lives. Frame fixes the order: input,
 * pending starts, fixed steps, updates, routines, tweens, late updates, deferred destruction,
 * drawing, then the scene swap. An activated component waits in _pendingStart until its Start has
 * run and only then joins the per-frame _lists. Those lists hold raw pointers, so a component must
 * leave them before it is freed. Destroy only queues a target; the freeing happens later in
 * RunDeferredDestruction, when no update loop of Frame is running. Destroy and Component find the
 * application through gApp.
 */
#include "engine/core/App.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <map>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

App* gApp = nullptr;
// Stays set once raised: until ClearQuit is called, a later Run ends before its first frame.
bool gQuitRequested = false;

// A function-local static is built on first use, so a Register call made during static
// initialisation already finds a working map.
std::map<std::string, SceneLoader::Builder>& Builders() {
    static std::map<std::string, SceneLoader::Builder> builders;
    return builders;
}

// These values index _lists, _holes, Component::_listIndex and kListBit alike, so all four must
// keep the same order.
enum List { kUpdate = 0, kFixed = 1, kLate = 2 };
constexpr uint8_t kListBit[3] = {Component::kWantsUpdate, Component::kWantsFixedUpdate,
                                 Component::kWantsLateUpdate};

}  // namespace

// ---- Scene registry ----

void SceneLoader::Register(const std::string& name, Builder builder) {
    Builders()[name] = std::move(builder);
}
bool SceneLoader::Has(const std::string& name) {
    return Builders().count(name) != 0;
}
const SceneLoader::Builder* SceneLoader::Find(const std::string& name) {
    auto it = Builders().find(name);
    // Map nodes do not move, so the returned pointer stays good while other names are registered.
    return it == Builders().end() ? nullptr : &it->second;
}

// ---- Application ----

App::App() {
    assert(!gApp && "only one App at a time");
    gApp = this;
    _routines = std::make_unique<RoutineScheduler>();
    _tweens = std::make_unique<TweenManager>();
    _persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    _active = std::make_unique<Scene>("Untitled");
}

App::~App() {
    // Both scenes are emptied while gApp, the schedulers and the systems are alive, since freeing
    // a component stops its routines through the scheduler and freeing an object notifies the
    // systems.
    _active->DestroyAll();
    _persistent->DestroyAll();
    _tweens.reset();
    _routines.reset();
    _systems.clear();
    gApp = nullptr;
}

App* App::Instance() {
    return gApp;
}

void App::AddModule(AppModule* module) {
    // The pointer is not owned: a module must be removed before it is freed. Modules are called in
    // the order they were added.
    _modules.push_back(module);
}
void App::RemoveModule(AppModule* module) {
    std::erase(_modules, module);
}

void App::LoadScene(const std::string& name) {
    // A second request in the same frame replaces the first, and an empty name counts as no
    // request.
    _pendingScene = name;
}

bool App::LoadSceneNow(const std::string& name) {
    // Looked up before anything is torn down, so an unknown name leaves the active scene
    // untouched.
    const SceneLoader::Builder* builder = SceneLoader::Find(name);
    if (!builder) {
        Log::Error("No scene named \"" + name + "\"");
        return false;
    }
    for (AppModule* m : _modules) m->SceneUnloading(*_active);
    _active->DestroyAll();
    _active = std::make_unique<Scene>(name);
    (*builder)(*_active);
    return true;
}

void App::ApplySceneChange() {
    if (_pendingScene.empty()) return;
    std::string name;
    // Emptied before loading, so a LoadScene call made by a teardown callback or a builder
    // survives and is applied at the end of the next frame.
    name.swap(_pendingScene);
    LoadSceneNow(name);
}

// ---- Component lifecycle ----

// Every change of what is switched on (components, objects, starts, frees) under a watched transform
// moves the layout epoch, so that a cached hit test knows to look again.

void App::ComponentActivated(Component* c) {
    c->_owner->GetTransform().NoteLayoutChange();
    if (c->_destroying) return;
    // Awake depends only on the object being activated, so a disabled component gets it too, but
    // no OnEnable.
    if (!c->_awoken) {
        c->_awoken = true;
        c->Awake();
    }
    // Awake may have disabled or destroyed the component or deactivated its object, so the state
    // is read afresh. A component that has not started goes to the start queue and reaches the
    // lists only after Start.
    if (c->_enabled && c->_owner->ActiveInHierarchy() && !c->_destroying) {
        c->OnEnable();
        if (!c->_started)
            QueueStart(c);
        else if (!c->_destroying && c->IsActiveAndEnabled())
            AddToLists(c);
    }
}

void App::ComponentDeactivated(Component* c) {
    c->_owner->GetTransform().NoteLayoutChange();
    if (c->_awoken && c->_enabled) c->OnDisable();
    // Deactivating the object ends the routines for good, and reactivation does not resume them;
    // SetEnabled(false) leaves them running. Pending invokes are not cancelled here.
    c->StopAllRoutines();
    // Off the per-frame lists while its object is inactive: a chain of hidden blocks costs nothing.
    RemoveFromLists(c);
}

void App::QueueStart(Component* c) {
    c->_owner->GetTransform().NoteLayoutChange();
    // Switching a component off and on before its start would otherwise queue it twice.
    if (c->_startQueued || c->_started) return;
    c->_startQueued = true;
    _pendingStart.emplace_back(c);
}

void App::RunPendingStarts() {
    // Starts may create components; those start in the same pass.
    while (!_pendingStart.empty()) {
        // QueueStart appends to _pendingStart while the batch is walked, so a Start that creates
        // components cannot disturb this loop. Swapping also lets both vectors keep their room.
        _startBatch.swap(_pendingStart);
        for (Ref<Component>& ref : _startBatch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the checks: a component that is inactive now is skipped, and its next
            // activation can queue it again.
            c->_startQueued = false;
            if (c->_started || c->_destroying || !c->IsActiveAndEnabled()) continue;
            c->_started = true;
            c->Start();
            if (!c->_destroying) AddToLists(c);
        }
        _startBatch.clear();
    }
}

void App::AddToLists(Component* c) {
    c->_owner->GetTransform().NoteLayoutChange();
    for (int l = 0; l < 3; ++l) {
        // Already listed means nothing to do, so repeated calls are harmless. A new component
        // wants all three callbacks and joins all three lists; each base callback it reaches then
        // clears its bit.
        if (!(c->_wants & kListBit[l]) || c->_listIndex[l] >= 0) continue;
        c->_listIndex[l] = static_cast<int32_t>(_lists[l].size());
        _lists[l].push_back(c);
    }
}

void App::RemoveFromLists(Component* c) {
    c->_owner->GetTransform().NoteLayoutChange();
    for (int l = 0; l < 3; ++l) {
        if (c->_listIndex[l] < 0) continue;
        // The slot is blanked, not erased, because erasing would shift later entries under a
        // running RunList and make their stored _listIndex wrong.
        _lists[l][c->_listIndex[l]] = nullptr;
        c->_listIndex[l] = -1;
        ++_holes[l];
    }
}

void App::Compact(int l) {
    if (_holes[l] == 0) return;
    auto& list = _lists[l];
    size_t w = 0;
    // Closes the gaps while keeping the order. For [A, null, B], A stays at 0, B moves from 2 to 1
    // with its _listIndex set to 1, and the list shrinks to 2.
    for (size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        list[r]->_listIndex[l] = static_cast<int32_t>(w);
        list[w++] = list[r];
    }
    list.resize(w);
    _holes[l] = 0;
}

void App::RunList(int l) {
    auto& list = _lists[l];
    const size_t n = list.size();  // components started during the pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || c->_destroying || !c->IsActiveAndEnabled()) continue;
        switch (l) {
            case kUpdate:
                c->Update();
                break;
            case kFixed:
                c->FixedUpdate();
                break;
            default:
                c->LateUpdate();
                break;
        }
        // The base callback has just cleared the bit, so this component leaves the list. The index
        // is checked because the callback may already have removed it.
        if (!(c->_wants & kListBit[l]) && c->_listIndex[l] >= 0) {
            list[c->_listIndex[l]] = nullptr;
            c->_listIndex[l] = -1;
            ++_holes[l];
        }
    }
    // Entries may move only now that the loop no longer depends on their positions.
    Compact(l);
}

// ---- The frame ----

void App::Frame(float realDelta) {
    int steps = Time::BeginFrame(realDelta);
    for (AppModule* m : _modules) m->PollInput();
    RunPendingStarts();
    // steps may be 0, in which case no fixed update runs this frame. The starts after each step
    // let components created in it take part in the next one; those created later, in updates,
    // wait for the next Frame.
    for (int s = 0; s < steps; ++s) {
        Time::SetInFixedStep(true);
        RunList(kFixed);
        for (auto& sys : _systems) sys->FixedStep(Time::FixedDeltaTime());
        Time::SetInFixedStep(false);
        RunPendingStarts();
    }
    RunList(kUpdate);
    _routines->Tick();
    _tweens->Tick(Time::DeltaTime(), Time::UnscaledDeltaTime());
    RunList(kLate);
    // Runs before drawing, so objects due now are gone from this frame's picture.
    RunDeferredDestruction();
    for (AppModule* m : _modules) m->Render();
    // Comes last, so no later stage of this frame meets a half-lived scene; the new components
    // start in the next Frame.
    ApplySceneChange();
}

void App::Run(uint64_t maxFrames, float fixedDelta, bool paced) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (uint64_t frame = 1; !QuitRequested(); ++frame) {
        auto now = Clock::now();
        float dt = fixedDelta > 0 ? fixedDelta : std::chrono::duration<float>(now - last).count();
        last = now;
        Frame(dt);
        if (_afterFrame) _afterFrame(frame);
        if (maxFrames && frame >= maxFrames) break;
        if (paced && Time::TargetFrameRate() > 0) {
            // Measured from the start of the frame, so work counts towards the interval: at 60
            // frames a second, 5 ms of work leaves about 11.7 ms of sleep. A target already past
            // returns at once.
            auto target = now + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(1.0 / Time::TargetFrameRate()));
            std::this_thread::sleep_until(target);
        }
    }
}

void App::RequestQuit() {
    gQuitRequested = true;
}
bool App::QuitRequested() {
    return gQuitRequested;
}
void App::ClearQuit() {
    gQuitRequested = false;
}

void App::SendFocus(bool focused) {
    for (Scene* s : {_persistent.get(), _active.get()})
        s->ForEachObject([&](SceneObject& o) {
            if (!o.ActiveInHierarchy()) return;
            // Indexed with the size read each time, because a callback may add components and
            // reallocate the vector.
            for (size_t i = 0; i < o.Components().size(); ++i)
                if (o.Components()[i]->IsActiveAndEnabled()) o.Components()[i]->OnApplicationFocus(focused);
        });
}

void App::SendPause(bool paused) {
    for (Scene* s : {_persistent.get(), _active.get()})
        s->ForEachObject([&](SceneObject& o) {
            if (!o.ActiveInHierarchy()) return;
            for (size_t i = 0; i < o.Components().size(); ++i)
                if (o.Components()[i]->IsActiveAndEnabled()) o.Components()[i]->OnApplicationPause(paused);
        });
}

// ---- Destruction ----

void Destroy(SceneObject* object, float delay) {
    App* app = App::Instance();
    if (!app || !object || object->IsDestroying()) return;
    // The flag records the real type, which Ref<Object> drops, and later picks the cast. With game
    // time 10, a delay of 2 falls due at 12; zero or negative delays fall due at once. An object
    // queued twice goes at the earlier time.
    app->_destroyQueue.push_back({Ref<Object>(object), true, Time::GameTime() + std::max(0.0f, delay)});
}

void Destroy(Component* component, float delay) {
    App* app = App::Instance();
    if (!app || !component || component->IsDestroying()) return;
    app->_destroyQueue.push_back({Ref<Object>(component), false, Time::GameTime() + std::max(0.0f, delay)});
}

void App::RunDeferredDestruction() {
    if (_destroyQueue.empty()) return;
    double now = Time::GameTime();
    _destroyDue.clear();
    // Due entries are moved out first, because callbacks run while freeing may call Destroy and
    // grow the queue. Such new requests wait for the next pass.
    std::erase_if(_destroyQueue, [&](const PendingDestroy& p) {
        if (!p.target) return true;
        if (p.due > now) return false;
        _destroyDue.push_back(p);
        return true;
    });
    for (PendingDestroy& p : _destroyDue) {
        Object* o = p.target.Get();
        if (!o) continue;  // went with its parent
        if (p.isObject)
            FreeObject(static_cast<SceneObject*>(o));
        else
            FreeComponent(static_cast<Component*>(o));
    }
    _destroyDue.clear();
}

void App::NotifyDestroyed(SceneObject& object) {
    for (auto& sys : _systems) sys->ObjectDestroyed(object);
}

void App::FreeComponent(Component* c) {
    c->_owner->GetTransform().NoteLayoutChange();
    SceneObject* owner = c->_owner;
    // Set before the callbacks, so that a Destroy call made from them is ignored.
    c->_destroying = true;
    if (c->_awoken && c->_enabled && owner->ActiveInHierarchy()) c->OnDisable();
    c->StopAllRoutines();
    c->CancelInvoke();
    if (c->_awoken) c->OnDestroy();
    RemoveFromLists(c);
    auto& comps = owner->_components;
    // Searched only after the callbacks, which may have changed the vector. Erasing the entry
    // frees c, so nothing may touch it afterwards.
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
}

namespace {
// Pre-order, children in their order: every callback below runs while the whole subtree still exists.
void CollectSubtree(SceneObject* o, std::vector<SceneObject*>& out) {
    out.push_back(o);
    for (Transform* c : o->GetTransform().Children()) CollectSubtree(c->Owner(), out);
}
}  // namespace

void App::FreeObject(SceneObject* object) {
    object->GetTransform().NoteLayoutChange();
    std::vector<SceneObject*> own;
    const bool nested = _freeingInUse;
    std::vector<SceneObject*>& subtree = nested ? own : _freeing;
    _freeingInUse = true;
    subtree.clear();
    CollectSubtree(object, subtree);
    // The whole subtree is marked before the first callback, so each callback sees its relatives
    // as being destroyed too. Then every OnDisable runs before the first OnDestroy.
    for (SceneObject* o : subtree) {
        o->_destroying = true;
        for (auto& c : o->_components) c->_destroying = true;
    }
    for (SceneObject* o : subtree)
        for (auto& c : o->_components)
            if (c->_awoken && c->_enabled && o->ActiveInHierarchy()) c->OnDisable();
    for (SceneObject* o : subtree)
        for (auto& c : o->_components) {
            c->StopAllRoutines();
            c->CancelInvoke();
            if (c->_awoken) c->OnDestroy();
        }
    NotifyDestroyed(*object);
    for (SceneObject* o : subtree)
        for (auto& c : o->_components) RemoveFromLists(c.get());
    // Detach the root from its parent (or the roots list), then free leaves first.
    Transform& t = object->GetTransform();
    if (Transform* p = t.Parent()) {
        auto& sib = p->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
        t._parent = nullptr;
    } else {
        object->DetachFromRoots();
    }
    // Reversed pre-order reaches children before their parent: A, B, C, with C under B, is freed
    // as C, B, A.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        std::unique_ptr<SceneObject> owned = (*it)->GetScene()->TakeOwnership(*it);
        // Components go while their object still exists. The child pointers are cleared because
        // those children are already freed.
        owned->_components.clear();
        owned->GetTransform()._children.clear();
    }
    subtree.clear();
    if (!nested) _freeingInUse = false;
}

}  // namespace engine
