#pragma once

#include <cstdint>
#include <utility>

namespace zarvel {

// The statistics of one listed faction at the latest refresh and the one before.
class FactionData {
public:
    int32_t TerritoryCount() const { return _territoryCount; }
    int32_t TotalTroops() const { return _totalTroops; }
    int32_t lastTerritory = 0;
    int32_t lastTroops = 0;

    float AverageTroops() const {
        return _territoryCount <= 0
                   ? 0.0f
                   : static_cast<float>(_totalTroops) / static_cast<float>(_territoryCount);
    }
    // The current pair becomes the previous one.
    void UpdateData(int32_t newTerritory, int32_t newTroops) {
        lastTerritory = _territoryCount;
        lastTroops = _totalTroops;
        _territoryCount = newTerritory;
        _totalTroops = newTroops;
    }
    // Changes since the refresh before: (territory, troops).
    std::pair<int32_t, int32_t> GetTrends() const {
        return {_territoryCount - lastTerritory, _totalTroops - lastTroops};
    }

private:
    int32_t _territoryCount = 0;
    int32_t _totalTroops = 0;
};

}  // namespace zarvel
