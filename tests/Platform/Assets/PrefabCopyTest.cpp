// A prefab's further instances are copied from a template rather than read; a scene must come out
// the same either way: objects, IDs, order, fields, references, hooks and every message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Storage/Files.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/Platform/Assets/ProbeTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// A field whose reads are counted: how many times a prefab was read rather than copied.
struct Counted {
    int value = 0;
    static inline int reads = 0;
};
}  // namespace

template <>
struct FieldCodec<Counted> {
    static const char* TypeName() { return "counted"; }
    static bool Read(Counted& out, const Json& j, FieldContext& ctx, const FieldInfo& f) {
        ++Counted::reads;
        return FieldCodec<int>::Read(out.value, j, ctx, f);
    }
    static void Write(const Counted& in, Json& j, FieldContext& ctx) {
        FieldCodec<int>::Write(in.value, j, ctx);
    }
};

namespace {
struct Link {
    Ref<Probe> probe;
    int weight = 0;
    static void Describe(FieldTable<Link>& t) {
        t.Field("probe", &Link::probe);
        t.Field("weight", &Link::weight);
    }
};

// References in arrays and in records, and hooks that note their order.
class CopyProbe : public Component {
public:
    Counted counted;
    std::vector<Ref<GameObject>> members;
    std::vector<Link> links;
    std::string note = "none";
    static void Describe(FieldTable<CopyProbe>& t) {
        t.Field("counted", &CopyProbe::counted);
        t.Field("members", &CopyProbe::members);
        t.Field("links", &CopyProbe::links);
        t.Field("note", &CopyProbe::note);
    }
    static inline std::vector<int32_t> hooks;  // Awake: the ID; OnEnable: minus the ID

protected:
    void Awake() override { hooks.push_back(GetInstanceID()); }
    void OnEnable() override { hooks.push_back(-GetInstanceID()); }
};

const char* UNIT = R"({"root": {
  "id": "unit", "name": "Unit", "tag": "Unit",
  "components": [
    {"type": "CopyProbe", "fields": {"counted": 3, "members": ["unit", "badge", null],
                                     "links": [{"probe": "badge", "weight": 2}], "note": "長"}},
    {"type": "Probe", "fields": {"troops": 5, "config": "Probes/Beta", "peer": "badge",
                                 "target": "hidden"}}],
  "children": [
    {"id": "badge", "name": "Badge", "position": [0, 1, 0],
     "components": [{"type": "Probe", "enabled": false, "fields": {"peer": "unit"}}]},
    {"id": "hidden", "active": false, "scale": [2, 2, 2], "layer": "UI",
     "children": [{"id": "deep", "components": [{"type": "CopyProbe",
                                                 "fields": {"members": ["deep", "unit"]}}]}]},
    {"id": "inner", "name": "Inner Renamed", "prefab": "Inner",
     "components": [{"type": "ProbeBadge", "fields": {"text": "added"}}]}
  ]}})";

// Its instance above gains a component after its child exists: made in that order.
const char* INNER = R"({"root": {
  "id": "i", "name": "Inner", "components": [{"type": "Probe", "fields": {"target": "ic"}}],
  "children": [{"id": "ic", "name": "InnerChild", "components": [{"type": "CopyProbe"}]}]}})";

// Clamped on every read: a warning per instance.
const char* WARNED = R"({"root": {"name": "Warned",
  "components": [{"type": "Probe", "fields": {"rate": 9}}, {"type": "CopyProbe",
                                                             "fields": {"counted": 1}}]}})";

const char* SCENE = R"({"objects": [
  {"id": "first", "components": [{"type": "CopyProbe"}]},
  {"id": "u1", "prefab": "Unit"},
  {"id": "u2", "name": "Second", "prefab": "Unit", "position": [5, 0, 0], "scale": [3, 1, 1],
   "tag": "T", "layer": "UI", "active": false,
   "components": [{"type": "Probe", "fields": {"troops": 40, "peer": "u1"}},
                  {"type": "CopyProbe", "enabled": false, "fields": {"members": ["u1"]}},
                  {"type": "ProbeBadge", "fields": {"text": "on top"}}],
   "children": [{"id": "extra", "components": [{"type": "Probe", "fields": {"target": "u2"}}]}]},
  {"id": "u3", "prefab": "Unit", "children": [{"name": "Nested", "prefab": "Unit"}]},
  {"prefab": "Inner"}, {"prefab": "Inner", "active": false}, {"prefab": "Inner"},
  {"id": "last", "components": [{"type": "CopyProbe", "fields": {"members": ["u3", "u1"]}}]}
]})";

void WriteFile(const std::string& path, const char* text) {
    std::ofstream(path) << text;
}

