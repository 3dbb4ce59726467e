#include "Platform/Assets/SceneLoader.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "Platform/Assets/AssetFiles.h"
#include "Platform/Assets/AssetJson.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Assets/GeneratedScenes.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Layers.h"
#include "Platform/Core/ObjectArena.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/JsonFile.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

namespace fs = std::filesystem;

namespace {
constexpr const char* SCENE_EXTENSION = ".scene.json";
constexpr const char* PREFAB_EXTENSION = ".prefab.json";

std::string Quoted(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return "\"" + (ec ? path : absolute.lexically_normal()).string() + "\"";
}

// Whether every part of a relative path is short enough to name a file (255 bytes): a longer
// one names nothing, like a missing file.
bool NamesFit(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end - start + std::char_traits<char>::length(PREFAB_EXTENSION) > 255) return false;
        start = end + 1;
    }
    return true;
}

class FileReader;

// A prefab's objects read once from its file and never woken, for making its further instances
// by copying instead of reading: the same objects and components, made in the same order (so
// they take the instance IDs a read would give them), with the same names, flags, places and
// field values, and references within the prefab pointing at the copy's own objects. The
// template itself takes no ID the scene's objects keep: the loader puts the counter back.
class PrefabTemplate final : private FieldRemap {
public:
    // Null unless the objects that took IDs first to end - 1 are exactly root's tree, one ID
    // each, every component of a registered type: otherwise a copy would not be what a read
    // makes.
    static std::unique_ptr<PrefabTemplate> Of(GameObject* root, int32_t first, int32_t end);

    GameObject* Copy(GameObject* parent) const;

private:
    struct Step {
        Object* original;
        int object = -1;                                    // a component's object, as a step
        int parent = -1;                                    // an object's parent, as a step
        const TypeRegistry::ComponentType* type = nullptr;  // null for an object
    };
    Object* Map(Object* original) const override;
    void Collect(GameObject* go);

    std::vector<Step> _steps;                     // in creation order
    std::vector<std::pair<Object*, int>> _index;  // original -> step, by address
    mutable std::vector<Object*> _made;           // the copy being made, by step
};

void PrefabTemplate::Collect(GameObject* go) {
    _steps.push_back({go});
    for (const auto& c : go->Components())
        _steps.push_back({c.get()});
    for (GameObject* child : go->GetChildren())
        Collect(child);
}

std::unique_ptr<PrefabTemplate> PrefabTemplate::Of(GameObject* root, int32_t first, int32_t end) {
    auto t = std::make_unique<PrefabTemplate>();
    t->Collect(root);
    if (static_cast<int64_t>(end) - first != static_cast<int64_t>(t->_steps.size())) return {};
    std::sort(t->_steps.begin(), t->_steps.end(), [](const Step& a, const Step& b) {
        return a.original->GetInstanceID() < b.original->GetInstanceID();
    });
    for (size_t i = 0; i < t->_steps.size(); ++i) {
        if (t->_steps[i].original->GetInstanceID() != first + static_cast<int32_t>(i)) return {};
        t->_index.emplace_back(t->_steps[i].original, static_cast<int>(i));
    }
    std::sort(t->_index.begin(), t->_index.end());
    if (t->_steps.front().original != root) return {};
    for (Step& step : t->_steps) {
        // Made before what belongs to it: the ID order says so.
        if (auto* c = dynamic_cast<Component*>(step.original)) {
            step.type = TypeRegistry::FindComponentFor(*c);
            auto at = std::lower_bound(t->_index.begin(), t->_index.end(),
                                       std::pair<Object*, int>(c->gameObject(), -1));
            if (!step.type || !c->gameObject() || at == t->_index.end() ||
                at->first != c->gameObject())
                return {};
            step.object = at->second;
        } else if (auto* go = static_cast<GameObject*>(step.original); go != root) {
            auto at = std::lower_bound(t->_index.begin(), t->_index.end(),
                                       std::pair<Object*, int>(go->GetParent(), -1));
            if (at == t->_index.end() || at->first != go->GetParent()) return {};
            step.parent = at->second;
        }
    }
    return t;
}

