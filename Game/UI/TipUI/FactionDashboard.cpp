/*
 * Adds up the tiles and troops of each faction that owns ground, keeps one record per faction, and
 * brings a list of on-screen rows in line with those records. Each due Update runs two passes in a
 * fixed order: RefreshData rewrites _factionData from the active tiles, then UpdateUI sorts the
 * records and binds, fills and places the rows. A row is either bound to a faction in _activeItems
 * or waiting, switched off, in _inactivePool, and the UI pass moves rows between the two. Both
 * maps are keyed by the faction object, so two configs with the same name stay separate.
 */
#include "Game/UI/TipUI/FactionDashboard.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Game/Core/HexTile.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/LayoutRebuilder.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

namespace zarvel {

void FactionDashboard::Describe(FieldTable<FactionDashboard>& t) {
    t.Group("UI Settings");
    t.Field("contentPanel", &FactionDashboard::contentPanel).Tooltip("所有阵营行的父物体");
    t.Field("factionItemPrefab", &FactionDashboard::factionItemPrefab).Tooltip("阵营行模板");
    t.Field("lastUpdateText", &FactionDashboard::lastUpdateText);
    t.Field("updateInterval", &FactionDashboard::updateInterval)
        .Range(0.3, 2.0)
        .Tooltip("刷新间隔（秒，真实时间）");
}

// Five hidden rows are prepared before the first refresh, so a level with up to five factions
// copies nothing later.
void FactionDashboard::Awake() {
    ValidateComponents();
    InitializePool(5);
}

// Gathers the missing names first so that one log entry covers them together. It stops nothing:
// the methods that use the panel or the template test them again.
void FactionDashboard::ValidateComponents() {
    std::vector<std::string> missing;
    if (!contentPanel) missing.push_back("Content Panel");
    if (!factionItemPrefab) missing.push_back("Faction Item Prefab");
    if (!lastUpdateText) missing.push_back("Last Update Text");
    if (missing.empty()) return;
    std::string names;
    for (size_t i = 0; i < missing.size(); ++i)
        names += (i ? ", " : "") + missing[i];
    Log::Error("缺失关键组件: " + names + " (" + gameObject()->GetName() + ")");
}

void FactionDashboard::InitializePool(int initialSize) {
    for (int i = 0; i < initialSize; ++i)
        CreatePoolItem();
}

// Both ways of making a row end here, so _rowsMade counts the usable copies and nothing else. A
// copy without a FactionUIItem is destroyed at once, as it would otherwise stay under the panel
// with no one holding it.
FactionUIItem* FactionDashboard::CopyTemplate() {
    // Without the template or the panel there is nothing to copy into: no rows at all, the
    // error having been written once at creation.
    GameObject* prefab = factionItemPrefab.Get();
    RectTransform* panel = contentPanel.Get();
    if (!prefab || !panel) return nullptr;
    GameObject* copy = Engine::Current().Instantiate(prefab, panel->gameObject());
    if (!copy) return nullptr;
    auto* item = copy->GetComponent<FactionUIItem>();
    if (!item) {
        Object::Destroy(copy);
        return nullptr;
    }
    ++_rowsMade;
    return item;
}

void FactionDashboard::CreatePoolItem() {
    FactionUIItem* item = CopyTemplate();
    if (!item) return;
    // A waiting row remains a child of the panel, so it has to be switched off to stay out of
    // sight.
    item->gameObject()->SetActive(false);
    _inactivePool.push_back(item);
}

void FactionDashboard::Update() {
    const double now = Time::unscaledTime();
    if (now < _nextUpdateTime) return;
    RefreshData();
    UpdateUI();
    // The next time counts from now, not from the time that was due, so a long stall leads to one
    // refresh and not a burst. With an interval of 0.5, a refresh at 10.2 makes the next one due
    // at 10.7. The initial 0 makes the first Update refresh immediately.
    _nextUpdateTime = now + updateInterval;
}

bool FactionDashboard::IsValidTile(const HexTile* tile) {
    return tile && tile->factionConfig;
}

void FactionDashboard::RefreshData() {
    std::vector<Group> groups;
    for (HexTile* tile : HexTile::ActiveTiles()) {
        if (!IsValidTile(tile)) continue;
        FactionConfig* owner = tile->factionConfig.Get();
        // Groups stand in the order their first tile turns up, which is also the order in which
        // new factions enter _factionData.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [owner](const Group& g) { return g.faction == owner; });
        if (it == groups.end()) it = groups.insert(groups.end(), Group{owner, 0, 0});
        ++it->tiles;
        it->troops += tile->CurrentTroops();
    }
    // Records are added before lost ones are purged. The other way round, a newcomer would take
    // the slot of a faction lost in this same refresh and with it that faction's place among
    // equals.
    UpdateFactionData(groups);
    PurgeInvalidData(groups);
}

void FactionDashboard::UpdateFactionData(const std::vector<Group>& groups) {
    for (const Group& g : groups) {
        FactionData* data = _factionData.Find(g.faction);
        // A new faction starts from zeros, so its first update leaves zeros as the previous pair.
        // The pointer is good only until the next Add, which may move the slots.
        if (!data) data = &_factionData.Add(g.faction, FactionData{});
        // The sum is kept in 64 bits and capped on the way into the 32-bit record: 3,000,000,000
        // troops are stored as 2,147,483,647 instead of wrapping negative.
        const auto troops =
            static_cast<int32_t>(std::min<int64_t>(g.troops, std::numeric_limits<int32_t>::max()));
        data->UpdateData(g.tiles, troops);
    }
}

void FactionDashboard::PurgeInvalidData(const std::vector<Group>& groups) {
    std::vector<const FactionConfig*> gone;
    for (const auto& slot : _factionData.Slots()) {
        if (!slot.used) continue;
        // A key that gives null matches no group, since groups hold only real factions, so its
        // slot is released too.
        const FactionConfig* f = slot.key.Get();
        const bool owns = std::any_of(groups.begin(), groups.end(),
                                      [f](const Group& g) { return g.faction == f; });
        if (!owns) gone.push_back(f);
    }
    for (const FactionConfig* f : gone)
        _factionData.Remove(f);
}

std::vector<FactionConfig*> FactionDashboard::GetOrderedFactions() const {
    std::vector<std::pair<FactionConfig*, const FactionData*>> list;
    for (const auto& slot : _factionData.Slots())
        if (slot.used && slot.key) list.push_back({slot.key.Get(), &slot.value});
    // More troops come first, then more tiles; a full tie keeps the slot order because the sort is
    // stable. With A at 50 troops and 3 tiles, B at 80 and 1, and C at 50 and 4, the result is B,
    // C, A.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (a.second->TotalTroops() != b.second->TotalTroops())
            return a.second->TotalTroops() > b.second->TotalTroops();
        return a.second->TerritoryCount() > b.second->TerritoryCount();
    });
    std::vector<FactionConfig*> out;
    out.reserve(list.size());
    for (const auto& p : list)
        out.push_back(p.first);
    return out;
}

