#pragma once

#include "Platform/UI/LayoutGroup.h"

namespace zarvel {

// Children left to right (see LayoutGroup).
class HorizontalLayoutGroup : public LayoutGroup {
public:
    bool IsVertical() const override { return false; }
    static void Describe(FieldTable<HorizontalLayoutGroup>& t);
};

}  // namespace zarvel