Object* PrefabTemplate::Map(Object* original) const {
    auto at = std::lower_bound(_index.begin(), _index.end(), std::pair<Object*, int>(original, -1));
    return at != _index.end() && at->first == original ? _made[at->second] : original;
}

GameObject* PrefabTemplate::Copy(GameObject* parent) const {
    Engine& engine = Engine::Current();
    _made.assign(_steps.size(), nullptr);
    for (size_t i = 0; i < _steps.size(); ++i) {
        const Step& step = _steps[i];
        if (!step.type) {
            const auto& from = static_cast<const GameObject&>(*step.original);
            GameObject* under =
                step.parent < 0 ? parent : static_cast<GameObject*>(_made[step.parent]);
            GameObject* go = engine.CreateGameObject(from.GetName(), under);
            if (go->tag != from.tag) go->tag = from.tag;
            go->layer = from.layer;
            go->localScale = from.localScale;
            go->SetLocalPosition(from.GetLocalPosition());
            if (!from.activeSelf()) go->SetActive(false);
            _made[i] = go;
        } else {
            const auto& from = static_cast<const Component&>(*step.original);
            Component* c = step.type->add(*static_cast<GameObject*>(_made[step.object]));
            if (c->GetName() != from.GetName()) c->SetName(from.GetName());
            if (!from.enabled()) c->SetEnabled(false);
            _made[i] = c;
        }
    }
    // Once every copy exists, so that references find their counterparts.
    for (size_t i = 0; i < _steps.size(); ++i)
        if (const Step& step = _steps[i]; step.type)
            step.type->copy(static_cast<Component&>(*_made[i]),
                            static_cast<const Component&>(*step.original), *this);
    return static_cast<GameObject*>(_made[0]);
}

// State shared by every file read for one build: prefab files already parsed (each once, its
// errors reported once), the prefabs being expanded (cycle guard), and every problem found.
struct Batch {
    std::string assetsDir;
    const SceneLoader* loader = nullptr;
    struct PrefabFile {
        bool missing = false;
        bool ok = false;
        Json json;
        // Counted once: how many objects an instance makes, and how deep they nest.
        bool counted = false;
        size_t objects = 1;
        int height = 1;
        // Reads its instances one after another (a prefab never contains itself).
        std::shared_ptr<FileReader> reader;
        // Its first instance is read; the next ones are copies of a template when the first
        // read was clean (no warning: a warning is given once per instance) and the template's
        // read made nothing but the prefab's own objects and components.
        int reads = 0;
        bool copyable = true;
        std::unique_ptr<PrefabTemplate> copyFrom;
    };
    std::map<std::string, PrefabFile> prefabs;
    std::vector<std::string> prefabStack;
    Problems result;
    bool copying = true;
    bool makingTemplate = false;         // what a template holds is read, never copied
    std::vector<GameObject*> templates;  // removed before the build commits

    // Null when the prefab is missing (no error: the referring file says so) or broken (its
    // errors are in the result, once).
    PrefabFile* Prefab(const std::string& name) {
        auto it = prefabs.find(name);
        if (it != prefabs.end()) return it->second.missing ? nullptr : &it->second;
        PrefabFile& file = prefabs[name];
        file.missing = true;
        if (!AssetJson::IsSafeRelativePath(name) || !NamesFit(name)) return nullptr;
        const std::string display = name + PREFAB_EXTENSION;
        auto read = Files::ReadText((fs::path(assetsDir) / "Prefabs" / display).string());
        if (read.Missing()) return nullptr;
        file.missing = false;
        if (!read) {
            result.AddError(display, "", read.ErrorText());
            return &file;
        }
        auto parsed = JsonFile::Parse(read.Value(), display);
        file.ok = parsed.Succeeded();
        if (file.ok)
            file.json = std::move(parsed.Value());
        else
            result.Append(parsed);
        return &file;
    }
    Json* PrefabJson(const std::string& name) {
        PrefabFile* file = Prefab(name);
        return file && file->ok ? &file->json : nullptr;
    }
};

// Saturating: counts stop mattering past the limit, and must not wrap on the way there.
size_t Add(size_t a, size_t b) {
    return std::min(a + b, SceneLoader::MAX_OBJECTS + 1);
}

