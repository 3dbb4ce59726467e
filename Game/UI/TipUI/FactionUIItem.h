#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "Game/FactionConfig.h"
#include "Game/UI/TipUI/FactionData.h"
#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"

namespace zarvel {

template <class T>
class FieldTable;
class Image;
class Text;

// One row of the faction dashboard: colour, name, tiles, troops and the trend since the
// previous display.
class FactionUIItem final : public Component {
public:
    // UI Components
    Ref<Image> factionColor;
    Ref<Text> factionName;
    Ref<Text> territoryCount;
    Ref<Text> troopsCount;
    Ref<Text> trendIndicator;

    static void Describe(FieldTable<FactionUIItem>& t);

    FactionConfig* Config() const { return _config.Get(); }

    void Initialize(FactionConfig* config, const FactionData& data);
    void UpdateVisuals(const FactionData& newData);
    void UpdateTrendDisplay(int32_t territoryDiff, int32_t troopsDiff);
    // "▲2 ▼1,500": the tiles' change, then the troops'; the marks in rich text, larger.
    static std::string GetTrendSymbol(int32_t territoryDiff, int32_t troopsDiff);
    static constexpr const char* UP_MARK = "<size=26>▲</size>";
    static constexpr const char* DOWN_MARK = "<size=26>▼</size>";
    static Color GetTrendColor(int32_t territoryDiff, int32_t troopsDiff);

private:
    Ref<FactionConfig> _config;
    // Tiles and troops shown at the previous display (a copy, not the dashboard's record).
    std::optional<std::pair<int32_t, int32_t>> _lastData;
};

}  // namespace zarvel
