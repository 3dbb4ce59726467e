/*
 * Feeds broken, oversized and misdirected data to the scene, prefab and asset loaders and compares
 * the exact error text. Assets builds a temporary assets directory with a few good files; its
 * Scene method hands text straight to a SceneLoader, while Fields wraps a set of probe fields into
 * a two-object scene and passes it to Scene. Scene and prefab problems come back in the result,
 * whereas an asset file's own problems go to the world's log, so some tests read both. A test that
 * counts log lines clears the log first, and one that counts objects compares with the number from
 * before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/JsonFile.h"
#include "tests/Platform/Assets/ProbeTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

using ::testing::HasSubstr;

// The bad inputs a designer or player may hand the game: each gets one clear answer naming the
// file and the place in it, and nothing crashes, hangs or is guessed.
namespace {
std::string Repeat(const std::string& s, int n) {
    std::string out;
    // A count of zero leaves the string empty, which is what lets Nested(1) come out as a plain
    // {}.
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Children within children, `levels` objects deep.
std::string Nested(int levels) {
    // Nested(3) is {"children": [{"children": [{}]}]}. Each level but the innermost opens an
    // object and an array, so n levels of objects cost 2n - 1 levels of JSON; the depth limits
    // tested below depend on this sum.
    return Repeat(R"({"children": [)", levels - 1) + "{}" + Repeat("]}", levels - 1);
}

// An assets directory of our own, with the probe types registered.
struct Assets {
    TestWorld world;
    TempDir dir;
    // The directories come first because an ofstream does not create missing parents: Write would
    // otherwise produce no file and report nothing.
    Assets() {
        RegisterProbeTypes();
        for (const char* sub : {"Scenes", "Prefabs", "Resources/Probes", "Resources/Others"})
            std::filesystem::create_directories(dir / sub);
        Write("Resources/Probes/Good.json", R"({"type": "ProbeConfig", "fields": {"power": 3}})");
        Write("Resources/Others/Thing.json", R"({"type": "ProbeOther"})");
        Write("Prefabs/Tile.prefab.json", R"({"root": {"components": [{"type": "Probe"}]}})");
        InstallAssetServices(world.engine(), dir.path());
    }
    ~Assets() { UninstallAssetServices(world.engine()); }

    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the next line runs. Binary mode writes them unchanged, which keeps the columns in the
        // expected messages exact.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    Result<void> Scene(const std::string& text) const {
        // The text is never written to disk; the second argument is the file name that the
        // messages carry.
        return SceneLoader(dir.path()).BuildSceneFromText(text, "Level.scene.json");
    }
    // A scene of one object with a probe whose fields are given.
    Result<void> Fields(const std::string& fields) const {
        // The fields are pasted in as raw JSON, so a caller can pass malformed values too. The
        // probe sits on the second object, hence the objects[1].components[0] in the expected
        // paths; "plain" comes first, without components, as a target for references that need
        // one.
        return Scene(R"({"objects": [{"id": "plain"}, {"id": "p", "components": [{"type": "Probe",
                        "fields": )" +
                     fields + "}]}]}");
    }
};

std::string First(const Problems& r) {
    // The placeholder keeps front() away from an empty list and makes a comparison fail with
    // readable text when an expected error is absent.
    return r.errors.empty() ? std::string("(no error)") : r.errors.front().Text();
}
}  // namespace

TEST(DataFileErrors, NumbersOutOfRangeAreErrorsOrCorrectClampingWarnings) {
    struct Case {
        const char* fields;
        const char* error;    // empty: the scene loads
        const char* warning;  // the one warning, when it loads
    };
    // The same 1e39 has two outcomes: rate is bounded and becomes 5, while reach has no bound to
    // fall back on and is refused. The largest number, 2^64 - 1, would turn into -1 if read as a
    // signed 64-bit value, so its message also shows that large unsigned values keep their sign.
    const Case cases[] = {
        // Bounded fields clamp whatever the number, and say so with the real numbers.
        {R"({"rate": 1e39})", "",
         "Level.scene.json: objects[1].components[0].fields.rate: value 1e+39 is above its "
         "maximum 5; using 5"},
        {R"({"rate": -1e300})", "",
         "Level.scene.json: objects[1].components[0].fields.rate: value -1e+300 is below its "
         "minimum 0; using 0"},
        // Unbounded floats do not silently become infinity.
        {R"({"reach": 1e39})",
         "Level.scene.json: objects[1].components[0].fields.reach: number 1e+39 is beyond the "
         "range of a float (about 3.4e38)",
         ""},
        {R"({"reach": -3.5e38})",
         "Level.scene.json: objects[1].components[0].fields.reach: number -3.5e+38 is beyond the "
         "range of a float (about 3.4e38)",
         ""},
        {R"({"troops": 4294967296})",
         "Level.scene.json: objects[1].components[0].fields.troops: number 4294967296 does not fit "
         "a 32-bit integer",
         ""},
        // Choices are checked at full width: 2^32 is not choice 0.
        {R"({"shape": 4294967296})",
         "Level.scene.json: objects[1].components[0].fields.shape: value 4294967296 is not one of "
         "the choices (0 to 1)",
         ""},
        {R"({"shape": 18446744073709551615})",
         "Level.scene.json: objects[1].components[0].fields.shape: value 18446744073709551615 is "
         "not one of the choices (0 to 1)",
         ""},
        {R"({"shape": -1})",
         "Level.scene.json: objects[1].components[0].fields.shape: value -1 is not one of the "
         "choices (0 to 1)",
         ""},
        {R"({"shape": 1})", "", ""},
    };
    for (const Case& c : cases) {
        Assets a;
        auto r = a.Fields(c.fields);
        // Tests the first character: an empty string starts with its terminator, which counts as
        // false.
        if (*c.error) {
            EXPECT_EQ(First(r), c.error) << c.fields;
            EXPECT_EQ(r.errors.size(), 1u) << c.fields;
            // The world is new for each case, so an empty list means that the refused scene left
            // nothing behind, not even the valid object "plain" that precedes the bad one.
            EXPECT_TRUE(a.world.engine().GameObjects().empty()) << c.fields;
        } else {
            EXPECT_TRUE(r.Succeeded()) << c.fields << ": " << First(r);
            // The count must hold before warnings[0] is read, so a mismatch ends the test here.
            ASSERT_EQ(r.warnings.size(), *c.warning ? 1u : 0u) << c.fields;
            if (*c.warning) {
                EXPECT_EQ(r.warnings[0].Text(), c.warning);
            }
        }
    }
}

TEST(DataFileErrors, ObjectKeysAndValuesOutOfRangeNameTheirPlace) {
    struct Case {
        std::string scene;
        const char* error;
    };
    const Case cases[] = {
        {R"({"objects": [{"layer": 4294967296}]})",
         "Level.scene.json: objects[0].layer: layer 4294967296 is not between 0 and 31"},
        {R"({"objects": [{"layer": 18446744073709551615}]})",
         "Level.scene.json: objects[0].layer: layer 18446744073709551615 is not between 0 and 31"},
        {R"({"objects": [{"layer": 2.5}]})",
         "Level.scene.json: objects[0].layer: expected a layer name or a whole number 0 to 31, "
         "found a number"},
        {R"({"objects": [{"position": [1e39, 0]}]})",
         "Level.scene.json: objects[0].position[0]: number 1e+39 is beyond the range of a float "
         "(about 3.4e38)"},
        // JSON itself cannot hold 1e400: the file's line and column, never an exception.
        {"{\"objects\": [\n  {\"position\": [1e400, 0]}]}",
         "Level.scene.json: invalid JSON at line 2, column 21: number 1e400 is out of range"},
        {R"({"objects": [{"position": )" + Repeat("[", 253) + Repeat("]", 253) + "}]}",
         "Level.scene.json: objects[0].position: expected [x, y] or [x, y, z]"},
        {R"({"objects": [{"position": )" + Repeat("[", 10001) + Repeat("]", 10001) + "}]}",
         "Level.scene.json: invalid JSON at line 1, column 280: arrays and objects nest deeper "
         "than 256 levels"},
    };
    for (const Case& c : cases) {
        Assets a;
        EXPECT_EQ(First(a.Scene(c.scene)), c.error);
    }

    // Every unknown key of an object is named, not only the first.
    Assets a;
    auto r = a.Scene(R"({"objects": [{"idd": "a", "nmae": "b"}]})");
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0],
              (DataProblem{"Level.scene.json", "objects[0].idd", "unknown key 'idd'"}));
    EXPECT_EQ(r.errors[1].path, "objects[0].nmae");
}

TEST(DataFileErrors, ReferencesOfTheWrongTypeSayWhatTheyAre) {
    struct Case {
        const char* fields;
        const char* error;
    };
    // The cases differ in what is found: an asset of another type, a scene object without the
    // needed component, and nothing at all. The first two name the actual mismatch instead of
    // claiming that the target is missing.
    const Case cases[] = {
        {R"({"config": "Others/Thing"})",
         "Level.scene.json: objects[1].components[0].fields.config: 'Others/Thing' is a "
         "ProbeOther, not a ProbeConfig"},
        {R"({"peer": "plain"})",
         "Level.scene.json: objects[1].components[0].fields.peer: object 'plain' has no Probe "
         "component"},
        {R"({"config": "Probes/None"})",
         "Level.scene.json: objects[1].components[0].fields.config: no asset 'Probes/None' to "
         "refer to"},
    };
    for (const Case& c : cases) {
        Assets a;
        EXPECT_EQ(First(a.Fields(c.fields)), c.error);
    }
}

// Files that are not what they should be: the error names the file that is, not the one that
// asked for it.
TEST(DataFileErrors, BrokenFilesAreBlamedForThemselves) {
    Assets a;
    a.Write("Prefabs/Huge.prefab.json", R"({"root": {"scale": [1, 1e400, 1]}})");
    a.Write("Resources/Probes/Huge.json", R"({"type": "ProbeConfig", "fields": {"power": 1e400}})");
    // A directory can carry a file's name, so finding the path is not enough to know that it can
    // be read as a file.
    std::filesystem::create_directories(a.dir / "Prefabs/Folder.prefab.json");
    std::filesystem::create_directories(a.dir / "Resources/Probes/Folder.json");
    // Opening a FIFO for reading normally waits until a writer appears. Nothing writes to this
    // one, so a loader that opened it like a plain file would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((a.dir / "Resources/Probes/Pipe.json").c_str(), 0600), 0);

    EXPECT_EQ(First(a.Scene(R"({"objects": [{"prefab": "Huge"}]})")),
              "Huge.prefab.json: invalid JSON at line 1, column 28: number 1e400 is out of range");
    EXPECT_EQ(First(a.Scene(R"({"objects": [{"prefab": "Folder"}]})")),
              "Folder.prefab.json: \"" + (a.dir / "Prefabs/Folder.prefab.json") +
                  "\" is a directory, not a file");

    struct Case {
        const char* path;
        std::string fileError;
    };
    const Case cases[] = {
        {"Probes/Huge",
         "Probes/Huge.json: invalid JSON at line 1, column 49: number 1e400 is out of range"},
        {"Probes/Folder", "Probes/Folder.json: \"" + (a.dir / "Resources/Probes/Folder.json") +
                              "\" is a directory, not a file"},
        {"Probes/Pipe", "Probes/Pipe.json: \"" + (a.dir / "Resources/Probes/Pipe.json") +
                            "\" is not a regular file"},
    };
    for (const Case& c : cases) {
        // The log is shared by the cases, so it is emptied to let the count of one below refer to
        // this case alone.
        a.world.log().Clear();
        auto r = a.Fields(std::string(R"({"config": ")") + c.path + "\"}");
        // A broken asset is reported at two places: the scene's error gives the field that refers
        // to it, and the log gives the reason found in the asset's own file.
        EXPECT_EQ(First(r), std::string("Level.scene.json: objects[1].components[0].fields.config: "
                                        "asset '") +
                                c.path + "' could not be loaded (its file's errors say why)");
        ASSERT_EQ(a.world.log().lines.size(), 1u) << c.path;
        EXPECT_EQ(a.world.log().lines[0].text, c.fileError);
    }

    // Asked for again and again (every tile of a faction), a broken asset is reported once.
    a.world.log().Clear();
    // Probes/Huge has already failed in the cases above. The failure is remembered, so these calls
    // return null without adding a line.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Resources::LoadObject("Probes/Huge"), nullptr);
    EXPECT_TRUE(a.world.log().lines.empty());
    // Loading the folder (as the faction manager does) names the broken ones and keeps the rest.
    Assets fresh;
    // In this new directory and world Huge has not failed yet, so its error is due once again.
    // Good.json, written by the constructor, is the one asset of the folder left to return.
    fresh.Write("Resources/Probes/Huge.json",
                R"({"type": "ProbeConfig", "fields": {"power": -1e400}})");
    auto all = Resources::LoadAll<ProbeConfig>("Probes");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->GetName(), "Good");
    EXPECT_EQ(fresh.world.log().Count("Probes/Huge.json: invalid JSON"), 1u);
}

// The scene's outer object and list take two JSON levels and Nested(127) takes 253, 255 in all;
// Nested(128) would make 257. The three oversized depths stop at one column whatever their size:
// 13 characters of prefix and 127 openings of 14 characters end at column 1791 and level 256, so
// the brace at column 1792 is the first too deep.
TEST(DataFileErrors, NestingAndObjectCountHaveLimitsCheckedBeforeBuilding) {
    Assets a;
    // One file holds at most 127 levels of objects within its 256 levels of JSON (an object
    // and its children list are two); prefabs reach the object limit of 256.
    EXPECT_TRUE(a.Scene(R"({"objects": [)" + Nested(127) + "]}"));
    // A prefab file has only the outer object around its root, so 128 levels of objects fit
    // exactly: 1 + 255 = 256 levels of JSON.
    a.Write("Prefabs/Deep.prefab.json", R"({"root": )" + Nested(128) + "}");
    // The instance of Deep is itself the root of Deep's content and adds no level of its own, so
    // this prefab reaches 126 + 128 = 254 levels of objects although neither file breaks the JSON
    // limit.
    a.Write("Prefabs/Deeper.prefab.json", R"({"root": )" + Repeat(R"({"children": [)", 126) +
                                              R"({"prefab": "Deep"})" + Repeat("]}", 126) + "}");
    EXPECT_TRUE(SceneLoader(a.dir.path()).BuildPrefab("Deep", nullptr));
    EXPECT_TRUE(SceneLoader(a.dir.path()).BuildPrefab("Deeper", nullptr));  // 254 levels
    // Puts the instance at the given level by wrapping it in level - 1 parents. Level 3 gives 2 +
    // 254 = 256 and is accepted; level 4 gives 257 and is refused.
    auto instanceAt = [](int level) {
        return Repeat(R"({"children": [)", level - 1) + R"({"prefab": "Deeper"})" +
               Repeat("]}", level - 1);
    };
    EXPECT_TRUE(a.Scene(R"({"objects": [)" + instanceAt(3) + "]}"));  // 256
    const std::string tooDeep =
        "objects nest deeper than 256 levels (children within children, prefab contents "
        "included)";
    // The empty object in front moves the deep one to index 1, which shows that the error names
    // the top-level object holding the excess.
    EXPECT_EQ(First(a.Scene(R"({"objects": [{}, )" + instanceAt(4) + "]}")),
              "Level.scene.json: objects[1]: " + tooDeep);
    // The depths that overflowed the stack are refused while parsing, before any value is built:
    // their JSON nests deeper than any file may.
    for (int levels : {129, 5000, 20000})
        EXPECT_EQ(First(a.Scene(R"({"objects": [)" + Nested(levels) + "]}")),
                  "Level.scene.json: invalid JSON at line 1, column 1792: arrays and objects "
                  "nest deeper than 256 levels")
            << levels;

    // Ten prefabs of four copies of the next: 1,398,101 objects, refused before the first.
    for (int i = 0; i < 10; ++i) {
        // Each prefab is one root plus four instances of the next, so the totals grow from the end
        // of the chain: P10 makes 1 object, P9 makes 1 + 4 * 1 = 5, P8 makes 1 + 4 * 5 = 21 and P7
        // makes 85.
        const std::string next = "{\"prefab\": \"P" + std::to_string(i + 1) + "\"}";
        a.Write("Prefabs/P" + std::to_string(i) + ".prefab.json",
                R"({"root": {"children": [)" + next + "," + next + "," + next + "," + next + "]}}");
    }
    a.Write("Prefabs/P10.prefab.json", R"({"root": {}})");
    // The scenes and prefabs that loaded above left objects in this world, so the checks below
    // compare with this number and not with zero.
    const size_t before = a.world.engine().GameObjects().size();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(First(a.Scene(R"({"objects": [{"prefab": "P0"}]})")),
              "Level.scene.json: the scene would make more than 1000000 objects (every prefab "
              "instance counted with its objects)");
    EXPECT_EQ(First(SceneLoader(a.dir.path()).BuildPrefab("P0", nullptr)),
              "P0.prefab.json: the prefab would make more than 1000000 objects (every prefab "
              "instance counted with its objects)");
    // The bound covers both refusals. It would catch a limit that is noticed only after a great
    // deal of building; the steady clock keeps changes of the system time out of the measurement.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(a.world.engine().GameObjects().size(), before);
    // Further down the chain the count is fine: P7 makes 1 + 4 + 16 + 64 objects.
    EXPECT_TRUE(a.Scene(R"({"objects": [{"prefab": "P7"}]})"));
    // The scene's own object becomes the root of P7 and is not added to it, so the increase is 85
    // and not 86.
    EXPECT_EQ(a.world.engine().GameObjects().size(), before + 85);
}

TEST(DataFileErrors, FilesNamedByDataFilesMustBeThereAndReadable) {
    Assets a;
    std::filesystem::create_directories(a.dir / "Pictures/Folder.png");
    // The text passes as a picture because reading this field checks the path and the kind of
    // file, not the content.
    a.Write("Pictures/Tile.png", "not really a picture");
    struct Case {
        const char* picture;
        std::string error;
    };
    // An empty path means no picture and is accepted. A relative path that climbs out is refused
    // for its form, whereas the absolute one gets as far as the check for a regular file and is
    // refused for being a device.
    const Case cases[] = {
        {"Pictures/Tile.png", ""},
        {"", ""},
        {"Pictures/None.png",
         "could not open \"" + (a.dir / "Pictures/None.png") + "\": No such file or directory"},
        {"Pictures/Folder.png",
         "\"" + (a.dir / "Pictures/Folder.png") + "\" is a directory, not a file"},
        {"../outside.png", "'../outside.png' is not a path under the assets directory"},
        {"/dev/null", "\"/dev/null\" is not a regular file"},
    };
    for (const Case& c : cases) {
        // The cases share one Assets because the expected texts contain its temporary path;
        // another instance would have a different one.
        auto r = a.Fields(std::string(R"({"picture": ")") + c.picture + "\"}");
        if (c.error.empty())
            EXPECT_TRUE(r.Succeeded()) << First(r);
        else
            EXPECT_EQ(First(r),
                      "Level.scene.json: objects[1].components[0].fields.picture: " + c.error);
    }
}

}  // namespace zarvel