// Every object and component of the engine, in creation order, as one text.
std::string Describe(Engine& engine) {
    FieldContext ctx;
    ctx.idOfSceneObject = [](const GameObject* g) {
        return "@" + std::to_string(g->GetInstanceID());
    };
    ctx.pathOfAsset = [](const Object* o) { return o->GetName(); };
    std::string out;
    for (const auto& o : engine.GameObjects()) {
        Json j;
        j["id"] = o->GetInstanceID();
        j["name"] = o->GetName();
        j["tag"] = o->tag;
        j["layer"] = o->layer;
        j["active"] = {o->activeSelf(), o->activeInHierarchy()};
        const Vector3 p = o->GetLocalPosition();
        j["position"] = {p.x, p.y, p.z};
        j["scale"] = {o->localScale.x, o->localScale.y, o->localScale.z};
        j["parent"] = o->GetParent() ? o->GetParent()->GetInstanceID() : 0;
        for (GameObject* child : o->GetChildren())
            j["children"].push_back(child->GetInstanceID());
        for (const auto& c : o->Components()) {
            const TypeRegistry::ComponentType* type = TypeRegistry::FindComponentFor(*c);
            Json& cj = j["components"].emplace_back();
            cj["id"] = c->GetInstanceID();
            const Component& component = *c;
            cj["type"] = type ? type->name : typeid(component).name();  // one a hook added
            cj["name"] = c->GetName();
            cj["enabled"] = c->enabled();
            if (type) type->write(*c, cj["fields"], ctx);
        }
        out += j.dump() + "\n";
    }
    for (Component* c : engine.FindObjectsOfType<Component>(true))
        out += std::to_string(c->GetInstanceID()) + " ";
    return out;
}

struct Loaded {
    bool ok = false;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::string objects;
    std::vector<int32_t> hooks;
    int reads = 0;
    int32_t nextID = 0;
    int probeAwakes = 0;
};

template <class R>
Loaded Outcome(const R& result, Engine& engine) {
    Loaded l;
    l.ok = result.Succeeded();
    for (const auto& e : result.errors)
        l.errors.push_back(e.Text());
    for (const auto& w : result.warnings)
        l.warnings.push_back(w.Text());
    l.objects = Describe(engine);
    l.nextID = engine.NextInstanceID();
    return l;
}

// The scene loaded in a fresh world of the probe types, with prefab copying on or off.
Loaded Load(const TempDir& assets, const std::string& scene, bool copying) {
    TestWorld world;
    RegisterProbeTypes();
    TypeRegistry::RegisterComponent<CopyProbe>("CopyProbe");
    InstallAssetServices(world.engine(), ZARVEL_TEST_DATA_DIR);
    CopyProbe::hooks.clear();
    Counted::reads = 0;
    SceneLoader loader(assets.path());
    loader.SetPrefabCopying(copying);
    Loaded l = Outcome(loader.BuildSceneFromText(scene, "Level1.scene.json"), world.engine());
    l.hooks = CopyProbe::hooks;
    l.reads = Counted::reads;
    l.probeAwakes = Probe::awakeCalls;
    UninstallAssetServices(world.engine());
    return l;
}

// A scene or prefab file in a fresh world of the game's types and the shipped assets.
Loaded LoadShipped(const std::string& path, bool prefab, bool copying) {
    TestWorld world;
    RegisterPlatformTypes();
    RegisterGameComponents();
    InstallAssetServices(world.engine(), ZARVEL_ASSETS_DIR);
    SceneLoader loader(ZARVEL_ASSETS_DIR);
    loader.SetPrefabCopying(copying);
    Loaded l;
    if (prefab) {
        auto text = Files::ReadText(path);
        l = Outcome(loader.BuildPrefabFromText(text.Value(), "fuzz.prefab.json", nullptr),
                    world.engine());
    } else {
        l = Outcome(loader.BuildScene(path), world.engine());
    }
    world.engine().ApplicationQuit();
    UninstallAssetServices(world.engine());
    return l;
}

struct Prefabs {
    TempDir dir;
    Prefabs() {
        std::filesystem::create_directories(dir / "Prefabs");
        WriteFile(dir / "Prefabs/Unit.prefab.json", UNIT);
        WriteFile(dir / "Prefabs/Inner.prefab.json", INNER);
        WriteFile(dir / "Prefabs/Warned.prefab.json", WARNED);
    }
};
}  // namespace

TEST(PrefabCopy, CopiedInstancesAreTheObjectsAReadMakes) {
    Prefabs prefabs;
    const Loaded read = Load(prefabs.dir, SCENE, false);
    const Loaded copied = Load(prefabs.dir, SCENE, true);
    ASSERT_TRUE(read.ok) << read.errors.front();
    ASSERT_TRUE(copied.ok) << copied.errors.front();
    // Four units: read once for the first, once for the template; the rest are copies.
    EXPECT_EQ(read.reads, 4);
    EXPECT_EQ(copied.reads, 2);
    EXPECT_EQ(copied.objects, read.objects);
    EXPECT_EQ(copied.hooks, read.hooks);
    EXPECT_EQ(copied.nextID, read.nextID);  // the template took no ID for good
    EXPECT_TRUE(copied.warnings.empty());
    // The text compared is the scene as meant: references inside each copy point into it.
    EXPECT_NE(copied.objects.find(R"("type":"CopyProbe","name":"Second","enabled":false)"),
              std::string::npos);
}

