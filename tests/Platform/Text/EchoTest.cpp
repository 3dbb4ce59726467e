/*
 * Checks how refused input is quoted in error messages: cut at 200 bytes and with control
 * characters shown as escapes. EchoValue is tested directly first, then through the readers that
 * quote their input: random map choices, scene files, input scripts and the command line. Their
 * messages must show enough of the value to recognise it and no more.
 */
#include "Platform/Text/Echo.h"

#include <gtest/gtest.h>

#include <string>

#include "App/CommandLine.h"
#include "Game/GameComponents.h"
#include "Game/RandomMap/RandomMapSettings.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

TEST(Echo, ValuesAreCutAtTwoHundredBytesOnACharacterBoundary) {
    EXPECT_EQ(EchoValue("short"), "short");
    const std::string exact(200, 'a');
    EXPECT_EQ(EchoValue(exact), exact);
    // The ellipsis comes on top of the 200 bytes and appears only when something was cut: 200
    // bytes stay whole, 201 do not.
    EXPECT_EQ(EchoValue(exact + "b"), exact + "…");
    // 199 bytes and a three-byte character across the cut: the character goes whole.
    EXPECT_EQ(EchoValue(std::string(199, 'a') + "关卡"), std::string(199, 'a') + "…");
}

// A refused value reaches the console cut short and with its control characters shown as
// escapes, so that neither a 100 KB value nor a terminal escape in one takes the console over.
TEST(Echo, RefusedValuesAreCutAndShowTheirControlCharacters) {
    const std::string huge(100000, 'x');
    const std::string cut = std::string(200, 'x') + "…";
    // Gives the error text of a choice that must be refused. The failure note shows 40 bytes, or a
    // wrongly accepted value would flood the test output.
    auto randomMap = [](const std::string& text) {
        const auto parsed = ParseRandomMapChoices(text);
        EXPECT_FALSE(parsed) << text.substr(0, 40);
        return parsed.ErrorText();
    };
    // The limit counts the bytes of the input, not of the escapes: 199 letters and one ESC make
    // 200, so ESC is still shown, as four characters, and only the "b" is cut. The text with a NUL
    // inside is given its length, since a plain literal would end at the NUL.
    const struct {
        std::string message, expected;
    } cases[] = {
        {EchoValue("关卡 Zarvel_01 ok"), "关卡 Zarvel_01 ok"},
        {EchoValue("red\x1b[31m!"), "red\\x1B[31m!"},
        {EchoValue("a\tb\nc\rd"), "a\\tb\\nc\\rd"},
        {EchoValue(std::string("nul\0end", 7)), "nul\\x00end"},
        {EchoValue("del\x7f bell\x07"), "del\\x7F bell\\x07"},
        {EchoValue("csi\u009b2J next\u00a0"), "csi\\u009B2J next\u00a0"},  // C1, then a space
        {EchoValue(std::string(199, 'a') + "\x1b" + "b"), std::string(199, 'a') + "\\x1B…"},
        {randomMap(huge + "=1"),
         "unknown key '" + cut + "' (size, factions, difficulty, map-seed)"},
        {randomMap(huge), "'" + cut + "' needs a value (KEY=VALUE)"},
        {randomMap("size=" + huge), "key 'size' needs small, medium or large, not '" + cut + "'"},
        {randomMap("factions=" + huge),
         "key 'factions' needs a whole number from 1 to 5, not '" + cut + "'"},
        {randomMap("map-seed=" + huge),
         "key 'map-seed' needs a whole number from 0 to 4294967295, not '" + cut + "'"},
        {randomMap("difficulty=\x1b]0;owned\x07"),
         "key 'difficulty' needs easy, normal or hard, not '\\x1B]0;owned\\x07'"},
        {randomMap("si\x1bze=small"),
         "unknown key 'si\\x1Bze' (size, factions, difficulty, map-seed)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, c.expected);
}

TEST(Echo, MessagesOfEveryReaderCutHugeValues) {
    const std::string huge(100000, 'x');
    std::vector<std::string> messages;

    TestWorld w;
    // The scenes below name component types such as HexTile and Image, so the types must be
    // registered before the loader reads them.
    RegisterPlatformTypes();
    RegisterGameComponents();
    InstallAssetServices(w.engine(), ZARVEL_ASSETS_DIR);
    SceneLoader loader(ZARVEL_ASSETS_DIR);
    // Each scene puts the huge value in another place: an object key, a component type, a prefab,
    // a layer, an asset reference, a colour, and an id that two objects share.
    for (const std::string& scene :
         {R"({"objects": [{")" + huge + R"(": 1}]})",
          R"({"objects": [{"components": [{"type": ")" + huge + R"("}]}]})",
          R"({"objects": [{"prefab": ")" + huge + R"("}]})",
          R"({"objects": [{"layer": ")" + huge + R"("}]})",
          R"({"objects": [{"components": [{"type": "HexTile", "fields": {"factionConfig": ")" +
              huge + R"("}}]}]})",
          R"({"objects": [{"components": [{"type": "Image", "fields": {"color": ")" + huge +
              R"("}}]}]})",
          R"({"objects": [{"id": ")" + huge + R"("}, {"id": ")" + huge + R"("}]})"}) {
        auto r = loader.BuildSceneFromText(scene, "Level.scene.json");
        ASSERT_FALSE(r);
        messages.push_back(r.ErrorText());
    }
    const auto script = InputScript::Parse("0.5 " + huge + "\n", "s.txt");
    EXPECT_FALSE(script);
    messages.push_back(script.ErrorText());
    messages.push_back(ParseCommandLine({"--seed", huge}).ErrorText());
    messages.push_back(ParseCommandLine({"--" + huge}).ErrorText());
    UninstallAssetServices(w.engine());
    // The upper bound shows that the value was cut. The run of x's shows that it was quoted at
    // all, and 190 rather than 200 leaves room for a few bytes before it, such as the dashes of an
    // option.
    for (const std::string& m : messages) {
        // The note is built only on failure, when the message has at least 600 bytes, so taking
        // 100 from its size cannot wrap.
        EXPECT_LT(m.size(), 600u) << m.substr(0, 100) << " ... " << m.substr(m.size() - 100);
        EXPECT_NE(m.find(std::string(190, 'x')), std::string::npos) << m.substr(0, 100);
        EXPECT_NE(m.find("x…"), std::string::npos) << m.substr(0, 100);
    }
}

}  // namespace zarvel
