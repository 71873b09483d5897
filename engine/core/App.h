#pragma once
// The main loop: owns the active and persistent scenes, runs the frame in its fixed order and
// loads scenes by name.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class RoutineScheduler;
class TweenManager;

// A piece of the engine that takes part in the frame (input, rendering, audio).
class AppModule {
public:
    virtual ~AppModule() = default;
    // Start of the frame: turn platform events into input.
    virtual void PollInput() {}
    // After deferred destruction: draw the frame.
    virtual void Render() {}
    // Before the old scene's objects are destroyed by a scene change.
    virtual void SceneUnloading(Scene& scene) {}
};

// A per-application simulation that steps with the fixed step (physics).
class AppSystem {
public:
    virtual ~AppSystem() = default;
    // One fixed step of dt game seconds, after the components' fixed-step callbacks.
    virtual void FixedStep(float dt) {}
    // An object is about to be freed (its subtree included).
    virtual void ObjectDestroyed(SceneObject& object) {}
};

// Registry of scene builders by name.
class SceneLoader {
public:
    using Builder = std::function<void(Scene&)>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    static const Builder* Find(const std::string& name);
};

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The one live application, or nullptr.
    static App* Instance();

    Scene& ActiveScene() { return *_active; }
    Scene& PersistentScene() { return *_persistent; }

    // Asks for the named scene; it replaces the active scene at the end of this frame.
    void LoadScene(const std::string& name);
    // Replaces the active scene now (start-up, tests). False when no builder has that name.
    bool LoadSceneNow(const std::string& name);

    // Runs one frame of realDelta seconds.
    void Frame(float realDelta);
    // Runs frames until a quit is requested or maxFrames (0: no limit). fixedDelta > 0 steps every frame
    // by that much (headless, deterministic); otherwise frames are timed by the clock and paced to the
    // target rate unless a module paces them (vsync).
    void Run(uint64_t maxFrames, float fixedDelta, bool paced);
    // Asks Run to end after this frame. Process-wide, so a request made while no App is live still counts.
    static void RequestQuit();
    static bool QuitRequested();
    static void ClearQuit();
    // Called after each frame of Run, with the frame's number.
    void SetAfterFrame(std::function<void(uint64_t)> fn) { _afterFrame = std::move(fn); }

    void AddModule(AppModule* module);
    void RemoveModule(AppModule* module);

    // Per-application systems by type, created on first use.
    template <class T>
    T& EnsureSystem() {
        auto it = _systemIndex.find(typeid(T));
        if (it != _systemIndex.end()) return *static_cast<T*>(_systems[it->second].get());
        _systemIndex.emplace(typeid(T), _systems.size());
        _systems.push_back(std::make_unique<T>());
        return *static_cast<T*>(_systems.back().get());
    }
    template <class T>
    T* GetSystem() const {
        auto it = _systemIndex.find(typeid(T));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(_systems[it->second].get());
    }

    RoutineScheduler& Routines() { return *_routines; }
    TweenManager& Tweens() { return *_tweens; }

    // Sends focus and pause changes to every component.
    void SendFocus(bool focused);
    void SendPause(bool paused);

    // Runs start callbacks of components created since the last call.
    void RunPendingStarts();
    // Destroys what is due now.
    void RunDeferredDestruction();

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;
    friend void Destroy(SceneObject*, float);
    friend void Destroy(Component*, float);

    void QueueStart(Component* c);
    void AddToLists(Component* c);
    void RemoveFromLists(Component* c);
    void RunList(int list);
    void Compact(int list);
    void ComponentActivated(Component* c);
    void ComponentDeactivated(Component* c);
    void FreeObject(SceneObject* object);
    void FreeComponent(Component* c);
    void NotifyDestroyed(SceneObject& object);
    void ApplySceneChange();

    struct PendingDestroy {
        Ref<Object> target;
        bool isObject;
        double due;
    };

    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<TweenManager> _tweens;
    std::vector<AppModule*> _modules;
    std::vector<std::unique_ptr<AppSystem>> _systems;
    std::unordered_map<std::type_index, size_t> _systemIndex;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _startBatch;
    std::vector<Component*> _lists[3];
    int _holes[3] = {0, 0, 0};
    std::vector<PendingDestroy> _destroyQueue;
    std::vector<PendingDestroy> _destroyDue;
    // The subtree FreeObject works through, kept so that freeing allocates nothing after warm-up; a
    // FreeObject called from a callback of another uses a list of its own.
    std::vector<SceneObject*> _freeing;
    bool _freeingInUse = false;
    std::string _pendingScene;
    std::function<void(uint64_t)> _afterFrame;
};

}  // namespace engine
