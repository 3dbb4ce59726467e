/*
 * Saves and restores the battle and decides when it is saved without being asked. A save copies
 * the live tiles, the player's selection and the computer controllers into a GameSaveData, which
 * SaveJson turns into text for a file in the data directory. A load goes back through SaveJson to
 * a record and starts a routine, which changes the scene if needed, waits until the battle is set
 * up and only then applies the record. Auto-save is suspended while the scene changes. Live and
 * saved tiles are matched by position alone.
 */
#include "Game/Save/SaveSystem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/MobileInputController.h"
#include "Game/FactionAIController.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/Save/LevelManager.h"
#include "Game/Save/SaveJson.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/DataDirectory.h"
#include "Platform/Storage/Files.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

Ref<SaveSystem> SaveSystem::Instance;

namespace {
const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

std::string NameOf(const FactionConfig* faction) {
    return faction ? faction->GetName() : std::string();
}

// Saved positions find their tiles by exact equality of the three floats.
struct PositionKey {
    // Exact comparison works because the save writes floats in a form that reads back to the same
    // value. A tile whose position differs in the last bit is not found.
    float x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PositionHash {
    static uint32_t Bits(float f) {
        if (f == 0.0f) f = 0.0f;  // -0 equals 0, so it must hash the same
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    }
    size_t operator()(const PositionKey& k) const {
        size_t h = Bits(k.x);
        // Multiplying between the parts makes their order count, so swapping x and z normally
        // gives another hash.
        h = h * 1000003u ^ Bits(k.y);
        return h * 1000003u ^ Bits(k.z);
    }
};
using TileMap = std::unordered_map<PositionKey, HexTile*, PositionHash>;

PositionKey KeyOf(const SerializableVector3& v) {
    return {v.x, v.y, v.z};
}

// Every active tile by position; the first tile found keeps a shared position.
TileMap CreateHexTileMap() {
    TileMap map;
    for (HexTile* tile : Engine::Current().FindObjectsOfType<HexTile>())
        map.emplace(KeyOf(tile->gameObject()->GetPosition()), tile);
    return map;
}

HexTile* TileAt(const TileMap& map, const SerializableVector3& position) {
    auto it = map.find(KeyOf(position));
    return it == map.end() ? nullptr : it->second;
}

// The tiles at the saved positions, in the saved order; positions without a tile are left out.
std::vector<HexTile*> ConvertPositionsToTiles(const std::vector<SerializableVector3>& positions,
                                              const TileMap& map) {
    std::vector<HexTile*> tiles;
    for (const SerializableVector3& p : positions)
        if (HexTile* tile = TileAt(map, p)) tiles.push_back(tile);
    return tiles;
}

void RestorePlayerState(const PlayerState& player, const TileMap& map) {
    MobileInputController* input = Engine::Current().FindObjectOfType<MobileInputController>();
    // With no saved selection the pending operations are dropped too, as they can only be resumed
    // from a selected tile.
    if (!input || !player.selectedTilePosition) return;
    HexTile* tile = TileAt(map, *player.selectedTilePosition);
    // Only the player's own tile, as owned after the restore, can be selected; the saved
    // operations belong to that selection and to no other tile.
    if (!tile || !tile->Faction() || tile->Faction() != input->playerFaction.Get()) return;
    input->ForceSelectTile(tile);
    // The controller may not have taken the selection, and resuming then would apply the
    // operations to whatever it has selected instead.
    if (input->SelectedTile() != tile) return;
    for (const HexTileOperation& op : player.pendingOperations)
        if (HexTile* target = TileAt(map, op.targetPosition))
            input->ResumeOperation(op.type, target);
}

void RestoreAIStates(const std::vector<AIState>& states, const TileMap& map) {
    const std::vector<FactionAIController*> controllers =
        Engine::Current().FindObjectsOfType<FactionAIController>();
    // Controllers are matched by faction name, and the first one with the name gets the state. A
    // saved faction that no controller in the scene plays is skipped.
    for (const AIState& state : states) {
        if (!state.factionName) continue;
        FactionAIController* match = nullptr;
        for (FactionAIController* ai : controllers)
            if (ai->factionConfig && ai->factionConfig->GetName() == *state.factionName) {
                match = ai;
                break;
            }
        if (!match) continue;
        const std::vector<HexTile*> enemies = ConvertPositionsToTiles(state.cachedEnemies, map);
        const std::vector<HexTile*> targets = ConvertPositionsToTiles(state.activeTargets, map);
        // Both lists are locals of this pass, so the pointers are valid only during the call.
        match->RestoreState(&enemies, &targets);
    }
}

bool InLevelList(const std::string& sceneName) {
    const LevelManager* levels = LevelManager::Instance.Get();
    // Without a LevelManager the answer is false, so a restore that needs another scene is
    // refused.
    return levels && std::find(levels->levelScenes.begin(), levels->levelScenes.end(), sceneName) !=
                         levels->levelScenes.end();
}

int SaturatingInt(int64_t value) {
    // Clamps instead of cutting off the high bits: a sum of 3000000000 becomes 2147483647, where a
    // plain cast would give a negative number.
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}
}  // namespace

void SaveSystem::Describe(FieldTable<SaveSystem>& t) {
    t.Group("Settings");
    t.Field("_enableAutoSave", &SaveSystem::_enableAutoSave)
        .Tooltip("Interval save, and saves at app quit, pause and when destroyed");
    t.Field("_autoSaveInterval", &SaveSystem::_autoSaveInterval)
        .Min(1.0)
        .Tooltip("Seconds of game time between automatic saves");
    t.Field("_saveOnSceneChange", &SaveSystem::_saveOnSceneChange)
        .Tooltip("Kept for designers; scene changes save nothing of their own");
    t.Field("_debugLogging", &SaveSystem::_debugLogging)
        .Tooltip("Writes the save system's informational lines");
}

// ---- Start-up and automatic saves ------------------------------------------------------------

void SaveSystem::Awake() {
    // The first object to wake becomes the Instance and outlives scene changes. A later one, such
    // as the copy in a scene loaded again, destroys its own game object and must not touch the
    // shared pointer.
    if (Instance && Instance.Get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
    // Counts from now, so the first interval save comes a full interval after start-up and not in
    // the first frame.
    _lastSaveTime = Time::time();
}

void SaveSystem::Update() {
    if (Instance.Get() != this || !_enableAutoSave || _autoSaveSuspended) return;
    // A failed save leaves _lastSaveTime alone, so the interval stays due and the _retryAt test
    // below is what spaces the next tries.
    if (Time::time() - _lastSaveTime < _autoSaveInterval) return;
    if (Time::time() < _retryAt) return;
    // Outside a level the interval stays due; the level's load restarts it.
    if (!IsLevelScene(Engine::Current().ActiveSceneName())) return;
    if (SaveGame()) {
        Log("Auto-save completed");
        return;
    }
    // The current delay is used first and doubled afterwards, up to the cap. A first delay of 5
    // seconds would give waits of 5, 10, 20 and so on. A decided battle also makes SaveGame return
    // false and is asked about again at the same growing distance.
    _retryAt = Time::time() + _retryDelay;
    _retryDelay = std::min(_retryDelay * 2.0f, RETRY_MAX_SECONDS);
}

// Used for quit, pause and destruction, so it ignores the interval and the retry delay. The
// Instance test keeps a duplicate that Awake is throwing away from saving when its OnDestroy runs.
void SaveSystem::AutoSave() {
    if (Instance.Get() != this || !_enableAutoSave || _autoSaveSuspended) return;
    SaveIfInGame();
}

void SaveSystem::OnApplicationQuit() {
    AutoSave();
    // Set after the save, so that the OnDestroy that follows does not save again.
    _quitting = true;
}

// Mobile systems end a paused app without a quit notice: the pause is the last safe moment.
void SaveSystem::OnApplicationPause(bool paused) {
    if (paused) AutoSave();
}

void SaveSystem::OnDestroy() {
    // After the quit save the app tears the scene down, tiles possibly first: a save now could
    // only be a worse picture of the same battle.
    if (!_quitting) AutoSave();
}

void SaveSystem::SuspendAutoSave() {
    // Stops the interval save as well as the quit, pause and destroy saves. A direct call of
    // SaveGame still saves.
    _autoSaveSuspended = true;
}

void SaveSystem::ResumeAutoSave() {
    _autoSaveSuspended = false;
    // Restarts the interval, so the restored battle is not saved at once: with an interval of 60,
    // resuming at second 100 makes the next save due at 160.
    _lastSaveTime = Time::time();
}

SaveSystem::SaveTally SaveSystem::RunTally(Engine& engine) {
    const SaveTally* tally = engine.FindService<SaveTally>();
    // Zeros when the engine holds no tally yet, so a caller need not test for one.
    return tally ? *tally : SaveTally{};
}

bool SaveSystem::IsLevelScene(const std::string& sceneName) {
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test. A name with the prefix further in does not count as a level.
    return sceneName.rfind(LEVEL_SCENE_PREFIX, 0) == 0;
}

void SaveSystem::Log(const std::string& message) const {
    // Before :: the compiler looks only for types and namespaces, so Log::Info reaches the logger
    // and not this method of the same name.
    if (_debugLogging) Log::Info("[Save System] " + message);
}

// ---- Saving --------------------------------------------------------------------------------

bool SaveSystem::SaveGame() {
    // A decided battle is over: Continue must never bring it (and its result popup) back.
    if (const AdvancedVictoryManager* victory = AdvancedVictoryManager::Instance.Get();
        victory && victory->IsGameEnded()) {
        Log("The battle is decided; it is not saved");
        return false;
    }
    _isSaving = true;
    const GameSaveData data = CaptureGameState();
    auto text = SaveJson::Write(data);
    const std::string path = GetSavePath(SAVE_FILE_NAME);
    // A record that could not be turned into text never reaches the file and follows the same
    // failure path as a write that failed.
    auto result = text ? Files::WriteText(path, text.Value()) : Result<void>::Failure(text);
    _isSaving = false;
    SaveTally& tally = Engine::Current().Service<SaveTally>();
    ++tally.attempts;
    if (!result) {
        ++tally.failures;
        ++_failuresSinceSave;
        // Insert reports whether the text is new, so the same error is logged once and not at
        // every retry. A successful save empties the set, and the error is logged again if it
        // comes back later.
        if (_loggedFailures.insert(result.ErrorText()).second)
            Log::Error("Save failed: " + result.ErrorText());
        return false;
    }
    if (_failuresSinceSave > 0)
        Log::Info("Saved again after " + std::to_string(_failuresSinceSave) + " failed saves");
    _failuresSinceSave = 0;
    _loggedFailures.clear();
    // Success clears all retry state, so a later failure starts again from the shortest delay.
    _retryAt = 0.0;
    _retryDelay = RETRY_FIRST_SECONDS;
    _lastSaveTime = Time::time();
    Log::Info("存档保存路径：" + path);
    Log("Game saved successfully");
    return true;
}

void SaveSystem::SaveIfInGame() {
    if (IsLevelScene(Engine::Current().ActiveSceneName())) SaveGame();
}

GameSaveData SaveSystem::CaptureGameState() const {
    Engine& engine = Engine::Current();
    const std::vector<HexTile*> tiles = engine.FindObjectsOfType<HexTile>();
    GameSaveData data;
    // Relies on a new GameSaveData already holding a global record.
    GlobalState& global = *data.global;
    global.gameTime = static_cast<float>(Time::time());
    global.sceneName = engine.ActiveSceneName();

    // Totals add up in 64 bits and are clamped, so many full tiles never wrap around.
    std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> totals;
    for (HexTile* tile : tiles) {
        if (!tile->Faction()) continue;
        const std::string name = NameOf(tile->Faction());
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const auto& entry) { return entry.first == name; });
        // Inserting may move the vector's storage, so the iterator is taken from insert. Entries
        // stay in the order their factions are first met, and factions that share a name are
        // summed as one.
        if (it == totals.end()) it = totals.insert(totals.end(), {name, {0, 0}});
        it->second.first += tile->CurrentTroops();
        it->second.second += 1;
    }
    for (const auto& [name, sums] : totals)
        global.factions.emplace_back(
            name, FactionSummary{SaturatingInt(sums.first), SaturatingInt(sums.second)});