// New factions get their rows before lost factions give theirs back, so a row freed in this pass
// is reused in a later one at the earliest. The layout comes last, when the rows' order and
// visibility are settled.
void FactionDashboard::UpdateUI() {
    const std::vector<FactionConfig*> ordered = GetOrderedFactions();
    MaintainObjectPool(static_cast<int>(ordered.size()));
    UpdateActiveItems(ordered);
    CleanupInactiveItems(ordered);
    ForceLayoutRebuild();
}

void FactionDashboard::MaintainObjectPool(int requiredCount) {
    // Seven factions with no bound rows and five waiting ones make two more. Rows still bound to
    // lost factions count as available here, so the pool can run out during binding; GetPooledItem
    // then makes a copy itself. A negative result makes nothing, and the pool does not shrink.
    const int missing = requiredCount - static_cast<int>(_activeItems.Count()) -
                        static_cast<int>(_inactivePool.size());
    for (int i = 0; i < missing; ++i)
        CreatePoolItem();
}

void FactionDashboard::UpdateActiveItems(const std::vector<FactionConfig*>& orderedFactions) {
    int position = 0;
    for (FactionConfig* faction : orderedFactions) {
        if (!faction) continue;
        const FactionData* data = _factionData.Find(faction);
        if (!data) continue;
        Ref<FactionUIItem>* bound = _activeItems.Find(faction);
        FactionUIItem* row = bound ? bound->Get() : nullptr;
        if (!row) {
            // The stale entry must go before Add, or the faction would have two entries and Find
            // would return the dead one.
            if (bound) _activeItems.Remove(faction);  // its row was destroyed under us
            row = GetPooledItem();
            if (!row) continue;
            _activeItems.Add(faction, Ref<FactionUIItem>(row));
            row->Initialize(faction, *data);
        }
        // The position advances only when a row is placed, so a skipped faction leaves no gap.
        row->gameObject()->SetSiblingIndex(position++);
        // A newly bound row needs this second call as well. A recycled row still remembers its
        // former faction's numbers: if it last showed 4 tiles and now shows 9, Initialize displays
        // a gain of 5, and this call compares 9 with 9 and blanks the trend.
        row->UpdateVisuals(*data);
    }
}

