/*
 * Registers the two fields of a button action under the names a scene file uses, each with a
 * tooltip.
 */
#include "Platform/UI/ButtonCall.h"

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"

namespace zarvel {

void ButtonCall::Describe(FieldTable<ButtonCall>& t) {
    t.Field("target", &ButtonCall::target).Tooltip("The object the action runs on");
    t.Field("action", &ButtonCall::action).Tooltip("A registered action, e.g. \"GameObject.Hide\"");
}

}  // namespace zarvel
