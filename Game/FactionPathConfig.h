#pragma once

#include <string_view>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Object.h"
#include "Platform/Math/Gradient.h"
#include "Platform/Render/Material.h"

namespace zarvel {

// A designer's table of path looks per side of an operation. Nothing in play reads it: the
// lines take their look from the source faction's own styles.
class FactionPathConfig final : public Object {
public:
    static constexpr std::string_view CREATE_MENU = "Config/Path Config";

    struct OperationSettings {
        Ref<Material> material;
        Gradient gradient;
        float widthMultiplier = 1.0f;
        int smoothness = 2;

        static void Describe(FieldTable<OperationSettings>& t);
    };

    OperationSettings playerTransfer;
    OperationSettings playerAttack;
    OperationSettings enemyTransfer;
    OperationSettings enemyAttack;
    OperationSettings neutralTransfer;
    OperationSettings neutralAttack;

    static void Describe(FieldTable<FactionPathConfig>& t);
};

}  // namespace zarvel
