#pragma once

#include <string_view>
#include <vector>

#include "Game/FactionConfig.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Object.h"

namespace zarvel {

// Who may attack whom and who is allied with whom, per faction, plus the rule for pairs that
// nobody declared. One asset per game.
class FactionRelationshipConfig final : public Object {
public:
    static constexpr std::string_view CREATE_MENU = "Game/Faction Relationship";

    // What one faction may do. The lists are one-sided: attack permissions are read on the
    // attacker's record only, alliances count from either side.
    struct DiplomaticSettings {
        Ref<FactionConfig> faction;
        std::vector<Ref<FactionConfig>> attackableNeutrals;
        std::vector<Ref<FactionConfig>> naturalEnemies;
        std::vector<Ref<FactionConfig>> naturalAllies;

        static void Describe(FieldTable<DiplomaticSettings>& t);
    };

    std::vector<DiplomaticSettings> diplomaticSettings;
    bool defaultCanAttackUndeclared = false;

    static void Describe(FieldTable<FactionRelationshipConfig>& t);
};

}  // namespace zarvel
