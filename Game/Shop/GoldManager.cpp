/*
 * Holds the gold balance for one instance at a time. Awake claims the instance, loads the balance
 * and announces it; spending and adding then change it, store it and raise the event, in that
 * order.
 */
#include "Game/Shop/GoldManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Log.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Text/Format.h"

namespace zarvel {

Ref<GoldManager> GoldManager::Instance;

void GoldManager::Describe(FieldTable<GoldManager>& t) {
    t.Field("currentGold", &GoldManager::currentGold).Tooltip("当前金币（启动时从存档读取）");
}

void GoldManager::Awake() {
    // A later manager destroys its own game object and never loads or announces.
    if (Instance && Instance.Get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    Log::Info("GoldManager初始化完成");
    LoadGold();
    Notify();
}

void GoldManager::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the manager in use.
    if (Instance.Get() != this) return;
    Instance = nullptr;
    Log::Info("GoldManager实例已销毁");
}

void GoldManager::LoadGold() {
    // The file is the player's to edit: a value of another type reads as the default, a
    // negative balance as none.
    currentGold = std::max(Prefs::GetInt(GOLD_KEY, DEFAULT_GOLD), 0);
}

bool GoldManager::TrySpendGold(int amount) {
    if (amount <= 0 || currentGold < amount) return false;
    currentGold -= amount;
    SaveAndNotify();
    return true;
}

void GoldManager::AddGold(int amount) {
    if (amount <= 0) return;
    // Summed in 64 bits because int overflow is undefined: 2147483600 + 100 is capped to
    // 2147483647.
    const int64_t sum = static_cast<int64_t>(currentGold) + amount;
    currentGold = static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
    SaveAndNotify();
}

void GoldManager::SaveAndNotify() {
    Prefs::SetInt(GOLD_KEY, currentGold);
    Prefs::Save();
    // Listeners run last, so whatever they read from the store already matches the balance.
    Notify();
}

void GoldManager::Notify() {
    Log::Info(Format("金币变化通知：{0}G", currentGold));
    OnGoldChanged.Invoke(currentGold);
}

}  // namespace zarvel
