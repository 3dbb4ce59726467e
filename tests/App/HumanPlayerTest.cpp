#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "App/CommandLine.h"
#include "App/HeadlessBattle.h"
#include "App/HumanPlayer.h"
#include "Game/CameraScreen/MobileCameraController.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/MobileInputController.h"
#include "Game/FactionAIController.h"
#include "Platform/Core/Input.h"
#include "Platform/Render/Camera.h"
#include "tests/support/LevelWorld.h"
#include "tests/support/ReadFile.h"
#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace fs = std::filesystem;

namespace {
// The first level with the human-paced player on the player's side.
struct HumanLevel {
    LevelWorld level;
    HumanPlayer* model = nullptr;

    explicit HumanLevel(const HumanPlayerLimits& limits, const std::string& scene = "Zarvel_01") {
        if (!level.Load(scene)) return;
        if (!HeadlessBattle::EnableAiPlayer(level.world.engine(), limits)) return;
        const auto models = level.world.engine().FindObjectsOfType<HumanPlayer>();
        model = models.empty() ? nullptr : models.front();
    }
    Engine& engine() { return level.world.engine(); }
    // One frame as a run plays it: the model's input first.
    void Step() {
        HumanPlayer::BeforeStep(engine(), level.world.Dt());
        level.world.Step();
    }
    void StopComputers() {
        for (FactionAIController* ai : engine().FindObjectsOfType<FactionAIController>())
            ai->SetEnabled(false);
    }
    static int PlayerOperations() {
        int n = 0;
        for (const HexTile* tile : HexTile::ActiveTiles())
            if (tile && tile->Faction() && tile->Faction()->isPlayerFaction)
                n += static_cast<int>(tile->GetActiveOperations().size());
        return n;
    }
    static int PlayerTiles() {
        int n = 0;
        for (const HexTile* tile : HexTile::ActiveTiles())
            n += tile && tile->Faction() && tile->Faction()->isPlayerFaction;
        return n;
    }
};

}  // namespace

// Over half a minute of the first level, against its computer army: the commands keep their
// interval, every touch lands on the screen clear of the panels, and the player's tiles never
// run more operations than allowed, for the default limits and slower ones.
TEST(HumanPlayer, KeepsItsLimitsWhilePlayingTheFirstLevel) {
    HumanPlayerLimits slow;
    slow.commandInterval = 2.0f;
    slow.maxOperations = 1;
    for (const HumanPlayerLimits& limits : {HumanPlayerLimits{}, slow}) {
        SCOPED_TRACE(limits.commandInterval);
        HumanLevel h(limits);
        ASSERT_NE(h.model, nullptr);
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        int touches = 0;
        int mostOperations = 0;
        for (int frame = 0; frame < 60 * 30; ++frame) {
            h.Step();
            mostOperations = std::max(mostOperations, HumanLevel::PlayerOperations());
            for (const Touch& t : h.engine().Input().Touches()) {
                if (t.phase != TouchPhase::Began) continue;
                ++touches;
                EXPECT_GE(t.position.x, 0.0f);
                EXPECT_GE(t.position.y, 0.0f);
                EXPECT_LE(t.position.x, static_cast<float>(camera->pixelWidth));
                EXPECT_LE(t.position.y, static_cast<float>(camera->pixelHeight));
                EXPECT_FALSE(Input::IsPointOverUI(t.position))
                    << t.position.x << "," << t.position.y;
            }
        }
        const auto& commands = h.model->Commands();
        ASSERT_GE(commands.size(), 8u);
        for (size_t i = 1; i < commands.size(); ++i)
            EXPECT_GE(commands[i].time - commands[i - 1].time, limits.commandInterval - 1e-6)
                << "command " << i;
        // It plays near that pace, not much slower.
        EXPECT_GE(commands.size(), static_cast<size_t>(30.0 / (2.0 * limits.commandInterval)));
        EXPECT_LE(mostOperations, limits.maxOperations);
        EXPECT_GE(touches, static_cast<int>(commands.size()));
        EXPECT_GT(HumanLevel::PlayerTiles(), 3);  // it took tiles
    }
}

