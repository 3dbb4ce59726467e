#pragma once

#include <set>
#include <string>
#include <vector>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Routines/Routine.h"

namespace zarvel {

// The level list, the player's progress through it (kept in the preferences) and every scene
// change between the menu and the levels. The first one created stays for the whole run.
class LevelManager final : public Component {
public:
    static Ref<LevelManager> Instance;
    static constexpr const char* CURRENT_LEVEL_KEY = "CurrentLevel";
    // A level load waits this many frames at most for the level's faction manager.
    static constexpr int LEVEL_SETUP_FRAMES = 600;
    // The best winning time of a level, in game seconds: this prefix and the level's scene name.
    static constexpr const char* BEST_TIME_PREFIX = "Levels.BestTime.";

    // Designer settings.
    std::string menuSceneName = "MainMenu";
    std::vector<std::string> levelScenes;  // play order; names begin with "Zarvel_"
    std::vector<std::string> levelNames;   // display names, in the order of levelScenes
    std::vector<std::string> levelGoals;   // one line each, in the same order
    std::string saveFileName = "game_save";

    static void Describe(FieldTable<LevelManager>& t);

    // Each returns whether the request was taken: false while a load runs or when there is no
    // level to go to.
    bool StartNewGame();
    bool ContinueGame();
    bool RestartCurrentLevel();
    bool CompleteCurrentLevel();
    bool ReturnToMenu();
    void HardResetToMainMenu();

    // The battle of the active scene is decided: its save goes, so it is never continued, and a
    // victory counts at once (the stored index becomes at least the level after the one won).
    // The battle time is taken from the level's victory manager (none for a continued battle).
    void RecordGameEnd(bool isVictory);
    // battleSeconds: game time the battle took (negative: unknown, no best time kept).
    void RecordGameEnd(bool isVictory, double battleSeconds);

    // The level select: any level reached, played from its start. The stored progress stays
    // where it is (a victory can only raise it). False for a level not reached yet.
    bool StartLevel(int index);
    // Levels the select offers: the first ones up to the stored level (at least the first).
    int ReachedLevelCount() const;
    // The level's display name, or its scene name when the list gives none.
    std::string LevelDisplayName(int index) const;
    std::string LevelGoal(int index) const;  // empty when the list gives none
    // The stored best time in game seconds, or a negative number when there is none. A stored
    // value that is no time (negative, not finite, not a number) counts as none, said once.
    double BestTime(int index) const;
    // Won once: a best time is kept, or the progress has gone past it.
    bool IsLevelCompleted(int index) const;
    static std::string BestTimeKey(const std::string& sceneName);
    // Levels without a display name or goal, one line each (for the asset check).
    std::vector<std::string> NamingProblems() const;

    bool IsValidLevelIndex(int index) const;
    // A valid index and a save file; logs both answers.
    bool HasSavedProgress() const;
    // What the menu offers to continue: a saved battle, or a level reached by winning the ones
    // before it (whose battles are over and have no save).
    bool HasProgress() const;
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
    bool LoadLevel(const std::string& sceneName, bool restoreProgress);
    // The active scene's place in the level list, or -1.
    int ActiveLevelIndex() const;
    bool HasLevels() const;
    Routine LoadLevelRoutine(std::string sceneName, bool restoreProgress);
    Routine ReturnToMenuRoutine();
    Routine ForceLoadMenuRoutine();
    static void RefreshMenu(bool afterReset);

    int _currentLevelIndex = -1;
    bool _isLoading = false;
    mutable bool _warnedSaveFileName = false;
    mutable std::set<std::string> _warnedBestTimes;
    // The level won in the active scene (-1: none); cleared when the next scene loads.
    int _wonLevelIndex = -1;
    // The active level's battle was brought back from a save: its clock started again there,
    // so its time is no best time.
    bool _battleRestored = false;
};

}  // namespace zarvel
