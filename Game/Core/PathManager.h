#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"

// Registry of the lines between the source and target of running operations: at most one per
// (source, target) pair. Only the bookkeeping for now; the lines themselves are not drawn yet.
class PathManager final : public Component {
public:
    struct PathRecord {
        int32_t sourceID;
        int32_t targetID;
        HexTile::OperationType type;
        Ref<FactionConfig> faction;
    };

    static Ref<PathManager> Instance;

    static void Describe(FieldTable<PathManager>& t);

    void AddPath(HexTile* source, HexTile* target, HexTile::OperationType type,
                 FactionConfig* faction);
    void RemovePath(int32_t sourceID, int32_t targetID);
    void RemoveAllPathsByID(int32_t sourceID);

    bool HasPath(int32_t sourceID, int32_t targetID) const;
    size_t PathCount() const;
    const std::map<int32_t, std::vector<PathRecord>>& ActivePaths() const { return _activePaths; }

protected:
    void Awake() override;

private:
    std::map<int32_t, std::vector<PathRecord>> _activePaths;  // per source, in order of adding
};
