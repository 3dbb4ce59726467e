#pragma once

#include "tests/support/GameWorld.h"

namespace zarvel {

// Player and Ally are natural allies; both are natural enemies of Enemy and the other way
// round; Peace is declared by nobody. Tiles do not grow unless a test says so.
struct TileBattle {
    GameWorld world;
    FactionConfig* player = world.Faction("Player", {.factionColor = Color::Blue()});
    FactionConfig* ally = world.Faction("Ally", {.factionColor = Color::Cyan()});
    FactionConfig* enemy = world.Faction("Enemy", {.factionColor = Color::Red()});
    FactionConfig* peace = world.Faction("Peace");

    TileBattle() {
        world.Hostile(player, enemy);
        world.Hostile(ally, enemy);
        world.Allies(player, {ally});
    }
    HexTile& Tile(FactionConfig* faction, int troops, GameWorld::TileOptions o = {}) {
        o.faction = faction;
        o.startTroops = troops;
        if (!o.enableAutoGrowth) o.enableAutoGrowth = false;
        if (!o.maxNaturalGrowth) o.maxNaturalGrowth = 100;
        return world.Tile(o);
    }
    // Runs the frame that initialises the tiles.
    void Begin() { world.Step(); }
};

}  // namespace zarvel
