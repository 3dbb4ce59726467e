#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace fs = std::filesystem;

namespace {
// A directory the game takes for its assets: the folders it needs and one material (a directory
// without any data file is not an assets directory), so the check names the directory it used.
std::string MakeAssets(const std::string& dir) {
    for (const char* folder : {"Scenes", "Prefabs", "Resources/Materials"})
        fs::create_directories(fs::path(dir) / folder);
    fs::copy_file(fs::path(ZARVEL_ASSETS_DIR) / "Resources/Materials/PathFlow.json",
                  fs::path(dir) / "Resources/Materials/PathFlow.json");
    return dir;
}

// The installed layout: P/bin/zarvel, with P/share/zarvel when shared is true. The executable is
// a hard link to the one the build made (a copy where links are not possible): the same program,
// at another path.
struct Installed {
    TempDir root;
    std::string binary = root / "bin/zarvel";
    std::string shared = root / "share/zarvel";
    Installed() {
        fs::create_directories(root / "bin");
        std::error_code ec;
        fs::create_hard_link(ZARVEL_BINARY, binary, ec);
        if (ec) fs::copy_file(ZARVEL_BINARY, binary);
    }
};

// Runs `binary --check-assets` with the option and environment given (empty: none; the test's own
// ZARVEL_ASSETS_DIR is never passed on).
RunResult Check(const std::string& binary, const std::string& option, const std::string& env) {
    const std::string command = "env -u ZARVEL_ASSETS_DIR " +
                                (env.empty() ? "" : "ZARVEL_ASSETS_DIR='" + env + "' ") + "'" +
                                binary + "' --check-assets" +
                                (option.empty() ? "" : " --assets-dir '" + option + "'");
    return RunCommand(command + " 2>&1");
}

// The check's one line names the directory it used.
bool Used(const RunResult& r, const std::string& dir) {
    return r.exitCode == 0 && r.output.starts_with("checked ") &&
           r.output.ends_with(" data files under \"" + dir + "\": 0 errors, 0 warnings\n");
}
}  // namespace

TEST(AssetsLocation, EachPlaceWinsOverTheOnesAfterIt) {
    Installed installed;
    MakeAssets(installed.shared);
    TempDir places;
    const std::string option = MakeAssets(places / "option");
    const std::string env = MakeAssets(places / "env");

    struct Case {
        std::string binary, option, env, used;
    };
    const Case cases[] = {
        {installed.binary, option, env, option},
        {installed.binary, "", env, env},
        {installed.binary, "", "", installed.shared},
        // The executable the build made, with nothing beside it: the source tree's assets.
        {ZARVEL_BINARY, "", "", ZARVEL_ASSETS_DIR},
        {ZARVEL_BINARY, "", env, env},
        // A path is normalised before it is used or named.
        {installed.binary, option + "/Scenes/..", "", option},
    };
    for (const Case& c : cases) {
        RunResult r = Check(c.binary, c.option, c.env);
        EXPECT_TRUE(Used(r, c.used)) << c.binary << " " << c.option << " " << c.env << "\n"
                                     << r.output;
    }
}

TEST(AssetsLocation, AMissingOrBrokenDirectorySaysWhatWasTried) {
    Installed installed;  // nothing in share/
    TempDir places;
    const std::string env = MakeAssets(places / "env");
    const std::string nowhere = places / "nowhere";
    const std::string broken = places / "broken";
    fs::create_directories(fs::path(broken) / "Scenes");
    fs::create_directories(fs::path(broken) / "Prefabs");

    // Neither given and nothing beside the executable: every place, in order, and why not. An
    // installed executable never falls back on a developer's checkout.
    RunResult none = Check(installed.binary, "", "");
    EXPECT_EQ(none.exitCode, 1) << none.output;
    const std::string tried =
        "zarvel: no assets directory found; tried, in order:\n"
        "  --assets-dir: not given\n"
        "  ZARVEL_ASSETS_DIR: not set\n"
        "  \"" +
        installed.shared +
        "\" (beside the executable): no such directory\n"
        "  the source tree's assets: not for an installed executable\n"
        "give one with --assets-dir DIR or ZARVEL_ASSETS_DIR=DIR\n";
    EXPECT_EQ(none.output, tried);

    // A place the player names is final: its problem is the error, the next place is not used.
    struct Case {
        std::string option, env, message;
    };
    const Case cases[] = {
        {nowhere, env,
         "zarvel: no assets directory \"" + nowhere +
             "\" (from --assets-dir): no such directory\n"},
        {"", nowhere,
         "zarvel: no assets directory \"" + nowhere +
             "\" (from ZARVEL_ASSETS_DIR): no such directory\n"},
        {"", broken,
         "zarvel: no assets directory \"" + broken +
             "\" (from ZARVEL_ASSETS_DIR): not an assets directory: it has no \"Resources\" "
             "folder\n"},
    };
    for (const Case& c : cases) {
        RunResult r = Check(ZARVEL_BINARY, c.option, c.env);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(r.output, c.message) << c.option << " " << c.env;
    }
}

}  // namespace zarvel
