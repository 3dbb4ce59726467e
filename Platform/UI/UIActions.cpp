/*
 * Keeps a list of named callbacks per engine, which Add fills and Lookup searches for Exists and
 * Invoke. A name is unique in the list, and a lookup without an engine or before the first Add
 * finds nothing.
 */
#include "Platform/UI/UIActions.h"

#include <vector>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
struct Actions {
    std::vector<std::pair<std::string, UIActions::Action>> entries;
};
// The pointer leads into the vector, so the next Add may leave it dangling or change what it
// points to; use it at once or copy the action.
const UIActions::Action* Lookup(std::string_view name) {
    Engine* engine = Engine::TryCurrent();
    const Actions* actions = engine ? engine->FindService<Actions>() : nullptr;
    if (!actions) return nullptr;
    for (const auto& [n, a] : actions->entries)
        if (n == name) return &a;
    return nullptr;
}
}  // namespace

void UIActions::Add(const std::string& name, Action action) {
    auto& entries = Engine::Current().Service<Actions>().entries;
    for (auto& [n, a] : entries)
        if (n == name) {
            a = std::move(action);  // registering twice replaces
            return;
        }
    entries.emplace_back(name, std::move(action));
}

bool UIActions::Exists(std::string_view name) {
    return Lookup(name) != nullptr;
}

bool UIActions::Invoke(std::string_view name, GameObject& target) {
    const Action* action = Lookup(name);
    if (!action) return false;
    const Action copy = *action;  // the action may register others
    return copy(target);
}

// A second call adds no entries, since Add replaces by name.
void UIActions::RegisterPlatformActions() {
    Add("GameObject.Show", [](GameObject& g) {
        g.SetActive(true);
        return true;
    });
    Add("GameObject.Hide", [](GameObject& g) {
        g.SetActive(false);
        return true;
    });
    Add("GameObject.ToggleActive", [](GameObject& g) {
        g.SetActive(!g.activeSelf());
        return true;
    });
}

}  // namespace zarvel
