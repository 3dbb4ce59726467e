#include "Platform/Assets/SceneLoader.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "Platform/Assets/AssetJson.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Layers.h"
#include "Platform/Core/Log.h"
#include "Platform/Math/Vector3.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* SCENE_EXTENSION = ".scene.json";
constexpr const char* PREFAB_EXTENSION = ".prefab.json";
const char* const OBJECT_KEYS[] = {"id",       "name",  "tag",    "layer",      "active",
                                   "position", "scale", "prefab", "components", "children"};
const char* const COMPONENT_KEYS[] = {"type", "fields", "enabled"};

template <size_t N>
bool Known(const std::string& key, const char* const (&keys)[N]) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// State shared by every file read for one build: prefab files already parsed, and the prefabs
// being expanded (cycle guard).
struct Batch {
    std::string assetsDir;
    std::map<std::string, Json> prefabs;
    std::vector<std::string> prefabStack;
    std::vector<std::string> warnings;

    // Null with error set when the prefab file is missing or not JSON.
    const Json* Prefab(const std::string& name, std::string& error) {
        auto it = prefabs.find(name);
        if (it != prefabs.end()) return &it->second;
        std::string text;
        fs::path file = fs::path(assetsDir) / "Prefabs" / (name + PREFAB_EXTENSION);
        if (!AssetJson::IsSafeRelativePath(name) || !AssetJson::ReadTextFile(file.string(), text))
            return nullptr;
        Json j;
        if (!AssetJson::Parse(text, name + PREFAB_EXTENSION, j, error)) return nullptr;
        return &prefabs.emplace(name, std::move(j)).first->second;
    }
};

// One file's read: its ids (references name objects of the same file) and its field context.
class FileReader {
public:
    FileReader(Batch& batch, const std::string& fileName) : _batch(batch) {
        _ctx.file = fileName;
        _ctx.findSceneObject = [this](const std::string& id) -> GameObject* {
            auto it = _ids.find(id);
            return it == _ids.end() ? nullptr : it->second;
        };
        _ctx.loadAsset = [](const std::string& path) { return Resources::LoadObject(path); };
    }

    bool Failed() const { return !_ctx.errors.empty(); }
    const std::string& FirstError() const { return _ctx.errors.front(); }

    void ReadScene(const Json& j) {
        if (!j.is_object() || !j.contains("objects")) {
            _ctx.Error("expected an object {\"objects\": [...]}, found " + FieldJson::TypeOf(j));
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "objects") {
                FieldPathScope scope(_ctx, it.key());
                _ctx.Error("unknown key '" + it.key() + "'");
                return;
            }
        FieldPathScope scope(_ctx, "objects");
        const Json& objects = j["objects"];
        if (!objects.is_array()) {
            _ctx.Error("expected an array, found " + FieldJson::TypeOf(objects));
            return;
        }
        for (size_t i = 0; i < objects.size() && !Failed(); ++i) {
            FieldPathScope item(_ctx, "[" + std::to_string(i) + "]");
            ReadObject(objects[i], nullptr);
        }
    }

    GameObject* ReadPrefab(const Json& j, GameObject* parent) {
        if (!j.is_object() || !j.contains("root")) {
            _ctx.Error("expected an object {\"root\": {...}}, found " + FieldJson::TypeOf(j));
            return nullptr;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "root") {
                FieldPathScope scope(_ctx, it.key());
                _ctx.Error("unknown key '" + it.key() + "'");
                return nullptr;
            }
        FieldPathScope scope(_ctx, "root");
        return ReadObject(j["root"], parent);
    }