    data.hexTiles.reserve(tiles.size());
    for (HexTile* tile : tiles) {
        HexTileState state;
        state.position = tile->gameObject()->GetPosition();
        // Left empty for a tile without an owner, which the save writes as null.
        if (tile->Faction()) state.factionName = NameOf(tile->Faction());
        state.troops = tile->CurrentTroops();
        // An operation whose target is gone is left out, because the save knows a target only by
        // its position.
        for (const auto& [type, target] : tile->GetActiveOperations())
            if (target) state.operations.push_back({type, target->gameObject()->GetPosition()});
        state.isUnderAttack = tile->IsUnderAttack();
        data.hexTiles.push_back(std::move(state));
    }

    if (MobileInputController* input = engine.FindObjectOfType<MobileInputController>()) {
        if (HexTile* selected = input->SelectedTile())
            data.player.selectedTilePosition = selected->gameObject()->GetPosition();
        data.player.pendingOperations = input->GetPendingOperations();
    }

    for (FactionAIController* ai : engine.FindObjectsOfType<FactionAIController>()) {
        // One controller set up without a faction must not cost the player every later save.
        if (!ai->factionConfig) {
            // The instance ID keeps this to one warning for each controller, however many saves
            // follow.
            if (_warnedAIWithoutFaction.insert(ai->GetInstanceID()).second)
                Log::Warning("[Save System] Computer controller '" + ai->gameObject()->GetName() +
                             "' has no faction; it is left out of the save");
            continue;
        }
        AIState state;
        state.factionName = NameOf(ai->factionConfig.Get());
        for (const Vector3& p : ai->GetCachedEnemyPositions())
            state.cachedEnemies.emplace_back(p);
        for (const Vector3& p : ai->GetActiveTargetPositions())
            state.activeTargets.emplace_back(p);
        data.aiStates.push_back(std::move(state));
    }
    return data;
}

