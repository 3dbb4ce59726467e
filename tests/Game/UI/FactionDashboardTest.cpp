/*
 * Drives the faction dashboard prefab over tiles made in code and checks its rows, their order,
 * the trend marks and the row pool. The fixture registers types and installs assets, each test
 * places tiles and then adds the dashboard, and a step or a wait lets it refresh. Tiles are then
 * changed directly, and the next refresh must show the difference from the one before. One test
 * uses a bare component to see how missing references are handled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/GameComponents.h"
#include "Game/UI/TipUI/FactionDashboard.h"
#include "Game/UI/TipUI/FactionUIItem.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Text/RichText.h"
#include "Platform/Types/PlatformTypes.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "tests/support/GameWorld.h"

namespace zarvel {

namespace {
// The shipped dashboard prefab in a level of tiles made in code.
class Dashboard : public ::testing::Test {
protected:
    GameWorld w;
    FactionConfig* a = nullptr;
    FactionConfig* b = nullptr;
    FactionConfig* c = nullptr;
    FactionDashboard* dash = nullptr;

    void SetUp() override {
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(w.engine(), ZARVEL_ASSETS_DIR);
        a = w.Faction("A", {.factionName = std::string("甲")});
        b = w.Faction("B", {.factionName = std::string("乙")});
        c = w.Faction("C", {.factionName = std::string("丙")});
    }
    HexTile& Tile(FactionConfig* f, int troops, float x) {
        // Growth is off, so troop counts change through direct setters alone and the expected sums
        // stay exact.
        HexTile& t = w.Tile({.faction = f,
                             .startTroops = troops,
                             .maxNaturalGrowth = 10000,
                             .enableAutoGrowth = false,
                             .position = {x, 0, 0},
                             .withLabel = false});
        return t;
    }
    void AddDashboard() {
        // An empty string from BuildFromJson means success. A failed ASSERT returns from this
        // helper, not from the test that called it.
        ASSERT_EQ(w.BuildFromJson(R"({"objects": [{"id": "d", "prefab": "FactionDashboard"}]})"),
                  "");
        dash = w.engine().FindObjectOfType<FactionDashboard>();
        ASSERT_NE(dash, nullptr);
    }
    // Names of the listed rows, top to bottom.
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        // Rows resting in the pool can still be children of the panel, so inactive ones are passed
        // over.
        for (GameObject* child : dash->contentPanel->gameObject()->GetChildren())
            if (child->activeSelf())
                if (auto* row = child->GetComponent<FactionUIItem>())
                    names.push_back(row->factionName->text);
        return names;
    }
    // The text as read: the marks' size tags left out.
    std::string Trend(FactionConfig* f) {
        // Needs a faction that has a row: RowOf gives null for one that has left the list.
        return RichText::Strip(dash->RowOf(f)->trendIndicator->text);
    }
    Color TrendColor(FactionConfig* f) { return dash->RowOf(f)->trendIndicator->color; }
};
}  // namespace

TEST_F(Dashboard, StrongestFirstAndFactionsLeaveWithoutNewRows) {
    for (int i = 0; i < 4; ++i)
        Tile(a, 75, i * 100.0f);
    for (int i = 0; i < 6; ++i)
        Tile(b, 50, 1000 + i * 100.0f);
    HexTile& cTile = Tile(c, 500, 2000);
    Tile(nullptr, 40, 3000);  // unowned: listed nowhere
    AddDashboard();
    EXPECT_EQ(dash->RowsMade(), 5);
    w.Step();
    // C leads with 500 troops. A (4 x 75) and B (6 x 50) tie at 300, and B goes ahead with six
    // tiles to four, although A's tiles were made first.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"丙", "乙", "甲"}));
    EXPECT_EQ(dash->RowOf(b)->territoryCount->text, "6");
    EXPECT_EQ(dash->RowOf(c)->troopsCount->text, "500");
    EXPECT_EQ(Trend(a), "");
    EXPECT_EQ(TrendColor(a), Color(0.5f, 0.5f, 0.5f, 1.0f));

    cTile.SetFactionDirect(a);
    // The wait has to cover one refresh but not two: the trend is the change since the previous
    // refresh, and a second one would find none.
    w.AdvanceSeconds(0.6);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(dash->RowOf(c), nullptr);
    EXPECT_EQ(dash->DataOf(c), nullptr);
    EXPECT_EQ(dash->ActiveRowCount(), 2u);
    // C's row went back to the pool: two in use and three resting are still the five made at the
    // start.
    EXPECT_EQ(dash->PooledRowCount(), 3u);
    EXPECT_EQ(dash->RowsMade(), 5);
    // The captured tile brought its garrison along, so A went from 4 tiles and 300 troops to 5 and
    // 800.
    EXPECT_EQ(Trend(a), "▲1 ▲500");

    w.log().Clear();
    dash->RunSystemDiagnostics();
    EXPECT_EQ(w.log().Texts(),
              (std::vector<std::string>{"活跃阵营项: 2", "对象池储备: 3", "数据记录数: 2",
                                        "未配置阵营的地块数: 1"}));
}

TEST_F(Dashboard, TrendsBetweenRefreshesInTheirColours) {
    std::vector<HexTile*> tiles;
    for (int i = 0; i < 5; ++i)
        tiles.push_back(&Tile(a, 240, i * 100.0f));
    AddDashboard();
    w.Step();
    tiles[4]->SetFactionDirect(b);
    tiles[4]->SetTroopsDirect(1);
    for (int i = 0; i < 4; ++i)
        tiles[i]->SetTroopsDirect(375);  // 1,200 -> 1,500 on 4 tiles
    w.AdvanceSeconds(0.6);
    EXPECT_EQ(Trend(a), "▼1 ▲300");
    // Green despite the lost tile: one rising figure is enough, whichever of the two it is.
    EXPECT_EQ(TrendColor(a), Color(0.3f, 0.9764706f, 0.0047058826f, 1.0f));
    for (int i = 0; i < 4; ++i)
        tiles[i]->SetTroopsDirect(100);
    w.AdvanceSeconds(0.6);
    // Troops fell from 1,500 to 400. The tile count stayed at four, so it has no mark.
    EXPECT_EQ(Trend(a), "▼1,100");
    EXPECT_EQ(TrendColor(a), Color(1.0f, 0.0f, 0.3f, 1.0f));
    EXPECT_EQ(dash->RowOf(a)->troopsCount->text, "400");
}

TEST(FactionTrend, SymbolsAndColours) {
    struct Case {
        int tiles, troops;
        const char* symbol;
        char colour;  // g, r or n(one)
    };
    // The tile part ends with a space even when no troop part follows, and troops are grouped by
    // thousands while tiles are not. The last case is the lowest int, whose magnitude no int can
    // hold, so simply negating it would overflow.
    const Case cases[] = {
        {2, -1500, "▲2 ▼1,500", 'g'},
        {0, 30, "▲30", 'g'},
        {0, 0, "", 'n'},
        {-3, 0, "▼3 ", 'r'},
        {-1, -12345, "▼1 ▼12,345", 'r'},
        {-2147483647 - 1, 0, "▼2147483648 ", 'r'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const std::string symbol = FactionUIItem::GetTrendSymbol(c.tiles, c.troops);
        EXPECT_EQ(RichText::Strip(symbol), c.symbol);
        // The marks are drawn larger than the numbers beside them.
        if (c.tiles != 0 || c.troops != 0) {
            EXPECT_NE(symbol.find("<size=26>"), std::string::npos);
        }
        const Color col = FactionUIItem::GetTrendColor(c.tiles, c.troops);
        // Green is tested first. The neutral grey has 0.5 in each channel and passes neither
        // threshold.
        EXPECT_EQ(col.g > 0.9f ? 'g' : (col.r > 0.9f ? 'r' : 'n'), c.colour);
    }
}

TEST_F(Dashboard, RefreshesOnRealTimeWhileTheGameIsPaused) {
    HexTile& t = Tile(a, 10, 0);
    AddDashboard();
    w.Step();
    // Game time stands still from here, so the new count can reach the row through real time
    // alone.
    w.SetTimeScale(0.0f);
    t.SetTroopsDirect(99);
    w.AdvanceSeconds(0.6);
    EXPECT_EQ(dash->RowOf(a)->troopsCount->text, "99");
}

TEST_F(Dashboard, EqualFactionsKeepTheOrderOfTheirFirstAppearance) {
    Tile(b, 10, 0);
    Tile(a, 10, 100);
    Tile(c, 10, 200);
    AddDashboard();
    w.Step();
    // All three have one tile and 10 troops. The tiles were placed in the order B, A, C, unlike
    // the order the factions were made in, so faction creation order cannot pass for the right
    // answer.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"乙", "甲", "丙"}));
}

TEST_F(Dashboard, WithoutTemplateOrPanelOneErrorAndNoRows) {
    Tile(a, 10, 0);
    w.engine().BeginBuild();
    GameObject* go = w.Create("Dash");
    go->AddComponent<RectTransform>();
    dash = go->AddComponent<FactionDashboard>();
    w.engine().CommitBuild();
    // Reported once the build is committed, before any step. The second count, after two seconds,
    // shows that later refreshes do not repeat it.
    EXPECT_EQ(w.log().Count("缺失关键组件: Content Panel, Faction Item Prefab, Last Update Text"),
              1u);
    w.AdvanceSeconds(2.0);
    EXPECT_EQ(dash->RowsMade(), 0);
    EXPECT_EQ(dash->ActiveRowCount(), 0u);
    EXPECT_NE(dash->DataOf(a), nullptr);  // the statistics still run
    EXPECT_EQ(w.log().Count("缺失关键组件"), 1u);
}

TEST_F(Dashboard, MoreFactionsThanPooledRowsGrowThePool) {
    std::vector<FactionConfig*> many;
    for (int i = 0; i < 7; ++i) {
        many.push_back(w.Faction("F" + std::to_string(i)));
        Tile(many.back(), 10 + i, i * 100.0f);
    }
    AddDashboard();
    w.Step();
    EXPECT_EQ(dash->ActiveRowCount(), 7u);
    EXPECT_EQ(dash->RowsMade(), 7);
    // The last faction has 16 troops, the most of the seven, so its row is the panel's first child
    // although the pool had to grow beyond five rows.
    EXPECT_EQ(dash->RowOf(many[6])->gameObject()->GetSiblingIndex(), 0);
}

}  // namespace zarvel
