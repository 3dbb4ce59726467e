/*
 * Checks how the faction manager starts up, hands out factions by name and judges attacks and
 * alliances, largely through the exact log lines it writes. A GameWorld is built first, factions
 * and relations are declared in it, and Manager() then starts the manager, which preloads what was
 * registered by then; factions made later exercise the late paths. Where the whole log of later
 * calls is compared, it is cleared first, so start-up lines do not count. The judgement rules run
 * as a table of cases, each with its attacker, defender, result and expected line.
 */
#include <gtest/gtest.h>

#include "Platform/Assets/Resources.h"
#include "tests/support/GameWorld.h"

namespace zarvel {

namespace {
using Level = FactionManager::LogLevel;

std::vector<std::string> LinesOf(const CaptureSink& log, LogType type) {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
        if (l.type == type) out.push_back(l.text);
    return out;
}
}  // namespace

TEST(FactionManagerStartup, DefaultLevelWritesOnlyWarningsAndCreatesTheDefaultFaction) {
    GameWorld world;
    auto* player = world.Faction("Player");
    world.Faction("Enemy");
    auto& fm = world.Manager();

    EXPECT_TRUE(fm.IsInitialized());
    EXPECT_EQ(FactionManager::Instance.Get(), &fm);
    EXPECT_TRUE(fm.gameObject()->IsPersistent());
    // Info and Verbose lines (preloading, status) are filtered out at the default level.
    EXPECT_EQ(
        world.log().Texts(),
        std::vector<std::string>{
            "<color=#ffcc00>⚠️</color><color=#888>[系统]</color> 创建应急默认配置"});
    EXPECT_EQ(LinesOf(world.log(), LogType::Warning).size(), 1u);

    world.log().Clear();
    // An empty name is reported as an error and still answered with the default faction, so the
    // caller gets no null. The fallback is found under its asset name Default, while its
    // factionName holds another text.
    FactionConfig* fallback = fm.GetFaction("");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetName(), "Default");
    EXPECT_EQ(fallback->factionName, "新阵营");
    // The first line is the requested name itself, here empty, written without level or category
    // even at this level.
    EXPECT_EQ(world.log().Texts(),
              (std::vector<std::string>{
                  "", "<color=#ff4444>❌</color><color=#888>[输入]</color> 收到空阵营名称请求"}));
    EXPECT_EQ(fm.GetFaction("Player"), player);
}

TEST(FactionManagerStartup, VerboseLevelWritesEveryStartupLineWithLevelNamesWithoutIcons) {
    GameWorld world;
    world.Faction("Ally");
    world.Faction("Player");
    // The count of 3 is Ally, Player and the created Default, which gets its preload line like the
    // others before the warning about it is written.
    world.Manager({.logLevel = Level::Verbose, .enableIcons = false});
    EXPECT_EQ(world.log().Texts(),
              (std::vector<std::string>{
                  "[Verbose]<color=#888>[资源]</color> 预加载阵营: Ally",
                  "[Verbose]<color=#888>[资源]</color> 预加载阵营: Player",
                  "[Verbose]<color=#888>[资源]</color> 预加载阵营: Default",
                  "[Warning]<color=#888>[系统]</color> 创建应急默认配置",
                  "[Info]<color=#888>[系统]</color> 初始化完成 | 有效配置: 3 总配置: 3",
              }));
    EXPECT_EQ(LinesOf(world.log(), LogType::Warning).size(), 1u);
}

// Without a relations asset start-up still completes: the gap is reported as an error and
// undeclared attacks are refused. A faction remains its own ally, since that needs no record.
TEST(FactionManagerStartup, WithoutRelationshipsReportsAnErrorAndDeniesUndeclaredAttacks) {
    GameWorld world;
    auto* a = world.Faction("A");
    auto* b = world.Faction("B");
    auto& fm = world.Manager({.withRelationships = false});
    EXPECT_TRUE(world.log().Contains(
        "<color=#ff4444>❌</color><color=#888>[配置]</color> 未加载关系配置文件"));
    EXPECT_TRUE(fm.IsInitialized());
    EXPECT_FALSE(fm.CanAttack(a, b));
    EXPECT_FALSE(fm.IsAlly(a, b));
    EXPECT_TRUE(fm.IsAlly(a, a));
}

