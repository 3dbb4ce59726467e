#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "Game/Core/FactionManager.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Assets/TypeRegistry.h"
#include "tests/support/TestWorld.h"

namespace {
namespace fs = std::filesystem;
const fs::path RESOURCES = fs::path(ZARVEL_ASSETS_DIR) / "Resources";

// Reads the shipped asset files straight through the registered field tables; any error in a
// file fails the test.
Resources::Provider ShippedAssets(TestWorld& world) {
    Resources::Provider p;
    p.load = [&world](const std::string& path) -> Object* {
        std::ifstream in(RESOURCES / (path + ".json"));
        if (!in) return nullptr;
        Json file = Json::parse(in);
        const auto* type = TypeRegistry::FindAsset(file.at("type").get<std::string>());
        EXPECT_NE(type, nullptr) << path;
        if (!type) return nullptr;
        auto asset = type->create();
        asset->SetName(fs::path(path).filename().string());
        FieldContext ctx;
        ctx.file = path + ".json";
        ctx.loadAsset = [](const std::string& p) { return Resources::LoadObject(p); };
        EXPECT_TRUE(type->read(*asset, file.value("fields", Json::object()), ctx))
            << path << ": " << (ctx.errors.empty() ? "" : ctx.errors.front());
        EXPECT_TRUE(ctx.warnings.empty()) << path;
        return world.engine().AdoptAsset(std::move(asset));
    };
    p.list = [](const std::string& folder) {
        std::vector<std::string> paths;
        for (const auto& e : fs::directory_iterator(RESOURCES / folder))
            if (e.path().extension() == ".json")
                paths.push_back(folder + "/" + e.path().stem().string());
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    return p;
}
}  // namespace

TEST(ShippedFactions, RelationsMatchTheDesign) {
    TestWorld world;
    RegisterGameComponents();
    Resources::SetProvider(ShippedAssets(world));
    auto factions = Resources::LoadAll<FactionConfig>("Factions");
    ASSERT_EQ(factions.size(), 6u);  // the relationship asset is not a faction
    auto* relations = Resources::Load<FactionRelationshipConfig>("Factions/Relationships");
    ASSERT_NE(relations, nullptr);

    world.engine().BeginBuild();
    auto* fm = world.Create("FactionManager")->AddComponent<FactionManager>();
    fm->relationshipConfig = relations;
    world.engine().CommitBuild();

    auto get = [&](const char* name) {
        return Resources::Load<FactionConfig>(std::string("Factions/") + name);
    };
    FactionConfig* player = get("Player");
    FactionConfig* ally = get("Ally");
    FactionConfig* neutral = get("Neutral");
    std::vector<FactionConfig*> hostile{get("EnemyRed"), get("EnemyPurple"), get("EnemyOrange")};
    ASSERT_TRUE(player && ally && neutral && hostile[0] && hostile[1] && hostile[2]);
    EXPECT_TRUE(player->isPlayerFaction);
    EXPECT_TRUE(neutral->isNeutral);

    std::set<std::string> colours;
    for (FactionConfig* f : factions)
        colours.insert(f->factionColor.ToHexRGB());
    EXPECT_EQ(colours.size(), factions.size());

    EXPECT_TRUE(fm->IsAlly(player, ally));
    for (FactionConfig* h : hostile) {
        for (FactionConfig* side : {player, ally}) {
            EXPECT_TRUE(fm->CanAttack(side, h)) << side->GetName() << " -> " << h->GetName();
            EXPECT_TRUE(fm->CanAttack(h, side)) << h->GetName() << " -> " << side->GetName();
            EXPECT_FALSE(fm->IsAlly(side, h));
        }
        for (FactionConfig* other : hostile)
            EXPECT_EQ(fm->CanAttack(h, other), other != h);
    }
    for (FactionConfig* f : factions)
        EXPECT_EQ(fm->CanAttack(f, neutral), f != neutral) << f->GetName();
    EXPECT_FALSE(fm->CanAttack(player, ally));
    EXPECT_FALSE(fm->CanAttack(neutral, player));
    EXPECT_FALSE(world.log().Contains("未预载"));
}
