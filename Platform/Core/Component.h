#pragma once

#include <cstdint>

#include "Platform/Core/Object.h"
#include "Platform/Core/ObjectArena.h"
#include "Platform/Routines/Routine.h"

namespace zarvel {

class GameObject;

// The platform's drawing, UI and camera types, named so that the frame's builders and the UI's
// walks tell a component's type from one byte instead of casting every component, and so that
// the engine can keep a list of each (Engine::ComponentsOfKind). Everything else is Other.
enum class ComponentKind : uint8_t {
    Other,
    MeshRenderer,
    LineRenderer,
    TextLabel,
    MarkRenderer,
    Camera,
    Image,
    Text,
    UILineGraph,
    CanvasGroup,
    Canvas,
    RectTransform,
    LayoutGroup,
    Button,
    Count
};

// A behaviour attached to a scene object. The engine calls the lifecycle hooks in the frame order
// documented in docs/architecture.md.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;
    // Cut from the scene load's arena while one is open, next to its object.
    static void* operator new(size_t size) { return ObjectArena::Allocate(size); }
    static void operator delete(void* memory) noexcept { ObjectArena::Deallocate(memory); }

    GameObject* gameObject() const { return _gameObject; }
    ComponentKind kind() const { return _kind; }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Runs the routine at once up to its first wait; it belongs to this component and stops for
    // good when the component is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    explicit Component(ComponentKind kind) : _kind(kind) {}

    // Override the hooks you need. Update and LateUpdate are called only on components that
    // override them: the base versions tell the engine to stop calling (so never call them from
    // an override).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { _overridesUpdate = false; }
    virtual void LateUpdate() { _overridesLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;
    GameObject* _gameObject = nullptr;
    // Slots in the engine's lists (-1: not in it), so removal needs no search.
    int32_t _engineIndex = -1;
    int32_t _updateIndex = -1;
    int32_t _lateUpdateIndex = -1;
    int32_t _kindIndex = -1;             // slot in the engine's list of its kind
    uint32_t _routineHead = UINT32_MAX;  // the first of its routines in the scheduler
    bool _overridesUpdate = true;
    bool _overridesLateUpdate = true;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enableInEffect = false;  // OnEnable ran and OnDisable has not yet
    ComponentKind _kind = ComponentKind::Other;
};

}  // namespace zarvel

#include "Platform/Core/GameObject.h"

namespace zarvel {

template <class T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}

}  // namespace zarvel
