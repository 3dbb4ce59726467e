/*
 * Checks the in-game condition list from its texts up to the live panel. The first tests call the
 * static formatters for titles, wording and percentages. The later ones build a battle with a
 * victory manager, add the HUD prefab and step, after which the list has made a row for each
 * condition and follows the manager's progress events. Tiles and manager are in place before that
 * first step, because the rows are made from what the list finds then. The rest covers missing
 * parts, a destroyed list and the show/hide button.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Game/GameComponents.h"
#include "Game/UI/ConditionUI/ConditionPanelCtr.h"
#include "Game/UI/Game/ConditionEntry.h"
#include "Game/UI/Game/InGameConditionHUD.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Types/PlatformTypes.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "tests/support/VictoryWorld.h"

namespace zarvel {

namespace {
using W = VictoryWorld;
using Type = W::Type;
using HUD = InGameConditionHUD;

const Color ACTIVE{0.2f, 0.8f, 0.2f, 0.3f};
const Color INACTIVE{0.5f, 0.5f, 0.5f, 0.3f};

// A battle with a victory manager and the level's condition list (the shipped prefab).
struct Level {
    // Declared first because both factions are created from it, and members are initialised in
    // order of declaration.
    W world;
    FactionConfig* player = world.Faction("Player", {.isPlayerFaction = true});
    FactionConfig* enemy = world.Faction("Enemy", {.factionName = std::string("赤焰军")});
    Level() {
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(world.engine(), ZARVEL_ASSETS_DIR);
    }
    // The destructor body runs before the members are destroyed, so the services are removed while
    // the engine still exists.
    ~Level() { UninstallAssetServices(world.engine()); }
    // The HUD prefab in the scene, set up before the first frame as a level load does.
    HUD& Hud(const std::string& extraChildrenOfPanel = std::string()) {
        const std::string error = world.BuildFromJson(
            R"({"objects": [{"id": "conditionHud", "prefab": "ConditionHUD"}]})");
        // A function that returns a reference cannot use ASSERT, so a build error is recorded here
        // and the code goes on.
        EXPECT_EQ(error, "");
        GameObject* root = world.engine().FindGameObject("conditionHud");
        // The text is used as the name of one extra child under the panel, standing there before
        // the list first builds its rows.
        if (!extraChildrenOfPanel.empty()) world.Create(extraChildrenOfPanel, Panel(root));
        return *root->GetComponent<HUD>();
    }
    static GameObject* Panel(GameObject* hudRoot) { return hudRoot->FindChild("Conditions"); }
    static std::vector<ConditionEntry*> Rows(const HUD& hud) {
        std::vector<ConditionEntry*> rows;
        // Follows child order, which is the order on screen, and passes over children without a
        // ConditionEntry.
        for (GameObject* child : hud.conditionContainer->GetChildren())
            if (auto* e = child->GetComponent<ConditionEntry>()) rows.push_back(e);
        return rows;
    }
};
}  // namespace

TEST(ConditionHud, GroupTitles) {
    struct Case {
        std::string raw;
        bool isVictory;
        std::string title;
    };
    // An empty name falls back on the flag, while "Victory" and "Failure" override it. Other names
    // are shown as written, with the flag choosing the colour. The match is case-sensitive, so
    // "victory" counts as a custom name.
    const std::vector<Case> cases = {
        {"", true, "<color=green>★胜利条件★</color>"},
        {"", false, "<color=red>⚠失败条件⚠</color>"},
        {"Victory", false, "<color=green>★胜利条件★</color>"},
        {"Failure", true, "<color=red>⚠失败条件⚠</color>"},
        {"Castle", true, "<color=green>Castle</color>"},
        {"Castle", false, "<color=red>Castle</color>"},
        {"victory", true, "<color=green>victory</color>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HUD::FormatGroupName(c.raw, c.isVictory), c.title) << c.raw;
}

TEST(ConditionHud, ConditionTexts) {
    Level level;
    struct Case {
        W::Condition condition;
        std::string text;
    };
    // No manager exists in this level, so tags such as "Castle" have no display name and general
    // words stand in for them. Seconds are shown whole (9.5 becomes 10), the failure form of a
    // held tile leaves out the troop number, and a type outside the known ones shows its number.
    const std::vector<Case> cases = {
        {W::Make(Type::TotalConquest, 12), "占领目标区域 (12个)"},
        {W::Make(Type::SpecificHex, 1, "Castle"), "控制 目标区域"},
        {W::Make(Type::SurvivalTime, 300), "生存时间: 300秒"},
        {W::Make(Type::DestroyFaction, 1, "", level.enemy), "消灭 赤焰军 阵营"},
        {W::Make(Type::DestroyFaction), "消灭 未知 阵营"},
        {W::Make(Type::PlayerEliminated), "玩家阵营被消灭"},
        {W::Make(Type::TimeExpired, 90), "时间耗尽: 90秒内未完成目标"},
        {W::Make(Type::KeyHexLost, 1, "Home"), "关键区域失守"},
        {W::Special("Gate", 10, 5), "守住 要地 10 秒，兵力不少于 5"},
        {W::Special("Gate", 9.5f, 5, W::Logic::MustAll,
                    W::Condition::RequirementType::FailureCondition),
         "别让敌方守住 要地 10 秒"},
        {W::Make(static_cast<Type>(42)), "42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HUD::GetConditionText(&c.condition), c.text);
    EXPECT_EQ(HUD::GetConditionText(nullptr), "无效条件");
}

// A level's own words come first; tags are shown by the names the level gives them, never as
// they are.
TEST(ConditionHud, DescriptionsAndTagNames) {
    Level level;
    W::Condition described = W::Special("Key", 120, 40);
    described.description = "守住 十字路口 120 秒，兵力不少于 40";
    auto& m = level.world.Victory({W::MakeGroup({described})});
    // The formatter receives nothing but a condition, so it has to find these names through the
    // manager in the scene. That is why they also apply to the three loose conditions below, which
    // belong to none of its groups.
    m.tagNames = {{"Key", "十字路口"}, {"Capital", "主城"}};
    EXPECT_EQ(HUD::GetConditionText(&m.victoryConditionGroups[0].conditions[0]),
              "守住 十字路口 120 秒，兵力不少于 40");
    const W::Condition special = W::Special("Key", 60, 30);
    const W::Condition lost = W::Make(Type::KeyHexLost, 1, "Capital");
    const W::Condition control = W::Make(Type::SpecificHex, 1, "Capital");
    EXPECT_EQ(HUD::GetConditionText(&special), "守住 十字路口 60 秒，兵力不少于 30");
    EXPECT_EQ(HUD::GetConditionText(&lost), "关键区域 主城 失守");
    EXPECT_EQ(HUD::GetConditionText(&control), "控制 主城");
    // The set-up check names every gap: here the manager's own condition has words, the tag
    // has a name; a condition without a description is reported.
    EXPECT_TRUE(m.WordingProblems().empty());
    // Opens two gaps in one condition: no words of its own, and a tag missing from tagNames. Each
    // is reported separately, with conditions numbered from 1.
    m.victoryConditionGroups[0].conditions[0].description.clear();
    m.victoryConditionGroups[0].conditions[0].hexTag = "Gate";
    const auto problems = m.WordingProblems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("第 1 条 (SpecialHexWithRequirements): no description"),
              std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("tag 'Gate' has no name in tagNames"), std::string::npos)
        << problems[1];
}

TEST(ConditionHud, Percentages) {
    struct Case {
        float progress;
        const char* text;
    };
    // Halves round up: 0.125 is 12.5 and shows 13%, 0.005 shows 1%, but 0.004 shows 0%. Values
    // outside 0 to 1 are clamped. NaN needs its own care because it fails every comparison, so an
    // ordinary clamp may let it through.
    const Case cases[] = {{0.125f, "13%"}, {0.456f, "46%"},
                          {0.7f, "70%"},   {1.3f, "100%"},
                          {-0.2f, "0%"},   {0.004f, "0%"},
                          {0.005f, "1%"},  {std::numeric_limits<float>::quiet_NaN(), "0%"}};
    for (const Case& c : cases)
        EXPECT_EQ(ConditionEntry::FormatPercent(c.progress), c.text) << c.progress;
}

TEST(ConditionHud, OneRowPerConditionVictoryFirstAndEventsUpdateThem) {
    Level level;
    level.world.Held(level.player, 10);
    level.world.Held(level.enemy, 10, "Castle");
    // The second victory group is named "Failure" on purpose: it keeps its place among the victory
    // rows but gets the red title. The failure group has no name of its own and takes the same
    // title from its side. One, one and two conditions make four rows.
    auto& m = level.world.Victory(
        {W::MakeGroup({W::Make(Type::TotalConquest, 8)}, W::Logic::MustAll, "Castle"),
         W::MakeGroup({W::Make(Type::SurvivalTime, 100)}, W::Logic::MustAll, "Failure")},
        {W::MakeGroup({W::Make(Type::KeyHexLost, 1, "Castle"), W::Make(Type::SurvivalTime, 100)},
                      W::Logic::MustAll)});
    HUD& hud = level.Hud("Placed By Hand");
    level.world.Step();

    const auto rows = Level::Rows(hud);
    ASSERT_EQ(rows.size(), 4u);  // the hand-placed child is gone, the template is not a row
    EXPECT_EQ(rows[0]->titleText->text, "<color=green>Castle</color>\n占领目标区域 (8个)");
    EXPECT_EQ(rows[1]->titleText->text, "<color=red>⚠失败条件⚠</color>\n生存时间: 100秒");
    EXPECT_EQ(rows[2]->titleText->text, "<color=red>⚠失败条件⚠</color>\n关键区域失守");
    for (ConditionEntry* row : rows)
        EXPECT_TRUE(row->gameObject()->activeInHierarchy());
    EXPECT_FALSE(hud.conditionPrefab->gameObject()->activeSelf());
    EXPECT_EQ(level.world.engine().FindGameObject("Placed By Hand"), nullptr);

    // First display from the manager's own reading, then from the first check pass.
    ConditionEntry& first = *hud.EntryFor(&m.victoryConditionGroups[0].conditions[0]);
    EXPECT_EQ(first.progressText->text, "13%");  // 1 of 8 tiles
    EXPECT_FLOAT_EQ(first.progressBar->fillAmount, 0.125f);
    EXPECT_EQ(first.stateIndicator->color, INACTIVE);
    // A key tile reads 0 until a check pass reports it (the first one ran before the list).
    ConditionEntry& keyLost = *hud.EntryFor(&m.failureConditionGroups[0].conditions[0]);
    EXPECT_EQ(keyLost.progressText->text, "0%");
    // Long enough for a check pass to run and report the enemy's hold on the castle.
    level.world.AdvanceSeconds(1.0);
    EXPECT_EQ(keyLost.progressText->text, "100%");  // the enemy holds the castle
    EXPECT_EQ(keyLost.stateIndicator->color, ACTIVE);

    // A rebuild replaces every row.
    hud.InitializeConditions();
    // Counted before the next step as well as after it, so the replaced rows must leave the
    // container at once rather than when their destruction is carried out.
    ASSERT_EQ(Level::Rows(hud).size(), 4u);
    EXPECT_NE(Level::Rows(hud)[0], rows[0]);
    level.world.Step();
    EXPECT_EQ(Level::Rows(hud).size(), 4u);
    // Asked for again, because the earlier references point at rows that the rebuild replaced.
    ConditionEntry& conquest = *hud.EntryFor(&m.victoryConditionGroups[0].conditions[0]);

    // Out-of-range progress is clamped for both text and bar, and a full bar turns the indicator
    // on.
    hud.UpdateCondition(&m.victoryConditionGroups[0].conditions[0], 1.3f);
    EXPECT_EQ(conquest.progressText->text, "100%");
    EXPECT_FLOAT_EQ(conquest.progressBar->fillAmount, 1.0f);
    EXPECT_EQ(conquest.stateIndicator->color, ACTIVE);
    // The indicator follows the latest report: a condition once met goes back to inactive when its
    // progress drops.
    hud.UpdateCondition(&m.victoryConditionGroups[0].conditions[0], -0.2f);
    EXPECT_EQ(conquest.progressText->text, "0%");
    EXPECT_FLOAT_EQ(conquest.progressBar->fillAmount, 0.0f);
    EXPECT_EQ(conquest.stateIndicator->color, INACTIVE);
}

TEST(ConditionHud, EmptyReportsAreIgnoredAndUnknownConditionsLoggedOnce) {
    Level level;
    // The growing tile makes the manager send reports that belong to no listed condition. The
    // check that its troops rose shows there was something to ignore.
    HexTile& plain = level.world.Tile({.faction = level.player});  // grows: troop reports
    auto& m = level.world.Victory({W::MakeGroup({W::Make(Type::SurvivalTime, 1000)})});
    level.Hud();
    level.world.AdvanceSeconds(5.0);
    EXPECT_GT(plain.CurrentTroops(), 10);
    EXPECT_FALSE(level.world.log().Contains("忽略未知或空条件"));  // the tracking's normal feed
    W::Condition stranger = W::Make(Type::TotalConquest);
    m.OnConditionProgress.Invoke(&stranger, 0.5f);
    // A different progress value for the same condition must not bring a second log line.
    m.OnConditionProgress.Invoke(&stranger, 0.6f);
    EXPECT_EQ(level.world.log().Count("忽略未知或空条件: TotalConquest"), 1u);
}

TEST(ConditionHud, WithoutAManagerOrATemplateItShowsNothing) {
    {
        Level level;
        HUD& hud = level.Hud();
        // Several frames pass, yet the missing manager is reported once.
        level.world.Step(3);
        EXPECT_EQ(level.world.log().Count("AdvancedVictoryManager 未找到!"), 1u);
        EXPECT_TRUE(Level::Rows(hud).empty());
    }
    {
        Level level;
        level.world.Held(level.player);
        level.world.Victory(
            {W::MakeGroup({W::Make(Type::SurvivalTime, 9), W::Make(Type::TotalConquest, 9)})});
        HUD& hud = level.Hud();
        // Cleared before the first step, which is when the rows would be made. Each of the two
        // conditions then logs its own failure.
        hud.conditionPrefab = nullptr;
        level.world.Step();
        EXPECT_EQ(level.world.log().Count("无法创建条件条目：关键组件缺失"), 2u);
        EXPECT_TRUE(Level::Rows(hud).empty());
    }
}

TEST(ConditionHud, AListGoneWithItsSceneHearsNothingMore) {
    Level level;
    level.world.Held(level.player);
    auto& m = level.world.Victory({W::MakeGroup({W::Make(Type::SurvivalTime, 1000)})});
    HUD& hud = level.Hud();
    level.world.Step();
    Object::Destroy(hud.gameObject());
    // Destroy marks the object, and this step gives the engine the chance to remove it before the
    // event is raised.
    level.world.Step();
    // Under AddressSanitizer a call into the destroyed list would fail here.
    m.OnConditionProgress.Invoke(&m.victoryConditionGroups[0].conditions[0], 0.5f);
    level.world.AdvanceSeconds(2.0);
    EXPECT_EQ(m.OnConditionProgress.ListenerCount(), 1);  // the test's own recorder
}

TEST(ConditionHud, TheButtonShowsAndHidesThePanelOutsideTheMiddleOfTheScreen) {
    Level level;
    level.world.Held(level.player);
    // Two, one and one conditions across the three groups make four rows for the layout checks.
    level.world.Victory(
        {W::MakeGroup({W::Make(Type::TotalConquest, 3), W::Make(Type::SurvivalTime, 60)}),
         W::MakeGroup({W::Make(Type::SurvivalTime, 600)})},
        {W::MakeGroup({W::Make(Type::PlayerEliminated)})});
    HUD& hud = level.Hud();
    level.world.Step(2);
    GameObject* panel = hud.conditionContainer.Get();
    ASSERT_TRUE(panel->activeSelf());
    // Layout is brought up to date here, so the rectangles read below include the rows just added.
    Canvas::ForceUpdateCanvases();
    const Rect screen = hud.GetComponent<Canvas>()->CanvasRect();
    const Rect shown = RectTransform::RectOf(panel);
    EXPECT_FALSE(shown.Contains(screen.center()));
    EXPECT_LT(shown.width(), screen.width() / 3);
    EXPECT_GE(shown.min.y, 0.0f);  // four rows fit on the screen
    // An average of more than 62 units a row, 248 in all, so rows squeezed flat to fit the screen
    // would fail here.
    EXPECT_GT(shown.height(), 4 * 62.0f);

    Button* toggle = hud.gameObject()->FindChild("Conditions Button")->GetComponent<Button>();
    toggle->Click();
    EXPECT_FALSE(panel->activeSelf());
    // The button has to keep working while the panel it hides is inactive.
    toggle->Click();
    EXPECT_TRUE(panel->activeSelf());

    ConditionPanelCtr* ctr = hud.GetComponent<ConditionPanelCtr>();
    // With no panel set, the toggle has to log the gap and return instead of using a null
    // reference.
    ctr->panel = nullptr;
    ctr->TogglePanel();
    EXPECT_TRUE(
        level.world.log().Contains("Panel reference is not set in ConditionPanelCtr script!"));
}

}  // namespace zarvel
