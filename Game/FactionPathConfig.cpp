/*
 * Describes the path look asset to the field system: six entries, one for transfer and one for
 * attack on each of the player, enemy and neutral sides. They share one settings struct, so a
 * range or tooltip changed in its table applies to all six.
 */
#include "Game/FactionPathConfig.h"

namespace zarvel {

void FactionPathConfig::OperationSettings::Describe(FieldTable<OperationSettings>& t) {
    t.Field("material", &OperationSettings::material).Tooltip("路径渲染材质（需支持透明度）");
    t.Field("gradient", &OperationSettings::gradient).Tooltip("颜色渐变效果");
    t.Field("widthMultiplier", &OperationSettings::widthMultiplier)
        .Range(0.5, 3.0)
        .Tooltip("宽度系数（相对于基础宽度）");
    // Smoothness is a whole number from 0 to 5, where 0 leaves corners sharp; the struct's default
    // of 2 lies inside that range.
    t.Field("smoothness", &OperationSettings::smoothness)
        .Range(0, 5)
        .Tooltip("拐角平滑度（0=无平滑）");
}

void FactionPathConfig::Describe(FieldTable<FactionPathConfig>& t) {
    t.Group("玩家行动");
    t.Field("playerTransfer", &FactionPathConfig::playerTransfer);
    t.Field("playerAttack", &FactionPathConfig::playerAttack);
    t.Group("敌军行动");
    t.Field("enemyTransfer", &FactionPathConfig::enemyTransfer);
    t.Field("enemyAttack", &FactionPathConfig::enemyAttack);
    t.Group("中立势力");
    t.Field("neutralTransfer", &FactionPathConfig::neutralTransfer);
    t.Field("neutralAttack", &FactionPathConfig::neutralAttack);
}

}  // namespace zarvel
