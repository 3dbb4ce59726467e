#pragma once

#include "Platform/Core/Component.h"

namespace zarvel {

template <class T>
class FieldTable;
class HexTile;
class TextLabel;

// The mark of a tile's owner in the safe palette (a symbol under the troops), so that a tile's
// faction never rests on colour alone; empty in the standard palette.
class FactionMarkLabel final : public Component {
public:
    Ref<HexTile> tile;
    Ref<TextLabel> label;

    static void Describe(FieldTable<FactionMarkLabel>& t);

protected:
    void LateUpdate() override;
};

}  // namespace zarvel
