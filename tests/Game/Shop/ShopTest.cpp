/*
 * Exercises the shop from item data to stored purchases. The panel makes a row for each usable
 * item; a row takes payment through the gold manager, keeps its count and restock time in Prefs
 * under keys built from the item's ID, and may raise the free-gold maximum of the main menu. The
 * fixture expects Make, then Item, then any seeding of the store, then Open, because rows read
 * their state when they are built. Restock waits follow the wall clock, while text refreshes and
 * notices follow game frames, so tests often advance both.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "Game/GameComponents.h"
#include "Game/Shop/GoldManager.h"
#include "Game/Shop/MainUIManager.h"
#include "Game/Shop/ShopItem.h"
#include "Game/Shop/ShopItemUI.h"
#include "Game/Shop/ShopPanel.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Text/DateTimeText.h"
#include "Platform/Types/PlatformTypes.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// Computed at run time, hence const and not constexpr. The restock times written on a purchase are
// this moment as text.
const int64_t T0 = *DateTimeText::FromParts(2026, 3, 14, 9, 26, 53);
constexpr int64_t HOUR = 3600 * Time::TICKS_PER_SECOND;

// A panel with the shipped row template and items made in code; no gold manager unless asked.
constexpr const char* SHOP = R"({"objects": [
  {"id": "canvas", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
    {"id": "panel", "name": "ShopPanel", "active": false, "components": [
       {"type": "ShopPanel", "fields": {"itemsContainer": "items", "itemPrefab": "template",
                                        "goldText": "gold"}}],
     "children": [
       {"id": "gold", "components": [{"type": "Text"}]},
       {"id": "items", "components": [{"type": "VerticalLayoutGroup"}], "children": [
          {"id": "template", "prefab": "ShopItemRow", "active": false}]}]}]}]})";

// Builds a shop world on a store file that stays in place when the world is replaced, which is
// what lets a test restart the app.
class Shop : public ::testing::Test {
protected:
    TestWorld::Options Clocked() {
        TestWorld::Options o;
        o.wallClockTicks = T0;
        return o;
    }
    // Owns the panel, the gold manager, the items and the rows. Raw pointers to them end with a
    // reset, and Make must run again before they are used.
    std::unique_ptr<TestWorld> w;
    ShopPanel* panel = nullptr;
    GoldManager* gold = nullptr;

    void Make(bool withGold = true) {
        w = std::make_unique<TestWorld>(Clocked());
        if (!dir.path().empty()) Prefs::Open(dir / "prefs.json");
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(w->engine(), ZARVEL_ASSETS_DIR);
        ASSERT_EQ(w->BuildFromJson(SHOP), "");
        // The panel is inactive in the scene, so the search has to include inactive objects.
        panel = w->engine().FindObjectsOfType<ShopPanel>(true).front();
        if (withGold) gold = w->Create("Gold")->AddComponent<GoldManager>();
    }
    // A limit of 0 means unlimited purchases. The item only joins the panel's list here; its row
    // appears at the next opening.
    ShopItem* Item(const std::string& id, int price, int limit, int hours = 24) {
        auto* item = w->engine().CreateAsset<ShopItem>(id);
        item->itemID = id;
        item->itemName = "名" + id;
        item->price = price;
        item->maxPurchaseCount = limit;
        item->resetCooldownHours = hours;
        panel->shopItems.push_back(item);
        return item;
    }
    ShopItemUI* Row(size_t i) { return panel->spawnedItems.at(i).Get(); }
    static std::string Price(ShopItemUI* r) { return r->priceText->text; }
    static std::string Count(ShopItemUI* r) { return r->countText->text; }
    static std::string Cooldown(ShopItemUI* r) { return r->cooldownText->text; }
    static bool CanPress(ShopItemUI* r) { return r->buyButton->IsInteractable(); }
    // Opening builds fresh rows, so a row pointer taken before must be fetched again with Row.
    void Open() {
        panel->OpenShop();
        w->Step();
    }
    void Restart(int64_t wallTicks) {
        std::vector<std::pair<std::string, std::tuple<int, int, int>>> items;
        // The items die with the world, so their values are copied out first. Effect and cap are
        // not among them: a restarted item is a plain one.
        for (auto& i : panel->shopItems)
            items.push_back({i->itemID, {i->price, i->maxPurchaseCount, i->resetCooldownHours}});
        w->engine().ApplicationQuit();
        Prefs::Save();
        w.reset();
        Make();
        // Make starts the clock at T0, so the new time is set afterwards, and before Open compares
        // it with the stored restock times.
        w->SetWallClock(wallTicks);
        for (auto& [id, v] : items)
            Item(id, std::get<0>(v), std::get<1>(v), std::get<2>(v));
    }
    TempDir dir;
};
}  // namespace

TEST_F(Shop, BuyingUpToTheLimitSellsOutAndStartsTheRestockWait) {
    Make();
    Item("potion", 100, 5);
    Open();
    EXPECT_EQ(panel->goldText->text, "金币: 1000");
    ShopItemUI* row = Row(0);
    EXPECT_EQ(row->itemNameText->text, "名potion");
    EXPECT_EQ(Count(row), "0/5");
    EXPECT_EQ(Price(row), "100G");
    for (int i = 0; i < 5; ++i)
        row->buyButton->Click();
    EXPECT_EQ(gold->GetCurrentGold(), 500);
    EXPECT_EQ(panel->goldText->text, "金币: 500");
    EXPECT_EQ(Count(row), "5/5");
    EXPECT_EQ(Price(row), "售罄");
    EXPECT_FALSE(CanPress(row));
    EXPECT_EQ(Cooldown(row), "补货: 0时0分0秒");  // a whole day exactly: days are not shown
    // Game seconds do not move the wall clock. The quarter second leaves 23:59:59.75, shown
    // rounded down, and the second of frames gives the row time to refresh its text.
    w->AdvanceWallClock(0.25);
    w->AdvanceSeconds(1.0);
    EXPECT_EQ(Cooldown(row), "补货: 23时59分59秒");
    EXPECT_EQ(Prefs::GetString("potion_ResetTime"), "2026-03-14 09:26:53");
    EXPECT_EQ(Prefs::GetInt("potion_Purchases"), 5);
    EXPECT_TRUE(w->log().Contains("成功购买 名potion"));
    EXPECT_TRUE(w->log().Contains("UI状态更新完成 - 名potion: 可购买=False"));
    row->buyButton->Click();
    row->TryPurchase();  // even past the button
    EXPECT_EQ(gold->GetCurrentGold(), 500);

    // 24 h less 2 h 5 min is 21 h 55 min. The seconds stay at 0 because the 1.1 s below are game
    // time.
    w->SetWallClock(T0 + 2 * HOUR + 5 * 60 * Time::TICKS_PER_SECOND);
    w->AdvanceSeconds(1.1);
    EXPECT_EQ(Cooldown(row), "补货: 21时55分0秒");
}

TEST_F(Shop, UnlimitedItemsNeverSellOut) {
    Make();
    Item("banner", 10, 0);
    Open();
    // Twelve purchases cost 120 of the 1000 gold, so the balance never stops them. They are still
    // counted in the store although no limit applies.
    for (int i = 0; i < 12; ++i)
        Row(0)->buyButton->Click();
    EXPECT_EQ(Count(Row(0)), "无限");
    EXPECT_EQ(Price(Row(0)), "10G");
    EXPECT_TRUE(CanPress(Row(0)));
    EXPECT_EQ(Cooldown(Row(0)), "");
    EXPECT_EQ(Prefs::GetInt("banner_Purchases"), 12);
}

TEST_F(Shop, APurchaseReachesTheFileWithItsPayment) {
    Make();
    Item("potion", 100, 5);
    Open();
    Row(0)->buyButton->Click();
    // What a crash right now would leave: the file alone.
    PrefsStore onDisk(dir / "prefs.json");
    // No save or quit comes before this, so the purchase itself wrote the file. Payment and count
    // must arrive together: either one alone would lose gold or give the item away.
    EXPECT_EQ(onDisk.GetInt("PlayerGold"), 900);
    EXPECT_EQ(onDisk.GetInt("potion_Purchases"), 1);
}

TEST_F(Shop, RestockAfterTheCooldownWhileTheAppWasClosed) {
    Make();
    Item("potion", 100, 5);
    Open();
    for (int i = 0; i < 5; ++i)
        Row(0)->buyButton->Click();
    // 25 h is past the 24 h wait, so the row restocks as it is built.
    Restart(T0 + 25 * HOUR);
    Open();
    EXPECT_EQ(Count(Row(0)), "0/5");
    EXPECT_EQ(Price(Row(0)), "100G");
    EXPECT_TRUE(CanPress(Row(0)));
    // A restock removes both keys instead of storing a zero, which leaves the same state as an
    // item never bought.
    EXPECT_FALSE(Prefs::HasKey("potion_Purchases"));
    EXPECT_FALSE(Prefs::HasKey("potion_ResetTime"));
}

TEST_F(Shop, AThirtyHourCooldownShowsTheHoursOfTheDay) {
    Make();
    Item("wall", 100, 1, 30);
    Open();
    Row(0)->buyButton->Click();
    w->AdvanceWallClock(0.25);
    w->AdvanceSeconds(1.0);
    // 29 h 59 min 59 s are left; taking off the full day leaves 5 h.
    EXPECT_EQ(Cooldown(Row(0)), "补货: 5时59分59秒");
    // The countdown reaches zero on the game's frames and restocks.
    w->SetWallClock(T0 + 30 * HOUR);
    w->AdvanceSeconds(1.1);
    EXPECT_EQ(Count(Row(0)), "0/1");
}

TEST_F(Shop, AClockSetBackNeverLengthensTheWait) {
    Make();
    Item("potion", 100, 1);
    Open();
    Row(0)->buyButton->Click();
    // Measured from the stored time the wait would be 72 + 24 = 96 h. Instead it begins again at
    // the new clock time, so one second later 23:59:59 is left.
    Restart(T0 - 72 * HOUR);  // the device's clock went three days back
    Open();
    w->AdvanceWallClock(1.0);
    w->AdvanceSeconds(1.0);
    EXPECT_EQ(Cooldown(Row(0)), "补货: 23时59分59秒");
    // Still 48 h before the original purchase, yet restocked: the new start of the wait was stored
    // and not just shown.
    Restart(T0 - 72 * HOUR + 24 * HOUR);
    Open();
    EXPECT_EQ(Count(Row(0)), "0/1");
}

TEST_F(Shop, StoredRestockTimes) {
    struct Case {
        const char* stored;
        bool restocked;
    };
    // The forms that can be read all mean 08:00:00, which is 1 h 26 min 53 s before T0 and leaves
    // 22 h 33 min 7 s. A text that gives no valid date, such as 30 February, counts as long past,
    // so the item is restocked instead of locked.
    const Case cases[] = {
        {"2026-03-14 08:00:00", false},   // fixed form, 1 h 27 min ago
        {"3/14/2026 8:00:00 AM", false},  // a month-first form of an earlier version
        {"2026/03/14 08:00:00", false},
        {"14/03/2026 08:00:00", true},  // no such month: the earliest date, restocked
        {"not a date", true},
        {"2026-02-30 08:00:00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Make();
        Item("potion", 100, 5);
        // Both keys are written anew for each case, so what an earlier case left in the file has
        // no effect.
        Prefs::SetInt("potion_Purchases", 5);
        Prefs::SetString("potion_ResetTime", c.stored);
        Open();
        EXPECT_EQ(Count(Row(0)), c.restocked ? "0/5" : "5/5");
        if (!c.restocked) {
            EXPECT_EQ(Cooldown(Row(0)), "补货: 22时33分7秒");
        }
        w.reset();
    }
    // Stored counts beyond 0 ... the maximum are brought inside it; unlimited items keep theirs.
    for (auto [stored, shown] : {std::pair{-7, "0/5"}, {6, "5/5"}, {2147483647, "5/5"}}) {
        Make();
        Item("potion", 100, 5);
        Item("banner", 100, 0);
        Prefs::SetInt("potion_Purchases", stored);
        Prefs::SetString("potion_ResetTime", "2026-03-14 08:00:00");  // sold out 1 h 27 min ago
        Prefs::SetInt("banner_Purchases", 2147483647);
        Open();
        EXPECT_EQ(Count(Row(0)), shown) << stored;
        EXPECT_EQ(Row(1)->purchasedCount, 2147483647);
        w.reset();
    }
}

TEST_F(Shop, RowsDoNotFollowTheBalanceUntilTheyRefresh) {
    Make();
    gold->TrySpendGold(850);  // 150 left
    Item("a", 100, 5);
    Item("b", 100, 5);
    Open();
    // Both rows were built with 150 gold, enough for either. This purchase leaves 50 and refreshes
    // its own row; the other still looks available, but its purchase checks the balance again and
    // is refused.
    Row(0)->buyButton->Click();
    EXPECT_EQ(gold->GetCurrentGold(), 50);
    EXPECT_FALSE(CanPress(Row(0)));
    EXPECT_TRUE(CanPress(Row(1)));  // not refreshed yet
    Row(1)->buyButton->Click();
    EXPECT_EQ(gold->GetCurrentGold(), 50);
    EXPECT_EQ(Count(Row(1)), "0/5");
}

TEST_F(Shop, APanelBuildsItsRowsOnTheFirstFrameTheGoldManagerExists) {
    Make(false);
    Item("a", 100, 5);
    Open();
    EXPECT_TRUE(panel->spawnedItems.empty());
    // Without a gold manager the panel stays open and empty, and it looks again on later frames.
    w->Step(3);
    EXPECT_TRUE(panel->spawnedItems.empty());
    gold = w->Create("Gold")->AddComponent<GoldManager>();
    w->Step();
    ASSERT_EQ(panel->spawnedItems.size(), 1u);
    EXPECT_EQ(panel->goldText->text, "金币: 1000");
    // Reopening builds fresh rows; hiding stops listening.
    panel->gameObject()->SetActive(false);
    EXPECT_FALSE(panel->hasSubscribedEvents);
    Open();
    EXPECT_EQ(panel->spawnedItems.size(), 1u);
    // Lets the rows of the first opening go before the count. The template also carries the row
    // component, but it is inactive and this search leaves it out.
    w->Step();
    EXPECT_EQ(w->engine().FindObjectsOfType<ShopItemUI>().size(), 1u);
}

TEST_F(Shop, ATemplateWithoutTheRowComponentAndEmptyItemsAreSkipped) {
    Make();
    Item("a", 100, 5);
    // The empty entry gets no row and does not stop the items after it, so three entries make two
    // rows.
    panel->shopItems.push_back(nullptr);
    Item("b", 100, 5);
    Open();
    EXPECT_EQ(panel->spawnedItems.size(), 2u);
    GameObject* bare = w->Create("Bare", panel->itemsContainer.Get());
    bare->SetActive(false);
    panel->itemPrefab = bare;
    panel->OpenShop();
    EXPECT_TRUE(panel->spawnedItems.empty());
    // One message for each of the two real items; the empty entry is passed over before the
    // template is looked at.
    EXPECT_EQ(w->log().Count("预制体缺少ShopItemUI组件"), 2u);
    // A row with none of its controls assigned. Missing item data is reported first; with an item
    // given, the missing controls are reported.
    ShopItemUI* loose = w->Create("Loose")->AddComponent<ShopItemUI>();
    loose->Initialize(nullptr);
    EXPECT_TRUE(w->log().Contains("初始化失败：ShopItem数据为空"));
    loose->Initialize(panel->shopItems[0].Get());
    EXPECT_TRUE(w->log().Contains("UI组件未正确配置"));
}

TEST_F(Shop, AnItemCanRaiseTheFreeGoldMaximum) {
    Make();
    GameObject* menu = w->Create("MainUI");
    auto* ui = menu->AddComponent<MainUIManager>();
    // The menu manager needs its first frame before a purchase can raise its maximum from the
    // default of 3.
    w->Step();
    ShopItem* slot = Item("slot", 200, 3);
    slot->effect = ShopItem::Effect::RaiseFreeGoldMax;
    Item("plain", 100, 3);
    Open();
    Row(1)->buyButton->Click();
    EXPECT_EQ(ui->maxClickTimes, 3);
    Row(0)->buyButton->Click();
    EXPECT_EQ(ui->maxClickTimes, 4);
    EXPECT_EQ(Prefs::GetString("GoldClickData"), "0|4");
}

// The free-gold maximum grows only up to the item's cap; there the item is sold out, takes no
// gold and says why when tapped.
TEST_F(Shop, RaisingTheFreeGoldMaximumStopsAtTheItemsCap) {
    Make();
    auto* ui = w->Create("MainUI")->AddComponent<MainUIManager>();
    w->Step();
    ShopItem* slot = Item("slot", 200, 0);  // unlimited purchases: only the cap stops it
    slot->effect = ShopItem::Effect::RaiseFreeGoldMax;
    slot->freeGoldMaxCap = 5;
    Open();
    ShopItemUI* row = Row(0);
    // The first two clicks raise the maximum from 3 to 4 and 5; the other two are refused and cost
    // nothing, which leaves 600 gold.
    for (int i = 0; i < 4; ++i)
        row->buyButton->Click();
    EXPECT_EQ(ui->maxClickTimes, 5);
    EXPECT_EQ(gold->GetCurrentGold(), 1000 - 2 * 200);
    EXPECT_EQ(Price(row), "售罄");
    EXPECT_FALSE(CanPress(row));
    EXPECT_EQ(row->noticeText->text, "已售罄：免费金币次数上限为 5");
    row->TryPurchase();
    EXPECT_EQ(gold->GetCurrentGold(), 600);
    EXPECT_EQ(ui->maxClickTimes, 5);

    // A maximum already beyond the cap (bought before there was one) stays, and buys nothing.
    ui->UpgradeMaxTimes(3);
    panel->OpenShop();
    Open();
    EXPECT_EQ(Price(Row(0)), "售罄");
    EXPECT_EQ(ui->maxClickTimes, 8);
}

TEST_F(Shop, ARefusedPurchaseSaysWhyForAMoment) {
    Make();
    Item("dear", 1500, 3);
    Item("rare", 100, 1);
    Open();
    // The item is too dear, so 1500 - 1000 = 500 is reported as missing. A click that cannot buy
    // still reaches the row, which is how the reason gets shown.
    Row(0)->buyButton->Click();
    EXPECT_EQ(Row(0)->noticeText->text, "金币不足，还差 500G");
    EXPECT_EQ(gold->GetCurrentGold(), 1000);
    Row(1)->buyButton->Click();
    EXPECT_TRUE(Row(1)->noticeText->text.empty());  // bought
    Row(1)->buyButton->Click();
    EXPECT_EQ(Row(1)->noticeText->text, "已售罄，等待补货");
    // Notices run out on game time; the extra tenth carries the frames past the end.
    w->AdvanceSeconds(ShopItemUI::NOTICE_SECONDS + 0.1);
    EXPECT_TRUE(Row(0)->noticeText->text.empty());
    EXPECT_TRUE(Row(1)->noticeText->text.empty());
}

TEST(ShippedShop, FourItemsWithTheirOwnIconsAndOneRaisesTheFreeGoldMaximum) {
    TestWorld w;
    RegisterPlatformTypes();
    RegisterGameComponents();
    InstallAssetServices(w.engine(), ZARVEL_ASSETS_DIR);
    auto items = Resources::LoadAll<ShopItem>("Shop");
    ASSERT_GE(items.size(), 4u);
    std::set<const Texture2D*> icons;
    std::set<std::string> ids;
    int raising = 0;
    for (ShopItem* i : items) {
        SCOPED_TRACE(i->GetName());
        // Stops here if an icon is missing, so the set below never collects a null.
        ASSERT_TRUE(i->icon);
        icons.insert(i->icon.Get());
        ids.insert(i->itemID);
        EXPECT_FALSE(i->itemName.empty());
        if (i->effect == ShopItem::Effect::RaiseFreeGoldMax) {
            ++raising;
            EXPECT_EQ(i->freeGoldMaxCap, 10);
        }
    }
    // Textures are compared by address, so two items sharing one icon would make the set smaller
    // than the list.
    EXPECT_EQ(icons.size(), items.size());
    // The IDs form the store keys: two items with the same ID would share one count and one
    // restock time.
    EXPECT_EQ(ids.size(), items.size());
    EXPECT_GE(raising, 1);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(w.log().lines.empty()) << w.log().lines.front().text;
}

}  // namespace zarvel
