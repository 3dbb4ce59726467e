#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Platform/Core/GameObject.h"

namespace zarvel {

// Actions that buttons in scene and prefab files may name ("ConditionPanelCtr.TogglePanel"), so
// a designer wires a button to a component's public operation without code. Each action runs on
// a target object: a component action on the first component of its type there. Registered at
// start-up next to the types; per engine, like the type registry.
class UIActions {
public:
    using Action = std::function<bool(GameObject& target)>;  // false: nothing to run it on

    template <class T>
    static void Register(const std::string& name, void (T::*method)()) {
        Add(name, [method](GameObject& target) {
            T* component = target.GetComponent<T>();
            if (!component) return false;
            (component->*method)();
            return true;
        });
    }
    static void Add(const std::string& name, Action action);
    static bool Exists(std::string_view name);
    // False when the action is unknown or the target has nothing to run it on.
    static bool Invoke(std::string_view name, GameObject& target);
    // The platform's own: "GameObject.Show", "GameObject.Hide", "GameObject.ToggleActive".
    static void RegisterPlatformActions();
};

}  // namespace zarvel
