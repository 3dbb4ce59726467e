#pragma once

#include "Platform/UI/LayoutGroup.h"

namespace zarvel {

// Children top to bottom (see LayoutGroup).
class VerticalLayoutGroup : public LayoutGroup {
public:
    bool IsVertical() const override { return true; }
    static void Describe(FieldTable<VerticalLayoutGroup>& t);
};

}  // namespace zarvel
