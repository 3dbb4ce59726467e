/*
 * Owns the scene's objects, assets and services and drives them frame by frame. Step advances the
 * clocks, then runs input, scene loads, Start, Update, routines, LateUpdate, drawing and
 * destruction in that order. Components are listed by raw pointer with their slot stored in the
 * component, so removal just nulls the slot, and Compact closes the gaps at the end of the frame.
 * Objects made between BeginBuild and CommitBuild stay unwoken until the outermost commit. Flags
 * on each component record which hooks have run, so that activation, deactivation and destruction
 * can be asked for repeatedly without running a hook twice.
 */
#include "Platform/Core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Platform/Core/Log.h"
#include "Platform/Core/Random.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

namespace {
// Engines nest: each saves the one before it and puts it back when destroyed, so they must be
// destroyed in reverse order of creation.
Engine* g_current = nullptr;

// A scene loaded from a file is named after the file: "dir/Level1.scene.json" -> "Level1".
std::string SceneNameOf(const std::string& nameOrPath) {
    const std::string suffix = ".json";
    if (nameOrPath.size() < suffix.size() ||
        nameOrPath.compare(nameOrPath.size() - suffix.size(), suffix.size(), suffix) != 0)
        return nameOrPath;
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
    // name.
    std::string stem = nameOrPath.substr(nameOrPath.find_last_of('/') + 1);
    stem.resize(stem.size() - suffix.size());
    const std::string scene = ".scene";
    if (stem.size() > scene.size() &&
        stem.compare(stem.size() - scene.size(), scene.size(), scene) == 0)
        stem.resize(stem.size() - scene.size());
    return stem;
}
}  // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) : _options(std::move(options)) {
    _previous = g_current;
    g_current = this;
    _clock.wallClock = _options.wallClock;
    Random::InitState(_options.seed);
}

Engine::~Engine() {
    _shuttingDown = true;
    // Roots first, newest last; each takes its children along.
    std::vector<GameObject*> roots;
    for (auto& o : _objects)
        if (o && !o->GetParent()) roots.push_back(o.get());
    for (GameObject* r : roots)
        DestroyGameObjectNow(r, true);
    // Takes whatever the hooks above created meanwhile; those objects go without hooks.
    _objects.clear();
    _components.clear();
    _updaters.clear();
    _updaterAsleep.clear();
    _lateUpdaters.clear();
    for (auto& list : _kinds)
        list.clear();
    _assets.clear();
    // Services go after the objects and while this engine is still current, so hooks and
    // destructors can still reach them.
    DestroyServices();
    g_current = _previous;
}

// The counter is shared by all engines in the process, and a number is never given out twice.
size_t Engine::NextServiceSlot() {
    static size_t next = 0;
    return next++;
}

void Engine::DestroyServices() {
    // A service's destructor may reach for another service (the log, say); one that is already
    // gone reads as absent, and one made now is torn down in turn.
    while (!_serviceOrder.empty()) {
        const size_t slot = _serviceOrder.back();
        _serviceOrder.pop_back();
        _services[slot].reset();
    }
    _services.clear();
}

Engine& Engine::Current() {
    if (!g_current) {
        std::fputs("zarvel: no engine is running\n", stderr);
        std::abort();
    }
    return *g_current;
}
Engine* Engine::TryCurrent() {
    return g_current;
}

GameObject* Engine::CreateGameObject(const std::string& name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(name);
    GameObject* go = owned.get();
    go->_engineIndex = static_cast<int32_t>(_objects.size());
    _objects.push_back(std::move(owned));
    if (_buildDepth > 0) {
        go->_inBuild = true;
        _building.push_back(go);
    }
    if (parent) go->SetParent(parent, false);
    return go;
}

Object* Engine::AdoptAsset(std::unique_ptr<Object> asset) {
    Object* raw = asset.get();
    _assets.push_back(std::move(asset));
    return raw;
}