// A neutral tile that turns weak is attacked, but only once the reaction time has passed.
TEST(HumanPlayer, ReactsToAChangeAfterTheReactionTime) {
    HumanLevel h(HumanPlayerLimits{});
    ASSERT_NE(h.model, nullptr);
    h.StopComputers();
    // Every neutral tile is too strong to attack.
    HexTile* weak = nullptr;
    for (HexTile* tile : h.engine().FindObjectsOfType<HexTile>())
        if (tile->Faction() && tile->Faction()->isNeutral) {
            tile->SetTroopsDirect(tile->maxNaturalGrowth);
            if (tile->gameObject()->GetName() == "Field A") weak = tile;
        }
    ASSERT_NE(weak, nullptr);
    while (h.engine().GetClock().time < 3.0)
        h.Step();
    EXPECT_TRUE(h.model->Commands().empty());
    weak->SetTroopsDirect(1);
    const double changed = h.engine().GetClock().time;
    while (h.model->Commands().empty() && h.engine().GetClock().time < 6.0)
        h.Step();
    ASSERT_FALSE(h.model->Commands().empty());
    const HumanPlayer::Command& first = h.model->Commands().front();
    EXPECT_EQ(first.kind, HumanPlayer::CommandKind::Attack);
    EXPECT_EQ(first.target, weak->GetInstanceID());
    EXPECT_GE(first.time - changed, 0.5 - 1e-6);
    EXPECT_LE(first.time - changed, 1.0);  // and not much later
    // Its attack goes through the input controller and takes the tile.
    while (h.engine().GetClock().time < changed + 4.0)
        h.Step();
    ASSERT_TRUE(weak->Faction());
    EXPECT_TRUE(weak->Faction()->isPlayerFaction);
}

// Without the input controller its touches do nothing: it commands only through the input.
TEST(HumanPlayer, CommandsNothingWithoutTheInputController) {
    HumanLevel h(HumanPlayerLimits{});
    ASSERT_NE(h.model, nullptr);
    for (MobileInputController* input : h.engine().FindObjectsOfType<MobileInputController>())
        input->SetEnabled(false);
    for (int frame = 0; frame < 60 * 8; ++frame) {
        h.Step();
        ASSERT_EQ(HumanLevel::PlayerOperations(), 0) << "frame " << frame;
    }
    EXPECT_FALSE(h.model->Commands().empty());  // it tried
    EXPECT_GE(h.model->GetStats().abandoned, 1);
}

// A view too close to show the map: tiles off the screen are reached by panning with the keys,
// and commanded only once they are on it.
TEST(HumanPlayer, PansTheCameraToReachTilesOffTheScreen) {
    HumanLevel h(HumanPlayerLimits{});
    ASSERT_NE(h.model, nullptr);
    h.StopComputers();
    auto* controller = Camera::main()->GetComponent<MobileCameraController>();
    ASSERT_NE(controller, nullptr);
    // Close in on the far north-west corner: the player's tiles are off the screen.
    controller->minOrthoSize = 60.0f;
    controller->ZoomAt({0.0f, 720.0f}, 100.0f);
    for (int frame = 0; frame < 30; ++frame)
        h.level.world.Step();
    int visibleOwn = 0;
    for (HexTile* tile : h.engine().FindObjectsOfType<HexTile>())
        visibleOwn += tile->Faction()->isPlayerFaction && HumanPlayer::IsOnScreen(*tile);
    ASSERT_LT(visibleOwn, 3) << "the test needs a view without all of the player's tiles";

    size_t seen = 0;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        h.Step();
        // Each command's tiles are on the screen as its first touch lands.
        for (; seen < h.model->Commands().size(); ++seen) {
            const HumanPlayer::Command& c = h.model->Commands()[seen];
            EXPECT_TRUE(HumanPlayer::IsOnScreen(*HexTile::GetHexTileByID(c.source)));
            if (c.target) {
                EXPECT_TRUE(HumanPlayer::IsOnScreen(*HexTile::GetHexTileByID(c.target)));
            }
        }
    }
    EXPECT_GE(h.model->GetStats().pans, 1);
    EXPECT_GE(h.model->Commands().size(), 3u);
}

