#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/Result.h"
#include "Platform/Core/Time.h"
#include "Platform/Routines/RoutineScheduler.h"

namespace zarvel {

// Progress of an asynchronous scene load.
struct AsyncOperation {
    bool isDone = false;
    bool failed = false;
    std::string error;
};

// The world: every scene object, component, asset and routine of the run, and the frame loop.
// One engine is current at a time (tests make a fresh one each).
class Engine {
public:
    struct Options {
        uint32_t seed = 1;
        // Local wall clock in 100-nanosecond ticks since 0001-01-01; the system clock when empty.
        std::function<int64_t()> wallClock;
    };

    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running world; aborts with a message when there is none, since every
    // per-run service lives in it.
    static Engine& Current();
    static Engine* TryCurrent();

    // Instance IDs count from 1 in every engine, so a run is the same whatever came before it.
    int32_t NextInstanceID() { return _nextInstanceID++; }
    // A loader that makes objects nobody ever sees (a template it copies, gone before its build
    // commits) puts the counter back after them, so the scene's objects keep the IDs they would
    // have had without it.
    int32_t PeekInstanceID() const { return _nextInstanceID; }
    void RewindInstanceIDs(int32_t next) { _nextInstanceID = next; }

    // One frame: clocks, input, scene loads, Start, Update, routines, LateUpdate, draw, destroys.
    // One step of every clock, component and routine; `draw` false leaves out the draw hook
    // (the earlier steps of a frame that runs several at a higher game speed).
    void Step(float unscaledDt, bool draw = true);
    // How many steps the coming drawn frame runs: the game speed, or 1 while time stands still,
    // so a pause or the result popup's fade keeps its real pace.
    int StepsPerFrame() const {
        return _clock.timeScale > 0.0f ? std::max(_clock.gameSpeed, 1) : 1;
    }
    // A component whose Update has nothing to do until something tells it otherwise can leave
    // the Update pass and keep its place in it: the pass skips it without reading it, and
    // WakeUpdates puts it back where it was, so the order of Updates never changes. One woken
    // during the pass runs in that pass if its place is still to come. Deactivating a component
    // wakes it. Polled conditions are looked at in an update prologue: each runs at the start
    // of every Update pass, before any Update.
    void SleepUpdates(Component* c) { SetUpdateAsleep(c, 1); }
    void WakeUpdates(Component* c) { SetUpdateAsleep(c, 0); }
    using UpdatePrologue = void (*)(void* context);
    void AddUpdatePrologue(UpdatePrologue prologue, void* context);
    void RemoveUpdatePrologue(void* context);

    // Runs the draw hook on its own: the last frame of a run whose last step was not drawn.
    void Draw() {
        if (_draw) _draw();
    }