// The component's object must already be set. Outside a build, Awake and OnEnable may run before
// this returns.
void Engine::OnComponentAttached(Component* c) {
    c->_engineIndex = static_cast<int32_t>(_components.size());
    _components.push_back(c);
    // Listed for both hooks until the first call shows which of them it does not override.
    c->_updateIndex = static_cast<int32_t>(_updaters.size());
    _updaters.push_back(c);
    _updaterAsleep.push_back(0);
    c->_lateUpdateIndex = static_cast<int32_t>(_lateUpdaters.size());
    _lateUpdaters.push_back(c);
    if (c->_kind != ComponentKind::Other) {
        auto& list = _kinds[static_cast<size_t>(c->_kind)];
        c->_kindIndex = static_cast<int32_t>(list.size());
        list.push_back(c);
    }
    if (c->_gameObject->_inBuild) return;  // woken at CommitBuild
    if (c->_gameObject->activeInHierarchy()) ActivateComponent(c);
}

// Each step has its own flag, set before the hook is called, so a hook that leads back here
// repeats nothing. Start is queued even for a disabled component; RunStarts then drops it, and
// enabling it later queues it again.
void Engine::ActivateComponent(Component* c) {
    if (c->IsDestroyRequested() && c->_awoken) return;
    if (!c->_awoken) {
        c->_awoken = true;
        c->Awake();
        // Awake may have deactivated the object or disabled the component.
        if (!c->_gameObject->activeInHierarchy()) return;
    }
    if (c->_enabled && !c->_enableInEffect) {
        c->_enableInEffect = true;
        c->OnEnable();
    }
    if (!c->_started && !c->_startQueued) {
        c->_startQueued = true;
        _startQueue.emplace_back(c);
    }
}

void Engine::DeactivateComponent(Component* c) {
    WakeUpdates(c);
    if (c->_enableInEffect) {
        c->_enableInEffect = false;
        c->OnDisable();
    }
    _routines.StopAllOf(c);
}

// Parents come before their children, and hooks run over a subtree in this order.
void Engine::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) const {
    out.push_back(go);
    for (GameObject* child : go->_children)
        CollectSubtree(child, out);
}

void Engine::OnActiveChanged(GameObject* object, bool wasActive) {
    bool now = object->activeInHierarchy();
    if (now == wasActive || object->_inBuild) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* g : subtree) {
        // Descendants that are inactive themselves do not change.
        if (g != object && !g->activeInHierarchy() && now) continue;
        // While deactivating, the whole subtree already reads as inactive, so the object's own
        // flag is tested instead. An object under an inactive one may still pass, but its
        // components have no OnEnable in effect and get no OnDisable.
        if (g != object && !g->_activeSelf) continue;
        auto comps = g->_components.size();
        for (size_t i = 0; i < comps; ++i) {
            Component* c = g->_components[i].get();
            if (now)
                ActivateComponent(c);
            else
                DeactivateComponent(c);
        }
    }
}

// Disabling a component ends OnEnable but leaves its routines running; only deactivating its
// object stops them. Before Awake, or on an inactive object, nothing is called, as activation
// reads the flag later.
void Engine::OnEnabledChanged(Component* c) {
    if (!c->_awoken || c->_gameObject->_inBuild || !c->_gameObject->activeInHierarchy()) return;
    if (c->_enabled)
        ActivateComponent(c);
    else if (c->_enableInEffect) {
        c->_enableInEffect = false;
        c->OnDisable();
    }
}

void Engine::BeginBuild() {
    ++_buildDepth;
    // Remembers where this build's objects begin in _building, so that AbortBuild can tell them
    // from an outer build's.
    _buildStarts.push_back(_building.size());
}

void Engine::CommitBuild() {
    if (_buildDepth == 0) return;
    _buildStarts.pop_back();
    if (--_buildDepth > 0) return;  // an inner build is woken with the outer one
    std::vector<GameObject*> built;
    // Emptied first, because a hook below may open a build of its own.
    built.swap(_building);
    // All marks are cleared before the first Awake. Otherwise a component that a hook adds to a
    // later object of the build would be taken as unwoken and not activated at once.
    for (GameObject* g : built)
        g->_inBuild = false;
    for (GameObject* g : built) {
        if (!g->activeInHierarchy()) continue;
        // The size is read anew each time because hooks may add components. Those were activated
        // when attached, and the flags make the second visit harmless.
        for (size_t i = 0; i < g->_components.size(); ++i)
            ActivateComponent(g->_components[i].get());
    }
}

