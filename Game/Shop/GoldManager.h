#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Event.h"

namespace zarvel {

template <class T>
class FieldTable;

// The player's gold balance, kept in the preferences store. Every change is stored and flushed
// before it is announced. The first one of a scene wins; it belongs to that scene.
class GoldManager final : public Component {
public:
    static constexpr const char* GOLD_KEY = "PlayerGold";
    static constexpr int DEFAULT_GOLD = 1000;

    static Ref<GoldManager> Instance;

    int currentGold = 0;  // shown to designers; overwritten from the store at creation

    // Raised with the new balance after every load and every change.
    Event<int> OnGoldChanged;

    static void Describe(FieldTable<GoldManager>& t);

    // False for a non-positive amount or one above the balance.
    bool TrySpendGold(int amount);
    // Non-positive amounts are ignored; the balance saturates at the largest int.
    void AddGold(int amount);
    bool HasEnoughGold(int amount) const { return currentGold >= amount; }
    int GetCurrentGold() const { return currentGold; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadGold();
    void SaveAndNotify();
    void Notify();
};

}  // namespace zarvel
