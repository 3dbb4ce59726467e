#include "Platform/UI/HorizontalLayoutGroup.h"

void HorizontalLayoutGroup::Describe(FieldTable<HorizontalLayoutGroup>& t) {
    DescribeShared(t);
}
