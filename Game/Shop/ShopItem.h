#pragma once

#include <string>
#include <string_view>

#include "Platform/Core/Object.h"
#include "Platform/Render/Texture2D.h"

namespace zarvel {

template <class T>
class FieldTable;

// One item of the shop: a designer-made asset with a price, an optional purchase limit and the
// restock time after it sells out.
class ShopItem final : public Object {
public:
    static constexpr std::string_view CREATE_MENU = "Shop/New Shop Item";

    // What a purchase does besides spending the gold and counting the purchase.
    enum class Effect {
        None,
        RaiseFreeGoldMax,  // one more stored free-gold use (MainUIManager::UpgradeMaxTimes(1))
    };

    std::string itemID;
    std::string itemName;
    Ref<Texture2D> icon;
    int price = 100;
    int maxPurchaseCount = 5;  // 0 or less: unlimited
    int resetCooldownHours = 24;
    Effect effect = Effect::None;
    // RaiseFreeGoldMax only: the free-gold maximum it raises to at most; at the cap the item is
    // sold out and takes no gold.
    int freeGoldMaxCap = 10;

    static void Describe(FieldTable<ShopItem>& t);

    bool IsUnlimited() const { return maxPurchaseCount <= 0; }
    bool IsSoldOut(int purchasedCount) const {
        return !IsUnlimited() && purchasedCount >= maxPurchaseCount;
    }
};

}  // namespace zarvel
