/*
 * Checks the faction data types from two sides: the C++ objects themselves, and the type registry
 * that creates, writes and reads them as JSON. The direct tests build a FactionConfig or look up
 * its field table and compare against literal values. The registry tests call
 * RegisterGameComponents first, find a type by name, then drive its create or add, write, read and
 * defaults functions. A FieldContext travels through those reads and writes and gathers errors and
 * warnings, so a test can judge a whole round trip at its end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <utility>

#include "Game/FactionConfig.h"
#include "Game/FactionPathConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/TypeRegistry.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
template <class T>
const FieldInfo& InfoOf(const char* name) {
    const auto* e = FieldTable<T>::Get().Find(name);
    EXPECT_NE(e, nullptr) << name;
    return e->info;
}
}  // namespace

namespace {
// Six significant digits let a float match a short literal: 0.8f is not exactly 0.8 but prints
// "0.8", and 1.0f prints "1". The longest results, such as "-1.17549e-38", fit easily in 32 bytes.
std::string Text(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(v));
    return buffer;
}
// A string literal passed to Text lands here, not in the std::string overload, because pointer to
// bool is a built-in conversion. An integer argument is ambiguous between float and bool, which is
// why the key count below goes through std::to_string.
std::string Text(bool v) {
    return v ? "true" : "false";
}
std::string Text(const Color& c) {
    return Text(c.r) + " " + Text(c.g) + " " + Text(c.b) + " " + Text(c.a);
}
std::string Text(const std::string& s) {
    return s;
}
}  // namespace

// The designed defaults of a new faction asset, the only check of those values.
TEST(FactionConfig, NewAssetCarriesTheDesignedDefaults) {
    const FactionConfig f;
    const auto& attack = f.attackPathStyle;
    const auto& transfer = f.transferPathStyle;
    const FactionConfig::PathVisualStyle bare;  // a bare style record: flat width 1, static
    // Both sides become text so that floats, flags, colours and names fit one table. Midway from 1
    // to 0.5, a straight line and a flat-ended ease both give 0.75, so the two tangent rows are
    // what pin the ease. The bare rows show that flow speeds 2 and 1 come from FactionConfig,
    // since a style on its own has 0.
    const std::pair<const char*, std::pair<std::string, std::string>> cases[] = {
        {"factionName", {Text(f.factionName), "新阵营"}},
        {"factionColor", {Text(f.factionColor), Text(Color::White())}},
        {"highlightColor", {Text(f.highlightColor), Text(Color(1, 0.92156863f, 0.015686275f, 1))}},
        {"isPlayerFaction", {Text(f.isPlayerFaction), "false"}},
        {"isNeutral", {Text(f.isNeutral), "false"}},
        {"attackRatio", {Text(f.attackRatio), "1"}},
        {"defenseRatio", {Text(f.defenseRatio), "1"}},
        {"canAttackNeutral", {Text(f.canAttackNeutral), "true"}},
        {"enableGrowth", {Text(f.enableGrowth), "true"}},
        {"growthMultiplier", {Text(f.growthMultiplier), "1"}},
        {"attack colour keys", {std::to_string(attack.colorGradient.colorKeys().size()), "2"}},
        {"attack colour at 0", {Text(attack.colorGradient.Evaluate(0)), Text(Color::Red())}},
        {"attack colour at 1", {Text(attack.colorGradient.Evaluate(1)), Text(Color::Yellow())}},
        {"attack alpha at 0.5", {Text(attack.colorGradient.Evaluate(0.5f).a), "1"}},
        {"attack width at 0", {Text(attack.widthCurve.Evaluate(0)), "1"}},
        {"attack width at 0.5", {Text(attack.widthCurve.Evaluate(0.5f)), "0.75"}},
        {"attack width at 1", {Text(attack.widthCurve.Evaluate(1)), "0.5"}},
        {"attack width out tangent", {Text(attack.widthCurve.keys()[0].outTangent), "0"}},
        {"attack width in tangent", {Text(attack.widthCurve.keys()[1].inTangent), "0"}},
        {"attack maxWidth", {Text(attack.maxWidth), "1"}},
        {"attack flowSpeed", {Text(attack.flowSpeed), "2"}},
        {"attack pathMaterial", {Text(static_cast<bool>(attack.pathMaterial)), "false"}},
        {"transfer colour at 0", {Text(transfer.colorGradient.Evaluate(0)), Text(Color::Blue())}},
        {"transfer colour at 1", {Text(transfer.colorGradient.Evaluate(1)), Text(Color::Cyan())}},
        {"transfer width at 0", {Text(transfer.widthCurve.Evaluate(0)), "0.8"}},
        {"transfer width at 1", {Text(transfer.widthCurve.Evaluate(1)), "0.8"}},
        {"transfer flowSpeed", {Text(transfer.flowSpeed), "1"}},
        {"bare width at 0.3", {Text(bare.widthCurve.Evaluate(0.3f)), "1"}},
        {"bare flowSpeed", {Text(bare.flowSpeed), "0"}},
        {"bare maxWidth", {Text(bare.maxWidth), "1"}},
    };
    for (const auto& [what, values] : cases)
        EXPECT_EQ(values.first, values.second) << what;
}

// Every data type the game registers: a new object written out and read onto another new
// object writes out the same again, and equals what a new object writes.
TEST(GameTypes, ANewObjectSurvivesItsOwnFile) {
    TestWorld world;
    RegisterGameComponents();
    for (const char* name : {"FactionConfig", "FactionRelationshipConfig", "FactionPathConfig"}) {
        const auto* type = TypeRegistry::FindAsset(name);
        ASSERT_NE(type, nullptr) << name;
        auto fresh = type->create();
        // One context serves both writes and the read, so the final check covers problems reported
        // by any of the three calls.
        FieldContext ctx;
        Json written;
        type->write(*fresh, written, ctx);
        auto copy = type->create();
        EXPECT_TRUE(type->read(*copy, written, ctx)) << name;
        Json again;
        type->write(*copy, again, ctx);
        EXPECT_EQ(again, written) << name;
        Json defaults;
        type->defaults(defaults);
        // Together with the comparison above, this makes three documents equal: the first
        // object's, the copy's and the registry's own defaults. A default changed in only one
        // place shows up here.
        EXPECT_EQ(again, defaults) << name;
        EXPECT_TRUE(ctx.errors.empty() && ctx.warnings.empty()) << name;
    }
    world.engine().BeginBuild();  // nothing wakes: only the fields count
    for (const char* name : {"HexTile", "FactionManager", "PathManager"}) {
        const auto* type = TypeRegistry::FindComponent(name);
        ASSERT_NE(type, nullptr) << name;
        FieldContext ctx;
        Json written;
        // Unlike assets, which create() makes on their own, components are added to an object in
        // the world. Source and copy get separate objects, so the copy can receive values only
        // through the JSON.
        type->write(*type->add(*world.Create("fresh")), written, ctx);
        Component* copy = type->add(*world.Create("copy"));
        EXPECT_TRUE(type->read(*copy, written, ctx)) << name;
        Json again;
        type->write(*copy, again, ctx);
        EXPECT_EQ(again, written) << name;
        Json defaults;
        type->defaults(defaults);
        EXPECT_EQ(again, defaults) << name;
        EXPECT_TRUE(ctx.errors.empty() && ctx.warnings.empty()) << name;
    }
    world.engine().AbortBuild();
}

TEST(FactionConfig, FieldTableBounds) {
    const auto& ratio = InfoOf<FactionConfig>("attackRatio");
    EXPECT_EQ(ratio.min, 0.5);
    EXPECT_EQ(ratio.max, 2.0);
    EXPECT_EQ(InfoOf<FactionConfig>("growthMultiplier").max, 3.0);
    // The comparison is exact and in double. A bound held as the float 0.1f would widen to about
    // 0.1000000015 and fail, while 0.5, 2.0, 3.0 and 5.0 are exact in either type.
    EXPECT_EQ(InfoOf<FactionConfig::PathVisualStyle>("maxWidth").min, 0.1);
    EXPECT_EQ(InfoOf<FactionPathConfig::OperationSettings>("smoothness").max, 5.0);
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
    // Only a label here: the JSON comes from the literal below.
    ctx.file = "Factions/Red.json";
    Json fields = Json::parse(R"({"factionName": "红", "factionColor": "#FF0000",
        "attackRatio": 5.0, "transferPathStyle": {"maxWidth": 2.5}})");
    // An out-of-range value does not make the read fail. The attackRatio of 5.0 is cut to its
    // maximum of 2.0 and leaves exactly one warning, while the maxWidth of 2.5 passes unchanged.
    EXPECT_TRUE(type->read(*asset, fields, ctx));
    // The reference form of dynamic_cast throws std::bad_cast if the registry made some other
    // type, so the checks below never run on a wrong object.
    auto& f = dynamic_cast<FactionConfig&>(*asset);
    EXPECT_EQ(f.factionName, "红");
    EXPECT_EQ(f.factionColor, Color::Red());
    EXPECT_EQ(f.attackRatio, 2.0f);
    EXPECT_EQ(ctx.warnings.size(), 1u);
    // Naming one member of a nested style changes that member alone; the rest of the style is not
    // reset to a bare record, whose flow speed would be 0.
    EXPECT_EQ(f.transferPathStyle.maxWidth, 2.5f);
    // Fields the file leaves out keep the asset's own defaults.
    EXPECT_EQ(f.transferPathStyle.flowSpeed, 1.0f);
    EXPECT_EQ(f.transferPathStyle.colorGradient.Evaluate(0), Color::Blue());
}

// The round-trip test only shows that objects and registered defaults agree with each other; the
// literals here fix what some of those values are.
TEST(GameTypes, RegisteredDefaultsAreThoseOfANewObject) {
    TestWorld world;
    RegisterGameComponents();
    Json tile;
    TypeRegistry::FindComponent("HexTile")->defaults(tile);
    EXPECT_EQ(tile["startTroops"], 10);
    EXPECT_EQ(tile["maxNaturalGrowth"], 50);
    // Read back as float because 0.3f widened to double differs from the double 0.3, so a direct
    // comparison with 0.3 could fail.
    EXPECT_FLOAT_EQ(tile["attackInterval"].get<float>(), 0.3f);
    // A tile starts with no faction asset, and that empty reference appears in JSON as null.
    EXPECT_TRUE(tile["factionConfig"].is_null());
    Json faction;
    TypeRegistry::FindAsset("FactionConfig")->defaults(faction);
    EXPECT_EQ(faction["factionName"], "新阵营");
    EXPECT_EQ(faction["attackPathStyle"]["flowSpeed"], 2.0);
    Json manager;
    TypeRegistry::FindComponent("FactionManager")->defaults(manager);
    // The level is stored as text, not as a number, so this spelling is part of the saved format.
    EXPECT_EQ(manager["runtimeLogLevel"], "Warning");
}

}  // namespace zarvel
