#include "Game/Save/LevelManager.h"

#include <algorithm>
#include <memory>

#include "Game/Core/FactionManager.h"
#include "Game/RandomMap/RandomMapBattle.h"
#include "Game/Save/MainMenuController.h"
#include "Game/Save/SaveSystem.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Text/Format.h"

Ref<LevelManager> LevelManager::Instance;

namespace {
const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

void LevelManager::Describe(FieldTable<LevelManager>& t) {
    t.Group("关卡设置");
    t.Field("menuSceneName", &LevelManager::menuSceneName).Tooltip("主菜单场景名");
    t.Field("levelScenes", &LevelManager::levelScenes)
        .Tooltip("按顺序排列的关卡场景名（以 Zarvel_ 开头）");
    t.Field("saveFileName", &LevelManager::saveFileName).Tooltip("存档文件名（不含扩展名）");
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

void LevelManager::StartNewGame() {
    if (_isLoading || !HasLevels()) return;
    _currentLevelIndex = 0;
    SaveSystem::DeleteSave(saveFileName);
    SaveLevelProgress();
    LoadLevel(levelScenes[0], false);
}

void LevelManager::ContinueGame() {
    if (_isLoading) return;
    if (!IsValidLevelIndex(_currentLevelIndex)) {
        if (levelScenes.empty()) HasLevels();
        return;
    }
    if (SaveSystem::SaveExists(saveFileName))
        LoadLevel(levelScenes[_currentLevelIndex], true);
    else
        StartNewGame();
}

void LevelManager::RestartCurrentLevel() {
    // A random-map battle plays its own map again; the level progress stays as it is.
    if (RandomMapBattle* map = RandomMapBattle::Instance.Get(); map && RandomMapBattle::IsActive())
        return map->Restart();
    if (_isLoading || !IsValidLevelIndex(_currentLevelIndex)) return;
    SaveSystem::DeleteSave(saveFileName);
    LoadLevel(levelScenes[_currentLevelIndex], false);
}

void LevelManager::CompleteCurrentLevel() {
    if (RandomMapBattle* map = RandomMapBattle::Instance.Get(); map && RandomMapBattle::IsActive())
        return map->NextMap();
    if (_isLoading || !IsValidLevelIndex(_currentLevelIndex)) return;
    _currentLevelIndex = std::min(_currentLevelIndex + 1, static_cast<int>(levelScenes.size()) - 1);
    SaveLevelProgress();
    LoadLevel(levelScenes[_currentLevelIndex], false);
}

void LevelManager::ReturnToMenu() {
    if (_isLoading) return;
    StartRoutine(ReturnToMenuRoutine());
}

void LevelManager::HardResetToMainMenu() {
    if (_isLoading) return;
    Prefs::DeleteKey(CURRENT_LEVEL_KEY);
    if (auto saved = Prefs::Save(); !saved) Log::Error(saved.error);
    SaveSystem::DeleteSave(saveFileName);
    _currentLevelIndex = -1;
    StartRoutine(ForceLoadMenuRoutine());
}

bool LevelManager::IsValidLevelIndex(int index) const {
    return index >= 0 && index < static_cast<int>(levelScenes.size());
}

bool LevelManager::HasSavedProgress() const {
    const bool valid = IsValidLevelIndex(_currentLevelIndex);
    const bool exists = SaveSystem::SaveExists(saveFileName);
    Log::Info(
        Format("存档检查 - 索引有效: {0}, 存档存在: {1}", TrueFalse(valid), TrueFalse(exists)));
    return valid && exists;
}

std::string LevelManager::GetCurrentLevelName() const {
    return IsValidLevelIndex(_currentLevelIndex) ? levelScenes[_currentLevelIndex] : "N/A";
}

void LevelManager::SaveLevelProgress() const {
    Prefs::SetInt(CURRENT_LEVEL_KEY, _currentLevelIndex);
    if (auto saved = Prefs::Save(); !saved) Log::Error(saved.error);
}

void LevelManager::LoadLevel(const std::string& sceneName, bool restoreProgress) {
    if (_isLoading) return;
    StartRoutine(LoadLevelRoutine(sceneName, restoreProgress));
}

// ---- Loading routines ----------------------------------------------------------------------

Routine LevelManager::LoadLevelRoutine(std::string sceneName, bool restoreProgress) {
    _isLoading = true;
    if (Engine::Current().ActiveSceneName() != menuSceneName) {
        // The battle being left is written before it goes (a level's only: the random-map
        // battle keeps its own file).
        RandomMapBattle* map = RandomMapBattle::Instance.Get();
        if (map && RandomMapBattle::IsActive())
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
        if (save) save->LoadGame(saveFileName);
        Log::Info("已恢复 " + sceneName + " 的存档数据");
    }
    // A restore that loads its own scene lets the saves run again when it ends.
    if (save && !save->IsRestoring()) save->ResumeAutoSave();
    _isLoading = false;
}

Routine LevelManager::ReturnToMenuRoutine() {
    _isLoading = true;
    if (RandomMapBattle* map = RandomMapBattle::Instance.Get(); map && RandomMapBattle::IsActive())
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