    // References to objects resolve once the whole file exists.
    void Finish() {
        if (!Failed()) _ctx.RunDeferred();
        if (!Failed())
            for (auto& w : _ctx.warnings)
                _batch.warnings.push_back(std::move(w));
    }

private:
    GameObject* ReadObject(const Json& j, GameObject* parent) {
        if (!j.is_object()) {
            _ctx.Error("expected an object, found " + FieldJson::TypeOf(j));
            return nullptr;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!Known(it.key(), OBJECT_KEYS)) {
                FieldPathScope scope(_ctx, it.key());
                _ctx.Error("unknown key '" + it.key() + "'");
                return nullptr;
            }
        FieldInfo none;
        std::string id;
        std::string name;
        bool hasName = j.contains("name");
        if (j.contains("id")) {
            FieldPathScope scope(_ctx, "id");
            if (!FieldCodec<std::string>::Read(id, j["id"], _ctx, none)) return nullptr;
            if (id.empty()) {
                _ctx.Error("an id must not be empty");
                return nullptr;
            }
            if (_ids.count(id)) {
                _ctx.Error("duplicate id '" + id + "'");
                return nullptr;
            }
        }
        if (hasName) {
            FieldPathScope scope(_ctx, "name");
            if (!FieldCodec<std::string>::Read(name, j["name"], _ctx, none)) return nullptr;
        }
        if (!hasName) name = id.empty() ? "GameObject" : id;

        const bool fromPrefab = j.contains("prefab");
        GameObject* go = nullptr;
        if (fromPrefab) {
            FieldPathScope scope(_ctx, "prefab");
            go = InstantiatePrefab(j["prefab"], parent);
            if (!go) return nullptr;
            // The instance's own name wins over the prefab root's; so does its id.
            if (hasName || !id.empty()) {
                go->SetName(name);
                for (const auto& c : go->Components())
                    c->SetName(name);
            }
        } else {
            go = Engine::Current().CreateGameObject(name, parent);
        }
        if (!id.empty()) _ids[id] = go;

        if (j.contains("tag")) {
            FieldPathScope scope(_ctx, "tag");
            if (!FieldCodec<std::string>::Read(go->tag, j["tag"], _ctx, none)) return nullptr;
        }
        if (j.contains("layer")) {
            FieldPathScope scope(_ctx, "layer");
            if (!ReadLayer(j["layer"], go->layer)) return nullptr;
        }
        if (j.contains("active")) {
            FieldPathScope scope(_ctx, "active");
            bool active = true;
            if (!FieldCodec<bool>::Read(active, j["active"], _ctx, none)) return nullptr;
            go->SetActive(active);
        }
        if (j.contains("position")) {
            FieldPathScope scope(_ctx, "position");
            Vector3 local = go->GetLocalPosition();
            if (!FieldCodec<Vector3>::Read(local, j["position"], _ctx, none)) return nullptr;
            go->SetLocalPosition(local);
        }
        if (j.contains("scale")) {
            FieldPathScope scope(_ctx, "scale");
            if (!FieldCodec<Vector3>::Read(go->localScale, j["scale"], _ctx, none)) return nullptr;
        }
        if (j.contains("components")) {
            FieldPathScope scope(_ctx, "components");
            if (!ReadComponents(j["components"], *go, fromPrefab)) return nullptr;
        }
        if (j.contains("children")) {
            FieldPathScope scope(_ctx, "children");
            const Json& children = j["children"];
            if (!children.is_array()) {
                _ctx.Error("expected an array, found " + FieldJson::TypeOf(children));
                return nullptr;
            }
            for (size_t i = 0; i < children.size(); ++i) {
                FieldPathScope item(_ctx, "[" + std::to_string(i) + "]");
                if (!ReadObject(children[i], go)) return nullptr;
            }
        }
        return go;
    }

    bool ReadLayer(const Json& j, int& layer) {
        if (j.is_string()) {
            int named = Layers::NameToLayer(j.get<std::string>());
            if (named < 0) {
                _ctx.Error("unknown layer '" + j.get<std::string>() + "'");
                return false;
            }
            layer = named;
            return true;
        }
        if (j.is_number_integer()) {
            auto n = j.get<long long>();
            if (n < 0 || n > 31) {
                _ctx.Error("layer " + std::to_string(n) + " is not between 0 and 31");
                return false;
            }
            layer = static_cast<int>(n);
            return true;
        }
        _ctx.Error("expected a layer name or number, found " + FieldJson::TypeOf(j));
        return false;
    }

    // On a prefab instance an entry sets fields on the root's component of that type, or adds
    // the component when the root has none.
    bool ReadComponents(const Json& list, GameObject& go, bool fromPrefab) {
        if (!list.is_array()) {
            _ctx.Error("expected an array, found " + FieldJson::TypeOf(list));
            return false;
        }
        _ctx.objectName = go.GetName();
        for (size_t i = 0; i < list.size(); ++i) {
            FieldPathScope item(_ctx, "[" + std::to_string(i) + "]");
            const Json& entry = list[i];
            if (!entry.is_object()) {
                _ctx.Error("expected an object {\"type\": ..., \"fields\": {...}}, found " +
                           FieldJson::TypeOf(entry));
                return false;
            }
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (!Known(it.key(), COMPONENT_KEYS)) {
                    FieldPathScope scope(_ctx, it.key());
                    _ctx.Error("unknown key '" + it.key() + "'");
                    return false;
                }
            const TypeRegistry::ComponentType* type = nullptr;
            {
                FieldPathScope scope(_ctx, "type");
                if (!entry.contains("type")) {
                    _ctx.Error("a component needs a \"type\"");
                    return false;
                }
                const Json& t = entry["type"];
                if (!t.is_string()) {
                    _ctx.Error("expected a string, found " + FieldJson::TypeOf(t));
                    return false;
                }
                type = TypeRegistry::FindComponent(t.get<std::string>());
                if (!type) {
                    _ctx.Error("unknown component type '" + t.get<std::string>() + "'");
                    return false;
                }
            }
            Component* c = fromPrefab ? type->get(go) : nullptr;
            if (!c) c = type->add(go);
            if (entry.contains("fields")) {
                FieldPathScope scope(_ctx, "fields");
                if (!type->read(*c, entry["fields"], _ctx) || Failed()) return false;
            }
            if (entry.contains("enabled")) {
                FieldPathScope scope(_ctx, "enabled");
                bool enabled = true;
                if (!FieldCodec<bool>::Read(enabled, entry["enabled"], _ctx, FieldInfo{}))
                    return false;
                c->SetEnabled(enabled);
            }
        }
        return true;
    }