// ---- Loading -------------------------------------------------------------------------------

void SaveSystem::LoadGame() {
    const std::string path = GetSavePath(SAVE_FILE_NAME);
    if (!Files::Exists(path)) {
        Log("No save file found");
        return;
    }
    StartRestore(path);
}

void SaveSystem::LoadGame(const std::string& fileName) {
    // Ignores a call that arrives while another named load is still inside this method.
    if (_isLoading) return;
    if (std::string why = SaveNameProblem(fileName); !why.empty()) {
        Log::Error("Load failed: " + why);
        return;
    }
    _isLoading = true;
    const std::string path = GetSavePath(fileName);
    if (Files::Exists(path)) StartRestore(path);
    _isLoading = false;
}

void SaveSystem::StartRestore(std::string path) {
    auto read = Files::ReadText(path);
    if (!read) {
        Log::Error("Load failed: " + read.ErrorText());
        return;
    }
    auto data = SaveJson::Read(read.Value(), path, SaveJson::Vectors::Converter);
    if (!data) {
        Log::Error("Load failed: " + data.ErrorText());
        return;
    }
    if (!data.Value()) {
        // An empty file names no scene.
        Log::Error("Corrupted save: Missing scene name");
        return;
    }
    // The record is moved into the routine, which may go on over many frames after this method has
    // returned.
    _restoreRoutine = StartRoutine(RestoreGameState(std::move(*data.Value())));
}