// The same seed plays the same battle; the summary tells what the model did.
TEST(HumanPlayer, TheSameSeedPlaysTheSameBattle) {
    TempDir dir;
    auto run = [&](const std::string& name) {
        const fs::path json = fs::path(dir.path()) / (name + ".json");
        const RunResult r = RunZarvel(
            "--headless --scene Zarvel_01 --ai-player=human --seconds 40 --seed 4 --summary-json " +
                json.string() + " --data-dir " + (fs::path(dir.path()) / name).string(),
            "/dev/null");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return ReadFile(json);
    };
    const std::string first = run("first");
    EXPECT_EQ(run("second"), first);
    const nlohmann::json summary = nlohmann::json::parse(first);
    ASSERT_TRUE(summary.contains("humanPlayer")) << first.substr(0, 400);
    EXPECT_EQ(summary["humanPlayer"]["name"], "Player");
    EXPECT_GE(summary["humanPlayer"]["commands"].get<int>(), 15);
    EXPECT_TRUE(summary["computerPlayers"].size() == 1u);  // only the red army's controller
}

TEST(CommandLine, AiPlayerModels) {
    struct Case {
        std::vector<std::string> args;
        bool human;
        float interval, reaction;
        int operations;
    };
    for (const Case& c : std::vector<Case>{
             {{"--ai-player"}, false, 1.2f, 0.5f, 3},
             {{"--ai-player=machine"}, false, 1.2f, 0.5f, 3},
             {{"--ai-player=human"}, true, 1.2f, 0.5f, 3},
             {{"--ai-player=human,interval=2,reaction=0.25,operations=1"}, true, 2.0f, 0.25f, 1},
             {{"--ai-player=human", "--ai-player"}, false, 1.2f, 0.5f, 3},
         }) {
        const auto r = ParseCommandLine(c.args);
        ASSERT_EQ(r.ErrorText(), "") << c.args[0];
        // Either model counts as the computer playing the player's side.
        EXPECT_TRUE(r.Value().aiPlayer);
        ASSERT_EQ(r.Value().humanPlayer.has_value(), c.human) << c.args[0];
        if (!c.human) continue;
        EXPECT_FLOAT_EQ(r.Value().humanPlayer->commandInterval, c.interval);
        EXPECT_FLOAT_EQ(r.Value().humanPlayer->reactionTime, c.reaction);
        EXPECT_EQ(r.Value().humanPlayer->maxOperations, c.operations);
    }
    for (const std::string bad :
         {"--ai-player=", "--ai-player=person", "--ai-player=human,",
          "--ai-player=human,interval=-1", "--ai-player=human,reaction=x",
          "--ai-player=human,operations=0", "--ai-player=human,operations=1.5",
          "--ai-player=human,speed=2"}) {
        const auto r = ParseCommandLine({bad});
        EXPECT_NE(r.ErrorText().find("--ai-player="), std::string::npos)
            << bad << ": " << r.ErrorText();
    }
}

// tools/balance: a row per model, for a level and for random-map battles.
TEST(Balance, PrintsARowPerModelForLevelsAndRandomMaps) {
    const std::string tool = std::string(ZARVEL_ASSETS_DIR) + "/../tools/balance";
    auto balance = [&](const std::string& args) {
        return RunCommand(tool + " " + args +
                          " --seconds 15 --jobs 2 --binary " ZARVEL_BINARY " 2>&1");
    };
    RunResult both = balance("Zarvel_01 2 --model both");
    EXPECT_EQ(both.exitCode, 0) << both.output;
    EXPECT_NE(both.output.find("Zarvel_01 [machine]: 2 runs, win rate "), std::string::npos)
        << both.output;
    EXPECT_NE(both.output.find("Zarvel_01 [human]: 2 runs, win rate "), std::string::npos)
        << both.output;
    RunResult random = balance("--random-map size=small,factions=1 1 --model human");
    EXPECT_EQ(random.exitCode, 0) << random.output;
    EXPECT_NE(random.output.find("size=small,factions=1 [human]: 1 runs, win rate "),
              std::string::npos)
        << random.output;
    EXPECT_NE(balance("Zarvel_01").exitCode, 0);  // no N
}

}  // namespace zarvel
