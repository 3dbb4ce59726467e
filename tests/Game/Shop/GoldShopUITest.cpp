/*
 * Drives the menu prefab as a player would: it is built from JSON, touched at the screen points of
 * named controls and read back through named texts. Control runs from a free-gold tap to the
 * rising gain, then to the shop, one purchase and the closing. The balance left by each stage
 * feeds the next, so the order of the taps matters.
 */
#include <gtest/gtest.h>

#include "Game/GameComponents.h"
#include "Game/Shop/GoldManager.h"
#include "Game/Shop/MainUIManager.h"
#include "Game/Shop/ShopPanel.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Text/Format.h"
#include "Platform/Types/PlatformTypes.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UISystem.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
struct MenuWorld {
    TestWorld w;
    MenuWorld() {
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(w.engine(), ZARVEL_ASSETS_DIR);
    }
    // A press is two frames at one point, Began and then Ended. A missing name fails the test but
    // leaves only this method, so the test body goes on.
    void Tap(const std::string& name) {
        auto at = UISystem::Current().ScreenPointOf(name);
        ASSERT_TRUE(at.has_value()) << name;
        for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
            Touch t;
            t.position = *at;
            t.phase = phase;
            w.QueueTouches({t});
            w.Step();
        }
    }
    std::string TextOf(const std::string& name) {
        GameObject* go = w.engine().FindGameObject(name);
        return go && go->GetComponent<Text>() ? go->GetComponent<Text>()->text : "<none>";
    }
};
}  // namespace

TEST(GoldShopUI, TheMenuShowsGoldFreeGoldAndTheShop) {
    MenuWorld m;
    Prefs::SetString("GoldClickData", "1|3");
    ASSERT_EQ(m.w.BuildFromJson(R"({"objects": [{"id": "g", "prefab": "GoldShopUI"}]})"), "");
    m.w.Step(2);
    EXPECT_EQ(m.TextOf("BalanceText"), "1,000");
    EXPECT_EQ(m.TextOf("Remain"), "1/3");
    EXPECT_EQ(m.TextOf("Countdown"), "05:00");
    EXPECT_TRUE(m.w.log().lines.size() < 50);
    for (const auto& line : m.w.log().lines)
        EXPECT_NE(line.type, LogType::Error) << line.text;

    m.Tap("FreeGoldButton");
    EXPECT_EQ(m.TextOf("Remain"), "0/3");
    // The size of the grant varies, so later figures derive from this reading: a gain of 40 gives
    // 1040, then 240 after the purchase.
    const int gold = GoldManager::Instance->GetCurrentGold();
    EXPECT_GT(gold, 1000);
    // The grant rises from the button as "+N" and is gone a second later.
    EXPECT_EQ(m.TextOf("FreeGoldGain"), Format("+{0}", gold - 1000));
    // Valid until the object goes: 0.5 s is still in the rise, 1.1 s is past it.
    auto* gain = m.w.engine().FindGameObject("FreeGoldGain")->GetComponent<RectTransform>();
    const float startY = gain->anchoredPosition.y;
    m.w.AdvanceSeconds(0.5);
    EXPECT_GT(gain->anchoredPosition.y, startY + 10.0f);
    m.w.AdvanceSeconds(0.6);
    EXPECT_EQ(m.w.engine().FindGameObject("FreeGoldGain"), nullptr);

    m.Tap("ShopButton");
    m.w.AdvanceSeconds(0.5);
    auto* panel = m.w.engine().FindObjectOfType<ShopPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->spawnedItems.size(), 4u);
    EXPECT_EQ(m.TextOf("ShopGold"), "金币: " + std::to_string(gold));
    m.Tap("BuyButton");  // the first row: one more free-gold use for 800
    EXPECT_EQ(GoldManager::Instance->GetCurrentGold(), gold - 800);
    // The purchase raises the maximum from 3 to 4 and adds no use.
    EXPECT_EQ(m.TextOf("Remain"), "0/4");
    EXPECT_EQ(m.TextOf("BalanceText"), Format("{0:N0}", gold - 800));
    m.Tap("CloseButton");
    m.w.AdvanceSeconds(0.5);
    EXPECT_EQ(m.w.engine().FindObjectOfType<ShopPanel>(), nullptr);
}

}  // namespace zarvel
