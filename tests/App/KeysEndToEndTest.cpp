#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
// Plays a script from the main menu and returns the last frame.
nlohmann::json Play(const TempDir& dir, const std::string& script, std::string* output = nullptr) {
    std::ofstream(dir / "keys.txt") << script;
    const RunResult r =
        RunZarvel("--headless --scene MainMenu --input-script " + (dir / "keys.txt") +
                  " --dump-frame " + (dir / "frame.json") + " --data-dir " + dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    if (output) *output = r.output;
    std::ifstream in(dir / "frame.json");
    return nlohmann::json::parse(in);
}

bool Shows(const nlohmann::json& frame, const std::string& text) {
    for (const auto& item : frame["items"])
        if (item["kind"] == "uiText" && item["text"] == text) return true;
    return false;
}

std::string PauseIcon(const nlohmann::json& frame) {
    for (const auto& item : frame["items"])
        if (item["kind"] == "uiRect" && item["object"] == "Icon") return item["sprite"];
    return "";
}

// The consent popup's "同意" and the menu's "开始游戏" at 1280 x 720 (bottom-left pixels).
constexpr const char* ACCEPT_AND_START = "0.5 tap 742 212\n1.0 tap 928 358\n";
}  // namespace

// No key answers the consent popup: it keeps showing until its own button is pressed.
TEST(KeysEndToEnd, NoKeyAcceptsConsent) {
    TempDir dir;
    const auto frame = Play(
        dir,
        "0.5 key enter\n0.7 key space\n0.9 key escape\n1.1 key alt+enter\n1.3 key f1\nend 2\n");
    EXPECT_TRUE(Shows(frame, "同意"));
    std::ifstream in(dir / "zarvel.log");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("用户已同意隐私政策"), std::string::npos);
}

// In a level reached from the menu: Escape and Space pause and resume through the pause button,
// F1 shows the keys overlay, and Escape then closes it before it pauses anything.
TEST(KeysEndToEnd, PauseKeysAndTheOverlayInALevelReachedFromTheMenu) {
    {
        TempDir dir;
        const auto frame = Play(dir, std::string(ACCEPT_AND_START) + "3 key escape\nend 4\n");
        EXPECT_EQ(PauseIcon(frame), "Resume");
    }
    {
        TempDir dir;
        const auto frame =
            Play(dir, std::string(ACCEPT_AND_START) + "3 key space\n3.5 key space\nend 4\n");
        EXPECT_EQ(PauseIcon(frame), "Pause");
    }
    {
        TempDir dir;
        const auto frame = Play(dir, std::string(ACCEPT_AND_START) + "3 key f1\nend 4\n");
        EXPECT_TRUE(Shows(frame, "按键与手势"));
        EXPECT_EQ(PauseIcon(frame), "Pause");
    }
    {
        TempDir dir;
        const auto frame =
            Play(dir, std::string(ACCEPT_AND_START) + "3 key f1\n3.3 key escape\nend 4\n");
        EXPECT_FALSE(Shows(frame, "按键与手势"));
        EXPECT_EQ(PauseIcon(frame), "Pause");
    }
}

// 1, 2 and 3 set the game speed through the level's speed button, which shows it.
TEST(KeysEndToEnd, DigitKeysSetTheGameSpeed) {
    TempDir dir;
    const auto three = Play(dir, std::string(ACCEPT_AND_START) + "3 key 3\nend 4\n");
    EXPECT_TRUE(Shows(three, "3×"));
    const auto back = Play(dir, std::string(ACCEPT_AND_START) + "3 key 3\n3.5 key 2\nend 4\n");
    EXPECT_TRUE(Shows(back, "2×"));
}

}  // namespace zarvel
