#include "Game/Core/FactionMarkLabel.h"

#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Render/TextLabel.h"

namespace zarvel {

void FactionMarkLabel::Describe(FieldTable<FactionMarkLabel>& t) {
    t.Field("tile", &FactionMarkLabel::tile).Tooltip("所属地块");
    t.Field("label", &FactionMarkLabel::label).Tooltip("显示标记的文字");
}

void FactionMarkLabel::LateUpdate() {
    TextLabel* text = label.Get();
    if (!text) return;
    const HexTile* owner = tile.Get();
    const FactionConfig* faction = owner ? owner->Faction() : nullptr;
    std::string mark = faction ? faction->DisplayMark() : std::string();
    if (text->text != mark) text->text = std::move(mark);
}

}  // namespace zarvel
