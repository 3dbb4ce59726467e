/*
 * Paints one dashboard row from a faction's record and works out the trend from the numbers this
 * row painted last time, not from the previous pair in the record. UpdateVisuals does the work and
 * moves that remembered pair forward on each completed call, so the trend covers the span between
 * two calls. A missing widget is skipped and the others are still filled.
 */
#include "Game/UI/TipUI/FactionUIItem.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace zarvel {

namespace {
int32_t ClampedDiff(int32_t now, int32_t before) {
    // The subtraction is done in 64 bits, where two 32-bit values cannot overflow: 2,000,000,000
    // minus -2,000,000,000 is 4,000,000,000, which is then held at 2,147,483,647.
    const int64_t d = static_cast<int64_t>(now) - before;
    return static_cast<int32_t>(std::clamp<int64_t>(d, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

void FactionUIItem::Describe(FieldTable<FactionUIItem>& t) {
    t.Group("UI Components");
    t.Field("factionColor", &FactionUIItem::factionColor);
    t.Field("factionName", &FactionUIItem::factionName);
    t.Field("territoryCount", &FactionUIItem::territoryCount);
    t.Field("troopsCount", &FactionUIItem::troopsCount);
    t.Field("trendIndicator", &FactionUIItem::trendIndicator);
}

void FactionUIItem::Initialize(FactionConfig* config, const FactionData& data) {
    // The config must be set first, because UpdateVisuals returns without painting when there is
    // none. The remembered numbers are not reset here.
    _config = config;
    UpdateVisuals(data);
    gameObject()->SetActive(true);
}

void FactionUIItem::UpdateVisuals(const FactionData& newData) {
    const FactionConfig* config = _config.Get();
    if (!config) return;
    if (Image* i = factionColor.Get()) i->color = config->DisplayColor();
    if (Text* t = factionName.Get()) {
        const std::string mark = config->DisplayMark();
        // The name is translated on its own, the mark never.
        t->SetText(mark.empty() ? LocalText(config->factionName)
                                : LocalText::Format("{0} {1}", LocalText::Verbatim(mark),
                                                    LocalText::Tr(config->factionName)));
    }
    if (Text* t = territoryCount.Get()) t->text = Format("{0:N0}", newData.TerritoryCount());
    if (Text* t = troopsCount.Get()) t->text = Format("{0:N0}", newData.TotalTroops());
    // The first display has nothing to compare with, so it leaves the trend text and colour
    // untouched.
    if (_lastData)
        UpdateTrendDisplay(ClampedDiff(newData.TerritoryCount(), _lastData->first),
                           ClampedDiff(newData.TotalTroops(), _lastData->second));
    // Stored only after the comparison. A second call with the same data therefore finds no change
    // and clears the trend.
    _lastData = std::make_pair(newData.TerritoryCount(), newData.TotalTroops());
}

void FactionUIItem::UpdateTrendDisplay(int32_t territoryDiff, int32_t troopsDiff) {
    Text* t = trendIndicator.Get();
    if (!t) return;
    t->text = GetTrendSymbol(territoryDiff, troopsDiff);
    t->color = GetTrendColor(territoryDiff, troopsDiff);
}

std::string FactionUIItem::GetTrendSymbol(int32_t territoryDiff, int32_t troopsDiff) {
    // Magnitudes in 64 bits: the negation of the smallest int would overflow.
    const int64_t tiles = territoryDiff;
    const int64_t troops = troopsDiff;
    // The marks are drawn larger than the numbers: they are what the eye looks for.
    std::string s;
    // The space after the tile count separates it from the troops part. The arrow carries the
    // direction, so losses are printed as positive numbers; with no change in either, the text is
    // empty.
    if (tiles > 0) s += UP_MARK + Format("{0} ", tiles);
    if (tiles < 0) s += DOWN_MARK + Format("{0} ", -tiles);
    if (troops > 0) s += UP_MARK + Format("{0:N0}", troops);
    if (troops < 0) s += DOWN_MARK + Format("{0:N0}", -troops);
    return s;
}

Color FactionUIItem::GetTrendColor(int32_t territoryDiff, int32_t troopsDiff) {
    // A gain in either number wins over a loss in the other: one tile more and 500 troops fewer is
    // green. Red needs a loss and no gain, and grey means no change.
    if (territoryDiff > 0 || troopsDiff > 0) return {0.3f, 0.9764706f, 0.0047058826f, 1.0f};
    if (territoryDiff < 0 || troopsDiff < 0) return {1.0f, 0.0f, 0.3f, 1.0f};
    return {0.5f, 0.5f, 0.5f, 1.0f};
}

}  // namespace zarvel
