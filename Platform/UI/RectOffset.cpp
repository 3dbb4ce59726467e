/*
 * Binds each of the four edge paddings to the name a field table knows it by.
 */
#include "Platform/UI/RectOffset.h"

#include "Platform/Assets/FieldTable.h"

namespace zarvel {

void RectOffset::Describe(FieldTable<RectOffset>& t) {
    t.Field("left", &RectOffset::left);
    t.Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top);
    t.Field("bottom", &RectOffset::bottom);
}

}  // namespace zarvel
