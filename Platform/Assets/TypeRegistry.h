#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"

namespace zarvel {

// Every component and asset type that data files may name, registered at start-up with its
// field table (Describe). The same tables drive scene loading, cloning and the inspector. The
// registrations belong to the running engine: each engine registers its own.
class TypeRegistry {
public:
    struct ComponentType {
        std::string name;
        std::type_index type = typeid(void);
        std::function<Component*(GameObject&)> add;
        std::function<Component*(GameObject&)> get;
        std::function<bool(Component&, const Json&, FieldContext&)> read;
        std::function<void(const Component&, Json&, FieldContext&)> write;
        std::function<std::vector<const FieldInfo*>()> fields;
        // The fields of a new object, as a data file would write them: the defaults.
        std::function<void(Json&)> defaults;
        // Every field of one component onto another of the type.
        std::function<void(Component&, const Component&, const FieldRemap&)> copy;
    };
    struct AssetType {
        std::string name;
        std::type_index type = typeid(void);
        std::function<std::unique_ptr<Object>()> create;
        std::function<bool(Object&, const Json&, FieldContext&)> read;
        std::function<void(const Object&, Json&, FieldContext&)> write;
        std::function<std::vector<const FieldInfo*>()> fields;
        std::function<void(Json&)> defaults;
        // For an asset whose fields name a file of its own (a picture, a sound): checks the file
        // once the fields read cleanly, and may take facts from it. A relative name is relative
        // to dataDir. False with the reason when the file will not do. May be empty.
        std::function<bool(Object&, const std::string& dataDir, std::string& why)> checkFile;
    };
    using CheckFile = decltype(AssetType::checkFile);

    template <class T>
    static void RegisterComponent(const std::string& name) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        t.get = [](GameObject& go) -> Component* { return go.GetComponent<T>(); };
        t.read = [](Component& c, const Json& j, FieldContext& ctx) {
            return FieldTable<T>::Get().Read(static_cast<T&>(c), j, ctx);
        };
        t.write = [](const Component& c, Json& j, FieldContext& ctx) {
            FieldTable<T>::Get().Write(static_cast<const T&>(c), j, ctx);
        };
        t.fields = [] { return InfosOf(FieldTable<T>::Get()); };
        t.defaults = [](Json& j) { WriteDefaults<T>(j); };
        t.copy = [](Component& to, const Component& from, const FieldRemap& remap) {
            FieldTable<T>::Get().Copy(static_cast<T&>(to), static_cast<const T&>(from), remap);
        };
        AddComponentType(std::move(t));
    }

    template <class T>
    static void RegisterAsset(const std::string& name, CheckFile checkFile = {}) {
        AssetType t;
        t.name = name;
        t.type = typeid(T);
        t.create = [] { return std::unique_ptr<Object>(new T()); };
        t.read = [](Object& o, const Json& j, FieldContext& ctx) {
            return FieldTable<T>::Get().Read(static_cast<T&>(o), j, ctx);
        };
        t.write = [](const Object& o, Json& j, FieldContext& ctx) {
            FieldTable<T>::Get().Write(static_cast<const T&>(o), j, ctx);
        };
        t.fields = [] { return InfosOf(FieldTable<T>::Get()); };
        t.defaults = [](Json& j) { WriteDefaults<T>(j); };
        t.checkFile = std::move(checkFile);
        AddAssetType(std::move(t));
    }

    static const ComponentType* FindComponent(std::string_view name);
    static const ComponentType* FindComponentFor(const Component& c);
    static const AssetType* FindAsset(std::string_view name);
    static const AssetType* FindAssetFor(const Object& o);
    static std::vector<std::string> ComponentNames();
    // The registered name of a component or asset type; empty when it is not registered.
    static std::string NameOf(std::type_index type);

private:
    template <class T>
    static void WriteDefaults(Json& j) {
        const T fresh;  // never attached to an engine: no hooks run
        FieldContext ctx;
        FieldTable<T>::Get().Write(fresh, j, ctx);
    }
    template <class T>
    static std::vector<const FieldInfo*> InfosOf(const FieldTable<T>& table) {
        std::vector<const FieldInfo*> out;
        for (const auto& e : table.Entries())
            out.push_back(&e.info);
        return out;
    }
    static void AddComponentType(ComponentType t);
    static void AddAssetType(AssetType t);
};

}  // namespace zarvel