void Engine::AbortBuild() {
    if (_buildDepth == 0) return;
    // Only what this build made goes; an outer build keeps its own objects.
    const size_t start = _buildStarts.back();
    _buildStarts.pop_back();
    --_buildDepth;
    // With three objects from an outer build and two from this one, start is 3: entries 3 and 4
    // are copied out and the first three stay.
    std::vector<GameObject*> built(_building.begin() + static_cast<std::ptrdiff_t>(start),
                                   _building.end());
    _building.resize(start);
    // Delete without hooks: nothing of it was ever awake.
    std::vector<GameObject*> roots;
    for (GameObject* g : built)
        if (!g->GetParent() || !g->GetParent()->_inBuild) roots.push_back(g);
    for (GameObject* g : roots)
        DestroyGameObjectNow(g, false);
}

// Ignores null and objects already woken, so it cannot skip the hooks of a live object.
void Engine::DestroyUnwoken(GameObject* object) {
    if (object && object->_inBuild) DestroyGameObjectNow(object, false);
}

// An asset owned by the engine is freed at once, so pointers to it are dead on return. Scene
// objects live on until ProcessDestroys, and asking again for one already marked does nothing.
void Engine::RequestDestroy(Object* object) {
    if (!object || object->_destroyRequested) return;
    const bool inScene = dynamic_cast<GameObject*>(object) || dynamic_cast<Component*>(object);
    if (!inScene) {
        if (auto asset = std::find_if(_assets.begin(), _assets.end(),
                                      [&](const auto& a) { return a.get() == object; });
            asset != _assets.end()) {
            _assets.erase(asset);
            return;
        }
    }
    object->_destroyRequested = true;
    _destroyQueue.emplace_back(object);
}

// Slots are nulled, not erased, because a pass may be walking these lists by index. The comparison
// with `c` keeps an outdated index from clearing another component's slot.
void Engine::Unlist(Component* c) {
    auto clear = [&](std::vector<Component*>& list, int32_t& index) {
        if (index >= 0 && static_cast<size_t>(index) < list.size() && list[index] == c)
            list[index] = nullptr;
        index = -1;
    };
    clear(_components, c->_engineIndex);
    WakeUpdates(c);
    clear(_updaters, c->_updateIndex);
    clear(_lateUpdaters, c->_lateUpdateIndex);
    if (c->_kind != ComponentKind::Other)
        clear(_kinds[static_cast<size_t>(c->_kind)], c->_kindIndex);
    _needsCompact = true;
}

void Engine::Compact() {
    CompactObjects();
    // Moving entries during a pass would make it skip or repeat components, so the request stays
    // pending until no pass runs.
    if (!_needsCompact || _passes > 0) return;
    _needsCompact = false;
    auto compact = [](std::vector<Component*>& list, int32_t Component::*index) {
        // Keeps the order and renumbers: A, null, B becomes A at 0 and B at 1.
        size_t w = 0;
        for (Component* c : list)
            if (c) {
                c->*index = static_cast<int32_t>(w);
                list[w++] = c;
            }
        list.resize(w);
    };
    compact(_components, &Component::_engineIndex);
    // The sleep flags move with their components.
    size_t kept = 0;
    for (size_t i = 0; i < _updaters.size(); ++i)
        if (Component* c = _updaters[i]) {
            c->_updateIndex = static_cast<int32_t>(kept);
            _updaterAsleep[kept] = _updaterAsleep[i];
            _updaters[kept++] = c;
        }
    _updaters.resize(kept);
    _updaterAsleep.resize(kept);
    compact(_lateUpdaters, &Component::_lateUpdateIndex);
    for (auto& list : _kinds)
        compact(list, &Component::_kindIndex);
}

