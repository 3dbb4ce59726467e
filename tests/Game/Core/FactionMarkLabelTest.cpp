#include <gtest/gtest.h>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Game/FactionPalette.h"
#include "Game/Save/SaveSystem.h"
#include "Platform/Render/TextLabel.h"
#include "tests/support/LevelWorld.h"

namespace zarvel {

namespace {
const TextLabel* MarkOf(const HexTile& tile) {
    const GameObject* mark = tile.gameObject()->FindChild("Mark");
    return mark ? mark->GetComponent<TextLabel>() : nullptr;
}

// Every tile's mark shows its owner's mark in the safe palette.
void ExpectEveryMarkShowsItsOwner() {
    for (const HexTile* t : HexTile::ActiveTiles()) {
        if (!t) continue;
        const TextLabel* mark = MarkOf(*t);
        ASSERT_NE(mark, nullptr) << t->gameObject()->GetName();
        EXPECT_EQ(mark->text, t->Faction() ? t->Faction()->mark : "") << t->gameObject()->GetName();
    }
}
}  // namespace

// The mark under a tile's troops follows its owner and the palette, though it is written only
// when one of them changes.
TEST(FactionMarkLabel, FollowsTheOwnerAndThePaletteAsTheyChange) {
    LevelWorld w;
    ASSERT_TRUE(w.Load("Zarvel_02"));
    HexTile* gate = w.Tile("West Gate");
    ASSERT_NE(gate, nullptr);
    GameObject* markObject = gate->gameObject()->FindChild("Mark");
    ASSERT_NE(markObject, nullptr);
    const TextLabel* mark = markObject->GetComponent<TextLabel>();
    ASSERT_NE(mark, nullptr);
    FactionConfig* foe = nullptr;
    for (HexTile* t : HexTile::ActiveTiles())
        if (t->Faction() && t->Faction() != gate->Faction()) foe = t->Faction();
    ASSERT_NE(foe, nullptr);
    ASSERT_NE(foe->mark, gate->Faction()->mark);

    w.world.Step();
    EXPECT_EQ(mark->text, "");  // the standard palette marks nothing
    FactionPalette::Set(w.world.engine(), FactionPalette::Kind::Safe);
    w.world.Step();
    EXPECT_EQ(mark->text, gate->Faction()->mark);
    gate->SetFactionDirect(foe);
    w.world.Step();
    EXPECT_EQ(mark->text, foe->mark);
    FactionPalette::Set(w.world.engine(), FactionPalette::Kind::Standard);
    w.world.Step();
    EXPECT_EQ(mark->text, "");
}

// The other ways the owner or the palette changes: a palette chosen before the level loads, a
// capture in battle, a mark enabled again after a change it missed, a save loaded mid-battle,
// and the tile going.
TEST(FactionMarkLabel, FollowsCapturesSavesAndAPaletteChosenBeforeTheLoad) {
    LevelWorld w;
    FactionPalette::Set(w.world.engine(), FactionPalette::Kind::Safe);
    ASSERT_TRUE(w.Load("Zarvel_02"));
    w.world.Create("SaveSystem")->AddComponent<SaveSystem>();
    w.world.Step();
    ExpectEveryMarkShowsItsOwner();

    HexTile* gate = w.Tile("West Gate");
    ASSERT_NE(gate, nullptr);
    FactionConfig* home = gate->Faction();
    HexTile* attacker = nullptr;
    for (HexTile* t : HexTile::ActiveTiles())
        if (t && FactionManager::Instance->CanAttack(t->Faction(), home)) attacker = t;
    ASSERT_NE(attacker, nullptr);
    ASSERT_TRUE(SaveSystem::Instance->SaveGame());

    gate->ProcessAttack(1000000, attacker);
    ASSERT_EQ(gate->Faction(), attacker->Faction());
    w.world.Step();
    EXPECT_EQ(MarkOf(*gate)->text, attacker->Faction()->mark);

    // Disabled, the mark misses the restore; enabled again, it shows the owner of now.
    GameObject* markObject = gate->gameObject()->FindChild("Mark");
    markObject->SetActive(false);
    SaveSystem::Instance->LoadGame();
    w.world.Step();
    EXPECT_EQ(gate->Faction(), home);
    markObject->SetActive(true);
    w.world.Step();
    ExpectEveryMarkShowsItsOwner();

    // A mark whose tile is gone shows nothing.
    Object::Destroy(gate);
    w.world.Step();
    EXPECT_EQ(markObject->GetComponent<TextLabel>()->text, "");
}

}  // namespace zarvel
