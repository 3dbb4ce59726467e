/*
 * Puts a computer player in charge of the player's faction and sums up a battle as text or JSON.
 * EnableAiPlayer finds that faction through the tiles, then either hands over to a HumanPlayer
 * that works the touch input, or turns the input off and wakes or creates a FactionAIController.
 * PlayEveryLevel repeats this as scenes load. The summaries only read the live scene: both build
 * their faction list with FactionLines, and the JSON adds controller statistics, tiles and the
 * recorded history.
 */
#include "App/HeadlessBattle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "Game/Core/HexTile.h"
#include "Game/Core/MobileInputController.h"
#include "Game/FactionAIController.h"
#include "Game/FactionConfig.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/Over/BattleHistory.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Random.h"

namespace zarvel {

namespace {
using OrderedJson = nlohmann::ordered_json;

// Enabled tiles in creation (scene) order, so a summary never depends on hashing.
std::vector<HexTile*> TilesInOrder() {
    std::vector<HexTile*> tiles;
    for (HexTile* tile : HexTile::ActiveTiles())
        if (tile) tiles.push_back(tile);
    return tiles;
}

// Running totals for one faction. The pointer is the identity; the name is copied for sorting and
// output.
struct FactionLine {
    const FactionConfig* faction = nullptr;
    std::string name;
    int tiles = 0;
    int64_t troops = 0;
};

// Adds up tiles and troops in one pass over the tiles. Tiles without a faction are left out, so a
// faction that has lost its last tile has no line here.
std::vector<FactionLine> FactionLines() {
    std::vector<FactionLine> lines;
    for (const HexTile* tile : TilesInOrder()) {
        const FactionConfig* faction = tile->Faction();
        if (!faction) continue;
        // Compared by pointer, so two factions that share a name keep separate lines.
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const FactionLine& l) { return l.faction == faction; });
        // insert returns the new line's position, so the two additions below work for a new
        // faction and a known one alike.
        if (it == lines.end()) it = lines.insert(lines.end(), {faction, faction->GetName(), 0, 0});
        ++it->tiles;
        it->troops += tile->CurrentTroops();
    }
    // Troops decide first, then tiles, then the name. Lines equal in all three keep the order in
    // which their first tile appears in the scene, because the sort is stable.
    std::stable_sort(lines.begin(), lines.end(), [](const FactionLine& a, const FactionLine& b) {
        if (a.troops != b.troops) return a.troops > b.troops;
        if (a.tiles != b.tiles) return a.tiles > b.tiles;
        return a.name < b.name;
    });
    return lines;
}

// The shortest decimal that reads back as the same float: 86.6, not 86.59999847.
double Shortest(float value) {
    // to_chars without a precision writes the fewest digits that identify the float. Parsing those
    // digits as a double gives the value that JSON then prints just as briefly.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return static_cast<double>(value);
    double out = 0.0;
    std::from_chars(buffer, end, out);
    return out;
}

const char* OperationName(HexTile::OperationType type) {
    switch (type) {
        case HexTile::OperationType::Attack:
            return "Attack";
        case HexTile::OperationType::Transfer:
            return "Transfer";
        default:
            return "Invalid";
    }
}
// The human-paced model plays through the level's input controller, which stays on.
bool EnableHumanPlayer(Engine& engine, FactionConfig& player, const HumanPlayerLimits& limits) {
    // The loop has no break: all controllers bound to this faction get the flag, not just the
    // first.
    bool hasInput = false;
    for (MobileInputController* input : engine.FindObjectsOfType<MobileInputController>())
        if (input->playerFaction.Get() == &player) {
            hasInput = true;
            input->drivenByComputer = true;
        }
    if (!hasInput) {
        Log::Warning("--ai-player=human: the level has no input controller for " +
                     player.GetName() + "; nobody plays it");
        return false;
    }
    Log::Info("--ai-player=human: a human-paced player plays " + player.GetName() + " in " +
              engine.ActiveSceneName());
    engine.BeginBuild();
    auto* model = engine.CreateGameObject("Human Player")->AddComponent<HumanPlayer>();
    model->faction = &player;
    model->limits = limits;
    // Drawn from the run's seed: every run of a seed plays the same.
    model->seed = static_cast<uint64_t>(Random::Range(0, std::numeric_limits<int>::max()));
    engine.CommitBuild();
    return true;
}
}  // namespace

