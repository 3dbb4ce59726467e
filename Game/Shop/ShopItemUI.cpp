/*
 * Runs one shop row: it loads the stored purchase count and restock time, sells the item for gold
 * and refills it once its cooldown has passed. Initialize must come first, since enabling, buying
 * and updating the display do nothing useful until it has set the item and isInitialized.
 * purchasedCount and lastResetTime are the shared state: purchases and restocks change them and
 * carry the change into Prefs, while the sold-out test, the countdown and the texts are derived
 * from them. A routine recomputes the remaining wait about once a second while the row is enabled.
 */
#include "Game/Shop/ShopItemUI.h"

#include <algorithm>
#include <limits>

#include "Game/Shop/GoldManager.h"
#include "Game/Shop/MainUIManager.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Text/DateTimeText.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace zarvel {

namespace {
constexpr int64_t TICKS_PER_HOUR = 3600 * Time::TICKS_PER_SECOND;
constexpr int64_t MAX_COOLDOWN_HOURS = 24LL * 366 * 1000;  // keeps the ticks inside 64 bits

// Negative hours count as zero, so a sold-out item restocks at the next check. The default of 24
// hours gives 24 * 3600 = 86,400 seconds' worth of ticks.
int64_t CooldownTicks(const ShopItem& item) {
    return std::clamp<int64_t>(item.resetCooldownHours, 0, MAX_COOLDOWN_HOURS) * TICKS_PER_HOUR;
}
}  // namespace

void ShopItemUI::Describe(FieldTable<ShopItemUI>& t) {
    t.Group("UI References");
    t.Field("itemIcon", &ShopItemUI::itemIcon);
    t.Field("itemNameText", &ShopItemUI::itemNameText);
    t.Field("priceText", &ShopItemUI::priceText);
    t.Field("countText", &ShopItemUI::countText);
    t.Field("cooldownText", &ShopItemUI::cooldownText);
    t.Field("buyButton", &ShopItemUI::buyButton);
    t.Field("noticeText", &ShopItemUI::noticeText).Tooltip("购买被拒绝时显示原因");
}

// Items with the same itemID share one stored count and restock time, and changing an itemID
// leaves the old progress behind under the old key.
std::string ShopItemUI::Key(const char* suffix) const {
    const ShopItem* item = itemData.Get();
    return (item ? item->itemID : std::string()) + suffix;
}

void ShopItemUI::Initialize(ShopItem* item) {
    if (!item) {
        Log::Error("初始化失败：ShopItem数据为空");
        return;
    }
    // The item has to be set before LoadData, because Key builds the store keys from its itemID.
    itemData = item;
    LoadData();
    if (!itemIcon || !itemNameText || !priceText) {
        Log::Error("UI组件未正确配置");
    } else {
        itemIcon->sprite = item->icon;
        itemNameText->text = item->itemName;
    }
    if (Button* b = buyButton.Get()) {
        b->onClick.AddListener([this] { TryPurchase(); }, this);
        b->onRefusedClick.AddListener([this] { ShowRefusal(); }, this);
    }
    isInitialized = true;
    // ShopPanel initializes its rows while they are inactive and leaves this work to OnEnable; the
    // branch serves a row that is already showing.
    if (gameObject()->activeInHierarchy()) {
        CheckRestock();
        StartCooldown();
    }
}

void ShopItemUI::OnEnable() {
    if (!isInitialized) return;
    // Time that passed while the row was hidden is settled first. If that restocks the item,
    // StartCooldown finds nothing sold out and starts no routine.
    CheckRestock();
    StartCooldown();
    UpdateUIState();
}

void ShopItemUI::OnDisable() {
    // Stopping the routine loses no waiting time, since the wait is measured from lastResetTime
    // and not counted by the routine.
    if (cooldownRoutine) StopRoutine(cooldownRoutine);
    cooldownRoutine.Reset();
}

void ShopItemUI::LoadData() {
    // Stored values are the player's to edit: a negative count is none, and no item was bought
    // more often than it may be (a sold-out item stays sold out).
    purchasedCount = std::max(Prefs::GetInt(Key(PURCHASES_SUFFIX), 0), 0);
    // With a limit of 5, a stored 9 loads as 5 and a stored -3 as 0.
    if (const ShopItem* item = itemData.Get(); item && item->maxPurchaseCount > 0)
        purchasedCount = std::min(purchasedCount, item->maxPurchaseCount);
    const std::string text = Prefs::GetString(Key(RESET_TIME_SUFFIX), "");
    // Unreadable text becomes 0, the earliest time, so an ordinary cooldown counts as long over
    // and a sold-out item restocks at the next check.
    if (!text.empty()) lastResetTime = DateTimeText::Parse(text).value_or(0);
}

