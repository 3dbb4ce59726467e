#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Core/ObjectArena.h"
#include "Platform/Math/Vector3.h"

namespace zarvel {

class Component;

// A scene object: tag, layer, active flag, transform and components. Created through
// Engine::CreateGameObject and owned by the engine.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name);
    ~GameObject() override;
    // Cut from the scene load's arena while one is open.
    static void* operator new(size_t size) { return ObjectArena::Allocate(size); }
    static void operator delete(void* memory) noexcept { ObjectArena::Deallocate(memory); }

    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return _activeSelf; }
    // Kept up to date on every change of an active flag or a parent: asked by every component
    // every frame.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Transform. Positions are world positions; a child keeps its offset from its parent.
    Vector3 GetPosition() const;
    void SetPosition(const Vector3& world);
    Vector3 GetLocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& local) { _localPosition = local; }
    Vector3 localScale = Vector3::One();

    GameObject* GetParent() const { return _parent; }
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& GetChildren() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    GameObject* FindChild(const std::string& name) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    bool IsPersistent() const;  // survives scene loads (marked on its root)
    // Made by a scene or prefab build that has not been committed yet (not awake).
    bool InBuild() const { return _inBuild; }

private:
    friend class Engine;
    void RemoveChild(GameObject* child);
    // Recomputes the hierarchy flag of this object and of the descendants it changes.
    void RefreshActiveInHierarchy();

    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _persistent = false;
    bool _inBuild = false;      // part of a scene or prefab still being built
    int32_t _engineIndex = -1;  // slot in the engine's object list
    Vector3 _localPosition;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : _children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace zarvel
