#include "App/AssetCheck.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "Game/CameraScreen/ViewFraming.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/LevelSceneCheck.h"
#include "Game/Core/MobileInputController.h"
#include "Game/GameComponents.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/Save/LevelManager.h"
#include "Game/Settings/GameSettings.h"
#include "Platform/Assets/AssetFileProvider.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Assets/ShownTexts.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Screen.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Language/Localization.h"
#include "Platform/Language/PoFile.h"
#include "Platform/Render/Camera.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Storage/DataDirectory.h"
#include "Platform/Text/Echo.h"
#include "Platform/Text/Format.h"
#include "Platform/Types/PlatformTypes.h"
#include "Platform/UI/UISystem.h"

namespace zarvel {

namespace fs = std::filesystem;

namespace {
// Names of the files in a folder of the assets directory that end in the extension, sorted;
// not only regular files, since a directory or device under such a name is a broken file.

std::vector<std::string> NamesIn(const fs::path& dir, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > extension.size() && name.ends_with(extension))
            names.push_back(name.substr(0, name.size() - extension.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A level scene must also be playable: the player's input on the tile layer and faction, every
// tile touchable, a camera with room in its bounds.
// The first frame of a level at 1280 x 720, as a player would see it: every player tile wholly on
// the screen, no tile's hexagon under a panel or button. The frame runs with a data directory of
// its own, so nothing the level saves on the way out lands in the player's.
std::vector<std::string> CheckOpeningView(Engine& engine, const std::string& file) {
    constexpr int WIDTH = 1280;
    constexpr int HEIGHT = 720;
    std::vector<std::string> problems;
    const fs::path scratch =
        fs::temp_directory_path() / ("zarvel-check-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(scratch, ec);
    DataDirectory::Set(scratch.string());
    DrawListBuilder::Install(engine);
    DrawListBuilder::Of(engine).SetScreenSize(WIDTH, HEIGHT);
    Screen::SetSize(WIDTH, HEIGHT);
    engine.Step(1.0f / 60.0f);
    Camera* camera = Camera::main();
    std::vector<Rect> panels;
    if (UISystem* ui = UISystem::Find()) panels = ui->BlockingRects();
    const FactionConfig* player = nullptr;
    for (const MobileInputController* input : engine.FindObjectsOfType<MobileInputController>())
        if (!player) player = input->playerFaction.Get();
    if (camera) {
        const float ppu = static_cast<float>(HEIGHT) / (2.0f * camera->orthographicSize);
        for (const HexTile* tile : engine.FindObjectsOfType<HexTile>()) {
            const GameObject* go = tile->gameObject();
            const MeshRenderer* mesh = go->GetComponent<MeshRenderer>();
            const float r = (mesh ? mesh->size : 57.735f) * ppu;
            const Vector3 at = camera->WorldToScreenPoint(go->GetPosition());
            const Rect hex{{at.x - r * 0.866f, at.y - r}, {at.x + r * 0.866f, at.y + r}};
            const std::string where = "the opening view at 1280x720: tile '" + go->GetName() + "'";
            const bool onScreen =
                hex.min.x >= 0 && hex.min.y >= 0 && hex.max.x <= WIDTH && hex.max.y <= HEIGHT;
            if (player && tile->factionConfig.Get() == player && !onScreen)
                problems.push_back(file + ": " + where +
                                   " of the player is not wholly on the screen");
            for (const Rect& p : panels)
                if (ViewFraming::Overlaps(hex, p)) {
                    problems.push_back(
                        Format("{0}: {1} lies under a panel at ({2}, {3})-({4}, {5})", file, where,
                               p.min.x, p.min.y, p.max.x, p.max.y));
                    break;
                }
        }
    }
    engine.ApplicationQuit();
    DataDirectory::Reset();
    fs::remove_all(scratch, ec);
    return problems;
}

Result<void> CheckScene(Engine& engine, const std::string& assetsDir, const std::string& name) {
    Result<void> result = SceneLoader(assetsDir).BuildScene(name);
    if (!result) return result;
    const std::string file = name + ".scene.json";
    // The level select shows each level's name and goal: a gap shows a scene name instead.
    // Said for the menu's level manager only, as every level carries a copy of it.
    for (LevelManager* levels : engine.FindObjectsOfType<LevelManager>(true))
        if (levels->menuSceneName == name)
            for (const std::string& problem : levels->NamingProblems())
                result.AddWarning(file, "", problem);
    if (!IsLevelScene(name)) return result;
    std::vector<std::string> problems = CheckLevelScene(engine, file);
    if (problems.empty()) problems = CheckOpeningView(engine, file);
    for (const std::string& problem : problems) {
        const bool named = problem.starts_with(file + ": ");
        result.AddError(file, "", named ? problem.substr(file.size() + 2) : problem);
    }
    // The condition list speaks the level's words: a gap shows generated text.
    for (AdvancedVictoryManager* victory : engine.FindObjectsOfType<AdvancedVictoryManager>(true))
        for (const std::string& problem : victory->WordingProblems())
            result.AddWarning(file, "", problem);
    return result;
}

class Checker {
public:
    Checker(std::string assetsDir, std::FILE* out) : _dir(std::move(assetsDir)), _out(out) {}

    // One load in a world of its own, so that nothing one file made or cached hides a problem
    // of the next.
    template <class Load>
    void Check(Load load) {
        Engine engine;
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(engine, _dir);
        ShownTexts::Collect();
        Print(load(engine));
        for (ShownTexts::Seen& seen : ShownTexts::Take())
            _shown.emplace(std::move(seen.text), std::move(seen.file));
        engine.ApplicationQuit();
        UninstallAssetServices(engine);
        ++_files;
    }

    // An assets directory without a single data file is the wrong one: nothing was checked.
    int Finish() {
        if (_files > 0) CheckTranslations();
        if (_files == 0) {
            std::fprintf(_out,
                         "error: \"%s\" holds no data files (Resources/*.json, "
                         "Prefabs/*.prefab.json, Scenes/*.scene.json): not an assets directory\n",
                         EchoValue(_dir).c_str());
            ++_errors;
        }
        std::fprintf(_out, "checked %d data files under \"%s\": %d errors, %d warnings\n", _files,
                     EchoValue(_dir).c_str(), _errors, _warnings);
        return _errors > 0 ? 1 : 0;
    }

private:
    // Every text a player sees, of the data files read and of the code, against each language's
    // catalogue: a text without a translation, an entry no text uses, and a translation whose
    // placeholders are not the source's (its numbers would show wrong, or not at all). An assets
    // directory without the Locale folder has the source language only.
    void CheckTranslations() {
        if (!fs::is_directory(fs::path(_dir) / GameSettings::LOCALE_DIR)) return;
        // A file that did not load showed none of its texts: the entries they use would look
        // unused.
        const bool allRead = _errors == 0;
        std::map<std::string, std::string> texts;  // text -> where it is first
        for (const auto& [text, file] : _shown)
            if (Localization::NeedsTranslation(text)) texts.emplace(text, file);
        for (const TextKey::Defined& key : TextKey::All())
            if (Localization::NeedsTranslation(key.source))
                texts.emplace(key.source, key.file + ":" + std::to_string(key.line));
        for (int i = 1; i < GameSettings::LANGUAGE_COUNT; ++i) {
            const std::string name =
                std::string(GameSettings::LOCALE_DIR) + "/" + GameSettings::LANGUAGES[i] + ".po";
            const std::string path = (fs::path(_dir) / name).string();
            auto read = PoFile::Read(path);
            if (!read) {
                // Said with the name the assets directory knows it by.
                std::string error = read.ErrorText();
                if (error.starts_with(path)) error = name + error.substr(path.size());
                Report(false, error);
                continue;
            }
            std::map<std::string, const PoEntry*> entries;
            for (const PoEntry& e : read.Value().entries)
                if (e.context.empty()) entries.emplace(e.id, &e);
            for (const auto& [text, where] : texts) {
                auto it = entries.find(text);
                if (it == entries.end() || !it->second->Translated())
                    Report(true, where + ": " + Quote(text) + " has no entry in " + name);
            }
            for (const PoEntry& e : read.Value().entries) {
                const std::string at = name + ":" + std::to_string(e.line) + ": ";
                if (!texts.count(e.id)) {
                    if (allRead)
                        Report(true, at + "the entry " + Quote(e.id) + " is used by no text");
                    continue;
                }
                if (!e.Translated()) continue;
                const auto source = Localization::Placeholders(e.id);
                const auto translated = Localization::Placeholders(e.text);
                if (source != translated)
                    Report(false, at + Quote(e.id) + ": the translation has the placeholders " +
                                      Joined(translated) + ", the source " + Joined(source));
            }
        }
    }

    // A text as a message shows it: quoted, its line breaks as \n, cut when long.
    static std::string Quote(const std::string& text) {
        std::string out;
        for (char c : EchoValue(text)) {
            if (c == '\n')
                out += "\\n";
            else
                out += c;
        }
        return "\"" + out + "\"";
    }

    static std::string Joined(const std::vector<std::string>& placeholders) {
        if (placeholders.empty()) return "(none)";
        std::string out;
        for (const std::string& p : placeholders)
            out += (out.empty() ? "" : " ") + p;
        return out;
    }

    void Report(bool warning, const std::string& text) {
        if (!_seen.insert((warning ? "w" : "e") + text).second) return;
        std::fprintf(_out, "%s: %s\n", warning ? "warning" : "error", text.c_str());
        ++(warning ? _warnings : _errors);
    }

    // A problem of a file that others use shows up in each of their loads: printed once.
    void Print(const Problems& result) {
        for (const auto& w : result.warnings)
            if (_seen.insert("w" + w.Text()).second) {
                std::fprintf(_out, "warning: %s\n", w.Text().c_str());
                ++_warnings;
            }
        for (const auto& e : result.errors)
            if (_seen.insert("e" + e.Text()).second) {
                std::fprintf(_out, "error: %s\n", e.Text().c_str());
                ++_errors;
            }
    }

    std::string _dir;
    std::FILE* _out;
    std::set<std::string> _seen;
    std::map<std::string, std::string> _shown;  // texts a player sees -> the first file
    int _files = 0;
    int _errors = 0;
    int _warnings = 0;
};
}  // namespace

int AssetCheck::Run(const std::string& assetsDir, std::FILE* out) {
    Checker checker(assetsDir, out);
    const std::string resources = (fs::path(assetsDir) / "Resources").string();
    for (const std::string& path : AssetFileProvider(resources).ListAll())
        checker.Check([&](Engine&) { return AssetFileProvider(resources).LoadFile(path); });
    for (const std::string& name : NamesIn(fs::path(assetsDir) / "Prefabs", ".prefab.json"))
        checker.Check([&](Engine&) { return SceneLoader(assetsDir).BuildPrefab(name, nullptr); });
    for (const std::string& name : NamesIn(fs::path(assetsDir) / "Scenes", ".scene.json"))
        checker.Check([&](Engine& engine) { return CheckScene(engine, assetsDir, name); });
    return checker.Finish();
}

}  // namespace zarvel
