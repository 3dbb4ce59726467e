#pragma once

#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace zarvel {

struct FieldInfo;

// Editor metadata of a designer field: show it only while the choice field fieldName holds one
// of validValues. It changes nothing at run time; hidden fields keep their values and are read.
class VisibleWhenAttribute {
public:
    VisibleWhenAttribute(std::string fieldName, std::vector<int> validValues);
    template <class E>
    requires std::is_enum_v<E> VisibleWhenAttribute(std::string fieldName,
                                                    std::initializer_list<E> validValues)
        : fieldName(std::move(fieldName)) {
        for (E v : validValues)
            this->validValues.push_back(static_cast<int>(v));
    }

    std::string fieldName;
    std::vector<int> validValues;

    bool IsVisibleFor(int controllingValue) const;
    // Puts the rule on a field of a field table, where an inspector reads it.
    FieldInfo& ApplyTo(FieldInfo& field) const;
};

}  // namespace zarvel