TEST(FactionManagerStartup, DesignerAssetNamedDefaultIsTheDefaultFaction) {
    GameWorld world;
    auto* mine = world.Faction("Default");
    auto& fm = world.Manager();
    EXPECT_FALSE(world.log().Contains("创建应急默认配置"));
    EXPECT_EQ(fm.GetFaction("Missing"), mine);
    EXPECT_TRUE(world.log().Contains("<color=#888>[资源]</color> 关键配置缺失: Missing"));
}

// Record 2 replaces record 0 as a whole instead of adding to it: P ends with an empty enemy list
// and may not attack E. The total of 4 is P, E, Stray and the created Default; Stray gets in
// through record 3 alone, so judging it brings no warning about a faction that was not preloaded.
TEST(FactionManagerStartup, LaterRecordForTheSameFactionWinsAndUnpreloadedFactionsJoin) {
    GameWorld world;
    auto* p = world.Faction("P");
    auto* e = world.Faction("E");
    auto* stray = world.engine().CreateAsset<FactionConfig>("Stray");  // not under Factions/
    auto& rel = world.Relations();
    rel.diplomaticSettings.resize(4);
    rel.diplomaticSettings[0].faction = p;
    rel.diplomaticSettings[0].naturalEnemies = {e};
    rel.diplomaticSettings[1].naturalEnemies = {p};  // no faction: ignored
    rel.diplomaticSettings[2].faction = p;           // replaces the first record
    rel.diplomaticSettings[3].faction = stray;
    rel.diplomaticSettings[3].naturalEnemies = {p};
    auto& fm = world.Manager({.logLevel = Level::Info});

    EXPECT_TRUE(world.log().Contains("初始化完成 | 有效配置: 4 总配置: 4"));
    EXPECT_FALSE(fm.CanAttack(p, e));
    EXPECT_TRUE(fm.CanAttack(stray, p));
    EXPECT_FALSE(world.log().Contains("未预载"));
}

TEST(FactionManagerSingleton, FirstWinsAndALaterDuplicateRemovesItsOwnObject) {
    GameWorld world;
    world.Faction("P");
    auto& first = world.Manager();
    FactionManager* second = world.SpawnManager(&world.Relations());
    EXPECT_EQ(FactionManager::Instance.Get(), &first);
    // Ref reads false once the duplicate is destroyed, which a raw pointer could not show.
    Ref<FactionManager> secondRef(second);
    world.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(FactionManager::Instance.Get(), &first);
}

// Instance is static and outlives a world, so it must read null after the world that set it has
// ended; otherwise one test would see the manager of another.
TEST(FactionManagerSingleton, InstanceReadsNullInAFreshWorld) {
    {
        GameWorld world;
        world.Manager();
    }
    GameWorld fresh;
    EXPECT_FALSE(FactionManager::Instance);
}

// Rules of CanAttack: neutral permission list, natural enemies, then the default rule.
struct AttackCase {
    const char* name;
    bool defaultRule;
    const char* attacker;
    const char* defender;
    bool expected;
    const char* line;  // the judgement line at level Verbose
};

class FactionManagerCanAttack : public ::testing::TestWithParam<AttackCase> {};

// P may attack E by enmity and N by the neutral list, M is neutral but unlisted, and S is its own
// enemy. Each judgement must write exactly one line, which shows the rule that decided.
TEST_P(FactionManagerCanAttack, JudgesByTheAttackersRecordOnly) {
    const AttackCase& c = GetParam();
    GameWorld world;
    // The colour appears in the log as hex: 0.2 x 255 = 51 = 33, 0.4 x 255 = 102 = 66 and 1.0
    // gives FF, so P is written in #3366FF. Factions with no colour given come out as #FFFFFF.
    auto* p = world.Faction("P", {.factionColor = Color(0.2f, 0.4f, 1.0f)});
    auto* e = world.Faction("E", {.factionColor = Color::Red()});
    auto* n = world.Faction("N", {.isNeutral = true});
    auto* m = world.Faction("M", {.isNeutral = true});
    auto* s = world.Faction("S");
    world.Enemies(p, {e});
    world.MayAttackNeutrals(p, {n});
    world.Enemies(s, {s});
    // The defender's own lists play no part, nor do alliances.
    world.Enemies(e, {p});
    world.MayAttackNeutrals(e, {p});
    world.Allies(p, {e});
    auto& fm =
        world.Manager({.defaultCanAttackUndeclared = c.defaultRule, .logLevel = Level::Verbose});
    // The names in the cases must be among these five: operator[] would add a null entry for any
    // other, and the judgement would turn into an argument error.
    std::map<std::string, FactionConfig*> byName{{"P", p}, {"E", e}, {"N", n}, {"M", m}, {"S", s}};
    world.log().Clear();
    EXPECT_EQ(fm.CanAttack(byName[c.attacker], byName[c.defender]), c.expected);
    ASSERT_EQ(world.log().lines.size(), 1u);
    EXPECT_EQ(world.log().lines[0].text, c.line);
}

