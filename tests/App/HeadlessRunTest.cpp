#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Runs the real executable, as a player or a script would.
RunResult Zarvel(const std::string& args) {
    std::string cmd = std::string(ZARVEL_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("zarvel-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
        return (path / name).string();
    }
};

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
    EXPECT_TRUE(fs::exists(dir.path / "data" / "zarvel.log"));
}

TEST(HeadlessRun, PlaysTheBundledSkirmishQuietly) {
    TempDir dir;
    RunResult r = Zarvel("--headless --seconds 2 --data-dir " + (dir.path / "data").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "");  // no warnings or errors
}

TEST(HeadlessRun, FailuresExitNonZeroWithOneMessage) {
    TempDir dir;
    std::string data = " --data-dir " + (dir.path / "data").string();
    std::string broken =
        dir.Write("Broken.scene.json",
                  R"({"objects": [{"id": "a", "components": [{"type": "NoSuchThing"}]}]})");
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"--headless --bogus", 2, "unknown option '--bogus'"},
        {"--headless --seconds abc", 2, "option --seconds needs a number"},
        {"--headless --scene NoSuchScene", 1, "NoSuchScene"},
        {"--headless --scene " + broken, 1, "NoSuchThing"},
    };
    std::string blocker = dir.Write("blocker", "a file where a directory should be");
    RunResult noDir = Zarvel("--headless --data-dir " + blocker + "/data");
    EXPECT_EQ(noDir.exitCode, 1) << noDir.output;
    EXPECT_NE(noDir.output.find("cannot use the data directory"), std::string::npos)
        << noDir.output;
    EXPECT_EQ(Lines(noDir.output), 1) << noDir.output;

    for (const auto& c : cases) {
        RunResult r = Zarvel(c.args + data);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(Lines(r.output), 1) << c.args << "\n" << r.output;
    }
}

TEST(HeadlessRun, DumpsTheLastFrameOfTheSkirmishAtTheGivenSize) {
    TempDir dir;
    const std::string dump = (dir.path / "frame.json").string();
    RunResult r = Zarvel("--headless --seconds 0.5 --size 800x600 --dump-frame " + dump +
                         " --data-dir " + (dir.path / "data").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "");
    std::ifstream in(dump);
    ASSERT_TRUE(in) << dump;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"screen\": {\"width\":800,\"height\":600}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"object\":\"Red Camp\""), std::string::npos) << text;
    EXPECT_EQ(text.find("no camera found"), std::string::npos) << text;

    RunResult bad =
        Zarvel("--headless --seconds 0 --dump-frame " + (dir.path / "no/such/dir/f.json").string() +
               " --data-dir " + (dir.path / "data").string());
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
    EXPECT_NE(bad.output.find("cannot write the frame dump"), std::string::npos) << bad.output;
}
