#pragma once

#include <string>

#include "Platform/Core/Object.h"

namespace zarvel {

template <class T>
class FieldTable;
class GameObject;

// One action a button runs on click, as a scene file writes it: the target object and the name
// of a registered action (see UIActions).
struct ButtonCall {
    Ref<GameObject> target;
    std::string action;

    static void Describe(FieldTable<ButtonCall>& t);
};

}  // namespace zarvel
