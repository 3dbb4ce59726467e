/*
 * Starts the built game as a separate process with different options and judges it from outside:
 * by exit code, by the text it prints and by the files it leaves. Exit code 0 means the run or
 * check succeeded, 1 that it failed on its files or data, and 2 that the command line itself was
 * refused. TempDir gives a test its own directory, and BrokenAssets builds on it with a copy of
 * the assets that one test can damage before it calls Check. Lines counts the output's lines, so
 * that a failure which prints more than its one message is noticed.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ReadFile.h"
#include "tests/support/RunZarvel.h"

namespace zarvel {

using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {
// Keeps RunZarvel's default second argument, so the captured output holds the error messages the
// tests match; tests that read a summary or recording from standard output pass "/dev/null" there
// instead.
RunResult Zarvel(const std::string& args) {
    return RunZarvel(args);
}

// The name joins the process id and the running test's name, so parallel test processes stay
// apart. It can only be built inside a running test, where `current_test_info()` is not null, and
// a second one in the same test would get the same path and wipe the first.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("zarvel-run-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the path reaches the game.
        std::ofstream(path / name) << text;
        return (path / name).string();
    }
};

// Counts newline characters, not pieces of text: "a\nb" gives 1 and empty output gives 0, so an
// unfinished last line is not counted.
int Lines(const std::string& s) {
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}
}  // namespace

TEST(HeadlessRun, RunsASceneFileAndExitsCleanly) {
    TempDir dir;
    std::string scene =
        dir.Write("Tiny.scene.json", R"({"objects": [{"id": "a", "position": [1, 2, 0]}]})");
    RunResult r = Zarvel("--headless --scene " + scene + " --seconds 0.5 --data-dir " +
                         (dir.path / "data").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The test never creates `data`, so the run has to make the directory itself before it can log
    // there.
    EXPECT_TRUE(fs::exists(dir.path / "data" / "zarvel.log"));
}

TEST(HeadlessRun, PlaysTheBundledSkirmishQuietly) {
    TempDir dir;
    RunResult r = Zarvel("--headless --scene Skirmish --seconds 2 --data-dir " +
                         (dir.path / "data").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "");  // no warnings or errors
}

TEST(HeadlessRun, WithoutASceneTheGameOpensTheMainMenu) {
    TempDir dir;
    // `--verbose` brings the log lines matched below into the output; the quiet run above has to
    // print nothing.
    RunResult r =
        Zarvel("--headless --seconds 0.5 --verbose --data-dir " + (dir.path / "data").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("scene 'MainMenu'"));
    EXPECT_THAT(r.output, HasSubstr("UI更新完成"));
}

TEST(HeadlessRun, FailuresExitNonZeroWithOneMessage) {
    TempDir dir;
    std::string data = " --data-dir " + (dir.path / "data").string();
    std::string broken =
        dir.Write("Broken.scene.json",
                  R"({"objects": [{"id": "a", "components": [{"type": "NoSuchThing"}]}]})");
    // Opening a FIFO for reading waits for a writer, and none ever comes here, so a plain open
    // would hang the test.
    const std::string fifo = (dir.path / "Pipe.scene.json").string();
    ::mkfifo(fifo.c_str(), 0600);
    const std::string folder = (dir.path / "Folder.scene.json").string();
    fs::create_directories(folder);
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    // 1e400 is beyond the largest double, about 1.8e308. The number fills columns 28 to 32, and
    // the message gives the last of them.
    std::string huge = dir.Write("Huge.scene.json", R"({"objects": [{"position": [1e400, 0]}]})");
    // Code 2 marks a refused option and code 1 an option that parsed but led to something
    // unusable. Numbers that a double can hold are refused as well: 1e300 is above a float's
    // range, and 1e-40 and 1e-300 are below its smallest normal value.
    const Case cases[] = {
        {"--headless --scene " + huge, 1,
         "Huge.scene.json: invalid JSON at line 1, column 32: number 1e400 is out of range"},
        // Neither blocks on the pipe nor reads a directory as empty text.
        {"--headless --scene " + fifo, 1, "\"" + fifo + "\" is not a regular file"},
        {"--headless --scene " + folder, 1, "\"" + folder + "\" is a directory, not a file"},
        {"--headless --bogus", 2, "unknown option '--bogus'"},
        {"--headless --seconds abc", 2, "option --seconds needs a number"},
        {"--headless --seconds 1e300", 2, "option --seconds needs a number"},
        {"--headless --fixed-dt 1e-40", 2, "option --fixed-dt needs seconds per frame"},
        {"--headless --fixed-dt 1e-300", 2, "option --fixed-dt needs seconds per frame"},
        {"--headless --data-dir ''", 2, "option --data-dir needs a directory"},
        {"--headless --assets-dir ''", 2, "option --assets-dir needs a directory"},
        {"--headless --scene NoSuchScene", 1,
         "\"" ZARVEL_ASSETS_DIR "/Scenes/NoSuchScene.scene.json\": no such scene file"},
        {"--headless --assets-dir " + (dir.path / "nowhere").string(), 1,
         "no assets directory \"" + (dir.path / "nowhere").string() + "\""},
        {"--headless --scene " + broken, 1, "NoSuchThing"},
    };
    // A regular file as the parent makes creating `data` fail with "Not a directory". This run
    // stands outside the table because the loop adds a data directory of its own to each case.
    std::string blocker = dir.Write("blocker", "a file where a directory should be");
    RunResult noDir = Zarvel("--headless --data-dir " + blocker + "/data");
    EXPECT_EQ(noDir.exitCode, 1) << noDir.output;
    EXPECT_THAT(noDir.output,
                HasSubstr("cannot use the data directory: could not create directory \"" + blocker +
                          "/data\": Not a directory"));
    EXPECT_EQ(Lines(noDir.output), 1) << noDir.output;

    for (const auto& c : cases) {
        // `data` goes last, so the case with an empty `--data-dir` is followed by a valid one; its
        // error must still be reported.
        RunResult r = Zarvel(c.args + data);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(Lines(r.output), 1) << c.args << "\n" << r.output;
    }
}

namespace {
// A copy of the shipped assets for a check to break; each case has its own, so they run side
// by side.
struct BrokenAssets {
    TempDir dir;
    // Declared after `dir`, whose path it is built from; members are initialised in the order of
    // declaration.
    fs::path assets = dir.path / "assets";
    BrokenAssets() { fs::copy(ZARVEL_ASSETS_DIR, assets, fs::copy_options::recursive); }
    void Write(const std::string& name, const std::string& text) const {
        // Creates or overwrites the whole file but not its folder, which has to exist already.
        std::ofstream(assets / name) << text;
    }
    // The first `from` of a shipped file becomes `to`; a shipped file without it fails the test.
    void Replace(const std::string& name, const std::string& from, const std::string& to) const {
        std::string text = ReadFile(assets / name);
        const size_t at = text.find(from);
        // A fatal assertion leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_NE(at, std::string::npos) << name << " no longer holds " << from;
        Write(name, text.replace(at, from.size(), to));
    }
    RunResult Check() const { return Zarvel("--check-assets --assets-dir " + assets.string()); }
    // A clamped value is a warning only.
    void ClampAValue() const {
        // Replaces the whole file. The ratio 7 is above the maximum of 2, so the check reports it
        // and goes on with 2.
        Write("Resources/Factions/Ally.json",
              R"({"type": "FactionConfig", "fields": {"attackRatio": 7}})");
    }
};
}  // namespace

TEST(CheckAssets, ShippedAssetsAreClean) {
    RunResult shipped = Zarvel("--check-assets");
    EXPECT_EQ(shipped.exitCode, 0) << shipped.output;
    // The leading colon matters: without it "10 errors, 0 warnings" would match as well.
    EXPECT_THAT(shipped.output, HasSubstr(": 0 errors, 0 warnings"));
}

TEST(CheckAssets, AClampedValueIsAWarningAndTheExitCodeStaysZero) {
    BrokenAssets b;
    b.ClampAValue();
    RunResult warned = b.Check();
    EXPECT_EQ(warned.exitCode, 0) << warned.output;
    EXPECT_NE(warned.output.find("warning: Factions/Ally.json: fields.attackRatio: value 7 is "
                                 "above its maximum 2; using 2\n"),
              std::string::npos)
        << warned.output;
}

// A condition without a description, and a level without a display name (said once, for the
// menu's level list), are warnings naming them.
TEST(CheckAssets, MissingWordsAreWarningsNamingThePlace) {
    BrokenAssets b;
    // The removed text includes its comma, so the scene stays valid JSON and only the description
    // is missing.
    ASSERT_NO_FATAL_FAILURE(
        b.Replace("Scenes/Zarvel_04.scene.json", R"(, "description": "坚守 160 秒")", ""));
    // Drops the last name of the list together with its comma. Zarvel_12 is then left without an
    // entry at index 11, counted from 0.
    ASSERT_NO_FATAL_FAILURE(b.Replace("Prefabs/GameSystems.prefab.json", R"(, "绝境"])", "]"));
    RunResult r = b.Check();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("warning: Zarvel_04.scene.json: 胜利条件 '坚守' 第 1 条 "
                                    "(SurvivalTime): no description"));
    EXPECT_NE(r.output.find("warning: MainMenu.scene.json: LevelManager: level 'Zarvel_12' has "
                            "no display name in levelNames[11]; the level select shows its "
                            "scene name\n"),
              std::string::npos)
        << r.output;
}

// A level scene that loads but cannot be played: the input looks at the wrong layer.
TEST(CheckAssets, AnUnplayableLevelIsAnErrorAndTheGameRefusesIt) {
    BrokenAssets b;
    // The file stays valid JSON with a layer name in the field, so the failure comes from the rule
    // about playable levels and not from parsing.
    ASSERT_NO_FATAL_FAILURE(b.Replace("Scenes/Zarvel_01.scene.json", R"("hexTileLayer": "HexTile")",
                                      R"("hexTileLayer": "Default")"));
    RunResult unplayable = b.Check();
    EXPECT_EQ(unplayable.exitCode, 1) << unplayable.output;
    EXPECT_THAT(unplayable.output,
                HasSubstr("error: Zarvel_01.scene.json: object 'Input': field "
                          "'hexTileLayer': must be the tile layer \"HexTile\"\n"));
    // The game refuses it too, with the check's message, rather than run it.
    RunResult refused = Zarvel("--headless --scene Zarvel_01 --seconds 1 --assets-dir " +
                               b.assets.string() + " --data-dir " + (b.dir.path / "d").string());
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_THAT(refused.output, HasSubstr("Scene 'Zarvel_01' was not loaded: Zarvel_01.scene.json: "
                                          "object 'Input': field 'hexTileLayer': must be the tile "
                                          "layer \"HexTile\""));
}

// A directory without data files is not an assets directory, whatever it holds: without the
// folders it is not taken at all, and with them empty the check has nothing to pass.
TEST(CheckAssets, ADirectoryWithoutDataFilesIsNotAnAssetsDirectory) {
    TempDir dir;
    const fs::path icons = dir.path / "Icons";
    fs::copy(ZARVEL_ASSETS_DIR "/Icons", icons, fs::copy_options::recursive);
    for (const std::string& wrong : {(dir.path / "empty").string(), icons.string()}) {
        fs::create_directories(wrong);
        RunResult none = Zarvel("--check-assets --assets-dir " + wrong);
        EXPECT_EQ(none.exitCode, 1) << none.output;
        EXPECT_NE(
            none.output.find("\"" + wrong + "\" (from --assets-dir): not an assets directory"),
            std::string::npos)
            << none.output;
    }
    const fs::path hollow = dir.path / "hollow";
    // These three folders are enough for the path to be taken as an assets directory, so the
    // failure below has a different message.
    for (const char* folder : {"Scenes", "Prefabs", "Resources"})
        fs::create_directories(hollow / folder);
    RunResult none = Zarvel("--check-assets --assets-dir " + hollow.string());
    EXPECT_EQ(none.exitCode, 1) << none.output;
    EXPECT_THAT(none.output, HasSubstr("error: \"" + hollow.string() + "\" holds no data files"));
}

// A faction file no scene uses, the tile prefab, a directory named like an asset and a sound
// file an asset names: every problem is printed, once, with its file and place, and the exit
// code is 1.
TEST(CheckAssets, ABrokenCopySaysWhereWithExitOne) {
    BrokenAssets b;
    b.ClampAValue();
    b.Write("Resources/Factions/Unused.json",
            R"({"type": "FactionConfig", "fields": {"growthMultiplier": 1e400}})");
    b.Write("Prefabs/HexTile.prefab.json", R"({"root": {"name": "HexTile", "lyer": "HexTile"}})");
    b.Write("Resources/Factions/Twice.json",
            "{\"type\": \"FactionConfig\",\n \"fields\": {},\n \"type\": \"FactionConfig\"}");
    // A RIFF header with the WAVE mark but no format chunk after it. The error is listed under
    // `Sounds/Pause.json`, the asset that names this sound file.
    b.Write("Sounds/pause.wav", "RIFF....WAVEnot a format chunk");
    fs::create_directories(b.assets / "Resources/Factions/Folder.json");
    fs::create_directories(b.assets / "Resources/Sounds");
    b.Write("Resources/Sounds/Click.json",
            R"({"type": "AudioClip", "fields": {"file": "Sounds/click.wav"}})");
    RunResult broken = b.Check();
    const fs::path& assets = b.assets;
    EXPECT_EQ(broken.exitCode, 1) << broken.output;
    for (const std::string& line : std::vector<std::string>{
             "error: Factions/Unused.json: invalid JSON at line 1, column 62: number 1e400 is out "
             "of range\n",
             "error: HexTile.prefab.json: root.lyer: unknown key 'lyer'\n",
             "error: Factions/Twice.json: invalid JSON at line 3, column 7: duplicate key "
             "\"type\"\n",
             "error: Sounds/Pause.json: fields.file: " + (assets / "Sounds/pause.wav").string() +
                 " is not a WAV file the game can play: it has no format chunk\n",
             "error: Sounds/Click.json: fields.file: could not open \"" +
                 (assets / "Sounds/click.wav").string() + "\": No such file or directory\n",
             "error: Factions/Folder.json: \"" +
                 (assets / "Resources/Factions/Folder.json").string() +
                 "\" is a directory, not a file\n",
         })
        EXPECT_NE(broken.output.find(line), std::string::npos) << line << broken.output;
    EXPECT_EQ(broken.output.find("root.lyer"), broken.output.rfind("root.lyer")) << "printed once";
    // The loop matches six errors by their text and the total counts seven, so one more is covered
    // by the number alone. The warning is the clamped value in `Ally.json`.
    EXPECT_THAT(broken.output, HasSubstr(": 7 errors, 1 warnings\n"));
}

// The level list's settings: a save name that is a path and scenes that are not there.
TEST(CheckAssets, TheLevelListAndTheSaveNameMustStayInTheirPlaces) {
    BrokenAssets b;
    // This replaces the whole prefab. LevelManager sits in the second child, which gives
    // `children[1].components[0]` in the messages, and Zarvel_01 is a real scene, so the missing
    // one is `levelScenes[1]`.
    b.Write("Prefabs/GameSystems.prefab.json", R"({"root": {"children": [
      {"components": [{"type": "SaveSystem"}]},
      {"components": [{"type": "LevelManager", "fields": {"menuSceneName": "Menu",
         "levelScenes": ["Zarvel_01", "Zarvel_99"], "saveFileName": "../../../tmp/x/escaped"}}]}
    ]}})");
    RunResult r = b.Check();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::string at = "error: GameSystems.prefab.json: root.children[1].components[0].fields.";
    for (const std::string& line : {
             at + "menuSceneName: no scene 'Menu'\n",
             at + "levelScenes[1]: no scene 'Zarvel_99'\n",
             at + "saveFileName: '../../../tmp/x/escaped' is not a bare file name: it holds a "
                  "path separator\n",
         })
        EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
}

// Outputs named "-" go to standard output; a FIFO in place of an output is written in place,
// and one that nobody reads is an error naming it, at once rather than a hang.
TEST(HeadlessRun, OutputsGoToStandardOutputOrIntoWhatStandsAtTheirPath) {
    TempDir dir;
    const std::string data = " --data-dir " + (dir.path / "data").string();
    RunResult summary = RunZarvel("--headless --seconds 0.2 --summary-json -" + data, "/dev/null");
    EXPECT_EQ(summary.exitCode, 0);
    // `rfind` with position 0 can match only at the start, so this tests for a prefix: a line
    // printed ahead of the JSON would fail it.
    EXPECT_EQ(summary.output.rfind("{\n  \"gameTime\": 0.2,", 0), 0u) << summary.output;
    RunResult record = RunZarvel("--headless --seconds 0.2 --record -" + data, "/dev/null");
    EXPECT_EQ(record.exitCode, 0);
    EXPECT_EQ(record.output.rfind("# A recorded session", 0), 0u) << record.output;
    EXPECT_EQ(Lines(record.output), 5) << "written once: " << record.output;

    const fs::path fifo = dir.path / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    RunResult unread = Zarvel("--headless --seconds 0.2 --summary-json " + fifo.string() + data);
    EXPECT_EQ(unread.exitCode, 1);
    EXPECT_EQ(unread.output,
              "zarvel: could not write \"" + fifo.string() + "\": nothing is reading from it\n");
    RunResult unrecorded = Zarvel("--headless --seconds 0.2 --record " + fifo.string() + data);
    EXPECT_EQ(unrecorded.exitCode, 1);
    EXPECT_THAT(unrecorded.output, HasSubstr("cannot write the recording: could not write \"" +
                                             fifo.string() + "\": nothing is reading from it"));
    // With a reader the dump flows through the FIFO, which stays one.
    std::string dump;
    // Opening the FIFO blocks until another process opens the writing end, so it needs a thread of
    // its own. `dump` is shared by reference and is read only after the join.
    std::thread reader([&] {
        std::ifstream in(fifo);  // waits for the writer
        dump.assign(std::istreambuf_iterator<char>(in), {});
    });
    RunResult written = Zarvel("--headless --seconds 0.2 --dump-frame " + fifo.string() + data);
    // Should the run never have opened it, the reader is let go all the same.
    if (int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    // Nothing between the thread's start and this join may leave the test early, so no ASSERT
    // belongs there: destroying a thread that is still joinable ends the process.
    reader.join();
    EXPECT_EQ(written.exitCode, 0) << written.output;
    EXPECT_EQ(dump.rfind("{\n  \"screen\"", 0), 0u) << dump;
    struct stat st {};
    // `lstat` looks at the path itself; an output written to a temporary file and renamed over the
    // FIFO would show up here as a regular file.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A run that could keep none of its saves (a directory stands where the save goes) has failed,
// and says so in one line besides the save's own error.
TEST(HeadlessRun, ARunInWhichEverySaveFailedExitsWithOne) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    // A file cannot be renamed over a directory, so putting the save in place fails.
    fs::create_directories(data / "game_save.json");
    RunResult r = Zarvel("--headless --scene Zarvel_01 --seconds 1 --data-dir " + data.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("Save failed: could not replace"));
    EXPECT_THAT(r.output, HasSubstr("zarvel: every save of the run failed (1 of 1)\n"));
    EXPECT_EQ(Lines(r.output), 2) << r.output;
    // With the directory gone the same command must succeed, which shows that it was the cause.
    // `remove` deletes a directory only when it is empty.
    fs::remove(data / "game_save.json");
    RunResult fine = Zarvel("--headless --scene Zarvel_01 --seconds 1 --data-dir " + data.string());
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
    EXPECT_TRUE(fs::is_regular_file(data / "game_save.json"));
}

TEST(HeadlessRun, DumpsTheLastFrameOfTheSkirmishAtTheGivenSize) {
    TempDir dir;
    const std::string dump = (dir.path / "frame.json").string();
    RunResult r = Zarvel("--headless --scene Skirmish --seconds 0.5 --size 800x600 --dump-frame " +
                         dump + " --data-dir " + (dir.path / "data").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "");
    std::ifstream in(dump);
    ASSERT_TRUE(in) << dump;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, HasSubstr("\"screen\": {\"width\":800,\"height\":600}"));
    EXPECT_THAT(text, HasSubstr("\"object\":\"Red Camp\""));
    EXPECT_EQ(text.find("no camera found"), std::string::npos) << text;

    // The dump's parent folders do not exist, and the run must fail rather than create them,
    // unlike the data directory.
    RunResult bad =
        Zarvel("--headless --seconds 0 --dump-frame " + (dir.path / "no/such/dir/f.json").string() +
               " --data-dir " + (dir.path / "data").string());
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
    EXPECT_THAT(bad.output, HasSubstr("cannot write the frame dump"));
}

}  // namespace zarvel
