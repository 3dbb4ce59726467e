#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

#include "Game/Save/GameSaveData.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Result.h"
#include "Platform/Routines/Routine.h"

namespace zarvel {

class Engine;

// Writes the running battle to the save file and restores a saved battle into its level. The
// first one created stays for the whole run.
class SaveSystem final : public Component {
public:
    static Ref<SaveSystem> Instance;
    static constexpr const char* SAVE_FILE_NAME = "game_save";
    static constexpr const char* LEVEL_SCENE_PREFIX = "Zarvel_";
    // A restore waits this many frames at most for its loaded level to set itself up.
    static constexpr int RESTORE_SETUP_FRAMES = 600;
    // A failing automatic save is tried again after this many seconds of game time, the wait
    // doubling with each failure up to the maximum, so a disk that turned read-only is not
    // written to (and its failure logged) every frame.
    static constexpr float RETRY_FIRST_SECONDS = 1.0f;
    static constexpr float RETRY_MAX_SECONDS = 60.0f;

    // The saves of one run (every save system of the engine): a headless run in which each one
    // failed ends with an error.
    struct SaveTally {
        int64_t attempts = 0;
        int64_t failures = 0;
    };
    static SaveTally RunTally(Engine& engine);

    static void Describe(FieldTable<SaveSystem>& t);

    // The battle file's operations.
    bool IsSaving() const { return _isSaving; }
    // Captures the battle and writes "game_save"; false when it could not, and false without
    // writing when the level's battle is already decided. "Save failed: ..." is logged once per
    // cause until a save works again, which is logged with the count of failures.
    bool SaveGame();
    void LoadGame();
    void LoadGame(const std::string& fileName);
    void DeleteSave();
    // Saves only while a level scene is active: the menu has no battle to keep.
    void SaveIfInGame();

    // The automatic saves (interval, quit, pause, destroy) wait from the start of a level load
    // until its restore has ended or the level started fresh, so the freshly loaded level is
    // never written over the save about to be restored. Resuming restarts the interval.
    void SuspendAutoSave();
    void ResumeAutoSave();
    bool IsAutoSaveSuspended() const { return _autoSaveSuspended; }
    bool IsRestoring() const { return _restoreRoutine.IsRunning(); }

    // Files by bare name, kept in the persistent data directory as <name>.json.
    static std::string GetSavePath(const std::string& fileName);
    // Also logs the path and the answer.
    static bool SaveExists(const std::string& fileName);
    static void DeleteSave(const std::string& fileName);
    // General-purpose record files, vectors read by their plain fields.
    static Result<void> Save(const std::string& fileName, const GameSaveData& value);
    // The record (a fresh one for an empty file); a failure marked missing when the file is not
    // there, else with the reason it cannot be read.
    static Result<GameSaveData> Load(const std::string& fileName);

    static bool IsLevelScene(const std::string& sceneName);
    // The faction manager is set up and a tile has initialised: a saved battle can be applied.
    static bool BattleReady();

    // A save file's name is a bare name in the data directory: why fileName is not one (a
    // separator, "..", a NUL, empty or longer than MAX_SAVE_NAME_BYTES), or empty when it is.
    static constexpr size_t MAX_SAVE_NAME_BYTES = 64;
    static std::string SaveNameProblem(const std::string& fileName);

    // The running battle as a record, and a record put back into the battle of the active
    // scene; the random-map battle keeps its own file with them.
    GameSaveData CaptureGameState() const;
    void ApplySave(const GameSaveData& data);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    void AutoSave();
    void StartRestore(std::string path);
    Routine RestoreGameState(GameSaveData data);
    void Log(const std::string& message) const;

    bool _enableAutoSave = true;
    float _autoSaveInterval = 300.0f;
    bool _saveOnSceneChange = true;  // kept for designers; scene changes save nothing
    bool _debugLogging = true;

    double _lastSaveTime = 0.0;
    bool _isLoading = false;
    bool _isSaving = false;
    bool _autoSaveSuspended = false;
    bool _quitting = false;
    std::set<std::string> _loggedFailures;  // causes logged since the last save that worked
    int64_t _failuresSinceSave = 0;
    double _retryAt = 0.0;  // game time before which a failed automatic save is not tried again
    float _retryDelay = RETRY_FIRST_SECONDS;
    mutable std::unordered_set<int32_t> _warnedAIWithoutFaction;  // controller instance IDs
    RoutineHandle _restoreRoutine;
};

}  // namespace zarvel
