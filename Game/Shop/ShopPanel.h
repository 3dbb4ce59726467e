#pragma once

#include <vector>

#include "Game/Shop/ShopItem.h"
#include "Game/Shop/ShopItemUI.h"
#include "Platform/Core/Component.h"

namespace zarvel {

template <class T>
class FieldTable;
class Text;

// The shop's panel: one row per item, built from the row template each time the panel is
// shown, and the balance kept current through the gold manager's change event.
class ShopPanel final : public Component {
public:
    // 界面组件
    Ref<GameObject> itemsContainer;
    Ref<GameObject> itemPrefab;
    Ref<Text> goldText;
    // 商店数据
    std::vector<Ref<ShopItem>> shopItems;
    std::vector<Ref<ShopItemUI>> spawnedItems;
    bool hasSubscribedEvents = false;

    static void Describe(FieldTable<ShopPanel>& t);

    // Shows the panel and refreshes it at once.
    void OpenShop();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine ShowWhenGoldIsThere();
    void Subscribe();
    void RefreshShop();
    void UpdateGoldDisplay(int gold);
    void RebuildRows();

    int _goldListener = 0;
};

}  // namespace zarvel
