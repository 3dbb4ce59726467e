#pragma once

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"

namespace zarvel {

// Keeps the screen in landscape, either way round (on the desktop: wide windows only).
class ForceLandscape final : public Component {
public:
    static void Describe(FieldTable<ForceLandscape>&) {}

protected:
    void Start() override;
};

}  // namespace zarvel
