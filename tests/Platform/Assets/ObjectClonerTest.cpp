/*
 * Instantiates object trees through the engine and compares each copy with its original: plain
 * values, hierarchy, active and enabled states, and where the references point. ClonerWorld
 * registers the probe types and installs the asset services before a test builds its objects,
 * because a component is copied through its registered type. One tree holds references of several
 * kinds side by side; the other includes a component whose type was never registered, and the log
 * shows what was skipped.
 */
#include <gtest/gtest.h>

#include "Platform/Assets/AssetServices.h"
#include "tests/Platform/Assets/ProbeTypes.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
class Unregistered : public Component {};

struct ClonerWorld {
    TestWorld world;
    ClonerWorld() {
        RegisterProbeTypes();
        InstallAssetServices(world.engine(), ZARVEL_TEST_DATA_DIR);
    }
    ~ClonerWorld() { UninstallAssetServices(world.engine()); }
};
}  // namespace

TEST(ObjectCloner, CopiesTheSubtreeAndPointsInternalReferencesAtTheCopies) {
    ClonerWorld w;
    auto* config = w.world.engine().CreateAsset<ProbeConfig>("made at run time");
    GameObject* outside = w.world.Create("outside");
    GameObject* row = w.world.Create("row");
    row->tag = "Row";
    row->layer = 5;
    row->SetPosition({1, 2, 3});
    row->localScale = {2, 2, 2};
    GameObject* icon = w.world.Create("icon", row);
    icon->SetLocalPosition({0, 1, 0});
    icon->SetActive(false);
    auto* rowProbe = row->AddComponent<Probe>();
    auto* iconProbe = icon->AddComponent<Probe>();
    rowProbe->troops = 33;
    rowProbe->rate = 2.5f;
    rowProbe->config = config;
    // The references run both ways inside the tree: the row's probe points down at the icon's, and
    // below the icon's probe points up at the row. Neither order of copying would have both
    // targets ready, so references can be redirected only once their targets have copies.
    rowProbe->peer = iconProbe;
    rowProbe->target = outside;
    iconProbe->target = row;
    iconProbe->SetEnabled(false);
    GameObject* panel = w.world.Create("panel");
    panel->SetPosition({100, 0, 0});
    // The counter is static and outlives a single test, and the originals may already have added
    // to it, so only the increase from here on says something about the copy.
    int awakeBefore = Probe::awakeCalls;

    GameObject* copy = w.world.engine().Instantiate(row, panel);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, row);
    EXPECT_EQ(copy->GetParent(), panel);
    EXPECT_EQ(copy->GetName(), "row");
    EXPECT_EQ(copy->tag, "Row");
    EXPECT_EQ(copy->layer, 5);
    // The local position is carried over, not the place in the world: keeping the world position
    // under a panel at x = 100 would give a local x of -99.
    EXPECT_EQ(copy->GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->localScale, Vector3(2, 2, 2));
    ASSERT_EQ(copy->GetChildren().size(), 1u);
    GameObject* iconCopy = copy->GetChildren()[0];
    EXPECT_FALSE(iconCopy->activeSelf());
    EXPECT_EQ(iconCopy->GetLocalPosition(), Vector3(0, 1, 0));

    auto* probe = copy->GetComponent<Probe>();
    auto* iconCopyProbe = iconCopy->GetComponent<Probe>();
    ASSERT_TRUE(probe && iconCopyProbe);
    EXPECT_EQ(probe->troops, 33);
    EXPECT_FLOAT_EQ(probe->rate, 2.5f);
    // An asset is shared between original and copy, as is the object outside the tree below; only
    // what lies within the copied tree gets a counterpart.
    EXPECT_EQ(probe->config.Get(), config);
    EXPECT_EQ(probe->peer.Get(), iconCopyProbe);
    EXPECT_EQ(probe->target.Get(), outside);
    EXPECT_EQ(iconCopyProbe->target.Get(), copy);
    EXPECT_FALSE(iconCopyProbe->enabled());
    // The template keeps its own references.
    EXPECT_EQ(rowProbe->peer.Get(), iconProbe);
    // Only the active part of the copy woke, and only once its fields were copied.
    EXPECT_EQ(Probe::awakeCalls, awakeBefore + 1);
    EXPECT_EQ(probe->troopsSeenInAwake, 33);
    EXPECT_TRUE(w.world.log().lines.empty());
}

TEST(ObjectCloner, ReportsUnregisteredComponentsAndCopiesTheRest) {
    ClonerWorld w;
    GameObject* original = w.world.Create("template");
    original->AddComponent<Unregistered>();
    original->AddComponent<Probe>()->troops = 7;

    // Without a parent argument the copy becomes a root object.
    GameObject* copy = w.world.engine().Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    ASSERT_NE(copy->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Probe>()->troops, 7);
    // Exactly one line is expected, so the probe must have been copied without complaint, and the
    // three pieces of text searched for below must come from the same message.
    ASSERT_EQ(w.world.log().lines.size(), 1u);
    EXPECT_EQ(w.world.log().lines[0].type, LogType::Error);
    EXPECT_TRUE(w.world.log().Contains("component") && w.world.log().Contains("Unregistered") &&
                w.world.log().Contains("not registered"))
        << w.world.log().lines[0].text;
}

}  // namespace zarvel