    GameObject* InstantiatePrefab(const Json& nameJson, GameObject* parent) {
        if (!nameJson.is_string()) {
            _ctx.Error("expected a prefab name, found " + FieldJson::TypeOf(nameJson));
            return nullptr;
        }
        const std::string name = nameJson.get<std::string>();
        auto& stack = _batch.prefabStack;
        if (std::find(stack.begin(), stack.end(), name) != stack.end()) {
            std::string chain;
            for (const auto& p : stack)
                chain += p + " -> ";
            _ctx.Error("prefab '" + name + "' contains itself (" + chain + name + ")");
            return nullptr;
        }
        std::string parseError;
        const Json* prefab = _batch.Prefab(name, parseError);
        if (!prefab) {
            if (parseError.empty())
                _ctx.Error("no prefab '" + name + "'");
            else
                _ctx.errors.push_back(parseError);
            return nullptr;
        }
        stack.push_back(name);
        FileReader reader(_batch, name + PREFAB_EXTENSION);
        GameObject* root = reader.ReadPrefab(*prefab, parent);
        reader.Finish();
        stack.pop_back();
        if (reader.Failed()) {
            _ctx.errors.push_back(reader.FirstError());
            return nullptr;
        }
        return root;
    }

    Batch& _batch;
    FieldContext _ctx;
    std::map<std::string, GameObject*> _ids;
};

enum class Kind { Scene, Prefab };

// Runs one read inside a build batch: commit on success, and on failure take away every object
// it made (without hooks: none of them ever woke) and abort.
GameObject* RunBatch(const std::string& assetsDir, const std::string& text,
                     const std::string& fileName, Kind kind, GameObject* parent, std::string& error,
                     bool& ok) {
    ok = false;
    Json j;
    if (!AssetJson::Parse(text, fileName, j, error)) return nullptr;
    Engine& engine = Engine::Current();
    Batch batch;
    batch.assetsDir = assetsDir;
    // A prefab built on its own is the outermost link of the cycle guard.
    const std::string prefabExt = PREFAB_EXTENSION;
    if (kind == Kind::Prefab && fileName.ends_with(prefabExt))
        batch.prefabStack.push_back(fileName.substr(0, fileName.size() - prefabExt.size()));
    engine.BeginBuild();
    GameObject* root = nullptr;
    try {
        FileReader reader(batch, fileName);
        if (kind == Kind::Scene)
            reader.ReadScene(j);
        else
            root = reader.ReadPrefab(j, parent);
        reader.Finish();
        if (reader.Failed()) error = reader.FirstError();
    } catch (const std::exception& e) {
        error = fileName + ": " + e.what();
    }
    if (!error.empty()) {
        engine.AbortBuild();  // removes what this build made, also inside an outer build
        return nullptr;
    }
    for (const auto& w : batch.warnings)
        Log::Warning(w);
    engine.CommitBuild();
    ok = true;
    return root;
}

bool ReadFile(const fs::path& file, const std::string& display, std::string& text,
              std::string& error, const char* what) {
    (void)display;
    if (AssetJson::ReadTextFile(file.string(), text)) return true;
    // The whole path: a player who gave a relative one sees where it was looked for.
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    error =
        "\"" + (ec ? file : absolute.lexically_normal()).string() + "\": no such " + what + " file";
    return false;
}
}  // namespace

SceneLoader::SceneLoader(std::string assetsDir) : _assetsDir(std::move(assetsDir)) {}

bool SceneLoader::BuildScene(const std::string& nameOrPath, std::string& error) const {
    fs::path file;
    std::string display;
    if (nameOrPath.ends_with(".json")) {
        file = nameOrPath;
        display = file.filename().string();
    } else {
        display = nameOrPath + SCENE_EXTENSION;
        if (!AssetJson::IsSafeRelativePath(nameOrPath)) {
            error = display + ": no such scene file";
            return false;
        }
        file = fs::path(_assetsDir) / "Scenes" / display;
    }
    std::string text;
    if (!ReadFile(file, display, text, error, "scene")) return false;
    return BuildSceneFromText(text, display, error);
}

bool SceneLoader::BuildSceneFromText(const std::string& text, const std::string& fileName,
                                     std::string& error) const {
    error.clear();
    bool ok = false;
    RunBatch(_assetsDir, text, fileName, Kind::Scene, nullptr, error, ok);
    return ok;
}

GameObject* SceneLoader::BuildPrefab(const std::string& name, GameObject* parent,
                                     std::string& error) const {
    const std::string display = name + PREFAB_EXTENSION;
    if (!AssetJson::IsSafeRelativePath(name)) {
        error = display + ": no such prefab file";
        return nullptr;
    }
    std::string text;
    if (!ReadFile(fs::path(_assetsDir) / "Prefabs" / display, display, text, error, "prefab"))
        return nullptr;
    return BuildPrefabFromText(text, display, parent, error);
}

GameObject* SceneLoader::BuildPrefabFromText(const std::string& text, const std::string& fileName,
                                             GameObject* parent, std::string& error) const {
    error.clear();
    bool ok = false;
    return RunBatch(_assetsDir, text, fileName, Kind::Prefab, parent, error, ok);
}
