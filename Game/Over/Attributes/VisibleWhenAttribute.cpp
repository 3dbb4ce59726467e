/*
 * Tests a controlling value against a list of allowed integers and hands the same name and list to
 * a table's field; an empty list makes IsVisibleFor false for any value.
 */
#include "Game/Over/Attributes/VisibleWhenAttribute.h"

#include <algorithm>

#include "Platform/Assets/FieldTable.h"

namespace zarvel {

VisibleWhenAttribute::VisibleWhenAttribute(std::string fieldName, std::vector<int> validValues)
    : fieldName(std::move(fieldName)), validValues(std::move(validValues)) {}

bool VisibleWhenAttribute::IsVisibleFor(int controllingValue) const {
    return std::find(validValues.begin(), validValues.end(), controllingValue) != validValues.end();
}

FieldInfo& VisibleWhenAttribute::ApplyTo(FieldInfo& field) const {
    return field.VisibleWhen(fieldName, validValues);
}

}  // namespace zarvel
