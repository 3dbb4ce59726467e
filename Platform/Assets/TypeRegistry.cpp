/*
 * Keeps the registered types in two lists, held by a service of the current engine, and searches
 * them in registration order. The header's templates build an entry and pass it through Upsert,
 * which creates the service if needed. Lookups go through Existing instead, so asking about a type
 * never creates anything. The Find methods return pointers into the lists, so a later registration
 * can leave them dangling.
 */
#include "Platform/Assets/TypeRegistry.h"

#include <algorithm>

#include "Platform/Core/Component.h"
#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
// The types the running engine's data files may name.
struct Types {
    std::vector<TypeRegistry::ComponentType> components;
    std::vector<TypeRegistry::AssetType> assets;
};
Types& Registered() {
    return Engine::Current().Service<Types>();
}
// Looking up needs no registry to be made: with none, nothing is registered.
const Types* Existing() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindService<Types>() : nullptr;
}
const std::vector<TypeRegistry::ComponentType>& Components() {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<TypeRegistry::ComponentType> none;
    const Types* t = Existing();
    return t ? t->components : none;
}
const std::vector<TypeRegistry::AssetType>& Assets() {
    static const std::vector<TypeRegistry::AssetType> none;
    const Types* t = Existing();
    return t ? t->assets : none;
}
}  // namespace

namespace {
// Registering twice (tests, repeated start-up) replaces the entry.
template <class Entry>
void Upsert(std::vector<Entry>& list, Entry t) {
    // The name alone is the key. A replaced entry keeps its place, so the order of ComponentNames
    // does not change; one type under two names makes two entries, and lookups by type find the
    // first.
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.name == t.name; });
    if (it != list.end())
        *it = std::move(t);
    else
        list.push_back(std::move(t));
}
}  // namespace

void TypeRegistry::AddComponentType(ComponentType t) {
    Upsert(Registered().components, std::move(t));
}

void TypeRegistry::AddAssetType(AssetType t) {
    Upsert(Registered().assets, std::move(t));
}

const TypeRegistry::ComponentType* TypeRegistry::FindComponent(std::string_view name) {
    for (const auto& t : Components())
        if (t.name == name) return &t;
    return nullptr;
}

// Compares the exact type, so a class derived from a registered component is not found unless it
// is registered itself.
const TypeRegistry::ComponentType* TypeRegistry::FindComponentFor(const Component& c) {
    for (const auto& t : Components())
        if (t.type == std::type_index(typeid(c))) return &t;
    return nullptr;
}

const TypeRegistry::AssetType* TypeRegistry::FindAsset(std::string_view name) {
    for (const auto& t : Assets())
        if (t.name == name) return &t;
    return nullptr;
}

const TypeRegistry::AssetType* TypeRegistry::FindAssetFor(const Object& o) {
    for (const auto& t : Assets())
        if (t.type == std::type_index(typeid(o))) return &t;
    return nullptr;
}

std::vector<std::string> TypeRegistry::ComponentNames() {
    std::vector<std::string> out;
    for (const auto& t : Components())
        out.push_back(t.name);
    return out;
}

// Components are searched before assets, and a type registered under several names gives the
// earliest one.
std::string TypeRegistry::NameOf(std::type_index type) {
    for (const auto& t : Components())
        if (t.type == type) return t.name;
    for (const auto& t : Assets())
        if (t.type == type) return t.name;
    return {};
}

}  // namespace zarvel