// Counts what a build would make before anything is made, so that a file that would make too
// many objects (prefabs of four copies of the next prefab, ten deep) or nest them too deep fails
// at once and builds nothing. Malformed entries count as one object: the read reports them.
class Census {
public:
    explicit Census(Batch& batch) : _batch(batch) {}

    struct Count {
        size_t objects = 1;
        int height = 1;  // levels of objects, this one included
    };

    Count Object(const Json& j, int depth) {
        Count c;
        if (!j.is_object() || depth > SceneLoader::MAX_NESTING) return c;
        auto prefab = j.find("prefab");
        if (prefab != j.end() && prefab->is_string()) c = Prefab(prefab->get<std::string>(), depth);
        auto children = j.find("children");
        if (children != j.end() && children->is_array()) {
            for (const Json& child : *children) {
                Count inner = Object(child, depth + 1);
                c.objects = Add(c.objects, inner.objects);
                c.height = std::max(c.height, 1 + inner.height);
                if (c.objects > SceneLoader::MAX_OBJECTS ||
                    depth + c.height - 1 > SceneLoader::MAX_NESTING)
                    break;
            }
        }
        return c;
    }

private:
    Count Prefab(const std::string& name, int depth) {
        if (std::find(_stack.begin(), _stack.end(), name) != _stack.end()) return {};
        Batch::PrefabFile* file = _batch.Prefab(name);
        if (!file || !file->ok) return {};
        if (!file->counted) {
            auto root = file->json.is_object() ? file->json.find("root") : file->json.end();
            if (root == file->json.end()) return {};
            _stack.push_back(name);
            Count c = Object(*root, depth);
            _stack.pop_back();
            // Counted deep in a tree, the prefab may have been cut short: only a whole count is
            // kept for the next instance.
            if (depth + c.height - 1 > SceneLoader::MAX_NESTING ||
                c.objects > SceneLoader::MAX_OBJECTS)
                return c;
            file->counted = true;
            file->objects = c.objects;
            file->height = c.height;
        }
        return {file->objects, file->height};
    }

    Batch& _batch;
    std::vector<std::string> _stack;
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
        _ctx.checkFile = AssetFiles::Checker(batch.assetsDir);
        const SceneLoader* loader = batch.loader;
        _ctx.sceneExists = [loader](const std::string& name) { return loader->HasScene(name); };
    }

    bool Failed() const { return !_ctx.errors.empty() || _batch.result.Failed(); }

    // For the next instance of the same prefab: its ids are its own.
    void Restart() {
        _ids.clear();
        _ctx.ClearDeferred();
    }

    void ReadScene(const Json& j) {
        if (!j.is_object() || !j.contains("objects")) {
            _ctx.Error("expected an object {\"objects\": [...]}, found " + FieldJson::TypeOf(j));
            return;
        }
        if (!FieldJson::CheckKeys(j, {"objects"}, _ctx)) return;
        FieldPathScope scope(_ctx, "objects");
        const Json& objects = j["objects"];
        if (!objects.is_array()) {
            _ctx.Error("expected an array, found " + FieldJson::TypeOf(objects));
            return;
        }
        std::vector<const Json*> roots;
        roots.reserve(objects.size());
        for (const Json& o : objects)
            roots.push_back(&o);
        if (!WithinLimits(roots, true)) return;
        for (size_t i = 0; i < objects.size() && !Failed(); ++i) {
            FieldPathScope item(_ctx, FieldPathScope::Index{i});
            ReadObject(objects[i], nullptr);
        }
    }

    // countFirst: this prefab is the build itself (not an instance inside a counted scene).
    GameObject* ReadPrefab(const Json& j, GameObject* parent, bool countFirst) {
        if (!j.is_object() || !j.contains("root")) {
            _ctx.Error("expected an object {\"root\": {...}}, found " + FieldJson::TypeOf(j));
            return nullptr;
        }
        if (!FieldJson::CheckKeys(j, {"root"}, _ctx)) return nullptr;
        if (countFirst && !WithinLimits({&j["root"]}, false)) return nullptr;
        FieldPathScope scope(_ctx, "root");
        return ReadObject(j["root"], parent);
    }

    // References to objects resolve once the whole file exists; then the file's problems join
    // the build's.
    void Finish() {
        if (!Failed()) _ctx.RunDeferred();
        for (auto& e : _ctx.errors)
            _batch.result.errors.push_back(std::move(e));
        for (auto& w : _ctx.warnings)
            _batch.result.warnings.push_back(std::move(w));
        _ctx.errors.clear();
        _ctx.warnings.clear();
    }

