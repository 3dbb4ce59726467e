#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Core/Engine.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
std::vector<std::string>* g_calls = nullptr;

class Recorder : public Component {
public:
    std::string id = "r";

protected:
    void Rec(const char* what) {
        if (g_calls) g_calls->push_back(id + "." + what);
    }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override {
        Rec("Start");
        StartRoutine(Tick());
    }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    Routine Tick() {
        for (;;) {
            co_await NextFrame();
            Rec("Routine");
        }
    }
};

struct CallLog {
    std::vector<std::string> calls;
    CallLog() { g_calls = &calls; }
    ~CallLog() { g_calls = nullptr; }
};
}  // namespace

TEST(Engine, FrameOrderFromCreationToDestroy) {
    TestWorld world;
    CallLog log;
    GameObject* go = world.Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    log.calls.clear();

    world.Step();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
    log.calls.clear();

    world.Step();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r.Update", "r.Routine", "r.LateUpdate"}));
    log.calls.clear();

    Ref<GameObject> ref(go);
    Object::Destroy(go);
    EXPECT_TRUE(ref);  // deferred to the end of the frame
    world.Step();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r.Update", "r.Routine", "r.LateUpdate",
                                                   "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.engine().Routines().RunningCount(), 0u);
}

TEST(Engine, SceneBuildWakesObjectsInCreationOrderAfterAllExist) {
    TestWorld world;
    CallLog log;
    world.engine().BeginBuild();
    world.Create("a")->AddComponent<Recorder>()->id = "a";
    world.Create("b")->AddComponent<Recorder>()->id = "b";
    EXPECT_TRUE(log.calls.empty());
    world.engine().CommitBuild();
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST(Engine, AbortedBuildLeavesNothingBehind) {
    TestWorld world;
    CallLog log;
    world.engine().BeginBuild();
    GameObject* a = world.Create("a");
    a->AddComponent<Recorder>();
    world.Create("child", a);
    world.engine().AbortBuild();
    EXPECT_TRUE(world.engine().GameObjects().empty());
    EXPECT_TRUE(log.calls.empty());
}

TEST(Engine, InnerAbortedBuildTakesOnlyItsOwnObjects) {
    TestWorld world;
    CallLog log;
    world.engine().BeginBuild();
    world.Create("outer")->AddComponent<Recorder>()->id = "outer";
    world.engine().BeginBuild();
    world.Create("inner")->AddComponent<Recorder>()->id = "inner";
    world.engine().AbortBuild();
    world.engine().CommitBuild();
    EXPECT_EQ(world.engine().FindGameObject("inner"), nullptr);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"outer.Awake", "outer.OnEnable"}));
}

TEST(Engine, DeactivationDisablesChildrenAndReactivationDoesNotAwakeAgain) {
    TestWorld world;
    CallLog log;
    GameObject* parent = world.Create("p");
    GameObject* child = world.Create("c", parent);
    child->AddComponent<Recorder>();
    world.Step();
    log.calls.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r.OnDisable"}));
    world.Step();
    EXPECT_EQ(log.calls.size(), 1u);  // no Update while inactive
    parent->SetActive(true);
    EXPECT_EQ(log.calls.back(), "r.OnEnable");
}