bool SaveSystem::BattleReady() {
    FactionManager* manager = FactionManager::Instance.Get();
    if (!manager || !manager->IsInitialized()) return false;
    // One tile that is set up is enough; the faction manager, though, must have finished its own
    // setup first.
    for (HexTile* tile : Engine::Current().FindObjectsOfType<HexTile>())
        if (tile->IsInitialized) return true;
    return false;
}

// The record is taken by value on purpose: a coroutine keeps its own copy of such a parameter,
// while a reference would dangle after the first co_await, when the caller has already returned.
Routine SaveSystem::RestoreGameState(GameSaveData data) {
    const std::string sceneName =
        data.global && data.global->sceneName ? *data.global->sceneName : std::string();
    if (sceneName.empty()) {
        Log::Error("Corrupted save: Missing scene name");
        co_return;
    }
    if (!IsLevelScene(sceneName)) {
        Log::Error("Invalid scene restore: " + EchoValue(sceneName));
        co_return;
    }
    // When the saved scene is already active there is no co_await on the way, so the record is
    // applied without waiting a frame and auto-save is left as the caller set it.
    const bool loadScene = Engine::Current().ActiveSceneName() != sceneName;
    // A save names its scene, but only the level list says which scenes may be loaded: never a
    // file elsewhere.
    if (loadScene && !InLevelList(sceneName)) {
        Log::Error("Invalid scene restore: " + EchoValue(sceneName) + " is not in the level list");
        co_return;
    }
    if (loadScene) {
        // Nothing may save the level left behind, nor the fresh one, until the restore is done.
        SuspendAutoSave();
        std::shared_ptr<AsyncOperation> load = Engine::Current().LoadSceneAsync(sceneName);
        while (!load->isDone)
            co_await NextFrame();
        // A failed load keeps the old scene: restoring into it would mix two levels.
        if (Engine::Current().ActiveSceneName() != sceneName) {
            Log::Error("Load failed: the saved level '" + sceneName + "' could not be loaded");
            ResumeAutoSave();
            co_return;
        }
        int frames = 0;
        for (;;) {
            // Tested before counting, so a level that is ready at once costs no frame. A limit of
            // 3 would allow four tests with three frames between them before giving up.
            if (BattleReady()) break;
            if (++frames > RESTORE_SETUP_FRAMES) {
                Log::Error("Load failed: the level '" + sceneName +
                           "' has no faction manager or no tile ready");
                ResumeAutoSave();
                co_return;
            }
            co_await NextFrame();
        }
    }
    ApplySave(data);
    // A restore in the active scene ran within its caller's call; the caller resumes.
    if (loadScene) ResumeAutoSave();
}