void Engine::CompactObjects() {
    if (!_objectsNeedCompact) return;
    _objectsNeedCompact = false;
    size_t w = 0;
    for (auto& o : _objects)
        if (o) {
            // The index is written first because the move leaves `o` empty. When nothing has
            // shifted yet, the entry is moved onto itself, which a unique_ptr survives.
            o->_engineIndex = static_cast<int32_t>(w);
            _objects[w++] = std::move(o);
        }
    _objects.resize(w);
}

void Engine::DestroyImmediate(Object* object) {
    if (!object) return;
    DestroyNow(object);
}

void Engine::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyGameObjectNow(go, true);
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyComponentNow(c, true);
}

// Erasing the entry deletes the component, so its routines and list slots must be released before
// that, and the caller's pointer is dead afterwards. OnDestroy runs only if Awake did.
void Engine::DestroyComponentNow(Component* c, bool runHooks) {
    GameObject* g = c->_gameObject;
    if (runHooks) {
        if (c->_enableInEffect) {
            c->_enableInEffect = false;
            c->OnDisable();
        }
        if (c->_awoken) c->OnDestroy();
    }
    _routines.StopAllOf(c);
    Unlist(c);
    auto& list = g->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Engine::DestroyGameObjectNow(GameObject* go, bool runHooks) {
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    if (runHooks) {
        // The whole subtree gets OnDisable before any of it gets OnDestroy, so a parent's
        // OnDestroy does not meet children that are still enabled.
        for (GameObject* g : subtree)
            for (size_t i = 0; i < g->_components.size(); ++i) {
                Component* c = g->_components[i].get();
                if (c->_enableInEffect) {
                    c->_enableInEffect = false;
                    c->OnDisable();
                }
            }
        for (GameObject* g : subtree)
            for (size_t i = 0; i < g->_components.size(); ++i) {
                Component* c = g->_components[i].get();
                if (c->_awoken) {
                    // Cleared before the call, so a nested destruction of the same component does
                    // not run OnDestroy again.
                    c->_awoken = false;
                    c->OnDestroy();
                }
            }
    }
    if (go->_parent) go->_parent->RemoveChild(go);
    go->_parent = nullptr;
    go->RefreshActiveInHierarchy();
    // Every step below touches only the subtree: its slots are cleared, not searched for. The
    // destroy queue holds Refs, which read null once their object is gone.
    for (GameObject* g : subtree) {
        for (auto& c : g->_components) {
            _routines.StopAllOf(c.get());
            Unlist(c.get());
        }
        if (g->_inBuild)
            _building.erase(std::remove(_building.begin(), _building.end(), g), _building.end());
    }
    // Children are owned by the object list too; release them all.
    std::vector<std::unique_ptr<GameObject>> dying;
    dying.reserve(subtree.size());
    for (GameObject* g : subtree) {
        const int32_t index = g->_engineIndex;
        if (index >= 0 && static_cast<size_t>(index) < _objects.size() &&
            _objects[index].get() == g)
            dying.push_back(std::move(_objects[index]));
        g->_engineIndex = -1;
    }
    _objectsNeedCompact = true;
    dying.clear();
}

// The mark goes on the root because scene loads look only at roots when choosing what to remove.
void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->_parent)
        root = root->_parent;
    root->_persistent = true;
}

GameObject* Engine::Instantiate(GameObject* original, GameObject* parent) {
    if (!original) return nullptr;
    if (!_cloner) {
        Log::Error("Instantiate: no object cloner is installed");
        return nullptr;
    }
    return _cloner(original, parent);
}

// Among equal names the earliest created wins, and inactive objects are not found. This is a
// search through the whole list, so it costs more as the scene grows.
GameObject* Engine::FindGameObject(const std::string& name) const {
    for (auto& o : _objects)
        if (o && !o->IsDestroyRequested() && o->GetName() == name && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

// Only queues the request. The load runs in ProcessSceneLoads during a Step, and the caller
// watches the returned operation for isDone, which is also set on failure.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    _pendingLoads.push_back({name, op});
    return op;
}

int Engine::AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
    int id = _nextListenerId++;
    _sceneLoaded.emplace_back(id, std::move(listener));
    return id;
}

