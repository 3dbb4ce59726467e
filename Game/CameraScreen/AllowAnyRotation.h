#pragma once

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"

namespace zarvel {

// Lets the screen turn to any orientation (on the desktop: any window shape).
class AllowAnyRotation final : public Component {
public:
    static void Describe(FieldTable<AllowAnyRotation>&) {}

protected:
    void Start() override;
};

}  // namespace zarvel