void SaveSystem::ApplySave(const GameSaveData& data) {
    FactionManager* manager = FactionManager::Instance.Get();
    if (!manager) {
        Log::Error("Load failed: no faction manager to give the tiles their owners");
        return;
    }
    // Built once, after the scene is ready, and shared by all three steps. It holds raw tile
    // pointers, so it must not be kept beyond this call.
    const TileMap map = CreateHexTileMap();
    for (const HexTileState& state : data.hexTiles) {
        HexTile* tile = TileAt(map, state.position);
        // A saved position without a tile is skipped, and a live tile that the save does not name
        // keeps its owner and troops.
        if (!tile) continue;
        tile->SetFactionDirect(manager->GetFaction(state.factionName.value_or(std::string())));
        tile->RestoreTroops(state.troops);
    }
    // Must follow the loop above, because the selection is accepted only on a tile that belongs to
    // the player after the owners are restored.
    RestorePlayerState(data.player, map);
    RestoreAIStates(data.aiStates, map);
    Log("Game state fully restored");
}

// ---- Files ---------------------------------------------------------------------------------

std::string SaveSystem::SaveNameProblem(const std::string& fileName) {
    // An empty answer means the name can be used; otherwise it is the reason, ready for a message.
    // The length is tested before the checks that quote the name, so a huge name is never copied
    // into the log.
    if (fileName.empty()) return "a save name cannot be empty";
    if (fileName.size() > MAX_SAVE_NAME_BYTES)
        return "a save name of " + std::to_string(fileName.size()) + " bytes is longer than " +
               std::to_string(MAX_SAVE_NAME_BYTES);
    if (fileName.find('\0') != std::string::npos) return "a save name cannot hold a NUL byte";
    // A name, not a path: the file stays in the data directory.
    if (fileName.find_first_of("/\\") != std::string::npos)
        return "'" + fileName + "' is not a bare file name: it holds a path separator";
    // Stricter than a path needs: "a..b" is refused as well, while "slot.1" passes.
    if (fileName.find("..") != std::string::npos)
        return "'" + fileName + "' is not a bare file name: it holds \"..\"";
    return {};
}

