/*
 * Carries a random-map battle across scene loads. The static calls put the settings, and for a
 * continued battle its saved state, into a session held by the engine and then load the scene. The
 * registered maker builds the map from those settings, and Start of the new component launches a
 * routine that applies the saved state. After that the component saves on a timer, on pause and on
 * quit, until the end of the game sets _decided, which stops saving and removes the file.
 */
#include "Game/RandomMap/RandomMapBattle.h"

#include <optional>
#include <utility>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/RandomMap/RandomMapGenerator.h"
#include "Game/Save/RandomMapSave.h"
#include "Game/Save/SaveSystem.h"
#include "Game/UI/Game/GameResultPopup.h"
#include "Platform/Assets/GeneratedScenes.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"

namespace zarvel {

Ref<RandomMapBattle> RandomMapBattle::Instance;

namespace {
// What the next load of the scene is made from, and the battle to put into it.
struct RandomMapSession {
    // These settings stay after a load, so loading the scene again makes the same map, while
    // pendingBattle is taken out by the first restore.
    RandomMapSettings next;
    std::optional<GameSaveData> pendingBattle;
};

RandomMapSession& Session() {
    return Engine::Current().Service<RandomMapSession>();
}

void LoadScene() {
    Engine::Current().LoadSceneAsync(RandomMapBattle::SCENE_NAME);
}
}  // namespace

void RandomMapBattle::Describe(FieldTable<RandomMapBattle>& t) {
    t.Field("settings", &RandomMapBattle::settings)
        .Tooltip("地图的设置：size=medium,factions=3,difficulty=normal,map-seed=42");
}

void RandomMapBattle::RegisterScene() {
    // The maker reads the session when it runs, not when it is registered, so settings chosen
    // later still count.
    GeneratedScenes::Register(SCENE_NAME, [] {
        return Result<std::string>::Success(
            RandomMapGenerator::SceneText(RandomMapGenerator::Generate(Session().next)));
    });
}

void RandomMapBattle::SetNextSettings(const RandomMapSettings& settings) {
    Session().next = settings;
}

RandomMapSettings RandomMapBattle::NextSettings() {
    return Session().next;
}

bool RandomMapBattle::IsActive() {
    return Engine::Current().ActiveSceneName() == SCENE_NAME;
}

bool RandomMapBattle::HasSave() {
    return RandomMapSave::Exists();
}

void RandomMapBattle::StartNew(const RandomMapSettings& settings) {
    // A failed delete is only logged; the new battle starts all the same.
    if (auto deleted = RandomMapSave::Delete(); !deleted)
        Log::Error("Delete failed: " + deleted.ErrorText());
    Session().next = settings;
    // A battle left waiting by an earlier ContinueSaved would otherwise be restored into this new
    // map.
    Session().pendingBattle.reset();
    Log::Info("自由对战：" + RandomMapChoicesText(settings));
    LoadScene();
}

// All checks come before the session is touched, so a false return loads nothing and leaves the
// next settings and any pending battle as they were.
bool RandomMapBattle::ContinueSaved() {
    if (!RandomMapSave::Exists()) {
        Log::Info("[Random Map] No saved battle to continue");
        return false;
    }
    auto saved = RandomMapSave::Read();
    if (!saved) {
        Log::Error("Load failed: " + saved.ErrorText());
        return false;
    }
    const RandomMapSettings settings = saved.Value().settings;
    GameSaveData& battle = saved.Value().battle;
    if (!battle.global || battle.global->sceneName != std::string(SCENE_NAME)) {
        Log::Error("Load failed: " + RandomMapSave::Path() +
                   ": battle.global.sceneName: not a random-map battle");
        return false;
    }
    // Settings and battle must come from the same file, because the saved state is applied to a
    // map made anew from these settings.
    Session().next = settings;
    Session().pendingBattle = std::move(battle);
    Log::Info("继续自由对战：" + RandomMapChoicesText(settings));
    LoadScene();
    return true;
}

RandomMapSettings RandomMapBattle::MapSettings() const {
    // When the text in the component's field does not parse, the settings of the session stand in.
    return ParseRandomMapChoices(settings).ValueOr(Session().next);
}

void RandomMapBattle::Restart() {
    StartNew(MapSettings());
}

void RandomMapBattle::NextMap() {
    RandomMapSettings next = MapSettings();
    // Only the seed moves on, say from 42 to 43; size, factions and difficulty carry over.
    ++next.mapSeed;
    StartNew(next);
}

// ---- The battle in its scene -----------------------------------------------------------------

void RandomMapBattle::Awake() {
    // A second component removes its own object and leaves Instance with the first.
    if (Instance && Instance.Get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    _lastSaveTime = Time::time();
}

void RandomMapBattle::Start() {
    // This listener is the only way to _decided, so without a victory manager the battle goes on
    // being saved.
    if (AdvancedVictoryManager* victory = AdvancedVictoryManager::Instance.Get())
        victory->AddGameEndListener([this](bool) { OnGameEnd(); }, this);
    if (Session().pendingBattle) _restore = StartRoutine(RestoreRoutine());
}

void RandomMapBattle::OnDestroy() {
    // The check keeps a destroyed duplicate from clearing the Instance of the one still in use.
    if (Instance.Get() == this) Instance = nullptr;
}

void RandomMapBattle::Update() {
    if (_decided || IsRestoring()) return;
    // Only a successful save or a restore moves _lastSaveTime on, so after a failed save the next
    // Update tries again instead of waiting another 300 seconds.
    if (Time::time() - _lastSaveTime < AUTO_SAVE_INTERVAL) return;
    SaveBattle();
}

void RandomMapBattle::OnApplicationQuit() {
    // The flag makes a repeated quit notice, or a pause that follows it, write nothing more.
    if (!_quitting) SaveBattle();
    _quitting = true;
}

// Mobile systems end a paused app without a quit notice: the pause is the last safe moment.
void RandomMapBattle::OnApplicationPause(bool paused) {
    if (paused && !_quitting) SaveBattle();
}

// A decided battle is not offered again: its file goes at once.
void RandomMapBattle::OnGameEnd() {
    // Set before the file is deleted, so that no later pause, quit or timer can write it again.
    _decided = true;
    // The popup leads on to another map, not to the next level.
    if (GameResultPopup* popup = Engine::Current().FindObjectOfType<GameResultPopup>()) {
        if (Text* t = popup->victoryText.Get()) t->text = VICTORY_TEXT.str();
        if (Button* next = popup->nextLevelButton.Get())
            if (Text* label = next->gameObject()->GetComponentInChildren<Text>(true))
                label->text = NEXT_MAP_LABEL.str();
    }
    if (auto deleted = RandomMapSave::Delete(); !deleted)
        Log::Error("Delete failed: " + deleted.ErrorText());
}

bool RandomMapBattle::SaveBattle() {
    // During a restore the scene still holds the fresh map, and saving that would overwrite the
    // very battle being restored.
    if (_decided || IsRestoring()) return false;
    SaveSystem* system = SaveSystem::Instance.Get();
    if (!system) {
        Log::Error("Save failed: no save system in the random-map battle");
        return false;
    }
    auto written = RandomMapSave::Write(MapSettings(), system->CaptureGameState());
    if (!written) {
        Log::Error("Save failed: " + written.ErrorText());
        return false;
    }
    _lastSaveTime = Time::time();
    Log::Info("自由对战已保存：" + RandomMapSave::Path());
    return true;
}

Routine RandomMapBattle::RestoreRoutine() {
    // The test comes before the wait, so a map that is ready at once costs no frame. Otherwise it
    // waits up to 600 frames, then gives up and drops the pending battle; the save file is left
    // alone.
    for (int frames = 0;; ++frames) {
        if (SaveSystem::BattleReady()) break;
        if (frames >= RESTORE_SETUP_FRAMES) {
            Log::Error("Load failed: the random map has no faction manager or no tile ready");
            Session().pendingBattle.reset();
            co_return;
        }
        co_await NextFrame();
    }
    std::optional<GameSaveData> battle = std::move(Session().pendingBattle);
    // Moving from an optional leaves it holding a value, so without this reset the next Start
    // would take the emptied battle for a pending one.
    Session().pendingBattle.reset();
    SaveSystem* system = SaveSystem::Instance.Get();
    if (!battle || !system) co_return;
    system->ApplySave(*battle);
    _lastSaveTime = Time::time();
    Log::Info("已恢复自由对战的存档数据");
}

}  // namespace zarvel
