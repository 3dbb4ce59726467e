/*
 * Loads the "Skirmish" scene with registered component types and the bundled assets, then plays
 * one attack from "Home" on "Field A" and reads the result from tile state, tile colour and the
 * log. Types are registered and asset services installed before the load, which gets one world
 * step to finish. The checks ahead of the attack pin the starting state that the later ones build
 * on.
 */
#include <gtest/gtest.h>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
HexTile* TileNamed(Engine& engine, const std::string& name) {
    GameObject* go = engine.FindGameObject(name);
    return go ? go->GetComponent<HexTile>() : nullptr;
}
}  // namespace

// The bundled scene as the game loads it, with one scripted attack.
TEST(SkirmishScene, LoadsCleanlyAndAScriptedAttackCapturesANeutralTile) {
    TestWorld world;
    RegisterPlatformTypes();
    RegisterGameComponents();
    InstallAssetServices(world.engine(), ZARVEL_ASSETS_DIR);
    auto load = world.engine().LoadSceneAsync("Skirmish");
    world.Step();
    ASSERT_TRUE(load->isDone);
    ASSERT_FALSE(load->failed) << load->error;
    // gtest evaluates the streamed message on failure alone, so front() is not called on an empty
    // log.
    EXPECT_TRUE(world.log().lines.empty()) << world.log().lines.front().text;
    ASSERT_NE(FactionManager::Instance.Get(), nullptr);

    HexTile* home = TileNamed(world.engine(), "Home");
    HexTile* field = TileNamed(world.engine(), "Field A");
    ASSERT_TRUE(home && field);
    EXPECT_EQ(home->CurrentTroops(), 20);
    EXPECT_EQ(field->CurrentTroops(), 5);
    ASSERT_NE(home->troopsText.Get(), nullptr);
    EXPECT_EQ(home->troopsText->text, "20");
    EXPECT_EQ(home->GetComponent<MeshRenderer>()->DrawColor(), home->Faction()->factionColor);
    EXPECT_FALSE(home->enableOperationLogging);  // the prefab keeps the log readable

    // The checks at the end look for log lines about the attack, the faction change and the
    // growth, so logging goes on before the operation starts.
    home->enableOperationLogging = true;
    field->enableOperationLogging = true;
    home->StartOperation(field, HexTile::OperationType::Attack);
    world.AdvanceSeconds(2.0);

    EXPECT_EQ(field->Faction(), home->Faction());
    EXPECT_TRUE(world.log().Contains("执行延迟攻击: 3"));
    EXPECT_TRUE(world.log().Contains("[阵营变更] Field A 兵力: 0 + 5 = 5"));
    EXPECT_TRUE(world.log().Contains("[精确增长] Home 实际+1"));
    EXPECT_EQ(field->GetComponent<MeshRenderer>()->DrawColor(), home->Faction()->factionColor);
    UninstallAssetServices(world.engine());
}

}  // namespace zarvel
