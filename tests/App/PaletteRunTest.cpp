#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
// The last frame of a short run of the second level in a palette.
nlohmann::json Frame(const TempDir& dir, const std::string& palette) {
    const std::string dump = dir / (palette + ".json");
    const RunResult r = RunZarvel("--headless --scene Zarvel_02 --frames 40 --palette " + palette +
                                  " --dump-frame " + dump + " --data-dir " + (dir / palette));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dump);
    return nlohmann::json::parse(in);
}

const nlohmann::json* Item(const nlohmann::json& frame, const std::string& kind,
                           const std::string& object) {
    for (const auto& item : frame["items"])
        if (item["kind"] == kind && item["object"] == object) return &item;
    return nullptr;
}
}  // namespace

// The safe palette tints tiles and dashboard rows in the safe colours and marks both; the
// standard palette shows neither mark.
TEST(PaletteRun, TheSafePaletteColoursAndMarksTilesAndRows) {
    TempDir dir;
    const nlohmann::json standard = Frame(dir, "standard");
    const nlohmann::json safe = Frame(dir, "safe");
    const auto* gate = Item(standard, "mesh", "West Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ((*gate)["color"], "#2F80EDFF");
    gate = Item(safe, "mesh", "West Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ((*gate)["color"], "#6688FFFF");
    EXPECT_EQ(Item(standard, "text", "Mark"), nullptr);
    int marks = 0;
    bool row = false;
    for (const auto& item : safe["items"]) {
        if (item["kind"] == "text" && item["object"] == "Mark") ++marks;
        if (item.contains("text") && item["text"] == "● 玩家") row = true;
    }
    EXPECT_GT(marks, 40);  // every tile of the level
    EXPECT_TRUE(row);
}

}  // namespace zarvel
