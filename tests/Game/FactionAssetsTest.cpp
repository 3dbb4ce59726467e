#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Game/FactionConfig.h"
#include "Game/FactionPathConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/TypeRegistry.h"
#include "tests/support/TestWorld.h"

namespace {
template <class T>
const FieldInfo& InfoOf(const char* name) {
    const auto* e = FieldTable<T>::Get().Find(name);
    EXPECT_NE(e, nullptr) << name;
    return e->info;
}
}  // namespace

TEST(FactionConfig, NewAssetCarriesTheDesignedDefaults) {
    FactionConfig f;
    EXPECT_EQ(f.factionName, "新阵营");
    EXPECT_EQ(f.factionColor, Color::White());
    EXPECT_EQ(f.highlightColor, Color(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_FALSE(f.isPlayerFaction);
    EXPECT_FALSE(f.isNeutral);
    EXPECT_EQ(f.attackRatio, 1.0f);
    EXPECT_EQ(f.defenseRatio, 1.0f);
    EXPECT_TRUE(f.canAttackNeutral);
    EXPECT_TRUE(f.enableGrowth);
    EXPECT_EQ(f.growthMultiplier, 1.0f);

    const auto& attack = f.attackPathStyle;
    ASSERT_EQ(attack.colorGradient.colorKeys().size(), 2u);
    EXPECT_EQ(attack.colorGradient.Evaluate(0), Color::Red());
    EXPECT_EQ(attack.colorGradient.Evaluate(1), Color::Yellow());
    EXPECT_EQ(attack.colorGradient.Evaluate(0.5f).a, 1.0f);
    EXPECT_FLOAT_EQ(attack.widthCurve.Evaluate(0), 1.0f);
    EXPECT_FLOAT_EQ(attack.widthCurve.Evaluate(0.5f), 0.75f);
    EXPECT_FLOAT_EQ(attack.widthCurve.Evaluate(1), 0.5f);
    EXPECT_EQ(attack.widthCurve.keys()[0].outTangent, 0.0f);
    EXPECT_EQ(attack.widthCurve.keys()[1].inTangent, 0.0f);
    EXPECT_EQ(attack.maxWidth, 1.0f);
    EXPECT_EQ(attack.flowSpeed, 2.0f);
    EXPECT_FALSE(attack.pathMaterial);

    const auto& transfer = f.transferPathStyle;
    EXPECT_EQ(transfer.colorGradient.Evaluate(0), Color::Blue());
    EXPECT_EQ(transfer.colorGradient.Evaluate(1), Color::Cyan());
    EXPECT_FLOAT_EQ(transfer.widthCurve.Evaluate(0), 0.8f);
    EXPECT_FLOAT_EQ(transfer.widthCurve.Evaluate(1), 0.8f);
    EXPECT_EQ(transfer.flowSpeed, 1.0f);

    // A bare style record: flat width 1, static.
    FactionConfig::PathVisualStyle bare;
    EXPECT_FLOAT_EQ(bare.widthCurve.Evaluate(0.3f), 1.0f);
    EXPECT_EQ(bare.flowSpeed, 0.0f);
    EXPECT_EQ(bare.maxWidth, 1.0f);
}

TEST(FactionConfig, FieldTableNamesGroupsAndBounds) {
    const auto& color = InfoOf<FactionConfig>("factionColor");
    EXPECT_EQ(color.group, "基础设置");
    EXPECT_EQ(color.tooltip, "主颜色（用于地块着色）");
    const auto& ratio = InfoOf<FactionConfig>("attackRatio");
    EXPECT_EQ(ratio.group, "作战参数");
    EXPECT_EQ(ratio.min, 0.5);
    EXPECT_EQ(ratio.max, 2.0);
    EXPECT_EQ(InfoOf<FactionConfig>("growthMultiplier").max, 3.0);
    EXPECT_EQ(InfoOf<FactionConfig>("transferPathStyle").group, "运输路径样式");
    EXPECT_EQ(InfoOf<FactionConfig::PathVisualStyle>("maxWidth").min, 0.1);
    EXPECT_EQ(InfoOf<FactionConfig::PathVisualStyle>("flowSpeed").group, "动态效果");
    EXPECT_EQ(InfoOf<FactionPathConfig::OperationSettings>("smoothness").max, 5.0);
    EXPECT_EQ(InfoOf<FactionPathConfig>("neutralAttack").group, "中立势力");
    EXPECT_EQ(InfoOf<FactionRelationshipConfig>("defaultCanAttackUndeclared").group, "全局设置");
    EXPECT_EQ(InfoOf<FactionRelationshipConfig::DiplomaticSettings>("naturalAllies").tooltip,
              "天然盟友阵营");
}

TEST(FactionConfig, ReadsFromAssetJsonWithNestedStylesAndClampsBounds) {
    TestWorld world;
    RegisterGameComponents();
    const auto* type = TypeRegistry::FindAsset("FactionConfig");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(TypeRegistry::FindAsset("FactionRelationshipConfig"), nullptr);
    ASSERT_NE(TypeRegistry::FindAsset("FactionPathConfig"), nullptr);

    auto asset = type->create();
    FieldContext ctx;
    ctx.file = "Factions/Red.json";
    Json fields = Json::parse(R"({"factionName": "红", "factionColor": "#FF0000",
        "attackRatio": 5.0, "transferPathStyle": {"maxWidth": 2.5}})");
    EXPECT_TRUE(type->read(*asset, fields, ctx));
    auto& f = dynamic_cast<FactionConfig&>(*asset);
    EXPECT_EQ(f.factionName, "红");
    EXPECT_EQ(f.factionColor, Color::Red());
    EXPECT_EQ(f.attackRatio, 2.0f);
    EXPECT_EQ(ctx.warnings.size(), 1u);
    EXPECT_EQ(f.transferPathStyle.maxWidth, 2.5f);
    // Fields the file leaves out keep the asset's own defaults.
    EXPECT_EQ(f.transferPathStyle.flowSpeed, 1.0f);
    EXPECT_EQ(f.transferPathStyle.colorGradient.Evaluate(0), Color::Blue());
}

TEST(GameTypes, RegisteredDefaultsAreThoseOfANewObject) {
    TestWorld world;
    RegisterGameComponents();
    Json tile;
    TypeRegistry::FindComponent("HexTile")->defaults(tile);
    EXPECT_EQ(tile["startTroops"], 10);
    EXPECT_EQ(tile["maxNaturalGrowth"], 50);
    EXPECT_FLOAT_EQ(tile["attackInterval"].get<float>(), 0.3f);
    EXPECT_TRUE(tile["factionConfig"].is_null());
    Json faction;
    TypeRegistry::FindAsset("FactionConfig")->defaults(faction);
    EXPECT_EQ(faction["factionName"], "新阵营");
    EXPECT_EQ(faction["attackPathStyle"]["flowSpeed"], 2.0);
    Json manager;
    TypeRegistry::FindComponent("FactionManager")->defaults(manager);
    EXPECT_EQ(manager["runtimeLogLevel"], "Warning");
}
