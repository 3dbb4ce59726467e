/*
 * Loads JSON files from the test data directory through Resources and checks the outcome from two
 * sides: the pointer that comes back and the lines the test world's log collected. AssetWorld
 * registers the probe types and installs the asset services on its own engine before a test body
 * runs, and its destructor body uninstalls them while that engine member is still alive. Since
 * loaded assets and log lines build up within one world, a test that counts or indexes them starts
 * from a new AssetWorld.
 */
#include <gtest/gtest.h>

#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "tests/Platform/Assets/ProbeTypes.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
struct AssetWorld {
    TestWorld world;
    AssetWorld() {
        RegisterProbeTypes();
        InstallAssetServices(world.engine(), ZARVEL_TEST_DATA_DIR);
    }
    ~AssetWorld() { UninstallAssetServices(world.engine()); }
};
}  // namespace

TEST(AssetFiles, LoadByPathNamesTheAssetAfterItsFileAndCachesIt) {
    AssetWorld w;
    auto* alpha = Resources::Load<ProbeConfig>("Probes/Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetName(), "Alpha");
    EXPECT_EQ(alpha->label, "甲");
    // The file asks for 250. A bounded field is clamped to its limit and the load still succeeds,
    // with the log line below as the trace of it.
    EXPECT_EQ(alpha->power, 100);
    EXPECT_TRUE(w.world.log().Contains(
        "Probes/Alpha.json: fields.power: value 250 is above its maximum 100; using 100"));
    // The referenced asset came through Resources: it is the one a direct load returns.
    ASSERT_NE(alpha->partner.Get(), nullptr);
    EXPECT_EQ(alpha->partner.Get(), Resources::Load<ProbeConfig>("Probes/Beta"));
    EXPECT_EQ(Resources::Load<ProbeConfig>("Probes/Alpha"), alpha);
    EXPECT_EQ(Resources::PathOf(alpha), "Probes/Alpha");
}

TEST(AssetFiles, LoadAllGoesByFileNameWhateverWasLoadedFirst) {
    AssetWorld w;
    // Gamma is loaded ahead of the folder so that it is already cached. A list in load order would
    // put it first; the order by name puts it last, at index 2, as the same pointer.
    ProbeConfig* gamma = Resources::Load<ProbeConfig>("Probes/Gamma");
    ASSERT_NE(gamma, nullptr);
    std::vector<std::string> names;
    auto all = Resources::LoadAll<ProbeConfig>("Probes");
    for (auto* c : all)
        names.push_back(c->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(all[2], gamma);
    EXPECT_TRUE(Resources::LoadAll<ProbeConfig>("NoSuchFolder").empty());
}

TEST(AssetFiles, AMissingAssetIsNullWithoutAnError) {
    AssetWorld w;
    EXPECT_EQ(Resources::LoadObject("Broken/Nothing"), nullptr);
    // A missing file is an ordinary answer here, unlike a broken one, so callers may probe for an
    // asset without filling the log.
    EXPECT_TRUE(w.world.log().lines.empty());
}

TEST(AssetFiles, BrokenFilesGiveNoAssetAndAnErrorNamingFileAndPath) {
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"Broken/BadSyntax",
         "Broken/BadSyntax.json: invalid JSON at line 2, column 24: syntax error while parsing "
         "object key - unexpected '}'; expected string literal"},
        {"Broken/UnknownType", "Broken/UnknownType.json: type: unknown asset type 'NoSuchConfig'"},
        {"Broken/WrongType",
         "Broken/WrongType.json: fields.power: expected a whole number, found a string"},
        {"Broken/CycleA",
         "Broken/CycleB.json: fields.partner: reference cycle Broken/CycleA -> Broken/CycleB -> "
         "Broken/CycleA"},
        {"../Scenes/Broken", "Resources: '../Scenes/Broken' is not a resource path"},
    };
    for (const Case& c : cases) {
        // A new world for each case makes lines[0] the first line of that case. For the cycle,
        // CycleA loads CycleB, whose partner leads back to CycleA, so the first error names
        // CycleB, where the loop closes.
        AssetWorld w;
        EXPECT_EQ(Resources::LoadObject(c.path), nullptr) << c.path;
        ASSERT_FALSE(w.world.log().lines.empty()) << c.path;
        EXPECT_EQ(w.world.log().lines[0].type, LogType::Error);
        EXPECT_EQ(w.world.log().lines[0].text, c.error);
    }
}

}  // namespace zarvel