TEST(PrefabCopy, BrokenOverridesOfCopiedInstancesSayWhatAReadSays) {
    Prefabs prefabs;
    // The third unit is a copy when copying is on; its overrides go wrong in every way a
    // read's would, and the last two only warn.
    const char* overrides[] = {
        R"("components": [{"type": "Probe", "fields": {"nope": 1}}])",
        R"("components": [{"type": "Probe", "fields": {"troops": "many"}}])",
        R"("components": [{"type": "Probe", "fields": {"peer": "ghost"}}])",
        R"("components": [{"type": "Tank"}])",
        R"("components": [{"type": "CopyProbe", "fields": {"links": [{"probe": "u1", "wt": 1}]}}])",
        R"("children": [{"positon": [1, 2]}])",
        R"("id": "u1")",
        R"("scale": "big")",
        R"("components": [{"type": "Probe", "fields": {"rate": 9}}])",
        R"("children": [{"prefab": "Warned"}, {"prefab": "Warned"}, {"prefab": "Warned"}])",
    };
    for (const char* o : overrides) {
        const std::string scene = std::string(R"({"objects": [
            {"id": "u1", "prefab": "Unit"}, {"id": "u2", "prefab": "Unit"},
            {"prefab": "Unit", )") +
                                  o + "}]}";
        const Loaded read = Load(prefabs.dir, scene, false);
        const Loaded copied = Load(prefabs.dir, scene, true);
        EXPECT_EQ(copied.ok, read.ok) << o;
        EXPECT_EQ(copied.errors, read.errors) << o;
        EXPECT_EQ(copied.warnings, read.warnings) << o;
        EXPECT_EQ(copied.objects, read.objects) << o;
        if (!read.ok) {
            EXPECT_FALSE(read.errors.empty()) << o;
            EXPECT_EQ(copied.objects, "") << o;  // a failed load leaves nothing behind
            EXPECT_TRUE(copied.hooks.empty()) << o;
            EXPECT_EQ(copied.probeAwakes, 0) << o;
        } else {
            EXPECT_FALSE(read.warnings.empty()) << o;
        }
    }
}

TEST(PrefabCopy, APrefabWhoseReadWarnsIsReadForEveryInstance) {
    Prefabs prefabs;
    const char* scene = R"({"objects": [
        {"prefab": "Warned"}, {"prefab": "Warned"}, {"name": "third", "prefab": "Warned"}]})";
    const Loaded read = Load(prefabs.dir, scene, false);
    const Loaded copied = Load(prefabs.dir, scene, true);
    ASSERT_TRUE(copied.ok);
    EXPECT_EQ(copied.reads, 3);
    ASSERT_EQ(copied.warnings.size(), 3u);
    EXPECT_EQ(copied.warnings, read.warnings);
    EXPECT_EQ(copied.warnings[2],
              "Warned.prefab.json: root.components[0].fields.rate: value 9 is above its maximum "
              "5; using 5");
    EXPECT_EQ(copied.objects, read.objects);
}

// The shipped scenes (every level, the menus) and the fuzz corpus's scenes and prefabs, broken
// ones included: the same objects, IDs and messages with copies as with every instance read.
TEST(PrefabCopy, ShippedAndCorpusFilesComeOutTheSameAsRead) {
    namespace fs = std::filesystem;
    std::vector<std::pair<fs::path, bool>> files;
    for (const auto& dir :
         {fs::path(ZARVEL_ASSETS_DIR) / "Scenes", fs::path(ZARVEL_FUZZ_CORPUS_DIR) / "scene",
          fs::path(ZARVEL_FUZZ_CORPUS_DIR) / "prefab"})
        for (const auto& entry : fs::directory_iterator(dir))
            files.emplace_back(entry.path(), dir.filename() == "prefab");
    ASSERT_GT(files.size(), 30u);
    for (const auto& [path, prefab] : files) {
        SCOPED_TRACE(path.string());
        const Loaded read = LoadShipped(path.string(), prefab, false);
        const Loaded copied = LoadShipped(path.string(), prefab, true);
        EXPECT_EQ(copied.ok, read.ok);
        EXPECT_EQ(copied.errors, read.errors);
        EXPECT_EQ(copied.warnings, read.warnings);
        EXPECT_EQ(copied.nextID, read.nextID);
        EXPECT_TRUE(copied.objects == read.objects);  // too long to print
    }
}

}  // namespace zarvel
