#pragma once

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"

namespace zarvel {

// Debug operations for buttons ("Test.Return", "Test.Savem", "Test.Load", "Test.Next",
// "Test.New" in a button's onClickCalls).
class Test final : public Component {
public:
    static void Describe(FieldTable<Test>&) {}

    void Return();
    void Savem();
    void Load();
    void Next();
    void New();
};

}  // namespace zarvel
