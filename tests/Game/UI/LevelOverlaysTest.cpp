/*
 * Loads each level scene found in the assets folder into a fresh world and checks that it holds
 * one dashboard, one pause controller and one speed controller. It then lets the level run for a
 * while and expects several rows in the dashboard and no error in the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/GameComponents.h"
#include "Game/UI/PaiseUI/GameSpeedController.h"
#include "Game/UI/PaiseUI/SimplePauseController.h"
#include "Game/UI/TipUI/FactionDashboard.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

// Every level the player can reach has the faction dashboard and the pause button.
TEST(LevelOverlays, EveryLevelHasTheDashboardAndThePauseButton) {
    std::vector<std::string> levels;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(ZARVEL_ASSETS_DIR) + "/Scenes")) {
        const std::string name = e.path().filename().string();
        // rfind from position 0 is a prefix test, so other scenes are passed over. The name is cut
        // at its first dot because LoadSceneAsync takes it without an extension.
        if (name.rfind("Zarvel_", 0) == 0) levels.push_back(name.substr(0, name.find('.')));
    }
    // With no levels found, the loop below would pass without checking anything.
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        TestWorld w;
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(w.engine(), ZARVEL_ASSETS_DIR);
        auto load = w.engine().LoadSceneAsync(level);
        w.Step();
        ASSERT_TRUE(load->isDone && !load->failed) << load->error;
        EXPECT_EQ(w.engine().FindObjectsOfType<FactionDashboard>().size(), 1u);
        EXPECT_EQ(w.engine().FindObjectsOfType<SimplePauseController>().size(), 1u);
        EXPECT_EQ(w.engine().FindObjectsOfType<GameSpeedController>().size(), 1u);
        w.Step(40);
        EXPECT_GT(w.engine().FindObjectOfType<FactionDashboard>()->ActiveRowCount(), 1u);
        for (const auto& line : w.log().lines)
            EXPECT_NE(line.type, LogType::Error) << line.text;
    }
}

}  // namespace zarvel