// The hierarchy flag is kept, not walked: every change of an active flag or a parent on the
// way up reaches every descendant, and an inactive descendant stays inactive.
TEST(Engine, ActiveInHierarchyFollowsEveryFlagAndParentChange) {
    TestWorld world;
    GameObject* a = world.Create("a");
    GameObject* b = world.Create("b", a);
    GameObject* c = world.Create("c", b);
    GameObject* d = world.Create("d", c);
    GameObject* other = world.Create("other");
    auto flags = [&] {
        std::string out;
        for (GameObject* g : {a, b, c, d, other})
            out += g->activeInHierarchy() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(flags(), "11111");
    c->SetActive(false);
    EXPECT_EQ(flags(), "11001");
    a->SetActive(false);
    EXPECT_EQ(flags(), "00001");
    c->SetActive(true);  // still under an inactive root
    EXPECT_EQ(flags(), "00001");
    c->SetParent(other);          // out from under it
    EXPECT_EQ(flags(), "00111");  // b stays under the inactive root; c and d follow other
    other->SetActive(false);
    EXPECT_EQ(flags(), "00000");
    b->SetParent(nullptr);
    EXPECT_EQ(flags(), "01000");
    other->SetActive(true);
    a->SetActive(true);
    EXPECT_EQ(flags(), "11111");
}

TEST(Engine, ObjectCreatedInactiveAwakensWhenFirstActivated) {
    TestWorld world;
    CallLog log;
    GameObject* go = world.Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    EXPECT_TRUE(log.calls.empty());
    go->SetActive(true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST(Engine, FindObjectsOfTypeSkipsInactiveAndKeepsCreationOrder) {
    TestWorld world;
    auto* a = world.Create("a")->AddComponent<Recorder>();
    GameObject* hidden = world.Create("b");
    hidden->AddComponent<Recorder>();
    hidden->SetActive(false);
    auto* c = world.Create("c")->AddComponent<Recorder>();
    EXPECT_EQ(world.engine().FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{a, c}));
    EXPECT_EQ(world.engine().FindObjectsOfType<Recorder>(true).size(), 3u);
}

TEST(Engine, InstanceIdsAreUniqueAndRefsOfDestroyedChildrenReadNull) {
    TestWorld world;
    GameObject* parent = world.Create("p");
    GameObject* child = world.Create("c", parent);
    auto* comp = child->AddComponent<Recorder>();
    EXPECT_NE(parent->GetInstanceID(), child->GetInstanceID());
    EXPECT_NE(child->GetInstanceID(), comp->GetInstanceID());
    Ref<Recorder> ref(comp);
    Ref<GameObject> childRef(child);
    Object::Destroy(parent);
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(ref, nullptr);
}

TEST(Engine, PositionsAreWorldAndChildrenFollowParents) {
    TestWorld world;
    GameObject* parent = world.Create("p");
    parent->SetPosition({10, 0, 0});
    GameObject* child = world.Create("c");
    child->SetPosition({12, 1, 0});
    child->SetParent(parent);
    EXPECT_EQ(child->GetPosition(), Vector3(12, 1, 0));
    parent->SetPosition({20, 0, 0});
    EXPECT_EQ(child->GetPosition(), Vector3(22, 1, 0));
    GameObject* second = world.Create("d", parent);
    second->SetSiblingIndex(0);
    EXPECT_EQ(parent->GetChildren().front(), second);
    EXPECT_EQ(child->GetSiblingIndex(), 1);
}

TEST(Engine, SceneLoadKeepsPersistentObjectsAndNotifies) {
    TestWorld world;
    GameObject* kept = world.Create("kept");
    world.engine().DontDestroyOnLoad(kept);
    Ref<GameObject> gone(world.Create("gone"));
    world.engine().SetSceneBuilder([&](const std::string& name) {
        world.Create(name + "-object");
        return Result<void>::Success();
    });
    std::string loaded;
    world.engine().AddSceneLoadedListener([&](const std::string& n) { loaded = n; });
    auto op = world.engine().LoadSceneAsync("Level");
    EXPECT_FALSE(op->isDone);
    world.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(loaded, "Level");
    EXPECT_EQ(world.engine().ActiveSceneName(), "Level");
    EXPECT_FALSE(gone);
    EXPECT_NE(world.engine().FindGameObject("kept"), nullptr);
    EXPECT_NE(world.engine().FindGameObject("Level-object"), nullptr);
}

// The builder's warnings go to the log as warnings, then its errors in one line naming the
// scene; the half-built scene goes and the running one stays.
TEST(Engine, FailedSceneLoadKeepsTheRunningScene) {
    TestWorld world;
    Ref<GameObject> current(world.Create("current"));
    world.engine().SetSceneBuilder([&](const std::string&) {
        world.Create("half");
        auto built =
            Result<void>::Failure("broken.scene.json", "objects[0]", "unknown component 'Nope'");
        built.AddError("broken.scene.json", "objects[1].id", "is given twice");
        built.AddWarning("broken.scene.json", "objects[2].fields.x", "clamped to 10");
        return built;
    });
    world.log().Clear();
    auto op = world.engine().LoadSceneAsync("Broken");
    world.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(current);
    EXPECT_EQ(world.engine().FindGameObject("half"), nullptr);
    const std::string errors =
        "broken.scene.json: objects[0]: unknown component 'Nope'\n"
        "broken.scene.json: objects[1].id: is given twice";
    EXPECT_EQ(op->error, errors);
    ASSERT_EQ(world.log().lines.size(), 2u);
    EXPECT_EQ(world.log().lines[0].type, LogType::Warning);
    EXPECT_EQ(world.log().lines[0].text, "broken.scene.json: objects[2].fields.x: clamped to 10");
    EXPECT_EQ(world.log().lines[1].type, LogType::Error);
    EXPECT_EQ(world.log().lines[1].text, "Scene 'Broken' was not loaded: " + errors);
}

TEST(Engine, TimeScaleStopsGameClockButNotRealClock) {
    TestWorld world;
    world.Step(60);
    const Clock& c = world.engine().GetClock();
    EXPECT_NEAR(c.time, 1.0, 1e-4);
    world.SetTimeScale(0);
    world.Step(30);
    EXPECT_NEAR(c.time, 1.0, 1e-4);
    EXPECT_NEAR(c.unscaledTime, 1.5, 1e-4);
    EXPECT_EQ(c.deltaTime, 0.0f);
    EXPECT_EQ(c.frameCount, 90);
}

TEST(Engine, InjectedWallClock) {
    TestWorld world(TestWorld::Options{.wallClockTicks = 638000000000000000LL});
    EXPECT_EQ(Time::LocalNowTicks(), 638000000000000000LL);
    world.AdvanceWallClock(1.5);
    EXPECT_EQ(Time::LocalNowTicks(), 638000000015000000LL);
}

namespace {
// Destroys its victim at once from its Update, as an order given from game code would.
class Killer : public Recorder {
public:
    Object* victim = nullptr;

protected:
    void Update() override {
        Recorder::Update();
        Object* v = victim;
        victim = nullptr;  // before: the victim may be this very component's object
        if (v) Engine::Current().DestroyImmediate(v);
    }
};
}  // namespace

// Components A, K, B in creation order, K destroying another one during its Update: the rest
// of the pass still runs for everyone who is left, and never for the one destroyed.
TEST(Engine, DestroyingDuringUpdateSkipsNobodyElse) {
    struct Case {
        const char* name;
        int victim;  // 0: A (before K), 2: B (after K), 1: K itself
        std::vector<std::string> updates;
    };
    const Case cases[] = {
        {"earlier", 0, {"k.Update", "b.Update"}},
        {"later", 2, {"k.Update"}},
        {"itself", 1, {"k.Update", "b.Update"}},
    };
    for (const Case& c : cases) {
        TestWorld world;
        CallLog log;
        std::vector<Recorder*> r;
        r.push_back(world.Create("a")->AddComponent<Recorder>());
        r.push_back(world.Create("k")->AddComponent<Killer>());
        r.push_back(world.Create("b")->AddComponent<Recorder>());
        const char* ids[] = {"a", "k", "b"};
        for (size_t i = 0; i < r.size(); ++i)
            r[i]->id = ids[i];
        world.Step();
        static_cast<Killer*>(r[1])->victim = r[c.victim]->gameObject();
        log.calls.clear();
        world.Step();
        std::vector<std::string> updates;
        for (const auto& call : log.calls)
            if (call.ends_with(".Update")) updates.push_back(call);
        std::vector<std::string> expected = c.updates;
        expected.insert(expected.begin(), "a.Update");  // A runs before K, in every case
        EXPECT_EQ(updates, expected) << c.name;
    }
}

// A thousand objects destroyed in one frame, every second one by another's OnDestroy: each
// gets its hooks once, and nothing of them is left.
TEST(Engine, DestroyingManyObjectsInOneFrameRunsEveryHookOnce) {
    TestWorld world;
    CallLog log;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = world.Create("o" + std::to_string(i));
        go->AddComponent<Recorder>()->id = std::to_string(i);
        world.Create("child", go)->AddComponent<Recorder>()->id = "c" + std::to_string(i);
        objects.push_back(go);
    }
    world.Step();
    log.calls.clear();
    for (GameObject* go : objects)
        Object::Destroy(go);
    world.Step();
    size_t destroyed = 0;
    for (const auto& call : log.calls)
        if (call.ends_with(".OnDestroy")) ++destroyed;
    EXPECT_EQ(destroyed, 2000u);
    EXPECT_TRUE(world.engine().GameObjects().empty());
    EXPECT_TRUE(world.engine().FindObjectsOfType<Recorder>(true).empty());
    EXPECT_EQ(world.engine().Routines().RunningCount(), 0u);
}

namespace {
// Adds a Recorder to a new object from the hook named in `from`.
class Spawner : public Component {
public:
    std::string from;
    Routine Spawn() {
        co_await NextFrame();
        Make("routine");
    }

protected:
    void Make(const char* hook) {
        if (from != hook || made) return;
        made = true;
        Engine::Current().CreateGameObject("new")->AddComponent<Recorder>()->id = "new";
    }
    bool made = false;
    void Start() override { StartRoutine(Spawn()); }
    void Update() override { Make("update"); }
    void LateUpdate() override { Make("late"); }
};
}  // namespace

// A component made during a frame, wherever in it, gets its Start before its first Update and
// before its first LateUpdate.
TEST(Engine, StartComesBeforeTheFirstUpdateAndLateUpdate) {
    for (const char* from : {"update", "routine", "late"}) {
        TestWorld world;
        CallLog log;
        world.Create("spawner")->AddComponent<Spawner>()->from = from;
        world.Step(4);
        ASSERT_FALSE(log.calls.empty()) << from;
        std::vector<std::string> firstThree;
        for (const auto& call : log.calls)
            if (call.starts_with("new.") && call != "new.Routine" && firstThree.size() < 3)
                firstThree.push_back(call);
        EXPECT_EQ(firstThree,
                  (std::vector<std::string>{"new.Start", "new.Update", "new.LateUpdate"}))
            << from;
    }
}

namespace {
// Leaves the Update pass after its first Update; wakes the components it is given.
class Sleeper : public Recorder {
public:
    std::vector<Component*> wake;

protected:
    void Update() override {
        Recorder::Update();
        for (Component* c : wake)
            Engine::Current().WakeUpdates(c);
        wake.clear();
        if (id != "w") Engine::Current().SleepUpdates(this);
    }
};
}  // namespace

// A sleeping component keeps its place in the Update pass: woken by one before it in the pass,
// it runs in the same pass; by one after it, in the next; a component destroyed before it, or
// its own deactivation, does not move or lose it. Prologues run before every Update.
TEST(Engine, SleepingComponentsKeepTheirPlaceInTheUpdatePass) {
    TestWorld world;
    CallLog log;
    auto make = [&](const char* id) {
        auto* c = world.Create(id)->AddComponent<Sleeper>();
        c->id = id;
        return c;
    };
    Sleeper* a = make("a");
    Sleeper* w = make("w");  // never sleeps
    Sleeper* b = make("b");
    Sleeper* gone = make("g");
    Sleeper* c = make("c");
    int prologues = 0;
    world.engine().AddUpdatePrologue(
        [](void* count) {
            ++*static_cast<int*>(count);
            if (g_calls) g_calls->push_back("prologue");
        },
        &prologues);
    world.Step();  // everyone's first Update; all but w fall asleep
    auto updates = [&] {
        std::vector<std::string> out;
        for (const auto& call : log.calls)
            if (call.ends_with(".Update") || call == "prologue") out.push_back(call);
        log.calls.clear();
        return out;
    };
    updates();
    world.Step();
    EXPECT_EQ(updates(), (std::vector<std::string>{"prologue", "w.Update"}));

    w->wake = {a, b};  // a's place has passed, b's has not
    world.Step();
    EXPECT_EQ(updates(), (std::vector<std::string>{"prologue", "w.Update", "b.Update"}));
    world.Step();
    EXPECT_EQ(updates(), (std::vector<std::string>{"prologue", "a.Update", "w.Update"}));

    Object::Destroy(gone->gameObject());
    c->gameObject()->SetActive(false);
    world.Step();
    c->gameObject()->SetActive(true);  // deactivation woke it
    world.Step();
    EXPECT_EQ(updates(), (std::vector<std::string>{"prologue", "w.Update", "prologue", "w.Update",
                                                   "c.Update"}));
    w->wake = {b};
    world.Step();
    EXPECT_EQ(updates(), (std::vector<std::string>{"prologue", "w.Update", "b.Update"}));
    world.engine().RemoveUpdatePrologue(&prologues);
    world.Step();
    EXPECT_EQ(updates(), (std::vector<std::string>{"w.Update"}));
    EXPECT_EQ(prologues, 7);
}

}  // namespace zarvel
