/*
 * Adds no fields of its own: DescribeShared fills the whole table.
 */
#include "Platform/UI/VerticalLayoutGroup.h"

namespace zarvel {

void VerticalLayoutGroup::Describe(FieldTable<VerticalLayoutGroup>& t) {
    DescribeShared(t);
}

}  // namespace zarvel
