/*
 * Describes the diplomacy asset to the field system: a list of per-faction records and one
 * fallback rule for undeclared pairs. The records refer to factions by asset reference, not by
 * name, so renaming a faction leaves its relations intact.
 */
#include "Game/FactionRelationshipConfig.h"

namespace zarvel {

void FactionRelationshipConfig::DiplomaticSettings::Describe(FieldTable<DiplomaticSettings>& t) {
    t.Field("faction", &DiplomaticSettings::faction);
    t.Field("attackableNeutrals", &DiplomaticSettings::attackableNeutrals)
        .Tooltip("可攻击的中立阵营列表");
    t.Field("naturalEnemies", &DiplomaticSettings::naturalEnemies).Tooltip("天然敌对阵营");
    t.Field("naturalAllies", &DiplomaticSettings::naturalAllies).Tooltip("天然盟友阵营");
}

void FactionRelationshipConfig::Describe(FieldTable<FactionRelationshipConfig>& t) {
    t.Group("阵营关系设置");
    t.Field("diplomaticSettings", &FactionRelationshipConfig::diplomaticSettings);
    t.Group("全局设置");
    t.Field("defaultCanAttackUndeclared", &FactionRelationshipConfig::defaultCanAttackUndeclared)
        .Tooltip("默认是否可以攻击未声明阵营");
}

}  // namespace zarvel