FactionUIItem* FactionDashboard::GetPooledItem() {
    while (!_inactivePool.empty()) {
        FactionUIItem* item = _inactivePool.front().Get();
        _inactivePool.pop_front();
        // Rows destroyed, or about to be, while they waited are dropped from the queue, and the
        // search goes on to the next.
        if (!item || item->gameObject()->IsDestroyRequested()) continue;
        item->gameObject()->SetActive(true);
        return item;
    }
    return CreateNewItem();
}

FactionUIItem* FactionDashboard::CreateNewItem() {
    return CopyTemplate();
}

void FactionDashboard::CleanupInactiveItems(const std::vector<FactionConfig*>& validKeys) {
    std::vector<const FactionConfig*> gone;
    for (const auto& slot : _activeItems.Slots()) {
        if (!slot.used) continue;
        if (std::find(validKeys.begin(), validKeys.end(), slot.key.Get()) == validKeys.end())
            gone.push_back(slot.key.Get());
    }
    for (const FactionConfig* f : gone) {
        // The row has to be fetched before Remove, which resets the slot and the reference in it.
        if (Ref<FactionUIItem>* row = _activeItems.Find(f))
            if (FactionUIItem* item = row->Get()) ReturnToPool(item);
        _activeItems.Remove(f);
    }
}

void FactionDashboard::ReturnToPool(FactionUIItem* item) {
    item->gameObject()->SetActive(false);
    _inactivePool.push_back(item);
}

void FactionDashboard::ForceLayoutRebuild() {
    if (RectTransform* panel = contentPanel.Get())
        LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
}

void FactionDashboard::OnDestroy() {
    ClearPool();
}

void FactionDashboard::ClearPool() {
    // Only the waiting rows are destroyed here; bound rows are left alone.
    for (const Ref<FactionUIItem>& row : _inactivePool)
        if (FactionUIItem* item = row.Get()) Object::Destroy(item->gameObject());
    _inactivePool.clear();
}

void FactionDashboard::RunSystemDiagnostics() {
    int unowned = 0;
    for (HexTile* tile : Engine::Current().FindObjectsOfType<HexTile>())
        if (!tile->factionConfig) ++unowned;
    Log::Info(Format("活跃阵营项: {0}", static_cast<int64_t>(_activeItems.Count())));
    Log::Info(Format("对象池储备: {0}", static_cast<int64_t>(_inactivePool.size())));
    Log::Info(Format("数据记录数: {0}", static_cast<int64_t>(_factionData.Count())));
    Log::Info(Format("未配置阵营的地块数: {0}", unowned));
}

// The pointer leads into the map's own storage, so use it at once and don't keep it across a
// refresh.
const FactionData* FactionDashboard::DataOf(const FactionConfig* faction) const {
    return _factionData.Find(faction);
}

// Null means either that the faction has no row or that its row has been destroyed.
FactionUIItem* FactionDashboard::RowOf(const FactionConfig* faction) const {
    const Ref<FactionUIItem>* row = _activeItems.Find(faction);
    return row ? row->Get() : nullptr;
}

size_t FactionDashboard::ActiveRowCount() const {
    return _activeItems.Count();
}

}  // namespace zarvel
