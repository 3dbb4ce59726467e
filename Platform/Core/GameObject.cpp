/*
 * Keeps the parent and child links of scene objects together with what follows from them: the
 * cached active flag, world positions and sibling order. SetActive and SetParent share one
 * sequence: they note the old flag, make the change, refresh the cached flag down the subtree,
 * then report to the current engine. With no current engine the change still happens, unreported.
 */
#include "Platform/Core/GameObject.h"

#include <algorithm>

#include "Platform/Core/Component.h"
#include "Platform/Core/Engine.h"

namespace zarvel {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached flag, so a parent must store its own before its children refresh.
    const bool now = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    if (now == _activeInHierarchy) return;  // nor do the descendants change
    _activeInHierarchy = now;
    for (GameObject* child : _children)
        child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool was = activeInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    if (Engine* engine = Engine::TryCurrent()) engine->OnActiveChanged(this, was);
}

Vector3 GameObject::GetPosition() const {
    // Only offsets are summed up the chain; localScale has no effect.
    return _parent ? _parent->GetPosition() + _localPosition : _localPosition;
}

void GameObject::SetPosition(const Vector3& world) {
    _localPosition = _parent ? world - _parent->GetPosition() : world;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    for (GameObject* p = parent; p; p = p->_parent)
        if (p == this) return;  // would make a cycle
    // Must be read through the old parent: an object at x 5 moved under a parent at x 3 gets a
    // local x of 2.
    Vector3 world = GetPosition();
    bool was = activeInHierarchy();
    if (_parent) _parent->RemoveChild(this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    RefreshActiveInHierarchy();
    if (worldPositionStays) SetPosition(world);
    if (Engine* engine = Engine::TryCurrent()) engine->OnActiveChanged(this, was);
}

void GameObject::RemoveChild(GameObject* child) {
    _children.erase(std::remove(_children.begin(), _children.end(), child), _children.end());
}

int GameObject::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::find(s.begin(), s.end(), this));
    // The object is already out of the list here, so among three children SetAsLastSibling passes
    // 3 and it is clamped to 2, the end.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void GameObject::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (GameObject* c : _children)
        if (c->GetName() == name) return c;
    return nullptr;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    raw->SetName(GetName());
    _components.push_back(std::move(component));
    if (Engine* engine = Engine::TryCurrent()) engine->OnComponentAttached(raw);
    return raw;
}

bool GameObject::IsPersistent() const {
    const GameObject* root = this;
    while (root->_parent)
        root = root->_parent;
    // A mark on a child counts for nothing; the root decides for its whole tree.
    return root->_persistent;
}

}  // namespace zarvel
