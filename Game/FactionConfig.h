#pragma once

#include <string>
#include <string_view>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Object.h"
#include "Platform/Math/AnimationCurve.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Gradient.h"
#include "Platform/Render/Material.h"

namespace zarvel {

// One faction: identity, colours, combat ratios, growth and the look of its paths. A faction is
// this asset itself; tiles and the manager compare factions by asset identity, never by name.
class FactionConfig final : public Object {
public:
    static constexpr std::string_view CREATE_MENU = "策略游戏/阵营配置";

    // Look of one kind of path line (attack or transfer).
    struct PathVisualStyle {
        Ref<Material> pathMaterial;
        Gradient colorGradient;
        AnimationCurve widthCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
        float maxWidth = 1.0f;
        float flowSpeed = 0.0f;

        static void Describe(FieldTable<PathVisualStyle>& t);
    };

    std::string factionName = "新阵营";
    Color factionColor = Color::White();
    Color highlightColor = Color::Yellow();
    bool isPlayerFaction = false;
    bool isNeutral = false;
    float attackRatio = 1.0f;
    float defenseRatio = 1.0f;
    bool canAttackNeutral = true;
    bool enableGrowth = true;
    float growthMultiplier = 1.0f;
    PathVisualStyle attackPathStyle = DefaultAttackStyle();
    PathVisualStyle transferPathStyle = DefaultTransferStyle();
    // The colour-blind safe palette: a colour that stays apart from every other faction's under
    // the common colour deficiencies, and a mark (a symbol) on its tiles and dashboard row, so
    // that colour is never the only cue.
    Color safeColor = Color::White();
    std::string mark;

    // The colour the faction is shown in: factionColor, or safeColor in the safe palette.
    const Color& DisplayColor() const;
    // The mark shown beside the faction in the safe palette; empty in the standard one.
    std::string DisplayMark() const;

    // Red to yellow, narrowing from 1 to 0.5, flowing.
    static PathVisualStyle DefaultAttackStyle();
    // Blue to cyan, a constant 0.8 wide, flowing slower.
    static PathVisualStyle DefaultTransferStyle();

    static void Describe(FieldTable<FactionConfig>& t);
};

}  // namespace zarvel
