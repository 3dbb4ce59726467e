#pragma once

#include <cstdint>
#include <string>

#include "Game/Shop/ShopItem.h"
#include "Platform/Core/Component.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Language/Localization.h"

namespace zarvel {

template <class T>
class FieldTable;
class Button;
class Image;
class Text;

// One row of the shop: an item's icon, name, price, purchase count and restock countdown, and
// its buy button. Counts and restock times live in the preferences store.
class ShopItemUI final : public Component {
public:
    static constexpr const char* PURCHASES_SUFFIX = "_Purchases";
    static constexpr const char* RESET_TIME_SUFFIX = "_ResetTime";

    // UI References
    Ref<Image> itemIcon;
    Ref<Text> itemNameText;
    Ref<Text> priceText;
    Ref<Text> countText;
    Ref<Text> cooldownText;
    Ref<Button> buyButton;
    // Why a purchase was refused, for a moment after the tap (empty: not said).
    Ref<Text> noticeText;

    Ref<ShopItem> itemData;
    int purchasedCount = 0;
    int64_t lastResetTime = 0;  // local ticks; 0 is the earliest representable date-time
    RoutineHandle cooldownRoutine;
    bool isInitialized = false;

    static void Describe(FieldTable<ShopItemUI>& t);

    void Initialize(ShopItem* item);
    bool CanPurchase() const;
    void TryPurchase();
    // Sold out by the purchase limit, or an effect that has reached its cap.
    bool IsSoldOut() const;
    // RaiseFreeGoldMax at its cap: nothing left to raise.
    bool IsAtEffectCap() const;
    // Why a purchase cannot be made now, or empty when it can.
    std::string RefusalReason() const;
    // The same, as the notice shows it in the running language.
    LocalText Refusal() const;

    static inline const TextKey NOT_ENOUGH_GOLD_FORMAT{"金币不足，还差 {0}G"};
    static inline const TextKey SOLD_OUT_NOTICE{"已售罄，等待补货"};
    static inline const TextKey CAP_NOTICE_FORMAT{"已售罄：免费金币次数上限为 {0}"};
    static inline const TextKey RESTOCK_FORMAT{"补货: {0}时{1}分{2}秒"};
    static inline const TextKey UNLIMITED_TEXT{"无限"};
    static inline const TextKey SOLD_OUT_TEXT{"售罄"};
    static constexpr float NOTICE_SECONDS = 2.0f;  // real time

    // Test commands: "模拟购买" (sold out without a restock wait) and "重置状态" (restock now).
    void SimulatePurchase();
    void ResetState();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadData();
    void SaveData();
    void CheckRestock();
    void Restock();
    void StartCooldown();
    // The wait so far; a clock set back restarts the wait from now rather than lengthen it.
    int64_t ElapsedTicks();
    void ApplyEffect(const ShopItem& item);
    bool IsSoldOutByCount() const;
    void ShowRefusal();
    Routine ClearNotice();
    RoutineHandle _noticeRoutine;
    void UpdateUIState();
    Routine CooldownRoutine();
    std::string Key(const char* suffix) const;
};

}  // namespace zarvel
