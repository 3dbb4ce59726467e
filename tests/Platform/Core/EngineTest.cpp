#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Core/Engine.h"
#include "tests/support/TestWorld.h"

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
    world.engine().SetSceneBuilder([&](const std::string& name, std::string&) {
        world.Create(name + "-object");
        return true;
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

TEST(Engine, FailedSceneLoadKeepsTheRunningScene) {
    TestWorld world;
    Ref<GameObject> current(world.Create("current"));
    world.engine().SetSceneBuilder([&](const std::string&, std::string& error) {
        world.Create("half");
        error = "broken.scene.json: objects[0]: unknown component 'Nope'";
        return false;
    });
    auto op = world.engine().LoadSceneAsync("Broken");
    world.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(current);
    EXPECT_EQ(world.engine().FindGameObject("half"), nullptr);
    EXPECT_TRUE(world.log().Contains("unknown component 'Nope'"));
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