    // Objects.
    GameObject* CreateGameObject(const std::string& name = "GameObject",
                                 GameObject* parent = nullptr);
    void RequestDestroy(Object* object);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);
    // Copies a template object (and its children) under a parent; needs a cloner (Assets layer).
    GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);
    using Cloner = std::function<GameObject*(GameObject* original, GameObject* parent)>;
    void SetCloner(Cloner cloner) { _cloner = std::move(cloner); }

    // Active components of a type (their objects active in the hierarchy), in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : _components) {
            if (!c || c->IsDestroyRequested()) continue;
            if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : _components)
            if (c && !c->IsDestroyRequested() && c->gameObject()->activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Every component of a platform kind (not Other), in the order they were attached, destroyed
    // ones included until the end of their frame; a destroyed one leaves a null slot until the
    // gaps are closed. What the draw list, the window and camera lookups walk instead of every
    // component.
    const std::vector<Component*>& ComponentsOfKind(ComponentKind kind) const {
        return _kinds[static_cast<size_t>(kind)];
    }
    GameObject* FindGameObject(const std::string& name) const;
    // Every scene object, in creation order (gaps left by destroys are closed first).
    const std::vector<std::unique_ptr<GameObject>>& GameObjects() const {
        // The object list is walked by no pass that calls out, so it may close its gaps at any
        // time; doing it here keeps the engine's own state out of the caller's sight.
        if (_objectsNeedCompact) const_cast<Engine*>(this)->CompactObjects();
        return _objects;
    }

    // Assets: objects outside any scene, owned by the engine until it shuts down.
    template <class T>
    T* CreateAsset(const std::string& name = std::string()) {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        raw->SetName(name);
        _assets.push_back(std::move(owned));
        return raw;
    }
    Object* AdoptAsset(std::unique_ptr<Object> asset);

    // Building a scene or prefab: objects made between BeginBuild and CommitBuild get their
    // Awake and OnEnable only at CommitBuild, object by object in creation order, so a component
    // that searches the scene in Awake finds all of it. AbortBuild deletes them without hooks.
    void BeginBuild();
    void CommitBuild();
    void AbortBuild();
    // Removes an object of an open build with its subtree, without hooks (it never woke).
    void DestroyUnwoken(GameObject* object);

    // Scenes.
    // Builds the named scene inside the engine's build, or says why it could not; the engine
    // logs the warnings, and the errors in one line with the scene's name.
    using SceneBuilder = std::function<Result<void>(const std::string& name)>;
    void SetSceneBuilder(SceneBuilder builder) { _sceneBuilder = std::move(builder); }
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& ActiveSceneName() const { return _activeScene; }
    void SetActiveSceneName(std::string name) { _activeScene = std::move(name); }
    // Called after a scene has loaded, with its name, in subscription order.
    int AddSceneLoadedListener(std::function<void(const std::string&)> listener);
    void RemoveSceneLoadedListener(int id);

    // Application.
    void ApplicationPause(bool paused);
    void ApplicationQuit();
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }
    void SetDrawHook(std::function<void()> draw) { _draw = std::move(draw); }

    // Per-run services: one typed slot per service type, made on first use and destroyed with
    // the engine, newest first, after every object and asset is gone. A fresh engine is a fresh
    // world: nothing of a service outlives the engine that made it.
    template <class T>
    T& Service() {
        const size_t slot = ServiceSlot<T>();
        if (slot >= _services.size()) _services.resize(slot + 1);
        if (!_services[slot]) {
            _services[slot] = std::make_unique<ServiceHolder<T>>();
            _serviceOrder.push_back(slot);
        }
        return static_cast<ServiceHolder<T>*>(_services[slot].get())->value;
    }
    // The service when it has been made, else null (also while the services are being torn
    // down, for those already gone).
    template <class T>
    T* FindService() {
        const size_t slot = ServiceSlot<T>();
        if (slot >= _services.size() || !_services[slot]) return nullptr;
        return &static_cast<ServiceHolder<T>*>(_services[slot].get())->value;
    }

    Clock& GetClock() { return _clock; }
    const Clock& GetClock() const { return _clock; }
    RoutineScheduler& Routines() { return _routines; }
    InputState& Input() { return _input; }

    // Called by GameObject and Component.
    void OnComponentAttached(Component* component);
    void OnActiveChanged(GameObject* object, bool wasActive);
    void OnEnabledChanged(Component* component);

private:
    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <class T>
    struct ServiceHolder final : ServiceBase {
        T value{};
    };
    static size_t NextServiceSlot();
    // Slot numbers are fixed per type for the whole process; the services in them are per engine.
    template <class T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    void DestroyServices();

    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void DestroyNow(Object* object);
    void DestroyGameObjectNow(GameObject* go, bool runHooks);
    void DestroyComponentNow(Component* c, bool runHooks);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) const;
    void RunStarts();
    void ProcessSceneLoads();
    void ProcessDestroys();
    void RunUpdates();
    void RunLateUpdates();
    void SetUpdateAsleep(Component* c, uint8_t asleep);
    void Unlist(Component* c);
    // Closes the gaps removals left in the lists, in one pass, when no pass is walking them.
    void Compact();
    void CompactObjects();

    Options _options;
    Clock _clock;
    RoutineScheduler _routines;
    InputState _input;
    // Creation order. Removal leaves a null slot (so a pass over a list never skips the next
    // entry) until Compact closes the gaps.
    std::vector<std::unique_ptr<GameObject>> _objects;  // roots and children
    std::vector<Component*> _components;
    std::vector<Component*> _updaters;    // those that (may) override Update
    std::vector<uint8_t> _updaterAsleep;  // beside _updaters: 1 where its Update sleeps
    std::vector<std::pair<UpdatePrologue, void*>> _updatePrologues;
    std::vector<Component*> _lateUpdaters;  // those that (may) override LateUpdate
    std::array<std::vector<Component*>, static_cast<size_t>(ComponentKind::Count)> _kinds;
    bool _needsCompact = false;
    bool _objectsNeedCompact = false;
    int _passes = 0;  // passes walking the lists right now
    std::vector<Ref<Component>> _startQueue;
    std::vector<Ref<Object>> _destroyQueue;
    std::vector<std::unique_ptr<Object>> _assets;
    std::vector<GameObject*> _building;
    std::vector<size_t> _buildStarts;  // where each open build's objects begin in _building
    int _buildDepth = 0;
    Cloner _cloner;
    SceneBuilder _sceneBuilder;
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<PendingLoad> _pendingLoads;
    std::string _activeScene;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> _sceneLoaded;
    int _nextListenerId = 1;
    std::function<void()> _draw;
    bool _quitRequested = false;
    bool _shuttingDown = false;
    Engine* _previous = nullptr;
    int32_t _nextInstanceID = 1;
    std::vector<std::unique_ptr<ServiceBase>> _services;
    std::vector<size_t> _serviceOrder;  // creation order
};

}  // namespace zarvel