namespace HeadlessBattle {
bool EnableAiPlayer(Engine& engine, const std::optional<HumanPlayerLimits>& human) {
    FactionConfig* player = nullptr;
    const std::vector<HexTile*> tiles = TilesInOrder();
    for (HexTile* tile : tiles)
        if (tile->Faction() && tile->Faction()->isPlayerFaction) {
            // The first tile in scene order whose faction is marked as the player's settles it.
            player = tile->Faction();
            break;
        }
    if (tiles.empty()) return false;  // the menu: nothing to play
    if (!player) {
        Log::Warning("--ai-player: the level has no tile of the player's faction; nobody plays it");
        return false;
    }
    // This must return before the input is turned off below, since the human model plays by
    // touching through that same controller.
    if (human) return EnableHumanPlayer(engine, *player, *human);
    // The input stays off: the computer plays alone.
    if (const auto* input = TypeRegistry::FindComponent("MobileInputController"))
        for (const auto& go : engine.GameObjects())
            if (Component* c = input->get(*go)) c->SetEnabled(false);

    Log::Info("--ai-player: the computer plays " + player->GetName() + " in " +
              engine.ActiveSceneName());
    for (FactionAIController* ai : engine.FindObjectsOfType<FactionAIController>(true)) {
        if (ai->factionConfig.Get() != player) continue;
        ai->SetEnabled(true);
        // The parents are switched on as well: an object below an inactive parent stays inactive
        // in the hierarchy.
        for (GameObject* go = ai->gameObject(); go; go = go->GetParent())
            go->SetActive(true);
        // Only the first controller found for the faction is woken; a new one is built only when
        // there is none.
        return true;
    }
    // The faction is assigned before CommitBuild, so the controller is complete when the build
    // ends.
    engine.BeginBuild();
    auto* ai = engine.CreateGameObject("Player AI")->AddComponent<FactionAIController>();
    ai->factionConfig = player;
    engine.CommitBuild();
    return true;
}

void PlayEveryLevel(Engine& engine, std::optional<HumanPlayerLimits> human) {
    // The running scene is handled directly, because the listener added below hears only of later
    // loads. A false result is ignored: in the menu there is nothing to play, and the next load
    // tries again. The limits are captured by value, so they outlive this call.
    EnableAiPlayer(engine, human);
    // Levels reached later (from the menu, by the result popup) are played as they load.
    engine.AddSceneLoadedListener(
        [&engine, human](const std::string&) { EnableAiPlayer(engine, human); });
}

std::string SummaryText() {
    std::string text;
    for (const FactionLine& line : FactionLines())
        text += line.name + "  tiles " + std::to_string(line.tiles) + "  troops " +
                std::to_string(line.troops) + "\n";
    return text;
}

std::string SummaryJson(double gameTime) {
    OrderedJson root;
    // Rounded to milliseconds: 12.34567 becomes 12346 / 1000 = 12.346.
    root["gameTime"] = std::round(gameTime * 1000.0) / 1000.0;
    const AdvancedVictoryManager* victory = AdvancedVictoryManager::Instance.Get();
    root["result"] = AdvancedVictoryManager::OutcomeName(
        victory ? victory->GetOutcome() : AdvancedVictoryManager::Outcome::Undecided);

    OrderedJson factions = OrderedJson::array();
    for (const FactionLine& line : FactionLines()) {
        // A list of name and value pairs becomes a JSON object, and the ordered type keeps the
        // keys in the order written here.
        factions.push_back({{"name", line.name}, {"tiles", line.tiles}, {"troops", line.troops}});
    }
    root["factions"] = std::move(factions);

    // What each playing computer controller did, also for factions that have lost every tile.
    OrderedJson computers = OrderedJson::array();
    // Without a running engine the array stays empty, but the key is still written below.
    if (Engine* engine = Engine::TryCurrent()) {
        for (const FactionAIController* ai : engine->FindObjectsOfType<FactionAIController>()) {
            // Switched-off controllers, and those with no faction, are not counted as playing.
            if (!ai->enabled() || !ai->factionConfig) continue;
            const FactionAIController::Stats& s = ai->GetStats();
            computers.push_back({{"name", ai->factionConfig->GetName()},
                                 {"cycles", s.cycles},
                                 {"skippedCycles", s.skippedCycles},
                                 {"defenceTransfers", s.defenceTransfers},
                                 {"attacks", s.attacks},
                                 {"captures", s.captures}});
        }
    }
    root["computerPlayers"] = std::move(computers);
    // What the human-paced player did, in runs where it plays.
    if (Engine* engine = Engine::TryCurrent()) {
        // The key is missing when no model plays. It holds a single object, so with several models
        // the last one found is kept.
        for (const HumanPlayer* model : engine->FindObjectsOfType<HumanPlayer>()) {
            const HumanPlayer::Stats& s = model->GetStats();
            root["humanPlayer"] = {{"name", model->faction ? model->faction->GetName() : ""},
                                   {"commands", s.commands},
                                   {"attacks", s.attacks},
                                   {"transfers", s.transfers},
                                   {"stops", s.cancels},
                                   {"pans", s.pans},
                                   {"abandoned", s.abandoned}};
        }
    }

    OrderedJson tiles = OrderedJson::array();
    for (const HexTile* tile : TilesInOrder()) {
        const Vector3 p = tile->gameObject()->GetPosition();
        OrderedJson t;
        t["name"] = tile->gameObject()->GetName();
        t["position"] = {Shortest(p.x), Shortest(p.y), Shortest(p.z)};
        // A tile without a faction is listed with null, although it adds to no faction's totals.
        t["faction"] = tile->Faction() ? OrderedJson(tile->Faction()->GetName()) : OrderedJson();
        t["troops"] = tile->CurrentTroops();
        OrderedJson ops = OrderedJson::array();
        for (const auto& [type, target] : tile->GetActiveOperations())
            ops.push_back(
                {{"type", OperationName(type)}, {"target", target->gameObject()->GetName()}});
        t["operations"] = std::move(ops);
        tiles.push_back(std::move(t));
    }
    root["tiles"] = std::move(tiles);
    // The battle's course, in levels that record it.
    if (const BattleHistory* history = BattleHistory::Find()) root["history"] = history->ToJson();
    return root.dump(2) + "\n";
}
}  // namespace HeadlessBattle

}  // namespace zarvel