// A neutral defender is settled by the attacker's neutral list alone: P against M is refused
// although the default rule is true. For others the enemy list comes next, and the default rule
// decides when that has no match, as for E against S. Attacking oneself is no special case: P
// against P goes to the default rule, while S against S passes because S lists itself.
INSTANTIATE_TEST_SUITE_P(
    Rules, FactionManagerCanAttack,
    ::testing::Values(
        AttackCase{"NaturalEnemy", false, "P", "E", true,
                   "<color=#44ccff>ℹ️</color><color=#888>[战斗]</color> 天敌规则触发: "
                   "<color=#3366FF>P</color> → <color=#FF0000>E</color>"},
        AttackCase{
            "ListedNeutral", false, "P", "N", true,
            "<color=#44ccff>ℹ️</color><color=#888>[战斗]</color> <color=#3366FF>P</color> "
            "对中立阵营 <color=#FFFFFF>N</color> 攻击权限: True"},
        AttackCase{"UnlistedNeutralIgnoresDefaultRule", true, "P", "M", false,
                   "<color=#666>▸</color><color=#888>[战斗]</color> <color=#3366FF>P</color> "
                   "对中立阵营 <color=#FFFFFF>M</color> 攻击权限: False"},
        AttackCase{"UndeclaredDenied", false, "E", "S", false,
                   "<color=#666>▸</color><color=#888>[规则]</color> 默认攻击规则: False"},
        AttackCase{"UndeclaredAllowed", true, "E", "S", true,
                   "<color=#666>▸</color><color=#888>[规则]</color> 默认攻击规则: True"},
        AttackCase{"SelfByDefaultRule", false, "P", "P", false,
                   "<color=#666>▸</color><color=#888>[规则]</color> 默认攻击规则: False"},
        AttackCase{"SelfAsOwnNaturalEnemy", false, "S", "S", true,
                   "<color=#44ccff>ℹ️</color><color=#888>[战斗]</color> 天敌规则触发: "
                   "<color=#FFFFFF>S</color> → <color=#FFFFFF>S</color>"},
        AttackCase{"AllyAttackableByDefaultRule", true, "E", "P", true,
                   "<color=#44ccff>ℹ️</color><color=#888>[战斗]</color> 天敌规则触发: "
                   "<color=#FF0000>E</color> → <color=#3366FF>P</color>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only A names P, yet both directions are allied, because either side's list is enough. Asking
// about a faction and itself returns before any line is written.
TEST(FactionManagerRelations, AlliesCountFromEitherSideAndSelfIsSilent) {
    GameWorld world;
    auto* p = world.Faction("P");
    auto* a = world.Faction("A");
    auto* e = world.Faction("E");
    world.Allies(a, {p});  // declared on one side only
    auto& fm = world.Manager({.logLevel = Level::Verbose});
    world.log().Clear();

    EXPECT_TRUE(fm.IsAlly(p, p));
    EXPECT_TRUE(world.log().lines.empty());
    EXPECT_TRUE(fm.IsAlly(p, a));
    EXPECT_TRUE(fm.IsAlly(a, p));
    EXPECT_FALSE(fm.IsAlly(p, e));
    EXPECT_EQ(
        world.log().Texts(),
        (std::vector<std::string>{
            "<color=#44ccff>ℹ️</color><color=#888>[关系]</color> <color=#FFFFFF>P</color> "
            "与 "
            "<color=#FFFFFF>A</color> 的盟友状态: True",
            "<color=#44ccff>ℹ️</color><color=#888>[关系]</color> <color=#FFFFFF>A</color> "
            "与 "
            "<color=#FFFFFF>P</color> 的盟友状态: True",
            "<color=#666>▸</color><color=#888>[关系]</color> <color=#FFFFFF>P</color> 与 "
            "<color=#FFFFFF>E</color> 的盟友状态: False"}));
}

// Factions are told apart by asset, not by name or colour. A lists itself as an enemy, so A may
// attack A; B looks the same but is not in the list and falls to the default rule, which refuses.
TEST(FactionManagerRelations, TwinAssetsWithEqualNamesAndColoursAreTwoFactions) {
    GameWorld world;
    auto* a = world.Faction("TwinA", {.factionName = "同名", .factionColor = Color::Red()});
    auto* b = world.Faction("TwinB", {.factionName = "同名", .factionColor = Color::Red()});
    world.Enemies(a, {a});  // may attack its own kind, which the twin is not
    auto& fm = world.Manager();
    EXPECT_FALSE(fm.IsAlly(a, b));
    EXPECT_TRUE(fm.CanAttack(a, a));
    EXPECT_FALSE(fm.CanAttack(a, b));
}

TEST(FactionManagerRelations, EmptyArgumentsAreErrorsEvenAtTheLowestLevel) {
    GameWorld world;
    auto* p = world.Faction("P");
    auto& fm = world.Manager({.logLevel = Level::Error});
    world.log().Clear();
    EXPECT_FALSE(fm.CanAttack(nullptr, p));
    EXPECT_FALSE(fm.IsAlly(p, nullptr));
    auto errors = LinesOf(world.log(), LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "<color=#ff4444>❌</color><color=#888>[验证]</color> 存在空阵营参数");

    // The level is read at each call, so a change at run time applies to the next one. None
    // silences even errors.
    fm.runtimeLogLevel = Level::None;
    world.log().Clear();
    fm.CanAttack(nullptr, p);
    EXPECT_TRUE(world.log().lines.empty());
}

// Late is created after start-up and has no record, so the default rule lets it attack and it is
// not P's ally. Three calls give a single warning, and the judgements themselves stay out of the
// log at this level.
TEST(FactionManagerRelations, FactionOutsideTheCacheIsWarnedAboutOnceAndJudgedWithEmptyLists) {
    GameWorld world;
    auto* p = world.Faction("P");
    auto& fm = world.Manager({.defaultCanAttackUndeclared = true});
    auto* late = world.engine().CreateAsset<FactionConfig>("Late");
    late->factionColor = Color::Green();
    world.log().Clear();
    EXPECT_TRUE(fm.CanAttack(late, p));
    EXPECT_FALSE(fm.IsAlly(late, p));
    EXPECT_TRUE(fm.CanAttack(late, p));
    EXPECT_EQ(world.log().Texts(),
              std::vector<std::string>{"<color=#ffcc00>⚠️</color><color=#888>[缓存]</color> "
                                       "<color=#00FF00>Late</color> 未预载，使用默认规则"});
}

TEST(FactionManagerGetFaction, LoadsAFactionAddedLaterOnceThenFindsItInTheCache) {
    GameWorld world;
    world.Faction("P");
    auto& fm = world.Manager({.logLevel = Level::Verbose});
    auto* late = world.Faction("Late");  // registered after start-up: not preloaded
    world.log().Clear();
    // The first call finds no cached entry, loads Late and writes the preload line; the second
    // writes only the requested name, so nothing was loaded again.
    EXPECT_EQ(fm.GetFaction("Late"), late);
    EXPECT_EQ(fm.GetFaction("Late"), late);
    EXPECT_EQ(
        world.log().Texts(),
        (std::vector<std::string>{
            "Late", "<color=#666>▸</color><color=#888>[资源]</color> 预加载阵营: Late", "Late"}));
    // Names are exact: another case is another faction.
    world.log().Clear();
    EXPECT_EQ(fm.GetFaction("late")->GetName(), "Default");
    EXPECT_TRUE(world.log().Contains("关键配置缺失: late"));
}

}  // namespace zarvel