void Engine::RemoveSceneLoadedListener(int id) {
    std::erase_if(_sceneLoaded, [&](const auto& p) { return p.first == id; });
}

void Engine::ProcessSceneLoads() {
    if (_pendingLoads.empty()) return;
    // Taken out first, so a load requested by a hook or listener waits for the next frame.
    auto loads = std::move(_pendingLoads);
    _pendingLoads.clear();
    for (auto& load : loads) {
        if (!_sceneBuilder) {
            load.op->failed = true;
            load.op->error = "no scene loader is installed";
            load.op->isDone = true;
            Log::Error("Scene '" + EchoValue(load.name) + "' was not loaded: " + load.op->error);
            continue;
        }
        // The builder makes the new scene inside a build; the old scene goes only once the new
        // one is complete, so a broken file leaves the running scene as it was.
        std::vector<GameObject*> old;
        // Gathered before the builder runs, so the new scene's roots are not among them. Children
        // go with their roots, and persistent roots stay.
        for (auto& o : _objects)
            if (o && !o->GetParent() && !o->IsPersistent()) old.push_back(o.get());
        BeginBuild();
        const Result<void> built = _sceneBuilder(load.name);
        for (const auto& w : built.warnings)
            Log::Warning(w.Text());
        if (built.Failed()) {
            AbortBuild();
            load.op->failed = true;
            load.op->error = built.ErrorText();
            load.op->isDone = true;
            Log::Error("Scene '" + EchoValue(load.name) + "' was not loaded: " + load.op->error);
            continue;
        }
        // The old scene's OnDisable and OnDestroy run before the new scene's Awake, and the scene
        // name is already the new one when those Awakes run.
        for (GameObject* g : old)
            DestroyGameObjectNow(g, true);
        _activeScene = SceneNameOf(load.name);
        CommitBuild();
        load.op->isDone = true;
        // A copy, so listeners may add or remove listeners while being called; one removed during
        // the round is still called in it.
        auto listeners = _sceneLoaded;
        for (auto& [id, fn] : listeners)
            fn(load.name);
    }
}

void Engine::RunStarts() {
    // Start may create components whose Start also runs this frame.
    while (!_startQueue.empty()) {
        // The batch is moved out because Start may queue more, which the outer loop picks up. The
        // entries are Refs, so a component destroyed while waiting reads as null.
        auto queue = std::move(_startQueue);
        _startQueue.clear();
        for (auto& ref : queue) {
            Component* c = ref.Get();
            if (!c) continue;
            c->_startQueued = false;
            if (c->_started) continue;
            if (!c->isActiveAndEnabled()) continue;  // starts when next enabled
            c->_started = true;
            c->Start();
        }
    }
}

namespace {
constexpr size_t PREFETCH_AHEAD = 8;

// The object's first lines: its vtable pointer and the engine's flags.
void Prefetch(const Component* c) {
    const char* p = reinterpret_cast<const char*>(c);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
}

bool IsLive(const Component* c) {
    return c && c->isActiveAndEnabled();
}
}  // namespace

// Components added during the pass wait for the next frame; one removed during it leaves a
// null slot, so the pass never skips the component after it.
void Engine::RunUpdates() {
    // Holds off compaction of the component lists until the pass ends. It is a count, so a pass
    // started inside another does not release the outer one early.
    ++_passes;
    for (size_t i = 0; i < _updatePrologues.size(); ++i)
        _updatePrologues[i].first(_updatePrologues[i].second);
    const size_t count = _updaters.size();
    for (size_t i = 0; i < count; ++i) {
        // Thousands of components in separate allocations: ask for a later one's memory now.
        if (i + PREFETCH_AHEAD < count && !_updaterAsleep[i + PREFETCH_AHEAD])
            if (const Component* later = _updaters[i + PREFETCH_AHEAD]) Prefetch(later);
        if (_updaterAsleep[i]) continue;
        Component* c = _updaters[i];
        // OnEnable in effect implies an object active in the hierarchy: deactivation ends it.
        if (!c || !c->_started || !c->_enableInEffect) continue;
        c->Update();
        // The slot is compared first: if Update destroyed its own component, Unlist has nulled the
        // slot and `c` must not be read. The base Update clears the flag, so a component without
        // an override is called once and then dropped.
        if (_updaters[i] == c && !c->_overridesUpdate) {
            _updaters[i] = nullptr;
            c->_updateIndex = -1;
            _needsCompact = true;
        }
    }
    --_passes;
}

