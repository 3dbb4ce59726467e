#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "Game/Save/GameSaveData.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Routines/Routine.h"
#include "Platform/Storage/FileResult.h"

// Writes the running battle to the save file and restores a saved battle into its level. The
// first one created stays for the whole run.
class SaveSystem final : public Component {
public:
    static Ref<SaveSystem> Instance;
    static constexpr const char* SAVE_FILE_NAME = "game_save";
    static constexpr const char* LEVEL_SCENE_PREFIX = "Zarvel_";
    // A restore waits this many frames at most for its loaded level to set itself up.
    static constexpr int RESTORE_SETUP_FRAMES = 600;

    static void Describe(FieldTable<SaveSystem>& t);

    // The battle file's operations.
    bool IsSaving() const { return _isSaving; }
    // Captures the battle and writes "game_save"; false (with "Save failed: ...") when it could
    // not.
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
    static FileResult Save(const std::string& fileName, const GameSaveData& value);
    // False with a fresh record when the file is not there, or with the reason in error when it
    // cannot be read.
    static bool Load(const std::string& fileName, GameSaveData& value,
                     std::string* error = nullptr);

    static bool IsLevelScene(const std::string& sceneName);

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
    mutable std::unordered_set<int32_t> _warnedAIWithoutFaction;  // controller instance IDs
    RoutineHandle _restoreRoutine;
};
