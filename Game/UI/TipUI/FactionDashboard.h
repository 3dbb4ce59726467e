#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "Game/FactionConfig.h"
#include "Game/UI/TipUI/FactionData.h"
#include "Game/UI/TipUI/FactionUIItem.h"
#include "Platform/Core/Component.h"

namespace zarvel {

template <class T>
class FieldTable;
class RectTransform;
class Text;
class HexTile;

// The level's list of factions that own tiles, strongest first, with tiles, troops and trend
// marks; refreshed on real time, so it goes on while the game stands still. Rows are copied from
// a template and recycled through a pool.
class FactionDashboard final : public Component {
public:
    // UI Settings
    Ref<RectTransform> contentPanel;
    Ref<GameObject> factionItemPrefab;
    Ref<Text> lastUpdateText;
    float updateInterval = 0.5f;

    static void Describe(FieldTable<FactionDashboard>& t);

    // Designer command "执行系统诊断".
    void RunSystemDiagnostics();

    // What the panel holds now, for tests and the inspector.
    const FactionData* DataOf(const FactionConfig* faction) const;
    FactionUIItem* RowOf(const FactionConfig* faction) const;
    size_t ActiveRowCount() const;
    size_t PooledRowCount() const { return _inactivePool.size(); }
    int RowsMade() const { return _rowsMade; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // A map enumerated in insertion order, where an insertion after a removal takes the place of
    // the entry removed last (so equal factions keep the order the player is used to).
    template <class V>
    class SlotMap {
    public:
        struct Slot {
            Ref<FactionConfig> key;
            V value{};
            bool used = false;
        };
        V* Find(const FactionConfig* key) {
            for (Slot& s : _slots)
                if (s.used && s.key.Get() == key) return &s.value;
            return nullptr;
        }
        const V* Find(const FactionConfig* key) const {
            for (const Slot& s : _slots)
                if (s.used && s.key.Get() == key) return &s.value;
            return nullptr;
        }
        V& Add(FactionConfig* key, V value) {
            Slot* slot;
            if (!_free.empty()) {
                slot = &_slots[_free.back()];
                _free.pop_back();
            } else {
                slot = &_slots.emplace_back();
            }
            slot->key = key;
            slot->value = std::move(value);
            slot->used = true;
            return slot->value;
        }
        void Remove(const FactionConfig* key) {
            for (size_t i = 0; i < _slots.size(); ++i)
                if (_slots[i].used && _slots[i].key.Get() == key) {
                    _slots[i] = Slot{};
                    _free.push_back(i);
                    return;
                }
        }
        size_t Count() const { return _slots.size() - _free.size(); }
        const std::vector<Slot>& Slots() const { return _slots; }

    private:
        std::vector<Slot> _slots;
        std::vector<size_t> _free;
    };

    struct Group {
        FactionConfig* faction = nullptr;
        int32_t tiles = 0;
        int64_t troops = 0;
    };

    void ValidateComponents();
    void InitializePool(int initialSize);
    void CreatePoolItem();
    void RefreshData();
    static bool IsValidTile(const HexTile* tile);
    void UpdateFactionData(const std::vector<Group>& groups);
    void PurgeInvalidData(const std::vector<Group>& groups);
    void UpdateUI();
    std::vector<FactionConfig*> GetOrderedFactions() const;
    void MaintainObjectPool(int requiredCount);
    void UpdateActiveItems(const std::vector<FactionConfig*>& orderedFactions);
    FactionUIItem* GetPooledItem();
    FactionUIItem* CreateNewItem();
    FactionUIItem* CopyTemplate();
    void CleanupInactiveItems(const std::vector<FactionConfig*>& validKeys);
    void ReturnToPool(FactionUIItem* item);
    void ForceLayoutRebuild();
    void ClearPool();

    SlotMap<FactionData> _factionData;
    SlotMap<Ref<FactionUIItem>> _activeItems;
    std::deque<Ref<FactionUIItem>> _inactivePool;
    double _nextUpdateTime = 0.0;
    int _rowsMade = 0;
};

}  // namespace zarvel
