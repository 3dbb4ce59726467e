#include "fuzz/FuzzReaders.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Game/GameComponents.h"
#include "Game/Save/SaveJson.h"
#include "Platform/Assets/AssetFileProvider.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Core/Engine.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Language/Localization.h"
#include "Platform/Language/PoFile.h"
#include "Platform/Storage/PrefsStore.h"
#include "Platform/Types/PlatformTypes.h"

namespace zarvel {

namespace {
constexpr float DT = 1.0f / 60.0f;

// A fresh world per input with the game's types and the shipped assets, so that inputs naming
// prefabs, factions and components reach the code behind them.
class World {
public:
    World() {
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(_engine, ZARVEL_ASSETS_DIR);
    }
    ~World() {
        _engine.ApplicationQuit();
        UninstallAssetServices(_engine);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() { return _engine; }

private:
    Engine _engine;
};

void Scene(const std::string& text) {
    World world;
    if (SceneLoader(ZARVEL_ASSETS_DIR).BuildSceneFromText(text, "fuzz.scene.json"))
        world.engine().Step(DT);  // the built objects wake, start and run a frame
}

void Prefab(const std::string& text) {
    World world;
    if (SceneLoader(ZARVEL_ASSETS_DIR).BuildPrefabFromText(text, "fuzz.prefab.json", nullptr))
        world.engine().Step(DT);
}

void Asset(const std::string& text) {
    World world;
    AssetFileProvider provider((std::filesystem::path(ZARVEL_ASSETS_DIR) / "Resources").string());
    (void)provider.LoadText("Fuzz/Input", text);
}

// Preferences are read from their file, as at start-up; a broken one is moved aside there.
void Prefs(const std::string& text) {
    Engine engine;  // its log has no sinks: the store's warnings go nowhere
    std::string dir =
        (std::filesystem::temp_directory_path() / "zarvel-fuzz-prefs-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return;
    const std::string path = dir + "/prefs.json";
    // Written plainly: the atomic write's flush to disk would cost more than the read tested.
    if (std::ofstream(path, std::ios::binary) << text) {
        PrefsStore store(path);
        store.SetInt("fuzz", 1);
        store.GetString("name");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
// An input script (a player's or a recorded session), parsed as --input-script reads it.
void InputScriptText(const std::string& text) {
    if (const auto script = InputScript::Parse(text, "fuzz.txt")) (void)script.Value().Duration();
}
// A battle save, read as the save system reads it before a restore.
void Save(const std::string& text) {
    (void)SaveJson::Read(text, "fuzz.save.json", SaveJson::Vectors::Converter);
}
// A translation catalogue, read and installed as the game installs one at start.
void Catalogue(const std::string& text) {
    const auto po = PoFile::Parse(text, "fuzz.po");
    if (!po.Succeeded()) return;
    Engine engine;
    Localization::AddCatalog("en", po.Value());
    (void)Localization::SetLanguage("en");
}
}  // namespace

const std::vector<std::string>& FuzzReaders::Names() {
    static const std::vector<std::string> names = {"scene", "prefab", "asset", "prefs",
                                                   "input", "save",   "po"};
    return names;
}

bool FuzzReaders::Run(std::string_view reader, std::string_view input) {
    const std::string text(input);
    if (reader == "scene")
        Scene(text);
    else if (reader == "prefab")
        Prefab(text);
    else if (reader == "asset")
        Asset(text);
    else if (reader == "prefs")
        Prefs(text);
    else if (reader == "input")
        InputScriptText(text);
    else if (reader == "save")
        Save(text);
    else if (reader == "po")
        Catalogue(text);
    else
        return false;
    return true;
}

}  // namespace zarvel
