#include "Platform/Core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Platform/Core/Log.h"
#include "Platform/Core/Random.h"

namespace {
Engine* g_current = nullptr;

// A scene loaded from a file is named after the file: "dir/Level1.scene.json" -> "Level1".
std::string SceneNameOf(const std::string& nameOrPath) {
    const std::string suffix = ".json";
    if (nameOrPath.size() < suffix.size() ||
        nameOrPath.compare(nameOrPath.size() - suffix.size(), suffix.size(), suffix) != 0)
        return nameOrPath;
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
        if (!o->GetParent()) roots.push_back(o.get());
    for (GameObject* r : roots)
        DestroyGameObjectNow(r, true);
    _objects.clear();
    _components.clear();
    _assets.clear();
    DestroyServices();
    g_current = _previous;
}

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

void Engine::OnComponentAttached(Component* c) {
    _components.push_back(c);
    if (c->_gameObject->_inBuild) return;  // woken at CommitBuild
    if (c->_gameObject->activeInHierarchy()) ActivateComponent(c);
}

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
    if (c->_enableInEffect) {
        c->_enableInEffect = false;
        c->OnDisable();
    }
    _routines.StopAllOf(c);
}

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
    _buildStarts.push_back(_building.size());
}

void Engine::CommitBuild() {
    if (_buildDepth == 0) return;
    _buildStarts.pop_back();
    if (--_buildDepth > 0) return;  // an inner build is woken with the outer one
    std::vector<GameObject*> built;
    built.swap(_building);
    for (GameObject* g : built)
        g->_inBuild = false;
    for (GameObject* g : built) {
        if (!g->activeInHierarchy()) continue;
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

void Engine::RequestDestroy(Object* object) {
    if (!object || object->_destroyRequested) return;
    if (auto asset = std::find_if(_assets.begin(), _assets.end(),
                                  [&](const auto& a) { return a.get() == object; });
        asset != _assets.end()) {
        _assets.erase(asset);
        return;
    }
    object->_destroyRequested = true;
    _destroyQueue.push_back(object);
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
    _components.erase(std::remove(_components.begin(), _components.end(), c), _components.end());
    _destroyQueue.erase(std::remove(_destroyQueue.begin(), _destroyQueue.end(), c),
                        _destroyQueue.end());
    auto& list = g->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Engine::DestroyGameObjectNow(GameObject* go, bool runHooks) {
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    if (runHooks) {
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
                    c->_awoken = false;
                    c->OnDestroy();
                }
            }
    }
    if (go->_parent) go->_parent->RemoveChild(go);
    go->_parent = nullptr;
    for (GameObject* g : subtree) {
        for (auto& c : g->_components) {
            _routines.StopAllOf(c.get());
            _components.erase(std::remove(_components.begin(), _components.end(), c.get()),
                              _components.end());
            _destroyQueue.erase(std::remove(_destroyQueue.begin(), _destroyQueue.end(), c.get()),
                                _destroyQueue.end());
        }
        _destroyQueue.erase(std::remove(_destroyQueue.begin(), _destroyQueue.end(), g),
                            _destroyQueue.end());
        _building.erase(std::remove(_building.begin(), _building.end(), g), _building.end());
    }
    // Children are owned by the object list too; release them all.
    _objects.erase(std::remove_if(_objects.begin(), _objects.end(),
                                  [&](const std::unique_ptr<GameObject>& o) {
                                      return std::find(subtree.begin(), subtree.end(), o.get()) !=
                                             subtree.end();
                                  }),
                   _objects.end());
}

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

GameObject* Engine::FindGameObject(const std::string& name) const {
    for (auto& o : _objects)
        if (!o->IsDestroyRequested() && o->GetName() == name && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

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
    auto loads = std::move(_pendingLoads);
    _pendingLoads.clear();
    for (auto& load : loads) {
        if (!_sceneBuilder) {
            load.op->failed = true;
            load.op->error = "no scene loader is installed";
            load.op->isDone = true;
            Log::Error("Scene '" + load.name + "' was not loaded: " + load.op->error);
            continue;
        }
        // The builder makes the new scene inside a build; the old scene goes only once the new
        // one is complete, so a broken file leaves the running scene as it was.
        std::vector<GameObject*> old;
        for (auto& o : _objects)
            if (!o->GetParent() && !o->IsPersistent()) old.push_back(o.get());
        BeginBuild();
        std::string error;
        if (!_sceneBuilder(load.name, error)) {
            AbortBuild();
            load.op->failed = true;
            load.op->error = error;
            load.op->isDone = true;
            Log::Error("Scene '" + load.name + "' was not loaded: " + error);
            continue;
        }
        for (GameObject* g : old)
            DestroyGameObjectNow(g, true);
        _activeScene = SceneNameOf(load.name);
        CommitBuild();
        load.op->isDone = true;
        auto listeners = _sceneLoaded;
        for (auto& [id, fn] : listeners)
            fn(load.name);
    }
}

void Engine::RunStarts() {
    // Start may create components whose Start also runs this frame.
    while (!_startQueue.empty()) {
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

void Engine::ForEachLive(const std::function<void(Component*)>& fn) {
    const size_t count = _components.size();
    for (size_t i = 0; i < count && i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c->_started && c->_enableInEffect && c->_gameObject->activeInHierarchy()) fn(c);
    }
}

void Engine::ProcessDestroys() {
    while (!_destroyQueue.empty()) {
        Object* o = _destroyQueue.front();
        _destroyQueue.erase(_destroyQueue.begin());
        DestroyNow(o);
    }
}

void Engine::Step(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    _clock.frameCount++;
    _clock.unscaledDeltaTime = unscaledDt;
    _clock.deltaTime = unscaledDt * _clock.timeScale;
    _clock.unscaledTime += unscaledDt;
    _clock.time += _clock.deltaTime;
    _routines.SetClocks(_clock.frameCount, _clock.time, _clock.unscaledTime);

    _input.Deliver();
    ProcessSceneLoads();
    RunStarts();
    ForEachLive([](Component* c) { c->Update(); });
    _routines.ResumeDue(_clock.frameCount, _clock.time, _clock.unscaledTime);
    ForEachLive([](Component* c) { c->LateUpdate(); });
    if (_draw) _draw();
    ProcessDestroys();
}

void Engine::ApplicationPause(bool paused) {
    std::vector<Ref<Component>> live;
    ForEachLive([&](Component* c) { live.emplace_back(c); });
    for (auto& r : live)
        if (Component* c = r.Get()) c->OnApplicationPause(paused);
}

void Engine::ApplicationQuit() {
    std::vector<Ref<Component>> live;
    for (Component* c : _components)
        if (c->_enableInEffect) live.emplace_back(c);
    for (auto& r : live)
        if (Component* c = r.Get()) c->OnApplicationQuit();
    _clock.timeScale = 1.0f;
}