// Sets the values without flushing them, which lets TryPurchase store the purchase ahead of the
// payment. Callers that need them on disk call Prefs::Save afterwards.
void ShopItemUI::SaveData() {
    Prefs::SetInt(Key(PURCHASES_SUFFIX), purchasedCount);
    Prefs::SetString(Key(RESET_TIME_SUFFIX), DateTimeText::Format(lastResetTime));
}

// The restock check and the countdown go by this test and not by IsSoldOut, because waiting does
// not undo an effect that has reached its cap.
bool ShopItemUI::IsSoldOutByCount() const {
    const ShopItem* item = itemData.Get();
    return item && item->IsSoldOut(purchasedCount);
}

bool ShopItemUI::IsAtEffectCap() const {
    const ShopItem* item = itemData.Get();
    if (!item || item->effect != ShopItem::Effect::RaiseFreeGoldMax) return false;
    const MainUIManager* ui = Engine::Current().FindObjectOfType<MainUIManager>();
    return ui && ui->maxClickTimes >= item->freeGoldMaxCap;
}

bool ShopItemUI::IsSoldOut() const {
    return IsSoldOutByCount() || IsAtEffectCap();
}

std::string ShopItemUI::RefusalReason() const {
    return Refusal().Source();
}

LocalText ShopItemUI::Refusal() const {
    const ShopItem* item = itemData.Get();
    if (!isInitialized || !item) return {};
    // The cap is tested before the count, so an item that is both capped and bought out does not
    // promise a restock that would not make it buyable.
    if (IsAtEffectCap()) return LocalText::Format(CAP_NOTICE_FORMAT, item->freeGoldMaxCap);
    if (IsSoldOutByCount()) return SOLD_OUT_NOTICE;
    const GoldManager* gold = GoldManager::Instance.Get();
    // With a price of 100 and 70 gold, the notice says 30 are missing.
    if (gold && gold->GetCurrentGold() < item->price)
        return LocalText::Format(NOT_ENOUGH_GOLD_FORMAT, item->price - gold->GetCurrentGold());
    return {};
}

void ShopItemUI::ShowRefusal() {
    LocalText refusal = Refusal();
    const std::string reason = refusal.Source();
    if (reason.empty()) return;
    Log::Info("无法购买 " + itemData->itemName + "：" + reason);
    Text* t = noticeText.Get();
    if (!t) return;
    t->SetText(std::move(refusal));
    // The earlier clearing is cancelled so that each notice gets its full time: a second refusal
    // 1.5 seconds after the first stays until 3.5 seconds, not 2.
    if (_noticeRoutine) StopRoutine(_noticeRoutine);
    _noticeRoutine = StartRoutine(ClearNotice());
}

Routine ShopItemUI::ClearNotice() {
    co_await WaitForSecondsRealtime(NOTICE_SECONDS);
    if (Text* t = noticeText.Get()) t->text.clear();
}

int64_t ShopItemUI::ElapsedTicks() {
    const int64_t now = Time::LocalNowTicks();
    // If the stored time is 15:00 and the clock now reads 14:00, the wait restarts at 14:00 and
    // the result is 0, never negative. Saving at once keeps a reload from bringing back the later
    // time.
    if (now < lastResetTime) {
        lastResetTime = now;
        SaveData();
        Prefs::Save();
    }
    return now - lastResetTime;
}

void ShopItemUI::CheckRestock() {
    const ShopItem* item = itemData.Get();
    // Only a full count is refilled by time; an item bought 3 times out of 5 keeps its count.
    if (!isInitialized || !item || !IsSoldOutByCount()) return;
    if (ElapsedTicks() >= CooldownTicks(*item)) Restock();
}

void ShopItemUI::Restock() {
    purchasedCount = 0;
    // Without the keys the next load gives a count of 0, as for an item that was never bought.
    Prefs::DeleteKey(Key(PURCHASES_SUFFIX));
    Prefs::DeleteKey(Key(RESET_TIME_SUFFIX));
    Prefs::Save();
    if (Text* t = cooldownText.Get()) t->text.clear();
    UpdateUIState();
}

void ShopItemUI::StartCooldown() {
    // Initialize, OnEnable and TryPurchase can each ask for the countdown; this keeps it to one
    // routine at a time.
    if (cooldownRoutine.IsRunning() || !IsSoldOutByCount()) return;
    cooldownRoutine = StartRoutine(CooldownRoutine());
}

