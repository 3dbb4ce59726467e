/*
 * Builds the pieces of a battle inside the test engine: faction assets, their diplomatic records,
 * one shared manager, and tiles. Each declaration goes through RecordOf into a single relationship
 * asset, and Manager hands that same asset to the manager component. Components with settings are
 * created between BeginBuild and CommitBuild, so their fields are in place before they start. Tile
 * creates the default manager if there is none, so a test that wants other ManagerOptions must
 * call Manager before its first tile.
 */
#include "tests/support/GameWorld.h"

#include <nlohmann/json.hpp>

#include "Game/GameLayers.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"

namespace zarvel {

FactionConfig* GameWorld::Faction(const std::string& name, FactionOptions o) {
    auto* f = engine().CreateAsset<FactionConfig>(name);
    if (o.factionName) f->factionName = *o.factionName;
    if (o.factionColor) f->factionColor = *o.factionColor;
    if (o.highlightColor) f->highlightColor = *o.highlightColor;
    // These two are plain bools, so they overwrite the asset's own values even when the caller
    // leaves them out.
    f->isPlayerFaction = o.isPlayerFaction;
    f->isNeutral = o.isNeutral;
    if (o.attackRatio) f->attackRatio = *o.attackRatio;
    if (o.defenseRatio) f->defenseRatio = *o.defenseRatio;
    if (o.enableGrowth) f->enableGrowth = *o.enableGrowth;
    if (o.growthMultiplier) f->growthMultiplier = *o.growthMultiplier;
    Resources::Register("Factions/" + name, f);
    return f;
}

FactionRelationshipConfig& GameWorld::Relations() {
    if (!_relations) _relations = engine().CreateAsset<FactionRelationshipConfig>("Relationships");
    return *_relations;
}

// Matches by pointer, not by name, and adds a record when the faction has none, so repeated
// declarations gather in one record.
FactionRelationshipConfig::DiplomaticSettings& GameWorld::RecordOf(FactionConfig* faction) {
    auto& records = Relations().diplomaticSettings;
    for (auto& r : records)
        if (r.faction.Get() == faction) return r;
    auto& r = records.emplace_back();
    r.faction = faction;
    return r;
}

// Appends without a duplicate check: naming the same target twice lists it twice.
void GameWorld::Enemies(FactionConfig* attacker, std::initializer_list<FactionConfig*> targets) {
    auto& r = RecordOf(attacker);
    for (FactionConfig* t : targets)
        r.naturalEnemies.emplace_back(t);
}

void GameWorld::Allies(FactionConfig* faction, std::initializer_list<FactionConfig*> allies) {
    auto& r = RecordOf(faction);
    for (FactionConfig* a : allies)
        r.naturalAllies.emplace_back(a);
}

void GameWorld::MayAttackNeutrals(FactionConfig* attacker,
                                  std::initializer_list<FactionConfig*> neutrals) {
    auto& r = RecordOf(attacker);
    for (FactionConfig* n : neutrals)
        r.attackableNeutrals.emplace_back(n);
}

// After Hostile(player, enemy) and Hostile(ally, enemy), enemy's single record lists player and
// ally, while theirs list enemy once each.
void GameWorld::Hostile(FactionConfig* a, FactionConfig* b) {
    Enemies(a, {b});
    Enemies(b, {a});
}

FactionManager& GameWorld::Manager(ManagerOptions o) {
    // Only the first call's options count; later calls ignore theirs.
    if (_manager) return *_manager;
    // Fields first, start-up (Awake) after, as a scene load does.
    engine().BeginBuild();
    GameObject* go = Create("FactionManager");
    _manager = go->AddComponent<FactionManager>();
    if (o.withRelationships) {
        // Written into the shared asset, so it replaces a value set earlier through Relations().
        Relations().defaultCanAttackUndeclared = o.defaultCanAttackUndeclared;
        _manager->relationshipConfig = &Relations();
    }
    _manager->runtimeLogLevel = o.logLevel;
    _manager->enableIcons = o.enableIcons;
    engine().CommitBuild();
    return *_manager;
}

// Leaves _manager alone, so Manager() keeps returning the first one.
FactionManager* GameWorld::SpawnManager(FactionRelationshipConfig* relations) {
    engine().BeginBuild();
    auto* m = Create("FactionManager (later scene)")->AddComponent<FactionManager>();
    m->relationshipConfig = relations;
    engine().CommitBuild();
    return m;
}

PathManager& GameWorld::Paths() {
    // Asks the static instance rather than a member, so a path manager made elsewhere is reused.
    if (PathManager* existing = PathManager::Instance.Get()) return *existing;
    return *Create("PathManager")->AddComponent<PathManager>();
}

HexTile& GameWorld::Tile(TileOptions o) {
    // Comes before BeginBuild because Manager may open and commit a build of its own.
    Manager();
    // Named tiles count too: after one named tile, the next unnamed one is "Tile2".
    ++_tileCount;
    engine().BeginBuild();
    GameObject* go = Create(o.name.empty() ? "Tile" + std::to_string(_tileCount) : o.name);
    go->layer = GameLayers::HEX_TILE;
    go->SetPosition(o.position);
    go->AddComponent<MeshRenderer>();
    auto* tile = go->AddComponent<HexTile>();
    tile->factionConfig = o.faction;
    // Presence is tested, not value, so an explicit 0 is still written.
    if (o.startTroops) tile->startTroops = *o.startTroops;
    if (o.maxNaturalGrowth) tile->maxNaturalGrowth = *o.maxNaturalGrowth;
    if (o.baseGrowth) tile->baseGrowth = *o.baseGrowth;
    if (o.growthInterval) tile->growthInterval = *o.growthInterval;
    if (o.baseAttack) tile->baseAttack = *o.baseAttack;
    if (o.attackInterval) tile->attackInterval = *o.attackInterval;
    if (o.transferPerStep) tile->transferPerStep = *o.transferPerStep;
    if (o.transferInterval) tile->transferInterval = *o.transferInterval;
    if (o.defenseMultiplier) tile->defenseMultiplier = *o.defenseMultiplier;
    if (o.delayTime) tile->delayTime = *o.delayTime;
    if (o.enableAutoGrowth) tile->enableAutoGrowth = *o.enableAutoGrowth;
    tile->enableOperationLogging = o.enableOperationLogging;
    if (o.factionChangeBonus) {
        // A private designer field: set it the way a scene file does.
        FieldContext ctx;
        Json fields = {{"_factionChangeBonus", *o.factionChangeBonus}};
        FieldTable<HexTile>::Get().Read(*tile, fields, ctx);
    }
    // The label is attached before CommitBuild, so troopsText is set when the tile starts.
    if (o.withLabel) {
        GameObject* label = Create("Troops", go);
        tile->troopsText = label->AddComponent<TextLabel>();
    }
    engine().CommitBuild();
    return *tile;
}

}  // namespace zarvel
