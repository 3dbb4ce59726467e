#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
RunResult Zarvel(const std::string& args) {
    return RunZarvel(args);
}

std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
}

// Zarvel_01 as shipped but with the red army standing still (its computer controller taken
// out), so only the script plays; with logging, every tile writes its operation log, so the
// run's output tells what happened on the map.
std::string ScriptOnlyLevel(const TempDir& dir, bool logging) {
    std::ifstream in(std::string(ZARVEL_ASSETS_DIR) + "/Scenes/Zarvel_01.scene.json");
    auto scene = nlohmann::ordered_json::parse(in);
    auto& objects = scene["objects"];
    for (size_t i = objects.size(); i-- > 0;) {
        auto& object = objects[i];
        if (object.contains("components") &&
            object["components"][0].value("type", "") == "FactionAIController")
            objects.erase(i);
        else if (logging && object.value("prefab", "") == "HexTile")
            object["components"][0]["fields"]["enableOperationLogging"] = true;
    }
    return Write(dir, logging ? "Zarvel_01.scene.json" : "Zarvel_01_quiet.scene.json",
                 scene.dump(1));
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& fragment) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(fragment) != std::string::npos) out.push_back(line);
    return out;
}

bool Has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}
}  // namespace

// A battle on the first level, played by a script through the real binary: select Home, take the
// neutral Field A, start on the Crossing and call that attack off with a short press.
TEST(ScriptedBattle, SelectAttackCaptureAndCancelOnTheFirstLevel) {
    TempDir dir;
    const std::string scene = ScriptOnlyLevel(dir, true);
    const std::string script = Write(dir, "battle.txt", R"(# the first battle, by script
0.2 tap Home
0.5 tap "Field A"          # a neutral tile next door: attacked, and taken within a second
2.5 tap Crossing           # 10 troops, three tiles away
2.6 press Home 0.4         # a short press on the selected tile: the last attack stops
3.4 tap "Red Watch"        # beyond reach: only a log line
end 7
)");
    const std::string data = " --data-dir " + (dir / "data");
    RunResult r = Zarvel("--headless --verbose --scene " + scene + " --input-script " + script +
                         " --record " + (dir / "session.txt") + data);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(Has(r.output, "7.0 s without a window")) << r.output;
    EXPECT_TRUE(Has(r.output, "[阵营变更] Field A")) << r.output;
    EXPECT_FALSE(Has(r.output, "[阵营变更] Crossing")) << r.output;
    // Two attack steps reached the Crossing before the press called the attack off; without
    // it, the Crossing would have fallen a second later.
    const auto hits = LinesWith(r.output, "(操作类型:外部)");
    size_t crossingHits = 0;
    for (const auto& line : hits)
        crossingHits += Has(line, "Crossing: 兵力变化");
    EXPECT_EQ(crossingHits, 2u) << r.output;
    EXPECT_TRUE(Has(r.output, "目标地块距离 435.89，超出最大可交互距离 400.00")) << r.output;
    EXPECT_TRUE(LinesWith(r.output, "warning").empty() && LinesWith(r.output, "error").empty())
        << r.output;

    // The level without logging, as the player sees it at the end: Field A is the player's, the
    // Crossing still neutral, Home selected, and no line left running.
    RunResult shipped =
        Zarvel("--headless --scene " + ScriptOnlyLevel(dir, false) + " --input-script " + script +
               " --dump-frame " + (dir / "end.json") + data);
    ASSERT_EQ(shipped.exitCode, 0) << shipped.output;
    EXPECT_EQ(shipped.output, "");
    std::ifstream dumpFile(dir / "end.json");
    const auto dump = nlohmann::json::parse(dumpFile);
    std::map<std::string, std::string> colours;
    int lines = 0;
    for (const auto& item : dump["items"]) {
        if (item["kind"] == "mesh") colours[item["object"]] = item["color"];
        lines += item["kind"] == "line";
    }
    EXPECT_EQ(colours["Field A"], "#2F80EDFF");   // the player's colour
    EXPECT_EQ(colours["Crossing"], "#9E9E9EFF");  // neutral grey
    EXPECT_EQ(colours["Home"], "#F2C94CFF");      // the player's highlight: still selected
    EXPECT_EQ(lines, 0);

    // The recording replays the same battle, frame for frame.
    RunResult replay = Zarvel("--headless --verbose --scene " + scene + " --input-script " +
                              (dir / "session.txt") + data);
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(LinesWith(replay.output, ": "), LinesWith(r.output, ": "));
    // --seconds cuts a recording short.
    RunResult cut = Zarvel("--headless --verbose --seconds 1 --input-script " +
                           (dir / "session.txt") + " --scene " + scene + data);
    EXPECT_TRUE(Has(cut.output, "Ran 60 frames")) << cut.output;
}

TEST(ScriptedBattle, ABadScriptIsOneMessageNamingTheFileAndLine) {
    TempDir dir;
    const std::string script = Write(dir, "bad.txt", "0.5 tap Home\n1.0 swipe Home\n");
    RunResult r = Zarvel("--headless --input-script " + script + " --data-dir " + (dir / "data"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.output, "bad.txt:2: unknown action 'swipe'")) << r.output;
    EXPECT_EQ(LinesWith(r.output, "").size(), 1u) << r.output;
    RunResult missing =
        Zarvel("--headless --input-script " + (dir / "none.txt") + " --data-dir " + (dir / "data"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(Has(missing.output, "none.txt")) << missing.output;
    // A recording that cannot be written is known before anything is played.
    RunResult unwritable = Zarvel("--headless --seconds 5 --record " + (dir / "no/such/dir/s.txt") +
                                  " --data-dir " + (dir / "data"));
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(Has(unwritable.output, "cannot write the recording")) << unwritable.output;
    EXPECT_TRUE(Has(unwritable.output, "no/such/dir/s.txt")) << unwritable.output;
    EXPECT_EQ(LinesWith(unwritable.output, "").size(), 1u) << unwritable.output;
    EXPECT_FALSE(Has(unwritable.output, "Ran ")) << unwritable.output;
}

// A tap on what the player cannot see is refused by name, and the run fails: on the defeat
// popup, the victory panel's NextButton lies transparent where 重新开始 is.
TEST(ScriptedBattle, InactiveOrHiddenElementsAreRefusedByName) {
    TempDir dir;
    const std::string defeat = Write(dir, "defeat.txt", "80 tap NextButton\nend 82\n");
    RunResult r = Zarvel("--headless --scene Zarvel_01 --input-script " + defeat + " --data-dir " +
                         (dir / "data"));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(Has(r.output, "defeat.txt:1: the UI element 'NextButton' is hidden")) << r.output;

    const std::string menu =
        Write(dir, "menu.txt", "0.1 tap Accept\n0.3 tap ContinueButton\nend 1\n");
    RunResult m = Zarvel("--headless --scene MainMenu --input-script " + menu + " --data-dir " +
                         (dir / "fresh"));
    EXPECT_EQ(m.exitCode, 1) << m.output;
    EXPECT_TRUE(Has(m.output, "menu.txt:2: 'ContinueButton' is inactive")) << m.output;
    EXPECT_TRUE(Has(m.output, "inactive or hidden element")) << m.output;
}

}  // namespace zarvel
