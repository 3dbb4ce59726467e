/*
 * Exercises the gold balance, the free-gold cycle and the shop toggle in a world whose frames and
 * wall clock the tests control. The balance, the use counts and the time left in the cycle all
 * pass through Prefs, so a test seeds the store first, then creates the components, then reads
 * fields, texts or stored values. The countdown runs on game seconds, while time away between two
 * runs is measured on the wall clock. Restart tests keep the store in a file that two worlds open
 * in turn.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "Game/Shop/GoldManager.h"
#include "Game/Shop/MainUIManager.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Storage/PrefsStore.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
constexpr int64_t T0 = 638'000'000'000'000'000;  // some day in 2022, local ticks

// The menu's gold part, made in code: a gold manager and the free-gold and shop controls.
struct Menu {
    GoldManager* gold = nullptr;
    MainUIManager* ui = nullptr;
    Button* goldButton = nullptr;
    Button* shopButton = nullptr;
    Text* remain = nullptr;
    Text* countdown = nullptr;
    GameObject* panel = nullptr;
    // Stays null when the menu is made without a fade; the shop button then switches the panel
    // directly.
    CanvasGroup* group = nullptr;

    // The manager's references are assigned after AddComponent but before the Step, so its first
    // frame already finds them. After that frame the texts are filled and the shop panel is
    // hidden.
    explicit Menu(TestWorld& w, bool fade = true) {
        gold = w.Create("Gold")->AddComponent<GoldManager>();
        GameObject* root = w.Create("MainUI");
        goldButton = w.Create("GoldButton", root)->AddComponent<Button>();
        shopButton = w.Create("ShopButton", root)->AddComponent<Button>();
        remain = w.Create("Remain", root)->AddComponent<Text>();
        countdown = w.Create("Countdown", root)->AddComponent<Text>();
        panel = w.Create("ShopPanel", root);
        if (fade) group = panel->AddComponent<CanvasGroup>();
        ui = root->AddComponent<MainUIManager>();
        ui->goldButton = goldButton;
        ui->shopToggleBtn = shopButton;
        ui->remainText = remain;
        ui->countdownText = countdown;
        ui->shopPanel = panel;
        ui->shopCanvasGroup = group;
        w.Step();
    }
};

// A fixed wall clock makes the time between two runs exact, so countdown texts can be compared
// literally.
TestWorld::Options Clocked(int64_t ticks = T0) {
    TestWorld::Options o;
    o.wallClockTicks = ticks;
    return o;
}
}  // namespace

TEST(GoldManager, FirstStartHasAThousandAndAnnouncesEveryChange) {
    TestWorld w;
    auto* gold = w.Create("Gold")->AddComponent<GoldManager>();
    EXPECT_EQ(GoldManager::Instance.Get(), gold);
    EXPECT_EQ(gold->GetCurrentGold(), 1000);
    EXPECT_TRUE(w.log().Contains("GoldManager初始化完成"));
    EXPECT_TRUE(w.log().Contains("金币变化通知：1000G"));
    std::vector<int> seen;
    // Added after the start, so the first announcement of 1000 is not recorded. Refused spends and
    // additions of zero or less announce nothing, which leaves two entries: 1000 - 300 = 700, then
    // 700 + 50 = 750.
    gold->OnGoldChanged.AddListener([&](int g) { seen.push_back(g); });

    EXPECT_FALSE(gold->TrySpendGold(0));
    EXPECT_FALSE(gold->TrySpendGold(-5));
    EXPECT_FALSE(gold->TrySpendGold(1001));
    EXPECT_TRUE(gold->TrySpendGold(300));
    gold->AddGold(0);
    gold->AddGold(-3);
    gold->AddGold(50);
    EXPECT_EQ(seen, (std::vector<int>{700, 750}));
    EXPECT_EQ(Prefs::GetInt("PlayerGold"), 750);
    EXPECT_TRUE(gold->HasEnoughGold(750));
    EXPECT_FALSE(gold->HasEnoughGold(751));

    // The first one wins; a second one goes with its object.
    GameObject* second = w.Create("Gold2");
    second->AddComponent<GoldManager>();
    w.Step();
    EXPECT_EQ(GoldManager::Instance.Get(), gold);
    EXPECT_EQ(w.engine().FindGameObject("Gold2"), nullptr);
    // The Step lets the destruction run before the instance is checked; afterwards Instance tests
    // as false and no longer points to the old manager.
    Object::Destroy(gold->gameObject());
    w.Step();
    EXPECT_FALSE(GoldManager::Instance);
    EXPECT_TRUE(w.log().Contains("GoldManager实例已销毁"));
}

TEST(GoldManager, UntrustedStoredBalances) {
    struct Case {
        const char* what;
        std::function<void()> store;
        int expected;
    };
    // A negative balance becomes 0, while a value of another type counts as none stored and gives
    // the starting 1000. The float 12.5 is therefore not cut down to 12.
    const Case cases[] = {
        {"negative", [] { Prefs::SetInt("PlayerGold", -50); }, 0},
        {"wrong type", [] { Prefs::SetString("PlayerGold", "lots"); }, 1000},
        {"a float", [] { Prefs::SetFloat("PlayerGold", 12.5f); }, 1000},
        {"huge", [] { Prefs::SetInt("PlayerGold", std::numeric_limits<int>::max()); },
         std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        // Must come before the manager is added: the balance is checked without a Step, so it is
        // loaded during AddComponent.
        c.store();
        auto* gold = w.Create("Gold")->AddComponent<GoldManager>();
        EXPECT_EQ(gold->GetCurrentGold(), c.expected);
    }
    TestWorld w;
    // Only 10 below the largest int, so adding 100 would pass it by 90.
    Prefs::SetInt("PlayerGold", std::numeric_limits<int>::max() - 10);
    auto* gold = w.Create("Gold")->AddComponent<GoldManager>();
    gold->AddGold(100);  // saturates instead of wrapping
    EXPECT_EQ(gold->GetCurrentGold(), std::numeric_limits<int>::max());
}

TEST(FreeGold, FirstStartCountsDownAndAUseComesBackAfterTheInterval) {
    TestWorld w(Clocked());
    Menu m(w);
    EXPECT_EQ(m.remain->text, "0/3");
    EXPECT_FALSE(m.goldButton->IsInteractable());
    EXPECT_TRUE(m.countdown->gameObject()->activeSelf());
    EXPECT_FALSE(m.panel->activeSelf());
    w.Step();
    EXPECT_EQ(m.countdown->text, "05:00");
    // The cycle lasts 300 s, so 100 s leaves 200 s, shown as 03:20.
    w.AdvanceSeconds(100);
    EXPECT_EQ(m.countdown->text, "03:20");
    // 299.9 s have now passed. The tenth of a second left is rounded down to 00:00, yet the use
    // arrives only when the time has really run out, in the next 0.2 s.
    w.AdvanceSeconds(199.9);
    EXPECT_EQ(m.remain->text, "0/3");
    EXPECT_EQ(m.countdown->text, "00:00");
    w.AdvanceSeconds(0.2);
    EXPECT_EQ(m.remain->text, "1/3");
    EXPECT_TRUE(m.goldButton->IsInteractable());
    EXPECT_EQ(m.countdown->text, "04:59");  // a new cycle, a few frames in
    EXPECT_EQ(Prefs::GetString("GoldClickData"), "1|3");

    m.goldButton->Click();
    // The default range is 10 to 100 with both ends allowed, so the test bounds the gain instead
    // of fixing it.
    const int gained = m.gold->GetCurrentGold() - 1000;
    EXPECT_GE(gained, 10);
    EXPECT_LE(gained, 100);
    EXPECT_EQ(Prefs::GetInt("PlayerGold"), 1000 + gained);
    EXPECT_EQ(m.remain->text, "0/3");
    EXPECT_FALSE(m.goldButton->IsInteractable());
    EXPECT_EQ(Prefs::GetString("GoldClickData"), "0|3");
}

TEST(FreeGold, GrantsStayInsideTheRangeAndAReversedRangeIsSwapped) {
    TestWorld w(Clocked());
    Prefs::SetString("GoldClickData", "3|3");
    Menu m(w);
    // Changed after the first frame, so the range is read at the time of a grant. With 50 and 40
    // the gains lie between 40 and 50.
    m.ui->minGold = 50;
    m.ui->maxGold = 40;
    int before = m.gold->GetCurrentGold();
    for (int i = 0; i < 3; ++i) {
        m.ui->GrantFreeGold();
        const int gained = m.gold->GetCurrentGold() - before;
        EXPECT_GE(gained, 40);
        EXPECT_LE(gained, 50);
        before = m.gold->GetCurrentGold();
    }
    // A grant without a use leaves both the balance and the count alone, so the count cannot fall
    // below 0.
    m.ui->GrantFreeGold();  // no use left
    EXPECT_EQ(m.gold->GetCurrentGold(), before);
    EXPECT_EQ(m.ui->currentClickTimes, 0);
}

TEST(FreeGold, StoredUseCounts) {
    struct Case {
        const char* stored;
        int current, max;
    };
    // The form is "current|max". Numbers out of range are clamped, the maximum first: "3|-1"
    // raises the maximum to 1 and then cuts the current count from 3 to 1. Text that does not
    // parse as two ints drops both halves to 0 and 3, so "2|3x" keeps neither its 2 nor a partial
    // 3, and 99999999999, too big for an int, is not clamped to 3. Spaces around the numbers are
    // accepted.
    const Case cases[] = {
        {"5|3", 3, 3}, {"abc", 0, 3}, {"-5|3", 0, 3}, {"3|-1", 1, 1},    {"2|0", 1, 1},
        {"|3", 0, 3},  {"2|", 0, 3},  {"2|3x", 0, 3}, {" 2 | 4 ", 2, 4}, {"99999999999|3", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorld w(Clocked());
        Prefs::SetString("GoldClickData", c.stored);
        Prefs::SetFloat("RecoveryProgress", 42.0f);
        Menu m(w);
        EXPECT_EQ(m.ui->currentClickTimes, c.current);
        EXPECT_EQ(m.ui->maxClickTimes, c.max);
    }
    // A reset writes the defaults back and forgets the running cycle.
    TestWorld w(Clocked());
    Prefs::SetString("GoldClickData", "abc");
    Prefs::SetFloat("RecoveryProgress", 42.0f);
    Menu m(w);
    EXPECT_EQ(Prefs::GetString("GoldClickData"), "0|3");
    // The stored 42 s belonged to the dropped data, so the cycle starts from the full interval.
    EXPECT_EQ(m.ui->remainingRecoveryTime, 300.0f);
}

TEST(FreeGold, UpgradeAndResetOfTheMaximum) {
    TestWorld w(Clocked());
    Prefs::SetString("GoldClickData", "3|3");
    Menu m(w);
    // 3 - 10 = -7 is raised to the smallest maximum, 1, and the current count of 3 is pulled down
    // with it.
    m.ui->UpgradeMaxTimes(-10);
    EXPECT_EQ(m.ui->maxClickTimes, 1);
    EXPECT_EQ(m.ui->currentClickTimes, 1);
    EXPECT_EQ(m.remain->text, "1/1");
    // 1 plus the largest int would overflow; the sum stops at the largest int.
    m.ui->UpgradeMaxTimes(std::numeric_limits<int>::max());
    EXPECT_EQ(m.ui->maxClickTimes, std::numeric_limits<int>::max());
    m.ui->ResetStorageData();
    EXPECT_EQ(Prefs::GetString("GoldClickData"), "0|3");
    EXPECT_FALSE(m.goldButton->IsInteractable());
}

TEST(FreeGold, LongIntervalsShowOnlyMinutesAndSeconds) {
    TestWorld w(Clocked());
    auto* gold = w.Create("Gold")->AddComponent<GoldManager>();
    (void)gold;
    GameObject* root = w.Create("MainUI");
    auto* countdown = w.Create("Countdown", root)->AddComponent<Text>();
    auto* ui = root->AddComponent<MainUIManager>();
    ui->countdownText = countdown;
    // Set before the first frame, so the first cycle already uses it. 3725 s is 62 min 5 s; the
    // text drops the full hour and keeps 02:05.
    ui->recoverInterval = 3725.0f;  // 1 h 2 min 5 s
    w.Step(2);
    EXPECT_EQ(countdown->text, "02:05");
}

// Restarts: the store is a file that outlives one world, as it outlives one run of the app.
class FreeGoldRestart : public ::testing::Test {
protected:
    // A fixture member outlives the worlds local to a test body, so the file is still there when
    // the second world opens it.
    TempDir dir;
    // Runs the menu for some seconds of game time at wall time `ticks`, then quits.
    void RunAndQuit(int64_t ticks, double seconds, const std::function<void(Menu&)>& before = {}) {
        TestWorld w(Clocked(ticks));
        // Opened before the menu is made, because the components read their state from whichever
        // store is open when they start.
        Prefs::Open(dir / "prefs.json");
        Menu m(w);
        if (before) before(m);
        w.AdvanceSeconds(seconds);
        w.engine().ApplicationQuit();
    }
    // The caller owns the world and makes the Menu itself, which leaves room to seed the store in
    // between.
    std::unique_ptr<TestWorld> Start(int64_t ticks) {
        auto w = std::make_unique<TestWorld>(Clocked(ticks));
        Prefs::Open(dir / "prefs.json");
        return w;
    }
};

TEST_F(FreeGoldRestart, ShortAbsenceShortensTheCycle) {
    // 300 - 180 = 120 s are left at the quit; 30 s away brings that to 90 s, or 01:30.
    RunAndQuit(T0, 180.0);  // 2 minutes left
    auto w = Start(T0 + 30 * Time::TICKS_PER_SECOND);
    Menu m(*w);
    w->Step();
    EXPECT_EQ(m.countdown->text, "01:30");
    EXPECT_EQ(m.remain->text, "0/3");
}

TEST_F(FreeGoldRestart, LongAbsenceGivesOneUseAndAFullCycle) {
    RunAndQuit(T0, 180.0);
    // An hour away would cover twelve cycles of 300 s, but the count goes up by one and no
    // remainder is carried into the new cycle.
    auto w = Start(T0 + 3600 * Time::TICKS_PER_SECOND);
    Menu m(*w);
    w->Step();
    EXPECT_EQ(m.remain->text, "1/3");  // only one, however long the player was away
    EXPECT_EQ(m.countdown->text, "05:00");
}

TEST_F(FreeGoldRestart, AClockSetBackDoesNotLengthenTheCycle) {
    RunAndQuit(T0, 180.0);
    // The time away comes out as minus one day. It counts as no absence, so the 120 s left at the
    // quit stay as they were.
    auto w = Start(T0 - 86400LL * Time::TICKS_PER_SECOND);
    Menu m(*w);
    w->Step();
    EXPECT_EQ(m.countdown->text, "02:00");
}

TEST_F(FreeGoldRestart, AStoredProgressBeyondTheIntervalIsCapped) {
    {
        // This world ends without a quit, so Save has to put the seeded values in the file. The
        // inner block destroys it before the next world opens the same file.
        auto w = Start(T0);
        Prefs::SetFloat("RecoveryProgress", 1e9f);
        Prefs::SetString("LastExitTime", "not a time");
        Prefs::Save();
    }
    auto w = Start(T0);
    Menu m(*w);
    w->Step();
    EXPECT_EQ(m.countdown->text, "05:00");
    // 300 - 1.5 = 298.5 s, rounded down to 04:58: the capped cycle runs on normally.
    w->AdvanceSeconds(1.5);
    EXPECT_EQ(m.countdown->text, "04:58");
}

TEST_F(FreeGoldRestart, FullUsesWaitUntilOneIsSpentThenItComesBackAtOnce) {
    // Adding 0 keeps the maximum at 3. The count is written straight to the field, and the call
    // after it runs the manager's own update on the new value.
    RunAndQuit(T0, 1.0, [](Menu& m) {
        m.ui->UpgradeMaxTimes(0);
        m.ui->currentClickTimes = 3;
        m.ui->UpgradeMaxTimes(0);
    });
    auto w = Start(T0 + 400 * Time::TICKS_PER_SECOND);
    Menu m(*w);
    // With all uses present the countdown is hidden and these 10 s grant nothing beyond 3.
    w->AdvanceSeconds(10);
    EXPECT_EQ(m.remain->text, "3/3");
    EXPECT_FALSE(m.countdown->gameObject()->activeSelf());
    // About 299 s were left at the quit and 400 s passed, so the cycle is already over and waits.
    // Spending a use gives 2/3, and the finished cycle refills it within two frames.
    m.goldButton->Click();
    w->Step(2);
    EXPECT_EQ(m.remain->text, "3/3");
}

TEST(FreeGold, TheProgressReachesTheFileOncePerShownSecond) {
    TestWorld w(Clocked());
    Menu m(w);
    const int64_t before = m.ui->RecoveryFlushCount();
    w.AdvanceSeconds(10);  // 600 frames
    // Counted as a difference, since the start may have flushed too. Ten seconds cross ten or
    // eleven changes of the shown second, depending on where the interval begins.
    const int64_t flushes = m.ui->RecoveryFlushCount() - before;
    EXPECT_GE(flushes, 10);
    EXPECT_LE(flushes, 11);
    // What is stored always matches the countdown to the second.
    EXPECT_NEAR(Prefs::GetFloat("RecoveryProgress"), m.ui->remainingRecoveryTime, 1.0f);
    // A pause stores the exact time left, so the comparison no longer needs the tolerance of one
    // second.
    w.engine().ApplicationPause(true);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("RecoveryProgress"), m.ui->remainingRecoveryTime);
}

TEST(ShopToggle, FadesInAndOutAndTwoQuickPressesEndHidden) {
    TestWorld w(Clocked());
    Menu m(w);
    m.shopButton->Click();
    EXPECT_TRUE(m.panel->activeSelf());
    EXPECT_TRUE(m.group->blocksRaycasts);
    // Halfway through the fade the alpha is near 0.5; after 0.45 s in all it is finished.
    w.AdvanceSeconds(0.15);
    EXPECT_GT(m.group->alpha, 0.3f);
    EXPECT_LT(m.group->alpha, 0.7f);
    w.AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(m.group->alpha, 1.0f);
    m.shopButton->Click();
    // Input is let through as soon as the fade out begins, while the panel itself stays active
    // until the fade ends.
    EXPECT_FALSE(m.group->blocksRaycasts);
    w.AdvanceSeconds(0.5);
    EXPECT_FALSE(m.panel->activeSelf());

    m.shopButton->Click();
    w.Step(3);
    m.shopButton->Click();  // within the fade: a fade out alongside the fade in
    w.AdvanceSeconds(1.0);
    EXPECT_FALSE(m.panel->activeSelf());
}

TEST(ShopToggle, WithoutAGroupThePanelIsSwitched) {
    TestWorld w(Clocked());
    Menu m(w, false);
    // No frame is stepped between a click and its check, because the switch happens inside the
    // click.
    m.shopButton->Click();
    EXPECT_TRUE(m.panel->activeSelf());
    m.shopButton->Click();
    EXPECT_FALSE(m.panel->activeSelf());
}

// Values no file can set any more (the fields are bounded to a day) still convert safely: the
// countdown's whole seconds saturate instead of overflowing.
TEST(FreeGold, HugeIntervalsAndStoredTimesDoNotOverflow) {
    for (float stored : {3.4e38f, 1e19f, -1e30f}) {
        TestWorld w(Clocked());
        Prefs::SetFloat("RecoveryProgress", stored);
        auto* gold = w.Create("Gold")->AddComponent<GoldManager>();
        (void)gold;
        GameObject* root = w.Create("MainUI");
        auto* countdown = w.Create("Countdown", root)->AddComponent<Text>();
        auto* ui = root->AddComponent<MainUIManager>();
        ui->countdownText = countdown;
        ui->recoverInterval = 1e19f;
        w.Step(3);
        // Five characters is the form "mm:ss". The digits are left open; an overflow in the
        // conversion could add a sign or more digits.
        EXPECT_EQ(countdown->text.size(), 5u) << stored;
        w.engine().ApplicationQuit();
    }
}

// A store of 320 KiB is written every five seconds of the countdown, not every second; what the
// countdown shows is still in memory every second and written at once on a pause.
TEST(FreeGold, ALargeStoreIsWrittenLessOften) {
    // Declared before the world so that it is destroyed after it, while the store's file is still
    // needed.
    TempDir dir;
    TestWorld w(Clocked());
    Prefs::Open(dir / "prefs.json");
    for (int i = 0; i < 10; ++i)
        Prefs::SetString("note" + std::to_string(i), std::string(32 * 1024, 'x'));
    // Saved before the menu exists, so the store has its full size when the countdown starts.
    ASSERT_TRUE(Prefs::Save());
    Menu m(w);
    const int64_t before = m.ui->RecoveryFlushCount();
    w.AdvanceSeconds(10);
    const int64_t flushes = m.ui->RecoveryFlushCount() - before;
    // One write per five seconds makes two in ten, or three if the interval catches another
    // boundary.
    EXPECT_GE(flushes, 2);
    EXPECT_LE(flushes, 3);
    EXPECT_NEAR(Prefs::GetFloat("RecoveryProgress"), m.ui->remainingRecoveryTime, 1.0f);
    w.engine().ApplicationPause(true);
    // A second store opened on the path reads the file itself, whereas the check before the pause
    // sees the value in memory.
    EXPECT_FLOAT_EQ(PrefsStore(dir / "prefs.json").GetFloat("RecoveryProgress"),
                    m.ui->remainingRecoveryTime);
}

}  // namespace zarvel
