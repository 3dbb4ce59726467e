#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Core/Engine.h"
#include "Platform/Storage/JsonFile.h"
#include "Platform/Types/PlatformTypes.h"
#include "fuzz/FuzzReaders.h"
#include "tests/support/TempDir.h"

namespace zarvel {

// Every reader at the nesting limit runs on a thread with a small stack: the limit holds while
// parsing, and what the readers do with a value that deep (copy, dump into a message, build,
// destroy) stays far from the end of the stack.
namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t STACK_BYTES = 1024 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t STACK_BYTES = 1024 * 1024;
#elif defined(NDEBUG)
constexpr size_t STACK_BYTES = 256 * 1024;
#else
constexpr size_t STACK_BYTES = 1024 * 1024;
#endif
#elif defined(NDEBUG)
constexpr size_t STACK_BYTES = 256 * 1024;
#else
constexpr size_t STACK_BYTES = 1024 * 1024;  // unoptimised frames are larger
#endif

// Runs work on a thread of its own with the given stack; false when no such thread starts.
bool OnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, STACK_BYTES);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    const bool started =
        pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attr);
    if (started) pthread_join(thread, nullptr);
    return started;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Arrays `levels` deep, so that together with `around` levels of the file the text is at the
// limit.
std::string Deep(int around) {
    const int levels = JsonFile::MAX_DEPTH - around;
    return Repeat("[", levels) + Repeat("]", levels);
}
// Children within children, `levels` objects deep.
std::string Nested(int levels) {
    return Repeat(R"({"children": [)", levels - 1) + "{}" + Repeat("]}", levels - 1);
}
}  // namespace

TEST(SmallStack, EveryReaderTakesValuesAtTheNestingLimit) {
    struct Case {
        const char* reader;
        std::string text;
    };
    // A deep value followed by another key: the case that used to copy the value recursively.
    const Case cases[] = {
        {"scene", R"({"objects": [{"position": )" + Deep(3) + R"(, "name": "x"}], "z": 1})"},
        {"scene", R"({"objects": [{"components": [{"type": "HexTile", "fields": {"startTroops": )" +
                      Deep(6) + R"(}}]}], "z": 1})"},
        {"scene", R"({"objects": [)" + Nested(127) + "]}"},
        {"prefab", R"({"root": {"components": [{"type": "Image", "fields": {"color": )" + Deep(5) +
                       R"(}}]}, "z": 1})"},
        {"prefab", R"({"root": )" + Nested(128) + "}"},
        {"asset",
         R"({"type": "FactionConfig", "fields": {"factionName": )" + Deep(2) + R"(}, "z": 1})"},
        {"prefs", R"({"a": )" + Deep(1) + R"(, "b": 1})"},
        {"save", R"({"hexTiles": )" + Deep(1) + R"(, "player": null})"},
        {"save", R"({"global": {"factions": {"A": )" + Deep(3) + R"(}}, "hexTiles": []})"},
        {"input", "0.1 tap " + Repeat("[", 100000) + "\nend 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reader) + ": " + c.text.substr(0, 80));
        bool known = false;
        ASSERT_TRUE(OnSmallStack([&] { known = FuzzReaders::Run(c.reader, c.text); }));
        EXPECT_TRUE(known);
    }
}

// Objects as deep as a build may make them, through prefabs, are built, run a frame and are
// destroyed on the small stack too.
TEST(SmallStack, SceneAtTheObjectNestingLimitBuildsAndUnloads) {
    TempDir dir;
    for (const char* sub : {"Scenes", "Prefabs", "Resources"})
        std::filesystem::create_directories(dir / sub);
    std::ofstream(dir / "Prefabs/Deep.prefab.json") << R"({"root": )" + Nested(128) + "}";
    std::ofstream(dir / "Prefabs/Deeper.prefab.json")
        << R"({"root": )" + Repeat(R"({"children": [)", 126) + R"({"prefab": "Deep"})" +
               Repeat("]}", 126) + "}";
    const std::string scene = R"({"objects": [)" + Repeat(R"({"children": [)", 2) +
                              R"({"prefab": "Deeper"})" + Repeat("]}", 2) + "]}";
    bool built = false;
    ASSERT_TRUE(OnSmallStack([&] {
        Engine engine;
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(engine, dir.path());
        built = SceneLoader(dir.path()).BuildSceneFromText(scene, "Deep.scene.json").Succeeded();
        engine.Step(1.0f / 60.0f);
        engine.ApplicationQuit();
        UninstallAssetServices(engine);
    }));
    EXPECT_TRUE(built);
}

}  // namespace zarvel