std::string SaveSystem::GetSavePath(const std::string& fileName) {
    // Checks nothing itself, so a name from a caller must pass SaveNameProblem before it gets
    // here.
    return DataDirectory::Combine(fileName + ".json");
}

bool SaveSystem::SaveExists(const std::string& fileName) {
    // A refused name answers false, the same as a missing save; only the log tells the two apart.
    if (std::string why = SaveNameProblem(fileName); !why.empty()) {
        Log::Error("Save check failed: " + why);
        return false;
    }
    const std::string path = GetSavePath(fileName);
    const bool exists = Files::Exists(path);
    Log::Info("存档检查路径: " + path + "\n存在状态: " + TrueFalse(exists));
    return exists;
}

void SaveSystem::DeleteSave(const std::string& fileName) {
    if (std::string why = SaveNameProblem(fileName); !why.empty()) {
        Log::Error("Delete failed: " + why);
        return;
    }
    const std::string path = GetSavePath(fileName);
    if (!Files::Exists(path)) return;
    if (auto deleted = Files::Delete(path); !deleted)
        Log::Error("Delete failed: " + deleted.ErrorText());
}

void SaveSystem::DeleteSave() {
    const std::string path = GetSavePath(SAVE_FILE_NAME);
    if (!Files::Exists(path)) return;
    if (auto deleted = Files::Delete(path); !deleted) {
        Log::Error("Delete failed: " + deleted.ErrorText());
        return;
    }
    Log("Save file deleted");
}

// Writes the record it is given and leaves the running battle, the retry state and the tally
// alone. Errors are returned, not logged.
Result<void> SaveSystem::Save(const std::string& fileName, const GameSaveData& value) {
    if (std::string why = SaveNameProblem(fileName); !why.empty())
        return Result<void>::Failure(why);
    auto text = SaveJson::Write(value);
    if (!text) return Result<void>::Failure(text);
    return Files::WriteText(GetSavePath(fileName), text.Value());
}

Result<GameSaveData> SaveSystem::Load(const std::string& fileName) {
    using R = Result<GameSaveData>;
    if (std::string why = SaveNameProblem(fileName); !why.empty()) return R::Failure(why);
    auto read = Files::ReadText(GetSavePath(fileName));
    if (!read) return R::Failure(read);
    auto data =
        SaveJson::Read(read.Value(), GetSavePath(fileName), SaveJson::Vectors::PublicFields);
    if (!data) return R::Failure(data);
    // A file without a value gives a default record and not a failure, so the caller cannot tell
    // it from a saved default.
    return R::Success(data.Value().value_or(GameSaveData{}));
}

}  // namespace zarvel
