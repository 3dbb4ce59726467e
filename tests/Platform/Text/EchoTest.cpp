#include "Platform/Text/Echo.h"

#include <gtest/gtest.h>

#include <string>

#include "App/CommandLine.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TestWorld.h"

TEST(Echo, ValuesAreCutAtTwoHundredBytesOnACharacterBoundary) {
    EXPECT_EQ(EchoValue("short"), "short");
    const std::string exact(200, 'a');
    EXPECT_EQ(EchoValue(exact), exact);
    EXPECT_EQ(EchoValue(exact + "b"), exact + "…");
    // 199 bytes and a three-byte character across the cut: the character goes whole.
    EXPECT_EQ(EchoValue(std::string(199, 'a') + "关卡"), std::string(199, 'a') + "…");
}

// Every reader that repeats a value in a message repeats at most 200 bytes of it.
TEST(Echo, MessagesOfEveryReaderCutHugeValues) {
    const std::string huge(100000, 'x');
    std::vector<std::string> messages;

    TestWorld w;
    RegisterPlatformTypes();
    RegisterGameComponents();
    InstallAssetServices(w.engine(), ZARVEL_ASSETS_DIR);
    SceneLoader loader(ZARVEL_ASSETS_DIR);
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
    for (const std::string& m : messages) {
        EXPECT_LT(m.size(), 600u) << m.substr(0, 100) << " ... " << m.substr(m.size() - 100);
        EXPECT_NE(m.find(std::string(190, 'x')), std::string::npos) << m.substr(0, 100);
        EXPECT_NE(m.find("x…"), std::string::npos) << m.substr(0, 100);
    }
}
