/*
 * Follows a random-map battle through its whole life: settings parsed from text, a map generated
 * and checked, a scene made from it, the battle saved, continued, lost or restarted, and the menu
 * panel that starts one. Settings are the thread through all of it: the same settings give the
 * same map, so a save needs just them and the state of the battle. Tests that load the battle
 * scene call SetNextSettings first, because the scene is made from whatever is set at that moment.
 * The save of an ordinary level lives in a separate file, which random battles must leave as it
 * is.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Game/Core/HexTile.h"
#include "Game/Core/LevelSceneCheck.h"
#include "Game/FactionAIController.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/RandomMap/RandomMapBattle.h"
#include "Game/RandomMap/RandomMapGenerator.h"
#include "Game/RandomMap/RandomMapSetupPanel.h"
#include "Game/Save/LevelManager.h"
#include "Game/Save/RandomMapSave.h"
#include "Game/Save/SaveSystem.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Files.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "tests/support/LevelWorld.h"

namespace zarvel {

using ::testing::HasSubstr;

namespace {
// Each size listed here gets its own five blocks of seeds in the suite below.
constexpr RandomMapSize SIZES[] = {RandomMapSize::Small, RandomMapSize::Medium,
                                   RandomMapSize::Large};

// Compares tile by tile in order, so the same tiles listed in another order count as a different
// map. That is wanted, since starts holds indices into tiles.
bool SameMap(const RandomMap& a, const RandomMap& b) {
    if (a.tiles.size() != b.tiles.size() || a.starts != b.starts) return false;
    for (size_t i = 0; i < a.tiles.size(); ++i) {
        const RandomMapTile &x = a.tiles[i], &y = b.tiles[i];
        if (x.row != y.row || x.col != y.col || x.side != y.side || x.troops != y.troops)
            return false;
    }
    return true;
}

// Owner and troops of every tile, by name.
std::map<std::string, std::pair<std::string, int>> Standing(Engine& engine) {
    std::map<std::string, std::pair<std::string, int>> out;
    for (HexTile* t : engine.FindObjectsOfType<HexTile>())
        out[t->gameObject()->GetName()] = {t->Faction() ? t->Faction()->GetName() : "",
                                           t->CurrentTroops()};
    return out;
}

// factions counts the computer opponents; the player's side comes on top of it.
RandomMapSettings Settings(RandomMapSize size, int factions, RandomMapDifficulty difficulty,
                           uint32_t seed) {
    RandomMapSettings s;
    s.size = size;
    s.factions = factions;
    s.difficulty = difficulty;
    s.mapSeed = seed;
    return s;
}
}  // namespace

// Every map keeps the rules on 200 seeds of each size (all five faction counts among them), and
// the same settings always make the same map and scene. One size and a fifth of the seeds per
// test, so they run side by side.
constexpr uint32_t SEEDS = 200, SEED_BLOCKS = 5, SEEDS_PER_BLOCK = SEEDS / SEED_BLOCKS;
// The parameter is a size and a block number from 0 to 4; block 0 covers seeds 1 to 40 and block 4
// covers 161 to 200.
class RandomMapSizes : public ::testing::TestWithParam<std::tuple<RandomMapSize, uint32_t>> {};

TEST_P(RandomMapSizes, MapsAreConnectedFairAndTheSameForTheSameSettings) {
    const auto [size, block] = GetParam();
    // With 40 seeds the check after the loop needs size * 20 > 760, so at least 39 different
    // shapes: one repeat is allowed, two are not.
    std::set<std::vector<int>> shapes;
    const uint32_t first = 1 + block * SEEDS_PER_BLOCK;
    for (uint32_t seed = first; seed < first + SEEDS_PER_BLOCK; ++seed) {
        // seed % 5 walks through all the faction counts: seed 4 gives 5, seed 5 gives 1, seed 6
        // gives 2. A block of 40 seeds has each count eight times.
        const RandomMapSettings s =
            Settings(size, 1 + static_cast<int>(seed % 5), RandomMapDifficulty::Normal, seed);
        const RandomMap map = RandomMapGenerator::Generate(s);
        ASSERT_EQ(RandomMapGenerator::Check(map), "")
            << RandomMapNames::Of(size) << " seed " << seed;
        ASSERT_TRUE(SameMap(map, RandomMapGenerator::Generate(s))) << seed;
        // Rows and columns alone, without owners or troops, so two seeds that differ only in who
        // stands where still count as one shape.
        std::vector<int> cells;
        for (const RandomMapTile& t : map.tiles)
            cells.insert(cells.end(), {t.row, t.col});
        shapes.insert(cells);
    }
    // Seeds make maps of their own, not one map over and over (over 95 % of them distinct).
    EXPECT_GT(shapes.size() * 20, SEEDS_PER_BLOCK * 19);
    // The scene text does not depend on the block, so one comparison per size is enough.
    if (block != 0) return;
    const RandomMapSettings s = Settings(size, 3, RandomMapDifficulty::Hard, 42);
    EXPECT_EQ(RandomMapGenerator::SceneText(RandomMapGenerator::Generate(s)),
              RandomMapGenerator::SceneText(RandomMapGenerator::Generate(s)));
}

// Three sizes times five blocks make fifteen tests.
INSTANTIATE_TEST_SUITE_P(RandomMapGenerator, RandomMapSizes,
                         ::testing::Combine(::testing::ValuesIn(SIZES),
                                            ::testing::Range(0u, SEED_BLOCKS)),
                         [](const auto& info) {
                             // The names have to be unique and free of characters other than
                             // letters, digits and underscores; block 1 ends in _seeds_41_to_80.
                             const uint32_t block = std::get<1>(info.param);
                             return std::string(RandomMapNames::Of(std::get<0>(info.param))) +
                                    "_seeds_" + std::to_string(1 + block * SEEDS_PER_BLOCK) +
                                    "_to_" + std::to_string((block + 1) * SEEDS_PER_BLOCK);
                         });

// Every case starts from a copy of the good map and breaks one thing, so the message can be tied
// to that one rule.
TEST(RandomMapGenerator, CheckFindsABrokenMap) {
    const RandomMap good = RandomMapGenerator::Generate(
        Settings(RandomMapSize::Small, 2, RandomMapDifficulty::Easy, 9));
    ASSERT_EQ(RandomMapGenerator::Check(good), "");

    RandomMap island = good;  // one tile moved far off the coast
    // A tile with a negative side belongs to nobody, so moving it leaves the starts alone and the
    // number of tiles right.
    RandomMapTile& far = *std::find_if(island.tiles.begin(), island.tiles.end(),
                                       [](const RandomMapTile& t) { return t.side < 0; });
    far.row = 40;
    EXPECT_EQ(RandomMapGenerator::Check(island), "the tiles are not connected");

    RandomMap uneven = good;
    uneven.tiles.pop_back();
    EXPECT_EQ(RandomMapGenerator::Check(uneven), "the map has 29 tiles, not 30");

    RandomMap lost = good;
    lost.starts.pop_back();
    EXPECT_EQ(RandomMapGenerator::Check(lost), "not one start per side");

    // The red start moved next to the player's home.
    RandomMap crowded = good;
    // starts holds indices into tiles, with the player's first. The tile is copied because the map
    // is changed below.
    const RandomMapTile home = crowded.tiles[crowded.starts[0]];
    // Tiles of the same row whose columns differ by one are neighbours, so the moved start ends up
    // one step away.
    auto beside = std::find_if(crowded.tiles.begin(), crowded.tiles.end(), [&](const auto& t) {
        return t.side < 0 && t.row == home.row && std::abs(t.col - home.col) == 1;
    });
    // Without a free neighbour the iterator would be the end of the list, and writing through it
    // below would be undefined.
    ASSERT_NE(beside, crowded.tiles.end());
    // The old start has to become neutral and the index has to move along with the side; otherwise
    // side 1 would hold two tiles or its start would point at a tile it does not own, and another
    // rule might be reported first.
    crowded.tiles[crowded.starts[1]].side = RandomMapTile::NEUTRAL;
    beside->side = 1;
    crowded.starts[1] = static_cast<int>(beside - crowded.tiles.begin());
    EXPECT_EQ(RandomMapGenerator::Check(crowded), "two starts are 1 steps apart");
}

TEST(RandomMapSettings, ChoicesTextReadsEveryKeyAndNamesTheWrongOne) {
    auto parsed =
        ParseRandomMapChoices("size=large,factions=5,difficulty=hard,map-seed=4294967295");
    ASSERT_TRUE(parsed) << parsed.ErrorText();
    const RandomMapSettings s = parsed.Value();
    EXPECT_EQ(s, Settings(RandomMapSize::Large, 5, RandomMapDifficulty::Hard, 4294967295u));
    EXPECT_EQ(RandomMapChoicesText(s), "size=large,factions=5,difficulty=hard,map-seed=4294967295");
    // Keys that are left out keep their defaults: medium, normal and seed 1.
    EXPECT_EQ(ParseRandomMapChoices("factions=1").ValueOr({}),
              Settings(RandomMapSize::Medium, 1, RandomMapDifficulty::Normal, 1));

    // The limits are tried from just outside: 0 and 6 for the factions, and 4294967296, one more
    // than 32 bits hold, which must be refused and not wrap round to 0.
    const std::pair<const char*, const char*> bad[] = {
        {"size=huge", "key 'size' needs small, medium or large, not 'huge'"},
        {"factions=0", "key 'factions' needs a whole number from 1 to 5, not '0'"},
        {"factions=6", "key 'factions' needs a whole number from 1 to 5, not '6'"},
        {"difficulty=brutal", "key 'difficulty' needs easy, normal or hard, not 'brutal'"},
        {"map-seed=-1", "key 'map-seed' needs a whole number from 0 to 4294967295, not '-1'"},
        {"map-seed=4294967296",
         "key 'map-seed' needs a whole number from 0 to 4294967295, not '4294967296'"},
        {"seed=3", "unknown key 'seed' (size, factions, difficulty, map-seed)"},
        {"size", "'size' needs a value (KEY=VALUE)"},
        {"size=small,size=large", "key 'size' is given twice"},
        {"size=small,", "a key is missing after the last ','"},
        {"size=small,,factions=2", "an empty setting between two ','"},
        {"", "needs KEY=VALUE settings, such as size=medium,factions=3"},
    };
    for (const auto& [text, message] : bad) {
        const auto wrong = ParseRandomMapChoices(text);
        EXPECT_FALSE(wrong) << text;
        EXPECT_EQ(wrong.ErrorText(), message) << text;
    }
}

// The made scene is a level like the shipped ones: it loads without a message, passes the
// level check, has every tile and one computer controller per faction with its difficulty's
// settings, and the conditions of a conquest.
TEST(RandomMapScene, LoadsAsAPlayableLevelWithTheDifficultysComputers) {
    // The fewest and the most opponents, paired with the easiest and the hardest difficulty, on
    // the largest map.
    for (const auto& [factions, difficulty] :
         {std::pair{1, RandomMapDifficulty::Easy}, std::pair{5, RandomMapDifficulty::Hard}}) {
        LevelWorld g;
        const RandomMapSettings s = Settings(RandomMapSize::Large, factions, difficulty, 77);
        // Has to come before Load, which makes the scene from these settings.
        RandomMapBattle::SetNextSettings(s);
        ASSERT_TRUE(g.Load(RandomMapBattle::SCENE_NAME));
        for (const auto& line : g.world.log().lines)
            EXPECT_EQ(line.type, LogType::Info) << line.text;
        EXPECT_THAT(CheckLevelScene(g.world.engine(), "RandomMap.scene.json"),
                    ::testing::IsEmpty());
        EXPECT_EQ(g.world.engine().FindObjectsOfType<HexTile>().size(), 120u);
        int computers = 0;
        for (FactionAIController* ai : g.world.engine().FindObjectsOfType<FactionAIController>()) {
            ++computers;
            EXPECT_FLOAT_EQ(ai->globalOperationChance,
                            difficulty == RandomMapDifficulty::Easy ? 0.35f : 1.0f);
        }
        EXPECT_EQ(computers, factions);  // the player's own one waits switched off
        ASSERT_NE(RandomMapBattle::Instance.Get(), nullptr);
        // The scene carries its settings as text, in the same form the parser reads.
        EXPECT_EQ(RandomMapBattle::Instance->settings, RandomMapChoicesText(s));
        // Long enough for the conditions to be judged, so a conquest or defeat that is met from
        // the start would end the battle here.
        g.world.AdvanceSeconds(5);
        ASSERT_NE(AdvancedVictoryManager::Instance.Get(), nullptr);
        EXPECT_FALSE(AdvancedVictoryManager::Instance->IsGameEnded());
    }
}

// A battle left by closing the game is continued on the same map with every tile as it was;
// the level battle's save is never touched.
TEST(RandomMapSave, ABattleSavedAndContinuedComesBackTileForTile) {
    // Declared outside the block so that the save outlives the first world and the second one can
    // find it.
    TempDir data;
    const RandomMapSettings s = Settings(RandomMapSize::Small, 2, RandomMapDifficulty::Hard, 5);
    std::map<std::string, std::pair<std::string, int>> left;
    {
        LevelWorld g;
        // A LevelWorld brings a data directory of its own, so the shared one has to be set after
        // it is built and before anything is saved.
        DataDirectory::Set(data.path());
        RandomMapBattle::SetNextSettings(s);
        ASSERT_TRUE(g.Load(RandomMapBattle::SCENE_NAME));
        g.world.AdvanceSeconds(40);  // the computers take tiles
        // Quitting writes the save. No frame runs between this and the reading of the tiles, so
        // left is exactly the state that was saved.
        g.world.engine().ApplicationQuit();
        left = Standing(g.world.engine());
        ASSERT_TRUE(RandomMapSave::Exists());
    }
    EXPECT_FALSE(Files::Exists(data / "game_save.json"));
    int taken = 0;
    // Looks at names beginning with Hex, so that Home, which is the player's from the start, does
    // not pass for a captured tile.
    for (const auto& [name, owner] : left)
        if (owner.first != "Neutral" && name.starts_with("Hex")) ++taken;
    ASSERT_GT(taken, 0) << "the battle moved before it was saved";

    LevelWorld g;
    DataDirectory::Set(data.path());
    RandomMapBattle::SetNextSettings(RandomMapSettings{});  // the save brings its own settings
    ASSERT_TRUE(RandomMapBattle::ContinueSaved());
    // The frames let the scene load and the saved state be put back before it is compared.
    g.world.Step(3);
    EXPECT_EQ(RandomMapBattle::NextSettings(), s);
    // Compares owner and troops of every tile by name, so a tile that is missing or added fails
    // too.
    EXPECT_EQ(Standing(g.world.engine()), left);
    EXPECT_TRUE(g.world.log().Contains("已恢复自由对战的存档数据"));
}

// A decided battle is not offered again; leaving an undecided one for the menu saves it, and
// the menu's level battle save stays as it was.
TEST(RandomMapSave, ADecidedBattleLeavesNoSaveAndLeavingForTheMenuKeepsTheLevelSave) {
    LevelWorld g;
    g.AddScene("MainMenu", R"({"objects": [{"id": "gameSystems", "prefab": "GameSystems"}]})");
    // Not a real battle, just a text that is easy to recognise: the file is compared as text, so
    // any rewrite would show.
    const std::string levelSave = R"({"kept": true})";
    ASSERT_TRUE(Files::WriteText(g.data / "game_save.json", levelSave));
    RandomMapBattle::SetNextSettings(
        Settings(RandomMapSize::Small, 1, RandomMapDifficulty::Normal, 3));
    ASSERT_TRUE(g.Load(RandomMapBattle::SCENE_NAME));
    g.world.AdvanceSeconds(2);
    // The battle is two seconds old and undecided, so leaving it has to write the save.
    LevelManager::Instance->ReturnToMenu();
    g.world.Step(3);
    EXPECT_EQ(g.SceneName(), "MainMenu");
    EXPECT_TRUE(RandomMapSave::Exists());
    EXPECT_EQ(Files::ReadText(g.data / "game_save.json").ValueOr(""), levelSave);

    // Continued, then lost: the file goes at once, and closing the game writes no new one.
    ASSERT_TRUE(RandomMapBattle::ContinueSaved());
    g.world.Step(3);
    ASSERT_EQ(g.SceneName(), RandomMapBattle::SCENE_NAME);
    // With the last of the player's tiles gone, the player counts as eliminated and the battle
    // ends in the checks that follow.
    for (HexTile* t : g.world.engine().FindObjectsOfType<HexTile>())
        if (t->Faction() && t->Faction()->isPlayerFaction) Object::Destroy(t->gameObject());
    g.world.AdvanceSeconds(2);
    ASSERT_TRUE(AdvancedVictoryManager::Instance->IsGameEnded());
    EXPECT_FALSE(RandomMapSave::Exists());
    // Quitting saved the undecided battle in the test above; with a decided one it must not bring
    // the file back.
    g.world.engine().ApplicationQuit();
    EXPECT_FALSE(RandomMapSave::Exists());
    EXPECT_FALSE(RandomMapBattle::ContinueSaved());
    EXPECT_EQ(Files::ReadText(g.data / "game_save.json").ValueOr(""), levelSave);

    // The popup's buttons: the same map again, then the next map seed; progress stays.
    const int level = LevelManager::Instance->CurrentLevelIndex();
    // True for a running battle whose home tile has its starting troops again. The pointers are
    // tested first, so a scene that did not load gives false and not a crash.
    const auto fresh = [&] {
        return AdvancedVictoryManager::Instance &&
               !AdvancedVictoryManager::Instance->IsGameEnded() && RandomMapBattle::Instance &&
               g.Tile("Home") &&
               g.Tile("Home")->CurrentTroops() == RandomMapGenerator::START_TROOPS;
    };
    LevelManager::Instance->RestartCurrentLevel();
    g.world.Step(3);
    EXPECT_TRUE(fresh());
    // A restart keeps seed 3, while completing the battle below moves on to 4.
    EXPECT_EQ(RandomMapBattle::NextSettings().mapSeed, 3u);
    LevelManager::Instance->CompleteCurrentLevel();
    g.world.Step(3);
    EXPECT_TRUE(fresh());
    EXPECT_EQ(RandomMapBattle::NextSettings().mapSeed, 4u);
    // The running scene was made from the new seed, and the setting did not just change for a
    // later battle.
    EXPECT_EQ(RandomMapBattle::Instance->settings,
              RandomMapChoicesText(RandomMapBattle::NextSettings()));
    // Completing a random map goes through the same call as completing a level, yet must not
    // unlock or skip one.
    EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), level);
    EXPECT_EQ(Files::ReadText(g.data / "game_save.json").ValueOr(""), levelSave);
}

TEST(RandomMapSave, ABrokenFileIsRefusedNamingTheMember) {
    // A battle part that the first checks accept, so the cases that use it fail because of
    // randomMap; the last case leaves it out instead.
    const std::string battle = R"("battle": {"global": {"sceneName": "RandomMap"}})";
    const std::pair<std::string, std::string> cases[] = {
        {"[]", "save.json: (top): expected an object"},
        {"{" + battle + "}", "save.json: randomMap: missing"},
        {R"({"randomMap": {"size": "huge", "factions": 2, "difficulty": "easy", "mapSeed": 1},)" +
             battle + "}",
         "save.json: randomMap.size: expected \"small\", \"medium\" or \"large\""},
        {R"({"randomMap": {"size": "small", "factions": 9, "difficulty": "easy", "mapSeed": 1},)" +
             battle + "}",
         "save.json: randomMap.factions: expected a whole number from 1 to 5"},
        {R"({"randomMap": {"size": "small", "factions": 2, "difficulty": "easy", "mapSeed": -4},)" +
             battle + "}",
         "save.json: randomMap.mapSeed: expected a whole number from 0 to 4294967295"},
        {R"({"randomMap": {"size": "small", "factions": 2, "difficulty": "easy", "mapSeed": 4}})",
         "save.json: battle: missing"},
    };
    for (const auto& [text, message] : cases) {
        const auto parsed = RandomMapSave::Parse(text, "save.json");
        EXPECT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.ErrorText(), message) << text;
    }
    // Here randomMap is right and the fault sits deep inside the battle part: a position with x
    // alone. The message has to lead to the very tile, by its index in the list.
    const auto parsed = RandomMapSave::Parse(
        R"({"randomMap": {"size": "small", "factions": 2, "difficulty": "easy", "mapSeed": 4},
            "battle": {"hexTiles": [{"position": {"x": 1}}]}})",
        "save.json");
    EXPECT_FALSE(parsed);
    EXPECT_THAT(parsed.ErrorText(), HasSubstr("hexTiles[0].position"));
}

// The menu's set-up panel: hidden until opened, one choice per row marked, the seed shown and
// stepped (wrapping at 0), Continue only while a battle is saved, and Start makes the map chosen.
TEST(RandomMapSetupPanel, ChoosesShowsAndStartsTheMapChosen) {
    LevelWorld g;
    ASSERT_TRUE(g.Load("MainMenu"));
    g.world.Step();
    RandomMapSetupPanel* panel = g.world.engine().FindObjectOfType<RandomMapSetupPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->window.Get(), nullptr);
    EXPECT_FALSE(panel->window->activeSelf());
    g.Find("RandomMapButton")->GetComponent<Button>()->Click();
    g.world.Step();
    ASSERT_TRUE(panel->window->activeSelf());
    EXPECT_FALSE(panel->continueButton->gameObject()->activeSelf()) << "nothing is saved";

    // Clicks by object name and then runs one frame, so the panel has reacted before the next line
    // looks at it. The lambda returns nothing because ASSERT_NE needs that, and a missing button
    // leaves the lambda, not the test.
    auto click = [&](const char* name) {
        GameObject* go = g.Find(name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<Button>()->Click();
        g.world.Step();
    };
    click("SizeSmall");
    click("Factions5");
    click("DifficultyEasy");
    click("SeedDown");  // from 1 to 0
    click("SeedDown");  // and round to the largest
    EXPECT_EQ(panel->Choice(),
              Settings(RandomMapSize::Small, 5, RandomMapDifficulty::Easy, 4294967295u));
    EXPECT_EQ(panel->seedText->text, "4294967295");
    // Up from the largest seed: 4294967295 goes to 0, then 1, then 2.
    click("SeedUp");
    click("SeedUp");
    click("SeedUp");
    EXPECT_EQ(panel->Choice().mapSeed, 2u);
    // Chosen buttons share one colour across the rows: index 4 is five factions, index 0 is the
    // small size. The button for one faction, not chosen, has to look different.
    EXPECT_EQ(panel->factionButtons[4]->GetComponent<Image>()->color,
              panel->sizeButtons[0]->GetComponent<Image>()->color);
    EXPECT_NE(panel->factionButtons[0]->GetComponent<Image>()->color,
              panel->factionButtons[4]->GetComponent<Image>()->color);
    click("SeedNew");
    EXPECT_LT(panel->Choice().mapSeed, static_cast<uint32_t>(RandomMapSetupPanel::NEW_SEED_LIMIT));

    // Copied before the start, because the panel belongs to the menu scene, which is left on the
    // next click.
    const RandomMapSettings chosen = panel->Choice();
    click("RandomMapStart");
    g.world.Step(2);
    ASSERT_EQ(g.SceneName(), RandomMapBattle::SCENE_NAME);
    ASSERT_NE(RandomMapBattle::Instance.Get(), nullptr);
    EXPECT_EQ(RandomMapBattle::Instance->MapSettings(), chosen);
    // A small map has 30 tiles, so the size chosen in the panel reached the generator.
    EXPECT_EQ(g.world.engine().FindObjectsOfType<HexTile>().size(), 30u);
}

}  // namespace zarvel
