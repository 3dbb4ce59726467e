/*
 * Fills the shop panel with item rows and keeps the gold display current. Enabling the panel leads
 * to Subscribe and then RefreshShop, at once or after a wait for the gold manager, and disabling
 * it drops the subscription. A refresh writes the balance and replaces the rows with new copies of
 * the template, each of which then handles its own purchases and restocking.
 */
#include "Game/Shop/ShopPanel.h"

#include "Game/Shop/GoldManager.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Language/Localization.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Text.h"

namespace zarvel {

void ShopPanel::Describe(FieldTable<ShopPanel>& t) {
    t.Group("界面组件");
    t.Field("itemsContainer", &ShopPanel::itemsContainer).Tooltip("商品行的父物体");
    t.Field("itemPrefab", &ShopPanel::itemPrefab).Tooltip("商品行模板（需带ShopItemUI）");
    t.Field("goldText", &ShopPanel::goldText);
    t.Group("商店数据");
    t.Field("shopItems", &ShopPanel::shopItems);
}

void ShopPanel::OnEnable() {
    // Rows are there on the frame the panel shows when the gold manager is; otherwise on the
    // first frame it exists.
    if (GoldManager::Instance) {
        Subscribe();
        RefreshShop();
        return;
    }
    StartRoutine(ShowWhenGoldIsThere());
}

Routine ShopPanel::ShowWhenGoldIsThere() {
    co_await WaitUntil([] { return static_cast<bool>(GoldManager::Instance); });
    Subscribe();
    RefreshShop();
}

void ShopPanel::Subscribe() {
    // The flag keeps repeated calls from adding a second listener, of which _goldListener could
    // remember only one.
    if (hasSubscribedEvents) return;
    GoldManager* gold = GoldManager::Instance.Get();
    if (!gold) return;
    _goldListener = gold->OnGoldChanged.AddListener([this](int g) { UpdateGoldDisplay(g); }, this);
    hasSubscribedEvents = true;
}

void ShopPanel::OnDisable() {
    if (!hasSubscribedEvents) return;
    if (GoldManager* gold = GoldManager::Instance.Get()) {
        // Clearing the flag together with the listener lets the next OnEnable subscribe again.
        gold->OnGoldChanged.RemoveListener(_goldListener);
        hasSubscribedEvents = false;
    }
}

void ShopPanel::OpenShop() {
    // A panel that is already showing gets no new OnEnable from SetActive, so it is refreshed
    // directly.
    if (gameObject()->activeInHierarchy()) {
        RefreshShop();
        return;
    }
    gameObject()->SetActive(true);  // shown: OnEnable refreshes
}

void ShopPanel::RefreshShop() {
    // The event reports only changes, so the current balance has to be read once here.
    if (GoldManager* gold = GoldManager::Instance.Get()) UpdateGoldDisplay(gold->GetCurrentGold());
    RebuildRows();
}

namespace {
const TextKey GOLD_FORMAT{"金币: {0}"};
}  // namespace

void ShopPanel::UpdateGoldDisplay(int gold) {
    if (Text* t = goldText.Get()) t->SetText(LocalText::Format(GOLD_FORMAT, gold));
}

void ShopPanel::RebuildRows() {
    for (const Ref<ShopItemUI>& row : spawnedItems)
        if (ShopItemUI* r = row.Get()) {
            // Hidden at once: the layout must not hold the old rows beside the new ones.
            r->gameObject()->SetActive(false);
            Object::Destroy(r->gameObject());
        }
    // Cleared before the checks below, so that a missing template or container leaves an empty
    // list and no references to destroyed rows.
    spawnedItems.clear();
    GameObject* prefab = itemPrefab.Get();
    GameObject* container = itemsContainer.Get();
    if (!prefab || !container) {
        Log::Error(Format("商店面板 '{0}' 缺少 {1}，无法生成商品", gameObject()->GetName(),
                          !prefab ? "itemPrefab" : "itemsContainer"));
        return;
    }
    for (const Ref<ShopItem>& entry : shopItems) {
        ShopItem* item = entry.Get();
        // Empty slots are skipped: three entries with an empty one in the middle give two rows.
        if (!item) continue;
        GameObject* copy = Engine::Current().Instantiate(prefab, container);
        if (!copy) continue;
        // The copy stays inactive until Initialize has set its item. Activating it last then runs
        // the row's OnEnable with the data in place, which checks the restock, starts the
        // countdown and fills in the texts.
        copy->SetActive(false);
        ShopItemUI* row = copy->GetComponent<ShopItemUI>();
        if (!row) {
            Log::Error("预制体缺少ShopItemUI组件");
            Object::Destroy(copy);
            continue;
        }
        row->Initialize(item);
        spawnedItems.push_back(row);
        copy->SetActive(true);
    }
}

}  // namespace zarvel