private:
    bool WithinLimits(const std::vector<const Json*>& roots, bool scene) {
        Census census(_batch);
        size_t objects = 0;
        for (size_t i = 0; i < roots.size(); ++i) {
            Census::Count c = census.Object(*roots[i], 1);
            if (c.height > SceneLoader::MAX_NESTING) {
                FieldPathScope item(_ctx, scene ? "[" + std::to_string(i) + "]" : "root");
                _ctx.Error("objects nest deeper than " + std::to_string(SceneLoader::MAX_NESTING) +
                           " levels (children within children, prefab contents included)");
                return false;
            }
            objects = Add(objects, c.objects);
            if (objects > SceneLoader::MAX_OBJECTS) {
                _ctx.ErrorAt("", std::string("the ") + (scene ? "scene" : "prefab") +
                                     " would make more than " +
                                     std::to_string(SceneLoader::MAX_OBJECTS) +
                                     " objects (every prefab instance counted with its objects)");
                return false;
            }
        }
        return !Failed();
    }

    // Objects within objects recurse here, up to MAX_NESTING deep: the frame holds only the
    // children's loop, and everything else of an object is read in ReadObjectItself.
    GameObject* ReadObject(const Json& j, GameObject* parent) {
        GameObject* go = ReadObjectItself(j, parent);
        if (!go) return go;
        auto member = j.find("children");
        if (member == j.end()) return go;
        FieldPathScope scope(_ctx, "children");
        const Json& children = *member;
        if (!children.is_array()) {
            _ctx.Error("expected an array, found " + FieldJson::TypeOf(children));
            return nullptr;
        }
        for (size_t i = 0; i < children.size(); ++i) {
            FieldPathScope item(_ctx, FieldPathScope::Index{i});
            if (!ReadObject(children[i], go)) return nullptr;
        }
        return go;
    }

    // The members of an object by their place in keys (null when absent), in one walk: each
    // unknown key is an error at its own path, as FieldJson::CheckKeys reports them.
    template <size_t N>
    bool Members(const Json& j, const std::array<std::string_view, N>& keys,
                 std::array<const Json*, N>& found) {
        found.fill(nullptr);
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            size_t k = 0;
            while (k < N && keys[k] != key)
                ++k;
            if (k < N) {
                found[k] = &it.value();
                continue;
            }
            FieldPathScope scope(_ctx, FieldPathScope::Key{key});
            _ctx.Error("unknown key '" + EchoValue(key) + "'");
            ok = false;
        }
        return ok;
    }

    // One object without its children: made (or instantiated from its prefab), named, placed,
    // its components read.
    [[gnu::noinline]] GameObject* ReadObjectItself(const Json& j, GameObject* parent) {
        enum { ID, NAME, TAG, LAYER, ACTIVE, POSITION, SCALE, PREFAB, COMPONENTS, CHILDREN };
        static constexpr std::array<std::string_view, 10> OBJECT_KEYS = {
            "id",       "name",  "tag",    "layer",      "active",
            "position", "scale", "prefab", "components", "children"};
        if (!j.is_object()) {
            _ctx.Error("expected an object, found " + FieldJson::TypeOf(j));
            return nullptr;
        }
        std::array<const Json*, 10> m;
        if (!Members(j, OBJECT_KEYS, m)) return nullptr;
        FieldInfo none;
        std::string id;
        std::string name;
        const bool hasName = m[NAME] != nullptr;
        if (m[ID]) {
            FieldPathScope scope(_ctx, "id");
            if (!FieldCodec<std::string>::Read(id, *m[ID], _ctx, none)) return nullptr;
            if (id.empty()) {
                _ctx.Error("an id must not be empty");
                return nullptr;
            }
            if (_ids.count(id)) {
                _ctx.Error("duplicate id '" + EchoValue(id) + "'");
                return nullptr;
            }
        }
        if (hasName) {
            FieldPathScope scope(_ctx, "name");
            if (!FieldCodec<std::string>::Read(name, *m[NAME], _ctx, none)) return nullptr;
        }
        if (!hasName) name = id.empty() ? "GameObject" : id;

        const bool fromPrefab = m[PREFAB] != nullptr;
        GameObject* go = nullptr;
        if (fromPrefab) {
            FieldPathScope scope(_ctx, "prefab");
            go = InstantiatePrefab(*m[PREFAB], parent);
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

        if (m[TAG]) {
            FieldPathScope scope(_ctx, "tag");
            if (!FieldCodec<std::string>::Read(go->tag, *m[TAG], _ctx, none)) return nullptr;
        }
        if (m[LAYER]) {
            FieldPathScope scope(_ctx, "layer");
            if (!ReadLayer(*m[LAYER], go->layer)) return nullptr;
        }
        if (m[ACTIVE]) {
            FieldPathScope scope(_ctx, "active");
            bool active = true;
            if (!FieldCodec<bool>::Read(active, *m[ACTIVE], _ctx, none)) return nullptr;
            go->SetActive(active);
        }
        if (m[POSITION]) {
            FieldPathScope scope(_ctx, "position");
            Vector3 local = go->GetLocalPosition();
            if (!FieldCodec<Vector3>::Read(local, *m[POSITION], _ctx, none)) return nullptr;
            go->SetLocalPosition(local);
        }
        if (m[SCALE]) {
            FieldPathScope scope(_ctx, "scale");
            if (!FieldCodec<Vector3>::Read(go->localScale, *m[SCALE], _ctx, none)) return nullptr;
        }
        if (m[COMPONENTS]) {
            FieldPathScope scope(_ctx, "components");
            if (!ReadComponents(*m[COMPONENTS], *go, fromPrefab)) return nullptr;
        }
        return go;
    }

    bool ReadLayer(const Json& j, int& layer) {
        if (j.is_string()) {
            int named = Layers::NameToLayer(j.get<std::string>());
            if (named < 0) {
                _ctx.Error("unknown layer '" + EchoValue(j.get<std::string>()) + "'");
                return false;
            }
            layer = named;
            return true;
        }
        if (j.is_number_integer()) {
            // Compared at full width, so 4294967296 is not layer 0 and 2^64 - 1 is not -1.
            const bool negative = !j.is_number_unsigned() && j.get<std::int64_t>() < 0;
            const std::string text = j.dump();
            if (negative || j.get<std::uint64_t>() > 31) {
                _ctx.Error("layer " + EchoValue(text) + " is not between 0 and 31");
                return false;
            }
            layer = static_cast<int>(j.get<std::uint64_t>());
            return true;
        }
        _ctx.Error("expected a layer name or a whole number 0 to 31, found " +
                   FieldJson::TypeOf(j));
        return false;
    }

    // On a prefab instance an entry sets fields on the root's component of that type, or adds
    // the component when the root has none.
    bool ReadComponents(const Json& list, GameObject& go, bool fromPrefab) {
        if (!list.is_array()) {
            _ctx.Error("expected an array, found " + FieldJson::TypeOf(list));
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            FieldPathScope item(_ctx, FieldPathScope::Index{i});
            const Json& entry = list[i];
            if (!entry.is_object()) {
                _ctx.Error("expected an object {\"type\": ..., \"fields\": {...}}, found " +
                           FieldJson::TypeOf(entry));
                return false;
            }
            static constexpr std::array<std::string_view, 3> ENTRY_KEYS = {"type", "fields",
                                                                           "enabled"};
            std::array<const Json*, 3> m;
            if (!Members(entry, ENTRY_KEYS, m)) return false;
            const TypeRegistry::ComponentType* type = nullptr;
            {
                FieldPathScope scope(_ctx, "type");
                const Json* t = m[0];
                if (!t)
                    _ctx.Error("a component needs a \"type\"");
                else if (!t->is_string())
                    _ctx.Error("expected a string, found " + FieldJson::TypeOf(*t));
                else if (!(type = TypeRegistry::FindComponent(t->get_ref<const std::string&>())))
                    _ctx.Error("unknown component type '" +
                               EchoValue(t->get_ref<const std::string&>()) + "'");
                if (!type) return false;
            }
            Component* c = fromPrefab ? type->get(go) : nullptr;
            if (!c) c = type->add(go);
            if (m[1]) {
                FieldPathScope scope(_ctx, "fields");
                if (!type->read(*c, *m[1], _ctx) || Failed()) return false;
            }
            if (m[2]) {
                FieldPathScope scope(_ctx, "enabled");
                bool enabled = true;
                if (!FieldCodec<bool>::Read(enabled, *m[2], _ctx, FieldInfo{})) return false;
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
        const auto& stack = _batch.prefabStack;
        if (std::find(stack.begin(), stack.end(), name) != stack.end()) {
            std::string chain;
            for (const auto& p : stack)
                chain += p + " -> ";
            _ctx.Error("prefab '" + EchoValue(name) + "' contains itself (" +
                       EchoValue(chain + name) + ")");
            return nullptr;
        }
        Batch::PrefabFile* file = _batch.Prefab(name);
        if (!file) {
            _ctx.Error("no prefab '" + EchoValue(name) + "'");
            return nullptr;
        }
        if (!file->ok) return nullptr;  // its own errors are in the build's result
        const bool copying = _batch.copying && !_batch.makingTemplate && file->copyable;
        if (copying && file->reads == 1 && !file->copyFrom) {
            MakeTemplate(*file, name);
            if (_batch.result.Failed()) return nullptr;
        }
        if (copying && file->copyFrom) return file->copyFrom->Copy(parent);
        const size_t warnings = _batch.result.warnings.size();
        GameObject* root = ReadInstance(*file, name, parent);
        if (copying && ++file->reads == 1)
            file->copyable = _batch.result.warnings.size() == warnings;
        return root;
    }

    GameObject* ReadInstance(Batch::PrefabFile& file, const std::string& name, GameObject* parent) {
        _batch.prefabStack.push_back(name);
        if (!file.reader)
            file.reader = std::make_shared<FileReader>(_batch, name + PREFAB_EXTENSION);
        FileReader& reader = *file.reader;
        reader.Restart();
        GameObject* root = reader.ReadPrefab(file.json, parent, false);
        reader.Finish();
        _batch.prefabStack.pop_back();
        return _batch.result.Succeeded() ? root : nullptr;
    }

    // Reads the prefab once more, as a root whose IDs go back to the scene. An error (the prefab
    // read cleanly before, so only a file that changed meanwhile) fails the build as that read
    // would have; a warning, or a read that made anything besides the prefab's objects and
    // components, leaves the prefab to be read every time.
    void MakeTemplate(Batch::PrefabFile& file, const std::string& name) {
        Engine& engine = Engine::Current();
        const int32_t first = engine.PeekInstanceID();
        const size_t warnings = _batch.result.warnings.size();
        _batch.makingTemplate = true;
        GameObject* root = ReadInstance(file, name, nullptr);
        _batch.makingTemplate = false;
        const int32_t end = engine.PeekInstanceID();
        engine.RewindInstanceIDs(first);
        if (!root) return;  // the build fails and takes it away
        _batch.templates.push_back(root);
        if (_batch.result.warnings.size() == warnings)
            file.copyFrom = PrefabTemplate::Of(root, first, end);
        _batch.result.warnings.erase(
            _batch.result.warnings.begin() + static_cast<std::ptrdiff_t>(warnings),
            _batch.result.warnings.end());
        if (!file.copyFrom) file.copyable = false;
    }

    Batch& _batch;
    FieldContext _ctx;
    std::map<std::string, GameObject*> _ids;
};

enum class Kind { Scene, Prefab };

// Runs one read inside a build batch: commit on success, and on failure take away every object
// it made (without hooks: none of them ever woke) and abort.
Result<GameObject*> RunBatch(const SceneLoader& loader, const std::string& text,
                             const std::string& fileName, Kind kind, GameObject* parent) {
    using R = Result<GameObject*>;
    Batch batch;
    batch.assetsDir = loader.AssetsDir();
    batch.loader = &loader;
    batch.copying = loader.CopiesPrefabs();
    auto parsed = JsonFile::Parse(text, fileName);
    if (!parsed) return R::Failure(parsed);
    const Json& j = parsed.Value();
    Engine& engine = Engine::Current();
    // A prefab built on its own is the outermost link of the cycle guard.
    const std::string prefabExt = PREFAB_EXTENSION;
    if (kind == Kind::Prefab && fileName.ends_with(prefabExt))
        batch.prefabStack.push_back(fileName.substr(0, fileName.size() - prefabExt.size()));
    engine.BeginBuild();
    GameObject* root = nullptr;
    {
        // A scene's objects in one arena, in file order; a prefab built on its own (a copy
        // made in play) stays on the heap, where its memory is reused when it goes.
        std::optional<ObjectArena> arena;
        if (kind == Kind::Scene) arena.emplace();
        FileReader reader(batch, fileName);
        if (kind == Kind::Scene)
            reader.ReadScene(j);
        else
            root = reader.ReadPrefab(j, parent, true);
        reader.Finish();
    }
    if (batch.result.Failed()) {
        engine.AbortBuild();            // removes what this build made, also inside an outer build
        batch.result.warnings.clear();  // nothing was kept, so nothing was clamped
        return R::Failure(batch.result);
    }
    for (GameObject* t : batch.templates)
        engine.DestroyUnwoken(t);
    engine.CommitBuild();
    return R::Success(root, batch.result);
}
}  // namespace

SceneLoader::SceneLoader(std::string assetsDir) : _assetsDir(std::move(assetsDir)) {}

bool SceneLoader::HasScene(const std::string& name) const {
    if (_catalog) return _catalog(name);
    // Only a name, not a file path: a level list never reaches outside the scenes folder.
    return !name.ends_with(".json") && AssetJson::IsSafeRelativePath(name) &&
           Files::Exists((fs::path(_assetsDir) / "Scenes" / (name + SCENE_EXTENSION)).string());
}

SceneLoader::SceneFile SceneLoader::FileOfScene(const std::string& nameOrPath) const {
    if (nameOrPath.ends_with(".json"))
        return {nameOrPath, fs::path(nameOrPath).filename().string()};
    const std::string display = nameOrPath + SCENE_EXTENSION;
    return {(fs::path(_assetsDir) / "Scenes" / display).string(), display};
}

Result<void> SceneLoader::BuildScene(const std::string& nameOrPath) const {
    using R = Result<void>;
    if (const GeneratedScenes::Maker* maker = GeneratedScenes::Find(nameOrPath)) {
        const std::string display = nameOrPath + SCENE_EXTENSION;
        auto made = (*maker)();
        if (!made) return R::Failure(display, "", made.ErrorText());
        return BuildSceneFromText(made.Value(), display);
    }
    const SceneFile file = FileOfScene(nameOrPath);
    if (!nameOrPath.ends_with(".json") && !AssetJson::IsSafeRelativePath(nameOrPath))
        return R::Failure(file.display, "", "not a scene name");
    auto read = Files::ReadText(file.path);
    // The whole path: a player who gave a relative one sees where it was looked for.
    if (read.Missing()) return R::Failure(Quoted(file.path), "", "no such scene file");
    if (!read) return R::Failure(file.display, "", read.ErrorText());
    return BuildSceneFromText(read.Value(), file.display);
}

Result<void> SceneLoader::BuildSceneFromText(const std::string& text,
                                             const std::string& fileName) const {
    return Result<void>::Of(RunBatch(*this, text, fileName, Kind::Scene, nullptr));
}

Result<GameObject*> SceneLoader::BuildPrefab(const std::string& name, GameObject* parent) const {
    using R = Result<GameObject*>;
    const std::string display = name + PREFAB_EXTENSION;
    const fs::path file = fs::path(_assetsDir) / "Prefabs" / display;
    if (!AssetJson::IsSafeRelativePath(name)) return R::Failure(display, "", "not a prefab name");
    auto read = Files::ReadText(file.string());
    if (read.Missing()) return R::Failure(Quoted(file), "", "no such prefab file");
    if (!read) return R::Failure(display, "", read.ErrorText());
    return BuildPrefabFromText(read.Value(), display, parent);
}

Result<GameObject*> SceneLoader::BuildPrefabFromText(const std::string& text,
                                                     const std::string& fileName,
                                                     GameObject* parent) const {
    return RunBatch(*this, text, fileName, Kind::Prefab, parent);
}

}  // namespace zarvel
