#include <gtest/gtest.h>

#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Game/FactionPalette.h"
#include "Platform/Render/TextLabel.h"
#include "tests/support/LevelWorld.h"

namespace zarvel {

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

}  // namespace zarvel
