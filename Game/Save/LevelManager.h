#pragma once

#include <string>
#include <vector>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Routines/Routine.h"

// The level list, the player's progress through it (kept in the preferences) and every scene
// change between the menu and the levels. The first one created stays for the whole run.
class LevelManager final : public Component {
public:
    static Ref<LevelManager> Instance;
    static constexpr const char* CURRENT_LEVEL_KEY = "CurrentLevel";
    // A level load waits this many frames at most for the level's faction manager.
    static constexpr int LEVEL_SETUP_FRAMES = 600;

    // Designer settings.
    std::string menuSceneName = "MainMenu";
    std::vector<std::string> levelScenes;  // play order; names begin with "Zarvel_"
    std::string saveFileName = "game_save";

    static void Describe(FieldTable<LevelManager>& t);

    void StartNewGame();
    void ContinueGame();
    void RestartCurrentLevel();
    void CompleteCurrentLevel();
    void ReturnToMenu();
    void HardResetToMainMenu();

    bool IsValidLevelIndex(int index) const;
    // A valid index and a save file; logs both answers.
    bool HasSavedProgress() const;
    std::string GetCurrentLevelName() const;
    // The save file's name: saveFileName when it is a bare name, else "game_save" (said once).
    std::string SaveFileName() const;
    int CurrentLevelIndex() const { return _currentLevelIndex; }
    // A level or menu load is running: every level operation returns at once meanwhile.
    bool IsLoading() const { return _isLoading; }

protected:
    void Awake() override;

private:
    void SaveLevelProgress() const;
    void LoadLevel(const std::string& sceneName, bool restoreProgress);
    bool HasLevels() const;
    Routine LoadLevelRoutine(std::string sceneName, bool restoreProgress);
    Routine ReturnToMenuRoutine();
    Routine ForceLoadMenuRoutine();
    static void RefreshMenu(bool afterReset);

    int _currentLevelIndex = -1;
    bool _isLoading = false;
    mutable bool _warnedSaveFileName = false;
};
