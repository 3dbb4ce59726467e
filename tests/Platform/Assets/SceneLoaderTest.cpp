/*
 * Runs small JSON scenes, prefabs and fixture files through the scene loader and checks the
 * objects, references, messages and memory that result. LoaderWorld joins a test world, a loader
 * on the test data and the installed asset services; its Build takes scene text and hands back
 * only the first error. Tests of whole scenes by name go through the engine's LoadSceneAsync and
 * then step the world, while prefab spawning is called directly. Several tests rest on the same
 * promise: a load that fails leaves the objects and the hook counts as they were.
 */
#include <gtest/gtest.h>

#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Core/Layers.h"
#include "Platform/Core/ObjectArena.h"
#include "tests/Platform/Assets/ProbeTypes.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
struct LoaderWorld {
    TestWorld world;
    SceneLoader loader{ZARVEL_TEST_DATA_DIR};
    // The types are registered before anything is loaded, and this also zeroes Probe's static
    // Awake counter for the new world.
    LoaderWorld() {
        RegisterProbeTypes();
        InstallAssetServices(world.engine(), ZARVEL_TEST_DATA_DIR);
    }
    // A destructor body runs before the members are destroyed, so the engine still exists when its
    // services are taken out.
    ~LoaderWorld() { UninstallAssetServices(world.engine()); }

    // The first error, as the engine would log it; warnings go to the log.
    bool Build(const std::string& text, std::string& error) {
        // The file name is only a label for messages here, since the text is passed in; the
        // expected errors below begin with it.
        auto result = loader.BuildSceneFromText(text, "Level1.scene.json");
        for (const auto& w : result.warnings)
            Log::Warning(w.Text());
        // front() is reached only on failure and relies on a failed result holding at least one
        // error.
        error = result.Succeeded() ? std::string() : result.errors.front().Text();
        return result.Succeeded();
    }
    GameObject* Find(const std::string& name) { return world.engine().FindGameObject(name); }
};
}  // namespace

TEST(SceneLoader, BuildsObjectsWithTheirTransformsAndResolvesReferences) {
    LoaderWorld w;
    std::string error;
    // "far" refers to "near" before it exists in the file; "near" refers to an asset by path.
    ASSERT_TRUE(w.Build(R"({"objects": [
        {"id": "far", "name": "Far Tile", "tag": "Goal", "layer": 8, "position": [3, 4, 5],
         "scale": [2, 2, 1],
         "components": [{"type": "Probe", "fields": {"target": "near", "peer": "near"}}]},
        {"id": "near", "layer": "UI", "position": [1, 0],
         "components": [{"type": "Probe", "enabled": false,
                         "fields": {"config": "Probes/Beta", "target": null}}],
         "children": [{"name": "Hidden", "active": false, "position": [0, 1, 0]}]}
    ]})",
                        error))
        << error;
    GameObject* far = w.Find("Far Tile");
    GameObject* near = w.Find("near");  // name defaults to the id
    ASSERT_TRUE(far && near);
    EXPECT_EQ(far->tag, "Goal");
    EXPECT_EQ(far->layer, PROBE_TILE_LAYER);
    EXPECT_EQ(near->layer, Layers::UI);
    EXPECT_EQ(far->GetPosition(), Vector3(3, 4, 5));
    EXPECT_EQ(far->localScale, Vector3(2, 2, 1));
    auto* farProbe = far->GetComponent<Probe>();
    auto* nearProbe = near->GetComponent<Probe>();
    // The field's type decides what an ID means: "near" gives the object itself to target, a
    // GameObject reference, but its Probe component to peer.
    EXPECT_EQ(farProbe->target.Get(), near);
    EXPECT_EQ(farProbe->peer.Get(), nearProbe);
    EXPECT_FALSE(nearProbe->enabled());
    ASSERT_NE(nearProbe->config.Get(), nullptr);
    EXPECT_EQ(nearProbe->config->GetName(), "Beta");
    // Child positions are offsets from the parent.
    ASSERT_EQ(near->GetChildren().size(), 1u);
    GameObject* hidden = near->GetChildren()[0];
    EXPECT_EQ(hidden->GetName(), "Hidden");
    EXPECT_FALSE(hidden->activeSelf());
    // The parent was placed with two numbers, [1, 0], which leaves z at 0; adding the child's [0,
    // 1, 0] gives (1, 1, 0).
    EXPECT_EQ(hidden->GetPosition(), Vector3(1, 1, 0));
}

