/*
 * Checks that an engine owns its services and that their state ends with it. The first test
 * watches when slots are created and the order they are destroyed in, through a global pointer
 * that the marker types' destructors write to. The second fills one engine with state of many
 * kinds, lets it go out of scope, then builds another with the same options and probes for each
 * leftover.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Random.h"
#include "Platform/Storage/DataDirectory.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
struct Counter {
    int value = 0;
};

// Records the order services are torn down in.
std::vector<std::string>* g_teardown = nullptr;
// The destructor tests the pointer first, so an instance destroyed while no test is recording does
// nothing.
struct First {
    ~First() {
        if (g_teardown) g_teardown->push_back("First");
    }
};
struct Second {
    ~Second() {
        if (g_teardown) g_teardown->push_back("Second");
    }
};
}  // namespace

TEST(EngineServices, SlotsAreMadeOnFirstUseAndTornDownNewestFirst) {
    std::vector<std::string> teardown;
    g_teardown = &teardown;
    {
        // The inner scope ends the engine while the vector is still alive, since the destructors
        // push into it.
        Engine engine;
        // FindService looks without creating, which is why it gives null here; Service creates the
        // slot on first use, and later lookups find that same instance with its 7.
        EXPECT_EQ(engine.FindService<Counter>(), nullptr);
        engine.Service<Counter>().value = 7;
        ASSERT_NE(engine.FindService<Counter>(), nullptr);
        EXPECT_EQ(engine.FindService<Counter>()->value, 7);
        engine.Service<First>();
        engine.Service<Second>();
    }
    // Cleared before the local vector goes, or the global would be left dangling.
    g_teardown = nullptr;
    EXPECT_EQ(teardown, (std::vector<std::string>{"Second", "First"}));
}

// Everything a run leaves in its engine (assets, types, the prefab loader, tiles, the random
// sequence, instance IDs, log sinks, preferences, the data-directory override, a pending write
// fault) is gone in the next engine, with no teardown by hand in between.
TEST(EngineServices, ASecondEngineFindsNothingOfTheFirst) {
    // Declared ahead of both engines, so the directory outlives them and can still be written to
    // at the end.
    TempDir dir;
    Engine::Options options;
    options.seed = 5;
    // The test shares ownership of the sink, so its lines can still be read once the first engine
    // is gone.
    auto firstLog = std::make_shared<CaptureSink>();
    std::vector<float> firstDraws;
    int32_t firstID = 0;
    {
        Engine first(options);
        Log::AddSink(firstLog);
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(first, ZARVEL_ASSETS_DIR);
        ASSERT_NE(Resources::Load<FactionConfig>("Factions/Player"), nullptr);
        Resources::Register("Made/AtRunTime", first.CreateAsset<FactionConfig>("AtRunTime"));
        GameObject* tile = SpawnPrefab("HexTile");
        ASSERT_NE(tile, nullptr);
        // Kept as a number because the tile itself dies with its engine; the second engine is
        // asked for this ID later.
        firstID = tile->GetInstanceID();
        EXPECT_FALSE(HexTile::ActiveTiles().empty());
        for (int i = 0; i < 3; ++i)
            firstDraws.push_back(Random::Value());
        Prefs::SetInt("volume", 3);
        DataDirectory::Set(dir.path());
        // Armed as the last file operation in this block, so a fault that outlived the engine
        // would hit the probe write below.
        Files::FailNextWrite(Files::WriteStep::Open, EACCES);
        Log::Info("from the first engine");
    }
    // Proves the sink did receive lines; otherwise the unchanged line count at the end would show
    // nothing.
    ASSERT_EQ(firstLog->Count("from the first engine"), 1u);
    const size_t firstLines = firstLog->lines.size();

    // Nothing is registered or installed on this engine, so whatever the lookups below found could
    // only have come from the first.
    Engine second(options);
    EXPECT_EQ(TypeRegistry::FindComponent("HexTile"), nullptr);
    EXPECT_EQ(TypeRegistry::FindAsset("FactionConfig"), nullptr);
    EXPECT_EQ(Resources::LoadObject("Factions/Player"), nullptr);  // no provider
    EXPECT_TRUE(Resources::LoadAllObjects("Made").empty());
    EXPECT_TRUE(HexTile::ActiveTiles().empty());
    EXPECT_EQ(HexTile::GetHexTileByID(firstID), nullptr);
    EXPECT_FALSE(Prefs::HasKey("volume"));
    EXPECT_NE(DataDirectory::Resolve(), dir.path());
    EXPECT_TRUE(Files::WriteText(dir / "probe.txt", "ok").Succeeded())
        << "the first engine's fault";
    std::vector<float> draws;
    for (int i = 0; i < 3; ++i)
        draws.push_back(Random::Value());
    EXPECT_EQ(draws, firstDraws) << "the same seed gives the same sequence again";
    // The first engine made the prefab's objects first; the second counts from the start too.
    GameObject* go = second.CreateGameObject("Probe");
    EXPECT_EQ(go->GetInstanceID(), 1);
    EXPECT_EQ(SpawnPrefab("HexTile"), nullptr);  // no loader installed here
    Log::Info("from the second engine");
    EXPECT_EQ(firstLog->lines.size(), firstLines) << "the first engine's sink stayed with it";
}

}  // namespace zarvel
