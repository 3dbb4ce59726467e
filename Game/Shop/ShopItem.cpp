/*
 * Registers the fields of a shop item with a field table, in groups that carry labels, value
 * ranges and tooltips for the item's data.
 */
#include "Game/Shop/ShopItem.h"

#include "Platform/Assets/FieldTable.h"

namespace zarvel {

void ShopItem::Describe(FieldTable<ShopItem>& t) {
    t.Group("基本配置");
    t.Field("itemID", &ShopItem::itemID).Tooltip("唯一标识（存档键的前缀）");
    t.Field("itemName", &ShopItem::itemName).Shown();
    t.Field("icon", &ShopItem::icon);
    t.Group("价格设置");
    t.Field("price", &ShopItem::price).Range(1, 9999);
    t.Group("库存设置");
    t.Field("maxPurchaseCount", &ShopItem::maxPurchaseCount).Tooltip("0表示无限库存");
    t.Group("补货设置");
    t.Field("resetCooldownHours", &ShopItem::resetCooldownHours).Min(0).Tooltip("单位：小时");
    t.Group("购买效果");
    // The names stand in the same order as the Effect enumerators; keep the two lists in step when
    // adding an effect.
    t.Field("effect", &ShopItem::effect)
        .Names({"None", "RaiseFreeGoldMax"})
        .Tooltip("购买后的效果（None：无）");
    t.Field("freeGoldMaxCap", &ShopItem::freeGoldMaxCap)
        .Range(1, 1000)
        .Tooltip("RaiseFreeGoldMax：免费金币次数上限最多提升到此值");
}

}  // namespace zarvel