TEST(SceneLoader, AwakeOfEveryComponentSeesTheWholeScene) {
    LoaderWorld w;
    std::string error;
    ASSERT_TRUE(w.Build(R"({"objects": [
        {"id": "a", "components": [{"type": "Probe"}]},
        {"id": "b", "components": [{"type": "Probe"}], "children": [
            {"id": "c", "components": [{"type": "Probe"}]}]},
        {"id": "d", "prefab": "ProbeTile"}
    ]})",
                        error))
        << error;
    auto probes = w.world.engine().FindObjectsOfType<Probe>();
    // Five are a, b, the nested c, and two from the prefab: one on its root and one on its Label
    // child.
    ASSERT_EQ(probes.size(), 5u);
    // Each Awake counted the probes that existed when it ran. If hooks ran while objects were
    // still being made, the earlier ones would have counted fewer than five.
    for (Probe* p : probes)
        EXPECT_EQ(p->probesSeenInAwake, 5) << p->gameObject()->GetName();
}

TEST(SceneLoader, AnyErrorAbortsTheWholeSceneWithOneMessageNamingFileAndPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Paths count from zero and name the file where the fault lies, so a bad field inside a prefab
    // is reported under the prefab's file, starting at root, not under the scene. In the syntax
    // case the second line is two spaces, then {"id": "a",} and the stray brace is its 14th
    // character, hence column 14.
    const Case cases[] = {
        {R"({"objects": [{"id": "a"}, {"id": "b"},
            {"id": "c", "components": [{"type": "Probe", "fields": {"troops": "many"}}]}]})",
         "Level1.scene.json: objects[2].components[0].fields.troops: expected a whole number, "
         "found a string"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Tank"}]}]})",
         "Level1.scene.json: objects[0].components[0].type: unknown component type 'Tank'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"trops": 1}}]}]})",
         "Level1.scene.json: objects[0].components[0].fields.trops: unknown field 'trops'"},
        {R"({"objects": [{"id": "a", "children": [
            {"id": "b", "components": [{"type": "Probe", "fields": {"peer": "ghost"}}]}]}]})",
         "Level1.scene.json: objects[0].children[0].components[0].fields.peer: no object 'ghost' "
         "to refer to"},
        {R"({"objects": [{"id": "a"}, {"id": "a"}]})",
         "Level1.scene.json: objects[1].id: duplicate id 'a'"},
        {"{\"objects\": [\n  {\"id\": \"a\",}\n]}",
         "Level1.scene.json: invalid JSON at line 2, column 14: syntax error while parsing object "
         "key - unexpected '}'; expected string literal"},
        {R"({"objects": [{"id": "a", "prefab": "Missing"}]})",
         "Level1.scene.json: objects[0].prefab: no prefab 'Missing'"},
        {R"({"objects": [{"id": "a", "prefab": "BrokenTile"}]})",
         "BrokenTile.prefab.json: root.components[0].fields.nope: unknown field 'nope'"},
        {R"({"objects": [{"prefab": "Loop"}]})",
         "Loop.prefab.json: root.children[0].prefab: prefab 'Loop' contains itself "
         "(Loop -> Loop)"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"config": "Probes/Nope"}}]}]})",
         "Level1.scene.json: objects[0].components[0].fields.config: no asset 'Probes/Nope' to "
         "refer to"},
        {R"({"objects": [{"id": "a", "layer": "Water"}]})",
         "Level1.scene.json: objects[0].layer: unknown layer 'Water'"},
        {R"({"objects": [{"id": "a", "positon": [1, 2]}]})",
         "Level1.scene.json: objects[0].positon: unknown key 'positon'"},
        {R"({"objects": [{"id": "a", "active": 1}]})",
         "Level1.scene.json: objects[0].active: expected true or false, found a number"},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps objects and Awake counts of one case out of the next.
        LoaderWorld w;
        std::string error;
        EXPECT_FALSE(w.Build(c.json, error)) << c.json;
        EXPECT_EQ(error, c.error);
        // The faulty object often comes after good ones, such as objects[2] in the first case, so
        // an empty list shows that those made earlier were removed as well. No Awake may have run
        // for them either.
        EXPECT_TRUE(w.world.engine().GameObjects().empty()) << c.json;
        EXPECT_EQ(Probe::awakeCalls, 0) << c.json;
    }
}

