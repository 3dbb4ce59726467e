/*
 * Describes its fields through the shared template, which LayoutGroup.cpp instantiates for this
 * type.
 */
#include "Platform/UI/HorizontalLayoutGroup.h"

namespace zarvel {

void HorizontalLayoutGroup::Describe(FieldTable<HorizontalLayoutGroup>& t) {
    DescribeShared(t);
}

}  // namespace zarvel
