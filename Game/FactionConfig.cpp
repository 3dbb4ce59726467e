/*
 * Supplies the looks and the field tables behind a faction asset. The two Describe functions pair
 * string keys with member pointers and add groups, value ranges and Chinese tooltips for the
 * designer. MakeStyle builds the two default path styles, which the header uses as initialisers
 * for a new faction's attack and transfer styles. The display getters ask FactionPalette on each
 * call which of the two looks applies, so the asset itself holds no palette state.
 */
#include "Game/FactionConfig.h"

#include "Game/FactionPalette.h"

namespace zarvel {

void FactionConfig::PathVisualStyle::Describe(FieldTable<PathVisualStyle>& t) {
    t.Group("基础设置");
    t.Field("pathMaterial", &PathVisualStyle::pathMaterial)
        .Tooltip("路径材质（如为空使用默认材质）");
    t.Field("colorGradient", &PathVisualStyle::colorGradient).Tooltip("颜色渐变（覆盖材质颜色）");
    t.Group("几何设置");
    // The tooltip defines the curve's X axis as 0 at the start of the path and 1 at its end, so
    // keys belong inside that span, as in both default styles.
    t.Field("widthCurve", &PathVisualStyle::widthCurve).Tooltip("宽度曲线（X:0起点→1终点）");
    t.Field("maxWidth", &PathVisualStyle::maxWidth)
        .Range(0.1, 20.0)
        .Tooltip("最大宽度（单位：米）");
    t.Group("动态效果");
    // Zero is a valid speed and means a still line; there is a lower bound but no upper one.
    t.Field("flowSpeed", &PathVisualStyle::flowSpeed).Min(0.0).Tooltip("流动速度（0表示静态）");
}

namespace {
// Two colour keys over the gradient's default (opaque) alpha keys.
FactionConfig::PathVisualStyle MakeStyle(Color from, Color to, AnimationCurve width,
                                         float flowSpeed) {
    // Starts from the struct's own defaults, so pathMaterial stays unset, which the tooltip
    // describes as using the default material.
    FactionConfig::PathVisualStyle s;
    // SetKeys takes colour and alpha keys together, so the existing alpha keys are copied out
    // first and handed back unchanged beside the new colours.
    std::vector<GradientAlphaKey> alpha = s.colorGradient.alphaKeys();
    s.colorGradient.SetKeys({{from, 0.0f}, {to, 1.0f}}, std::move(alpha));
    s.widthCurve = std::move(width);
    s.maxWidth = 1.0f;
    s.flowSpeed = flowSpeed;
    return s;
}
}  // namespace

FactionConfig::PathVisualStyle FactionConfig::DefaultAttackStyle() {
    return MakeStyle(Color::Red(), Color::Yellow(),
                     AnimationCurve::EaseInOut(0.0f, 1.0f, 1.0f, 0.5f), 2.0f);
}

FactionConfig::PathVisualStyle FactionConfig::DefaultTransferStyle() {
    return MakeStyle(Color::Blue(), Color::Cyan(), AnimationCurve::Constant(0.0f, 1.0f, 0.8f),
                     1.0f);
}

void FactionConfig::Describe(FieldTable<FactionConfig>& t) {
    t.Group("基础设置");
    t.Field("factionName", &FactionConfig::factionName).Shown().Tooltip("阵营名称（用于UI显示）");
    t.Field("factionColor", &FactionConfig::factionColor).Tooltip("主颜色（用于地块着色）");
    t.Field("highlightColor", &FactionConfig::highlightColor).Tooltip("高亮边框颜色");
    t.Field("isPlayerFaction", &FactionConfig::isPlayerFaction).Tooltip("是否为玩家阵营");
    t.Field("isNeutral", &FactionConfig::isNeutral).Tooltip("是否为中立阵营");
    t.Group("作战参数");
    t.Field("attackRatio", &FactionConfig::attackRatio).Range(0.5, 2.0).Tooltip("攻击力系数");
    t.Field("defenseRatio", &FactionConfig::defenseRatio).Range(0.5, 2.0).Tooltip("防御力系数");
    t.Field("canAttackNeutral", &FactionConfig::canAttackNeutral).Tooltip("是否可以攻击中立阵营");
    t.Group("自动增长");
    t.Field("enableGrowth", &FactionConfig::enableGrowth).Tooltip("是否启用自动增长");
    t.Field("growthMultiplier", &FactionConfig::growthMultiplier)
        .Range(0.5, 3.0)
        .Tooltip("增长倍率");
    t.Group("攻击路径样式");
    // The style is a nested struct with a field table of its own, so its ranges and tooltips are
    // set in PathVisualStyle::Describe.
    t.Field("attackPathStyle", &FactionConfig::attackPathStyle);
    t.Group("运输路径样式");
    t.Field("transferPathStyle", &FactionConfig::transferPathStyle);
    t.Group("色盲友好");
    t.Field("safeColor", &FactionConfig::safeColor).Tooltip("色盲友好配色中的颜色");
    t.Field("mark", &FactionConfig::mark).Tooltip("色盲友好配色中地块与面板上的标记符号");
}

// Returns a reference into this asset, valid only as long as the asset lives. The choice is made
// at the call: a reference kept across a palette switch still points to the old colour, so ask
// again after a switch.
const Color& FactionConfig::DisplayColor() const {
    return FactionPalette::IsSafe() ? safeColor : factionColor;
}

// Returns by value because the standard palette's answer is a temporary string.
std::string FactionConfig::DisplayMark() const {
    return FactionPalette::IsSafe() ? mark : std::string();
}

}  // namespace zarvel