TEST(SceneLoader, OutOfBoundsValuesAreClampedWithAWarning) {
    LoaderWorld w;
    std::string error;
    ASSERT_TRUE(w.Build(R"({"objects": [
        {"id": "a", "name": "Tile A", "components": [{"type": "Probe", "fields": {"rate": 9}}]}]})",
                        error))
        << error;
    EXPECT_FLOAT_EQ(w.Find("Tile A")->GetComponent<Probe>()->rate, 5.0f);
    // Build passes the warnings on to the log, so exactly one line means one clamp was reported
    // and nothing else was.
    ASSERT_EQ(w.world.log().lines.size(), 1u);
    EXPECT_EQ(w.world.log().lines[0].type, LogType::Warning);
    EXPECT_EQ(w.world.log().lines[0].text,
              "Level1.scene.json: objects[0].components[0].fields.rate: value 9 is above its "
              "maximum 5; using 5");
}

TEST(SceneLoader, PrefabInstancesTakeTheirOverridesAndKeepTheirOwnReferences) {
    LoaderWorld w;
    std::string error;
    ASSERT_TRUE(w.Build(R"({"objects": [
        {"id": "plain", "prefab": "ProbeTile"},
        {"id": "tileB", "name": "Tile B", "prefab": "ProbeTile", "position": [7, 0, 0],
         "tag": "Capital", "active": false,
         "components": [{"type": "Probe", "fields": {"troops": 40, "peer": "plain"}},
                        {"type": "ProbeBadge", "fields": {"text": "首都"}}]}
    ]})",
                        error))
        << error;
    GameObject* plain = w.Find("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->tag, "Tile");
    EXPECT_EQ(plain->layer, PROBE_TILE_LAYER);
    // This instance gives no position of its own, so the prefab root's stays; Tile B below
    // replaces it with (7, 0, 0).
    EXPECT_EQ(plain->GetPosition(), Vector3(1, 1, 0));
    EXPECT_EQ(plain->GetComponent<Probe>()->troops, 5);
    EXPECT_EQ(plain->GetComponent<ProbeBadge>(), nullptr);

    // Tile B is inactive, so it is picked out of the engine's full object list by name.
    GameObject* b = nullptr;
    for (auto& o : w.world.engine().GameObjects())
        if (o->GetName() == "Tile B") b = o.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->tag, "Capital");
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->GetPosition(), Vector3(7, 0, 0));
    // The override set fields on the prefab's component rather than adding a second one.
    ASSERT_EQ(b->GetComponents<Probe>().size(), 1u);
    auto* probe = b->GetComponent<Probe>();
    EXPECT_EQ(probe->troops, 40);
    EXPECT_EQ(probe->config->GetName(), "Beta");  // kept from the prefab
    EXPECT_EQ(probe->peer.Get(), plain->GetComponent<Probe>());
    EXPECT_EQ(b->GetComponent<ProbeBadge>()->text, "首都");
    // References inside each instance point into that instance.
    GameObject* label = b->FindChild("Label");
    ASSERT_NE(label, nullptr);
    // The label sits 0.5 above its parent, and the override moved that parent to x = 7, so the
    // child follows to (7, 0.5, 0).
    EXPECT_EQ(label->GetPosition(), Vector3(7, 0.5f, 0));
    EXPECT_EQ(label->GetComponent<Probe>()->target.Get(), b);
    EXPECT_EQ(plain->FindChild("Label")->GetComponent<Probe>()->peer.Get(),
              plain->GetComponent<Probe>());
}