// Does nothing for a component that has left the update list, whose index is then -1.
void Engine::SetUpdateAsleep(Component* c, uint8_t asleep) {
    const auto index = static_cast<size_t>(c->_updateIndex);
    if (c->_updateIndex >= 0 && index < _updaters.size() && _updaters[index] == c)
        _updaterAsleep[index] = asleep;
}

void Engine::AddUpdatePrologue(UpdatePrologue prologue, void* context) {
    _updatePrologues.emplace_back(prologue, context);
}

// Removes every prologue registered with this context, so callers that need separate removal must
// pass different contexts.
void Engine::RemoveUpdatePrologue(void* context) {
    std::erase_if(_updatePrologues, [&](const auto& entry) { return entry.second == context; });
}

void Engine::RunLateUpdates() {
    ++_passes;
    const size_t count = _lateUpdaters.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + PREFETCH_AHEAD < count)
            if (const Component* later = _lateUpdaters[i + PREFETCH_AHEAD]) Prefetch(later);
        Component* c = _lateUpdaters[i];
        if (!c || !c->_started || !c->_enableInEffect) continue;
        c->LateUpdate();
        if (_lateUpdaters[i] == c && !c->_overridesLateUpdate) {
            _lateUpdaters[i] = nullptr;
            c->_lateUpdateIndex = -1;
            _needsCompact = true;
        }
    }
    --_passes;
}

void Engine::ProcessDestroys() {
    // In request order; destroys asked for meanwhile join the end of the queue.
    for (size_t i = 0; i < _destroyQueue.size(); ++i)
        if (Object* o = _destroyQueue[i].Get()) DestroyNow(o);
    _destroyQueue.clear();
}

void Engine::Step(float unscaledDt, bool draw) {
    if (unscaledDt < 0) unscaledDt = 0;
    _clock.frameCount++;
    _clock.unscaledDeltaTime = unscaledDt;
    // Only the scaled clock follows timeScale: a step of 0.02 at scale 0.5 adds 0.01 to time and
    // 0.02 to unscaledTime.
    _clock.deltaTime = unscaledDt * _clock.timeScale;
    _clock.unscaledTime += unscaledDt;
    _clock.time += _clock.deltaTime;
    // The scheduler gets the new clocks before any hook runs, so a routine started during this
    // frame measures its waits from this frame's time.
    _routines.SetClocks(_clock.frameCount, _clock.time, _clock.unscaledTime);

    _input.Deliver();
    ProcessSceneLoads();
    RunStarts();
    RunUpdates();
    _routines.ResumeDue(_clock.frameCount, _clock.time, _clock.unscaledTime);
    RunLateUpdates();
    if (_draw && draw) _draw();
    // Comes after drawing, so objects whose destruction was requested this frame are still in the
    // scene when it is drawn. Compact follows to close the slots this empties.
    ProcessDestroys();
    Compact();
}

void Engine::ApplicationPause(bool paused) {
    // Collected as Refs before any call, since a hook may destroy other components or add to
    // _components.
    std::vector<Ref<Component>> live;
    for (Component* c : _components)
        if (IsLive(c) && c->_started && c->_enableInEffect) live.emplace_back(c);
    for (auto& r : live)
        if (Component* c = r.Get()) c->OnApplicationPause(paused);
}

void Engine::ApplicationQuit() {
    std::vector<Ref<Component>> live;
    // Unlike a pause, quitting also reaches components whose Start has not run yet.
    for (Component* c : _components)
        if (c && c->_enableInEffect) live.emplace_back(c);
    for (auto& r : live)
        if (Component* c = r.Get()) c->OnApplicationQuit();
    _clock.timeScale = 1.0f;
}

}  // namespace zarvel
