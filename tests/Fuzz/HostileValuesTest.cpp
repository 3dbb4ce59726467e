#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/GameComponents.h"
#include "Game/Save/SaveJson.h"
#include "Platform/Assets/AssetFileProvider.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Engine.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Types/PlatformTypes.h"
#include "fuzz/FuzzReaders.h"
#include "tests/support/TempDir.h"

namespace zarvel {

// Every numeric field any data file may set, fed the values a hostile or careless file holds: its
// bounds, one past each, the largest float, 1e39, 2^64, and NaN and the infinities (which JSON
// cannot hold). Each must load with a warning, fail with an error, or load as it is, and then run
// frames without a sanitizer report; the save and preferences readers get the same values.
namespace {
constexpr float DT = 1.0f / 60.0f;

std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

// The values for one field, as JSON text.
std::vector<std::string> HostileValues(const FieldInfo& f) {
    std::vector<std::string> values = {"NaN",   "Infinity", "-Infinity", "1e39",
                                       "-1e39", "3.4e38",   "-3.4e38",   "18446744073709551616",
                                       "0"};
    if (f.typeName == "int") values.insert(values.end(), {"2147483647", "-2147483648"});
    for (const std::optional<double>& bound : {f.min, f.max}) {
        if (!bound) continue;
        values.push_back(Number(*bound));
        values.push_back(Number(*bound + (bound == f.max ? 1 : -1)));
    }
    return values;
}

bool Numeric(const FieldInfo& f) {
    return f.typeName == "int" || f.typeName == "float";
}

struct World {
    Engine engine;
    World() {
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(engine, ZARVEL_ASSETS_DIR);
    }
    ~World() {
        engine.ApplicationQuit();
        UninstallAssetServices(engine);
    }
};
}  // namespace

TEST(HostileValues, EveryNumericFieldOfEveryComponentTakesEveryHostileValue) {
    size_t cases = 0;
    std::vector<std::string> types;
    {
        World names;
        types = TypeRegistry::ComponentNames();
    }
    for (const std::string& type : types) {
        World registered;  // the registry lives with an engine

        const TypeRegistry::ComponentType* t = TypeRegistry::FindComponent(type);
        ASSERT_NE(t, nullptr);
        for (const FieldInfo* f : t->fields()) {
            if (!Numeric(*f)) continue;
            for (const std::string& v : HostileValues(*f)) {
                SCOPED_TRACE(type + "." + f->name + " = " + v);
                World w;
                const std::string scene = R"({"objects": [{"components": [{"type": ")" + type +
                                          R"(", "fields": {")" + f->name + "\": " + v + "}}]}]}";
                auto r = SceneLoader(ZARVEL_ASSETS_DIR).BuildSceneFromText(scene, "h.json");
                if (v == "NaN" || v.find("Infinity") != std::string::npos) {
                    EXPECT_FALSE(r.Succeeded());
                    continue;
                }
                // Out of its bounds, a value is clamped with a warning or refused.
                if (r.Succeeded() && f->max && v != "0" && std::stod(v) > *f->max) {
                    EXPECT_FALSE(r.warnings.empty());
                }
                if (r.Succeeded())
                    for (int i = 0; i < 3; ++i)
                        w.engine.Step(DT);
                ++cases;
            }
        }
    }
    EXPECT_GT(cases, 300u);
}

TEST(HostileValues, EveryNumericFieldOfEveryAssetTakesEveryHostileValue) {
    const char* assetTypes[] = {"ShopItem",          "FactionConfig", "FactionRelationshipConfig",
                                "FactionPathConfig", "Material",      "Texture2D",
                                "AudioClip"};
    World w;
    size_t cases = 0;
    for (const char* type : assetTypes) {
        const TypeRegistry::AssetType* t = TypeRegistry::FindAsset(type);
        ASSERT_NE(t, nullptr) << type;
        for (const FieldInfo* f : t->fields()) {
            if (!Numeric(*f)) continue;
            for (const std::string& v : HostileValues(*f)) {
                SCOPED_TRACE(std::string(type) + "." + f->name + " = " + v);
                AssetFileProvider provider(std::string(ZARVEL_ASSETS_DIR) + "/Resources");
                auto r = provider.LoadText("Hostile/" + std::string(type),
                                           R"({"type": ")" + std::string(type) +
                                               R"(", "fields": {")" + f->name + "\": " + v + "}}");
                if (v == "NaN" || v.find("Infinity") != std::string::npos) {
                    EXPECT_FALSE(r.Succeeded());
                }
                ++cases;
            }
        }
    }
    EXPECT_GT(cases, 100u);
}

// The save's numbers (troops, counts, kinds, coordinates) and the preferences the game reads
// (gold, levels, the free-gold countdown, purchases), then the main menu runs on them.
TEST(HostileValues, SavesAndPreferencesTakeEveryHostileValue) {
    const FieldInfo asInt = [] {
        FieldInfo f;
        f.typeName = "int";
        return f;
    }();
    const char* saveMembers[] = {
        R"({"hexTiles": [{"troops": %}]})",
        R"({"hexTiles": [{"operations": [{"type": %, "targetPosition": {"x": 0, "y": 0, "z": 0}}]}]})",
        R"({"hexTiles": [{"position": {"x": %, "y": 0, "z": 0}}]})",
        R"({"global": {"gameTime": %, "factions": {"A": {"totalTroops": %, "controlledTiles": %}}}})",
        R"({"player": {"selectedTilePosition": {"x": %}}})",
        R"({"aiStates": [{"cachedEnemies": [{"x": 0, "y": %, "z": 0}]}]})",
    };
    const char* prefsKeys[] = {"PlayerGold", "CurrentLevel", "RecoveryProgress", "PrivacyAccepted",
                               "shield_Purchases"};
    for (const std::string& v : HostileValues(asInt)) {
        SCOPED_TRACE(v);
        for (std::string text : saveMembers) {
            for (size_t at; (at = text.find('%')) != std::string::npos;)
                text.replace(at, 1, v);
            auto read = SaveJson::Read(text, "h.save.json", SaveJson::Vectors::Converter);
            if (v == "NaN" || v.find("Infinity") != std::string::npos) {
                EXPECT_FALSE(read);
            }
        }
        for (const char* key : prefsKeys)
            EXPECT_TRUE(FuzzReaders::Run("prefs", "{\"" + std::string(key) + "\": " + v + "}"));
        // The menu on those preferences: gold, the countdown and the shop read them.
        TempDir dir;
        std::string prefs = "{";
        for (const char* key : prefsKeys)
            prefs += std::string(prefs.size() > 1 ? ", " : "") + "\"" + key + "\": " + v;
        prefs += "}";
        World w;
        { std::ofstream(dir / "prefs.json") << prefs; }
        Prefs::Open(dir / "prefs.json");
        ASSERT_TRUE(SceneLoader(ZARVEL_ASSETS_DIR).BuildScene("MainMenu").Succeeded());
        for (int i = 0; i < 5; ++i)
            w.engine.Step(DT);
        Prefs::OpenInMemory();
    }
}

}  // namespace zarvel