TEST(SceneLoader, EngineLoadsScenesByNameAndKeepsTheOldSceneWhenTheNewOneFails) {
    LoaderWorld w;
    GameObject* old = w.world.Create("old scene object");
    // Watches the old object without keeping it alive: the reference turns false once the scene
    // change has destroyed it.
    Ref<GameObject> oldRef(old);
    auto op = w.world.engine().LoadSceneAsync("ProbeLevel");
    // The load is finished by stepping the world, so the operation is read only after this.
    w.world.Step();
    ASSERT_TRUE(op->isDone);
    ASSERT_FALSE(op->failed) << op->error;
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(w.world.engine().ActiveSceneName(), "ProbeLevel");
    GameObject* a = w.Find("a");
    GameObject* b = w.Find("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(b->GetComponent<Probe>()->peer.Get(), a->GetComponent<Probe>());
    // Kept to compare after the failed load, which must neither add nor remove objects.
    size_t objects = w.world.engine().GameObjects().size();

    // A scene can be given as a file path as well as by bare name.
    auto broken = w.world.engine().LoadSceneAsync(ZARVEL_TEST_DATA_DIR "/Scenes/Broken.scene.json");
    w.world.Step();
    EXPECT_TRUE(broken->failed);
    EXPECT_EQ(broken->error,
              "Broken.scene.json: objects[1].components[0].fields.target: no object 'ghost' to "
              "refer to");
    EXPECT_EQ(w.world.log().Count("Broken.scene.json"), 1u);
    EXPECT_EQ(w.world.engine().GameObjects().size(), objects);
    // Comparing pointers shows that this is the same object as before, not one rebuilt from the
    // file.
    EXPECT_EQ(w.Find("a"), a);
    EXPECT_EQ(w.world.engine().ActiveSceneName(), "ProbeLevel");

    auto missing = w.world.engine().LoadSceneAsync("Nowhere");
    w.world.Step();
    EXPECT_EQ(missing->error,
              "\"" ZARVEL_TEST_DATA_DIR "/Scenes/Nowhere.scene.json\": no such scene file");
}

// A scene's objects and components are cut from one arena in file order; the memory of a scene
// goes with the scene, and a load that fails keeps none.
TEST(SceneLoader, AScenesObjectsSitTogetherInFileOrderAndTheirMemoryGoesWithThem) {
    LoaderWorld w;
    // Blocks may already be alive when the test starts, so later counts are compared with this
    // baseline rather than with zero.
    const size_t before = ObjectArena::LiveBlocks();
    auto load = [&](const std::string& scene) {
        auto op = w.world.engine().LoadSceneAsync(scene);
        w.world.Step();
        return !op->failed;
    };
    ASSERT_TRUE(load("ProbeLevel"));
    EXPECT_EQ(ObjectArena::LiveBlocks(), before + 1);
    GameObject* a = w.Find("a");
    GameObject* b = w.Find("b");
    ASSERT_TRUE(a && b);
    // Addresses are compared as bytes: object a, then its Probe, then object b, which is file
    // order. The 2048 bound shows they are near each other, as separate heap allocations need not
    // be.
    const auto* first = reinterpret_cast<const char*>(a);
    const auto* probe = reinterpret_cast<const char*>(a->GetComponent<Probe>());
    const auto* next = reinterpret_cast<const char*>(b);
    EXPECT_LT(first, probe);
    EXPECT_LT(probe, next);
    EXPECT_LT(next - first, 2048);

    EXPECT_FALSE(load(ZARVEL_TEST_DATA_DIR "/Scenes/Broken.scene.json"));
    // Still one block: the failed load gave its own back, and the old scene keeps the one it lives
    // in.
    EXPECT_EQ(ObjectArena::LiveBlocks(), before + 1);
    // Each reload replaces the scene before it. If old blocks stayed behind, the count would grow
    // by one each time round.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(load("ProbeLevel"));
    EXPECT_EQ(ObjectArena::LiveBlocks(), before + 1);
    // Objects made in play (outside a load) live beside it on the heap.
    w.world.Create("made in play")->AddComponent<Probe>();
    EXPECT_EQ(ObjectArena::LiveBlocks(), before + 1);
}

TEST(SceneLoader, SpawnPrefabMakesAnAwakeInstanceUnderItsParent) {
    LoaderWorld w;
    GameObject* board = w.world.Create("board");
    board->SetPosition({100, 0, 0});
    GameObject* tile = SpawnPrefab("ProbeTile", board);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetParent(), board);
    // The prefab root's own (1, 1, 0) is taken as an offset from the board at (100, 0, 0).
    EXPECT_EQ(tile->GetPosition(), Vector3(101, 1, 0));
    // The root's Probe and the Label's have both woken by the time SpawnPrefab returns; no step of
    // the world was needed.
    EXPECT_EQ(Probe::awakeCalls, 2);

    EXPECT_EQ(SpawnPrefab("BrokenTile", board), nullptr);
    EXPECT_TRUE(w.world.log().Contains("BrokenTile.prefab.json: root.components[0].fields.nope"));
    // Only the good tile is there, so the broken prefab left no half-made child under the board.
    EXPECT_EQ(board->GetChildren().size(), 1u);
    EXPECT_EQ(SpawnPrefab("Missing"), nullptr);
    EXPECT_TRUE(w.world.log().Contains(ZARVEL_TEST_DATA_DIR
                                       "/Prefabs/Missing.prefab.json\": no such prefab file"));
    EXPECT_EQ(Probe::awakeCalls, 2);
}

}  // namespace zarvel
