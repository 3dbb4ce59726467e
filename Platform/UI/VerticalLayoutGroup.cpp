#include "Platform/UI/VerticalLayoutGroup.h"

void VerticalLayoutGroup::Describe(FieldTable<VerticalLayoutGroup>& t) {
    DescribeShared(t);
}
