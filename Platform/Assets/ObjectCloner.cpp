/*
 * Clones in two passes inside one build batch. The first makes the whole tree of objects with
 * empty-handed components and records which copy belongs to which original; the second carries
 * field values across as JSON. Object references travel through that JSON as handle strings, which
 * the context's callbacks hand out while writing and resolve while reading. Problems are collected
 * on the way and logged at the end, and the copy is still returned.
 */
#include "Platform/Assets/ObjectCloner.h"

#include <cxxabi.h>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"

namespace zarvel {

namespace {
std::string TypeNameOf(const Component& c) {
    int status = 0;
    // The demangled name is allocated with malloc, hence the free below, which also accepts the
    // null of a failed call. On failure the raw type name is used.
    char* demangled = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(c).name();
    std::free(demangled);
    constexpr std::string_view ours = "zarvel::";
    // Only a leading prefix goes: zarvel::Camera becomes Camera.
    if (name.compare(0, ours.size(), ours) == 0) name.erase(0, ours.size());
    return name;
}

std::string Handle(const Object* o) {
    return "@" + std::to_string(o->GetInstanceID());
}

struct Copier {
    Engine& engine;
    std::map<const GameObject*, GameObject*> copies;  // original -> copy
    std::vector<std::pair<const Component*, Component*>> components;
    std::vector<std::string> errors;

    // Makes the object before its children, so each child has a parent to be created under. Field
    // values wait for the second pass, since a field may refer to an object not copied yet.
    GameObject* CopyTree(GameObject* original, GameObject* parent) {
        GameObject* copy = engine.CreateGameObject(original->GetName(), parent);
        copies[original] = copy;
        copy->tag = original->tag;
        copy->layer = original->layer;
        copy->localScale = original->localScale;
        copy->SetLocalPosition(original->GetLocalPosition());
        copy->SetActive(original->activeSelf());
        for (const auto& c : original->Components()) {
            const TypeRegistry::ComponentType* type = TypeRegistry::FindComponentFor(*c);
            if (!type) {
                errors.push_back("Instantiate: object '" + original->GetName() + "': component " +
                                 TypeNameOf(*c) + " is not registered and was not copied");
                continue;
            }
            Component* made = type->add(*copy);
            made->SetEnabled(c->enabled());
            components.emplace_back(c.get(), made);
        }
        // A copy of the children list: copying never changes it, but stay safe.
        std::vector<GameObject*> children = original->GetChildren();
        for (GameObject* child : children)
            CopyTree(child, copy);
        return copy;
    }
};
}  // namespace

GameObject* ObjectCloner::Clone(GameObject* original, GameObject* parent) {
    if (!original) return nullptr;
    Engine& engine = Engine::Current();
    engine.BeginBuild();
    Copier copier{engine, {}, {}, {}};
    GameObject* root = copier.CopyTree(original, parent);

    // Written values name objects and assets by instance handle; read back, a handle of an
    // original in the subtree means its copy, any other handle the same object as before.
    std::map<std::string, Object*> named;
    FieldContext ctx;
    ctx.file = "Instantiate '" + original->GetName() + "'";
    // Each handle is recorded as it is written, for example @42 for instance 42, because the find
    // callbacks below can resolve only handles found in this map.
    ctx.idOfSceneObject = [&named](const GameObject* g) {
        std::string h = Handle(g);
        named[h] = const_cast<GameObject*>(g);
        return h;
    };
    ctx.pathOfAsset = [&named](const Object* o) {
        std::string h = Handle(o);
        named[h] = const_cast<Object*>(o);
        return h;
    };
    ctx.findSceneObject = [&named, &copier](const std::string& h) -> GameObject* {
        auto it = named.find(h);
        if (it == named.end()) return nullptr;
        auto* go = dynamic_cast<GameObject*>(it->second);
        if (!go) return nullptr;
        // If @42 was copied as instance 90, the reference becomes 90; an object outside the
        // subtree has no entry here and is returned itself.
        auto copy = copier.copies.find(go);
        return copy == copier.copies.end() ? go : copy->second;
    };
    ctx.loadAsset = [&named](const std::string& h) -> Object* {
        auto it = named.find(h);
        return it == named.end() ? nullptr : it->second;
    };
    // Runs once the tree is complete, so a component may refer to any object in it, including
    // later siblings.
    for (auto& [from, to] : copier.components) {
        const TypeRegistry::ComponentType* type = TypeRegistry::FindComponentFor(*from);
        Json fields;
        type->write(*from, fields, ctx);
        type->read(*to, fields, ctx);
    }
    // Must come after all the reads, which may queue work, and before the commit, so that
    // references are settled when components wake. The callbacks refer to locals of this function,
    // so the queue cannot outlive it.
    ctx.RunDeferred();
    engine.CommitBuild();
    for (const auto& e : copier.errors)
        Log::Error(e);
    for (const auto& e : ctx.errors)
        Log::Error(e.Text());
    return root;
}

}  // namespace zarvel
