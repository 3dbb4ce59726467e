#include "Game/Save/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Game/Core/FactionManager.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/RandomMap/RandomMapBattle.h"
#include "Game/Save/MainMenuController.h"
#include "Game/Save/SaveSystem.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Text/Format.h"

namespace zarvel {

Ref<LevelManager> LevelManager::Instance;

namespace {
// The random-map battle, while its scene is the active one: it keeps its own save and progress.
RandomMapBattle* ActiveRandomMap() {
    RandomMapBattle* map = RandomMapBattle::Instance.Get();
    return map && RandomMapBattle::IsActive() ? map : nullptr;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

void LevelManager::Describe(FieldTable<LevelManager>& t) {
    t.Group("关卡设置");
    t.Field("menuSceneName", &LevelManager::menuSceneName).Scene().Tooltip("主菜单场景名");
    t.Field("levelScenes", &LevelManager::levelScenes)
        .Scene()
        .Tooltip("按顺序排列的关卡场景名（以 Zarvel_ 开头）");
    t.Field("levelNames", &LevelManager::levelNames)
        .Shown()
        .Tooltip("关卡显示名（与关卡场景一一对应）");
    t.Field("levelGoals", &LevelManager::levelGoals)
        .Shown()
        .Tooltip("关卡目标（一行，与关卡场景一一对应）");
    t.Field("saveFileName", &LevelManager::saveFileName)
        .Check(&SaveSystem::SaveNameProblem)
        .Tooltip("存档文件名（不含扩展名）");
}

std::string LevelManager::SaveFileName() const {
    std::string why = SaveSystem::SaveNameProblem(saveFileName);
    if (why.empty()) return saveFileName;
    if (!_warnedSaveFileName) {
        _warnedSaveFileName = true;
        Log::Error("LevelManager: field 'saveFileName': " + why + "; the save is kept as '" +
                   SaveSystem::SAVE_FILE_NAME + "'");
    }
    return SaveSystem::SAVE_FILE_NAME;
}

void LevelManager::Awake() {
    if (Instance && Instance.Get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
    _currentLevelIndex = Prefs::GetInt(CURRENT_LEVEL_KEY, -1);
    // A shortened level list (or a hand-edited preference) leaves no progress.
    if (!IsValidLevelIndex(_currentLevelIndex)) _currentLevelIndex = -1;
    // A level started on its own plays, saves and continues as the one the menu would start.
    if (_currentLevelIndex == -1) {
        const std::string& scene = Engine::Current().ActiveSceneName();
        auto it = std::find(levelScenes.begin(), levelScenes.end(), scene);
        if (it != levelScenes.end()) {
            _currentLevelIndex = static_cast<int>(it - levelScenes.begin());
            // Stored too, so the menu of the next start offers to continue it.
            SaveLevelProgress();
        }
    }
}

// ---- Operations ----------------------------------------------------------------------------

bool LevelManager::HasLevels() const {
    if (!levelScenes.empty()) return true;
    Log::Error("LevelManager: the level list is empty; there is no level to play");
    return false;
}

bool LevelManager::StartNewGame() {
    if (_isLoading || !HasLevels()) return false;
    _currentLevelIndex = 0;
    SaveSystem::DeleteSave(SaveFileName());
    SaveLevelProgress();
    return LoadLevel(levelScenes[0], false);
}

bool LevelManager::ContinueGame() {
    if (_isLoading) return false;
    if (!IsValidLevelIndex(_currentLevelIndex)) {
        if (levelScenes.empty()) HasLevels();
        return false;
    }
    if (SaveSystem::SaveExists(SaveFileName()))
        return LoadLevel(levelScenes[_currentLevelIndex], true);
    // No battle to bring back: the level reached is played from its start.
    return LoadLevel(levelScenes[_currentLevelIndex], false);
}

bool LevelManager::RestartCurrentLevel() {
    // A random-map battle plays its own map again; the level progress stays as it is.
    if (RandomMapBattle* map = ActiveRandomMap()) {
        map->Restart();
        return true;
    }
    if (_isLoading) return false;
    // In a level of the list that level is replayed, also when its victory has already moved
    // the progress on; from the menu (or a scene outside the list), the level the player is on.
    const int active = ActiveLevelIndex();
    const int level = active >= 0 ? active : _currentLevelIndex;
    if (!IsValidLevelIndex(level)) return false;
    SaveSystem::DeleteSave(SaveFileName());
    return LoadLevel(levelScenes[level], false);
}

bool LevelManager::CompleteCurrentLevel() {
    if (RandomMapBattle* map = ActiveRandomMap()) {
        map->NextMap();
        return true;
    }
    if (_isLoading || !IsValidLevelIndex(_currentLevelIndex)) return false;
    // A victory has already counted (RecordGameEnd); a scene outside the list moves nothing.
    // Only a level left undecided (a debug button) is completed here.
    if (_wonLevelIndex < 0 && ActiveLevelIndex() >= 0) {
        _currentLevelIndex =
            std::min(_currentLevelIndex + 1, static_cast<int>(levelScenes.size()) - 1);
        SaveLevelProgress();
    }
    return LoadLevel(levelScenes[_currentLevelIndex], false);
}

bool LevelManager::ReturnToMenu() {
    if (_isLoading) return false;
    _wonLevelIndex = -1;
    StartRoutine(ReturnToMenuRoutine());
    return true;
}

void LevelManager::RecordGameEnd(bool isVictory) {
    const AdvancedVictoryManager* victory = AdvancedVictoryManager::Instance.Get();
    RecordGameEnd(isVictory, victory && !_battleRestored ? victory->SurvivalTime() : -1.0);
}

void LevelManager::RecordGameEnd(bool isVictory, double battleSeconds) {
    // A random-map battle keeps its own file and moves no level progress.
    if (ActiveRandomMap()) return;
    // Continue never offers a battle that is over; the save system also refuses to write it.
    SaveSystem::DeleteSave(SaveFileName());
    if (!isVictory || _wonLevelIndex >= 0) return;
    const int won = ActiveLevelIndex();
    if (won < 0) return;  // a scene outside the list changes no progress
    _wonLevelIndex = won;
    const std::string bestKey = BestTimeKey(levelScenes[won]);
    const double best = BestTime(won);
    if (std::isfinite(battleSeconds) && battleSeconds >= 0.0 &&
        (best < 0.0 || battleSeconds < best)) {
        Prefs::SetFloat(bestKey, static_cast<float>(battleSeconds));
        _warnedBestTimes.erase(bestKey);
    }
    const int next = std::min(won + 1, static_cast<int>(levelScenes.size()) - 1);
    _currentLevelIndex = std::max(_currentLevelIndex, next);
    SaveLevelProgress();
    Log::Info(Format("已保存关卡索引：{0}", _currentLevelIndex));
}

bool LevelManager::StartLevel(int index) {
    if (_isLoading || !IsValidLevelIndex(index) || index >= ReachedLevelCount()) return false;
    // A fresh battle: the save of the one left behind would be restored over it on Continue.
    SaveSystem::DeleteSave(SaveFileName());
    if (_currentLevelIndex < 0) {
        _currentLevelIndex = 0;
        SaveLevelProgress();
    }
    return LoadLevel(levelScenes[index], false);
}

int LevelManager::ReachedLevelCount() const {
    if (levelScenes.empty()) return 0;
    return IsValidLevelIndex(_currentLevelIndex) ? _currentLevelIndex + 1 : 1;
}

std::string LevelManager::LevelDisplayName(int index) const {
    if (!IsValidLevelIndex(index)) return {};
    const size_t i = static_cast<size_t>(index);
    return i < levelNames.size() && !levelNames[i].empty() ? levelNames[i] : levelScenes[i];
}

std::string LevelManager::LevelGoal(int index) const {
    const size_t i = static_cast<size_t>(index);
    return IsValidLevelIndex(index) && i < levelGoals.size() ? levelGoals[i] : std::string();
}

bool LevelManager::IsLevelCompleted(int index) const {
    return IsValidLevelIndex(index) && (index < _currentLevelIndex || BestTime(index) >= 0.0);
}

std::string LevelManager::BestTimeKey(const std::string& sceneName) {
    return BEST_TIME_PREFIX + sceneName;
}

double LevelManager::BestTime(int index) const {
    if (!IsValidLevelIndex(index)) return -1.0;
    const std::string key = BestTimeKey(levelScenes[index]);
    if (!Prefs::HasKey(key)) return -1.0;
    // A key of another type reads as the default, NaN, and is refused with the rest.
    const float seconds = Prefs::GetFloat(key, std::nanf(""));
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    if (_warnedBestTimes.insert(key).second)
        Log::Warning(
            Format("{0}: preference '{1}' is no time in seconds; the level has no best "
                   "time until it is won again",
                   Prefs::FILE_NAME, key));
    return -1.0;
}

std::vector<std::string> LevelManager::NamingProblems() const {
    std::vector<std::string> problems;
    for (size_t i = 0; i < levelScenes.size(); ++i) {
        if (i >= levelNames.size() || levelNames[i].empty())
            problems.push_back(
                Format("LevelManager: level '{0}' has no display name in "
                       "levelNames[{1}]; the level select shows its scene name",
                       levelScenes[i], i));
        if (i >= levelGoals.size() || levelGoals[i].empty())
            problems.push_back(Format("LevelManager: level '{0}' has no goal in levelGoals[{1}]",
                                      levelScenes[i], i));
    }
    if (levelNames.size() > levelScenes.size())
        problems.push_back(Format("LevelManager: levelNames holds {0} names for {1} levels",
                                  levelNames.size(), levelScenes.size()));
    if (levelGoals.size() > levelScenes.size())
        problems.push_back(Format("LevelManager: levelGoals holds {0} goals for {1} levels",
                                  levelGoals.size(), levelScenes.size()));
    return problems;
}

void LevelManager::HardResetToMainMenu() {
    if (_isLoading) return;
    Prefs::DeleteKey(CURRENT_LEVEL_KEY);
    if (auto saved = Prefs::Save(); !saved) Log::Error(saved.ErrorText());
    SaveSystem::DeleteSave(SaveFileName());
    _currentLevelIndex = -1;
    _wonLevelIndex = -1;
    StartRoutine(ForceLoadMenuRoutine());
}

bool LevelManager::IsValidLevelIndex(int index) const {
    return index >= 0 && index < static_cast<int>(levelScenes.size());
}

bool LevelManager::HasProgress() const {
    const bool saved = HasSavedProgress();
    // Beyond the first level the index alone is progress: won levels leave no save behind.
    return saved || (IsValidLevelIndex(_currentLevelIndex) && _currentLevelIndex > 0);
}

int LevelManager::ActiveLevelIndex() const {
    const std::string& scene = Engine::Current().ActiveSceneName();
    auto it = std::find(levelScenes.begin(), levelScenes.end(), scene);
    return it == levelScenes.end() ? -1 : static_cast<int>(it - levelScenes.begin());
}

bool LevelManager::HasSavedProgress() const {
    const bool valid = IsValidLevelIndex(_currentLevelIndex);
    const bool exists = SaveSystem::SaveExists(SaveFileName());
    Log::Info(
        Format("存档检查 - 索引有效: {0}, 存档存在: {1}", TrueFalse(valid), TrueFalse(exists)));
    return valid && exists;
}

std::string LevelManager::GetCurrentLevelName() const {
    return IsValidLevelIndex(_currentLevelIndex) ? levelScenes[_currentLevelIndex] : "N/A";
}

void LevelManager::SaveLevelProgress() const {
    Prefs::SetInt(CURRENT_LEVEL_KEY, _currentLevelIndex);
    if (auto saved = Prefs::Save(); !saved) Log::Error(saved.ErrorText());
}

bool LevelManager::LoadLevel(const std::string& sceneName, bool restoreProgress) {
    if (_isLoading) return false;
    _wonLevelIndex = -1;
    _battleRestored = restoreProgress;
    StartRoutine(LoadLevelRoutine(sceneName, restoreProgress));
    return true;
}

// ---- Loading routines ----------------------------------------------------------------------

Routine LevelManager::LoadLevelRoutine(std::string sceneName, bool restoreProgress) {
    _isLoading = true;
    if (Engine::Current().ActiveSceneName() != menuSceneName) {
        // The battle being left is written before it goes (a level's only: the random-map
        // battle keeps its own file; a decided one is not written).
        if (RandomMapBattle* map = ActiveRandomMap())
            map->SaveBattle();
        else if (SaveSystem* save = SaveSystem::Instance.Get())
            save->SaveGame();
        co_await WaitForSeconds(0.5f);
    }
    // From here until the level runs fresh or restored, nothing saves on its own.
    if (SaveSystem* save = SaveSystem::Instance.Get()) save->SuspendAutoSave();
    std::shared_ptr<AsyncOperation> load = Engine::Current().LoadSceneAsync(sceneName);
    while (!load->isDone)
        co_await NextFrame();
    bool ready = !load->failed;
    for (int frames = 0; ready && !FactionManager::Instance; ++frames) {
        if (frames >= LEVEL_SETUP_FRAMES) {
            Log::Error("LevelManager: the level '" + sceneName + "' has no faction manager");
            ready = false;
            break;
        }
        co_await NextFrame();
    }
    SaveSystem* save = SaveSystem::Instance.Get();
    if (ready && restoreProgress) {
        if (save) save->LoadGame(SaveFileName());
        Log::Info("已恢复 " + sceneName + " 的存档数据");
    }
    // A restore that loads its own scene lets the saves run again when it ends.
    if (save && !save->IsRestoring()) save->ResumeAutoSave();
    _isLoading = false;
}

Routine LevelManager::ReturnToMenuRoutine() {
    _isLoading = true;
    if (RandomMapBattle* map = ActiveRandomMap())
        map->SaveBattle();
    else if (IsValidLevelIndex(_currentLevelIndex)) {
        if (SaveSystem* save = SaveSystem::Instance.Get()) save->SaveGame();
        SaveLevelProgress();
        while (SaveSystem::Instance && SaveSystem::Instance->IsSaving())
            co_await NextFrame();
        Log::Info(Format("已保存关卡索引：{0}", _currentLevelIndex));
    }
    std::shared_ptr<AsyncOperation> load = Engine::Current().LoadSceneAsync(menuSceneName);
    while (!load->isDone)
        co_await NextFrame();
    RefreshMenu(false);
    _isLoading = false;
}

Routine LevelManager::ForceLoadMenuRoutine() {
    _isLoading = true;
    std::shared_ptr<AsyncOperation> load = Engine::Current().LoadSceneAsync(menuSceneName);
    while (!load->isDone)
        co_await NextFrame();
    RefreshMenu(true);
    _isLoading = false;
}

void LevelManager::RefreshMenu(bool afterReset) {
    MainMenuController* menu = Engine::Current().FindObjectOfType<MainMenuController>();
    if (!menu) return;
    menu->UpdateUI();
    if (afterReset) Log::Info("主菜单已刷新，进度已重置");
}

}  // namespace zarvel