Routine ShopItemUI::CooldownRoutine() {
    while (true) {
        const ShopItem* item = itemData.Get();
        // The item can be refilled during the wait, for example by ResetState, and the routine
        // then ends by itself.
        if (!item || !IsSoldOutByCount()) co_return;
        const int64_t remaining = CooldownTicks(*item) - ElapsedTicks();
        if (remaining <= 0) {
            Restock();
            co_return;
        }
        if (Text* t = cooldownText.Get()) {
            // Hours of the day, minutes and seconds; whole days are not shown.
            const DurationParts p =
                SplitDuration(static_cast<double>(remaining / Time::TICKS_PER_SECOND));
            // A remaining 90,061 seconds is one day, one hour, one minute and one second, and
            // shows as 1, 1 and 1.
            t->SetText(LocalText::Format(RESTOCK_FORMAT, p.hours, p.minutes, p.seconds));
        }
        co_await WaitForSeconds(1.0f);
    }
}

bool ShopItemUI::CanPurchase() const {
    const ShopItem* item = itemData.Get();
    const GoldManager* gold = GoldManager::Instance.Get();
    // TryPurchase relies on this check when it uses the item and GoldManager::Instance without
    // testing them again.
    return isInitialized && item && gold && gold->GetCurrentGold() >= item->price && !IsSoldOut();
}

void ShopItemUI::TryPurchase() {
    if (!CanPurchase()) {
        ShowRefusal();
        return;
    }
    ShopItem* item = itemData.Get();
    // CanPurchase lets a price of 0 or less through, so it is stopped here, before any state
    // changes.
    if (item->price <= 0) return;
    // The item's keys go into the store before the payment, so that the payment's flush writes
    // both in one file: a crash can no longer keep the gold and forget the purchase.
    const int previousCount = purchasedCount;
    const int64_t previousReset = lastResetTime;
    // Remembered so that a failed payment leaves an item without stored keys as it was, instead of
    // writing a zero count for it.
    const bool hadKeys = Prefs::HasKey(Key(PURCHASES_SUFFIX));
    // Only an unlimited item can reach the largest int; its count stays there because adding one
    // would overflow.
    purchasedCount =
        purchasedCount == std::numeric_limits<int>::max() ? purchasedCount : purchasedCount + 1;
    const bool soldOutNow = IsSoldOutByCount();
    // The wait starts with the purchase that fills the limit, the fifth of 5; earlier purchases
    // save the old time unchanged.
    if (soldOutNow) lastResetTime = Time::LocalNowTicks();
    SaveData();
    if (!GoldManager::Instance->TrySpendGold(item->price)) {
        purchasedCount = previousCount;
        lastResetTime = previousReset;
        if (hadKeys) {
            SaveData();
        } else {
            Prefs::DeleteKey(Key(PURCHASES_SUFFIX));
            Prefs::DeleteKey(Key(RESET_TIME_SUFFIX));
        }
        return;
    }
    Prefs::Save();
    if (soldOutNow) StartCooldown();
    // The effect comes before the display update, because it can bring the item to its cap and so
    // change the price text and the button.
    ApplyEffect(*item);
    UpdateUIState();
    Log::Info("成功购买 " + item->itemName);
}

void ShopItemUI::ApplyEffect(const ShopItem& item) {
    if (item.effect != ShopItem::Effect::RaiseFreeGoldMax) return;
    if (MainUIManager* ui = Engine::Current().FindObjectOfType<MainUIManager>())
        ui->UpgradeMaxTimes(1);
    else
        Log::Warning("成功购买 " + item.itemName +
                     "，但场景中没有MainUIManager，免费金币上限未提升");
}

void ShopItemUI::UpdateUIState() {
    const ShopItem* item = itemData.Get();
    if (!isInitialized || !item) return;
    if (Text* t = countText.Get())
        t->text = item->IsUnlimited() ? UNLIMITED_TEXT.str()
                                      : Format("{0}/{1}", purchasedCount, item->maxPurchaseCount);
    // The sold-out text also covers the effect cap, so it can appear beside a count such as 2/5.
    if (Text* t = priceText.Get())
        t->text = IsSoldOut() ? SOLD_OUT_TEXT.str() : Format("{0}G", item->price);
    const bool canBuy = CanPurchase();
    if (Button* b = buyButton.Get()) b->SetInteractable(canBuy);
    Log::Info("UI状态更新完成 - " + item->itemName + ": " + Format("可购买={0}", canBuy));
}

void ShopItemUI::SimulatePurchase() {
    const ShopItem* item = itemData.Get();
    if (!item) return;
    // lastResetTime is left alone, so the next check measures the wait from the older time and may
    // restock at once.
    purchasedCount = item->maxPurchaseCount;
    SaveData();
    Prefs::Save();
    UpdateUIState();
}

void ShopItemUI::ResetState() {
    Restock();
    UpdateUIState();
}

}  // namespace zarvel
