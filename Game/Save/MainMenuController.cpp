/*
 * Keeps the main menu's progress text and its two buttons in step with LevelManager and passes
 * their clicks on to it. Start wires the buttons and a scene listener, then draws the menu once;
 * UpdateUI runs again whenever the menu scene is loaded, and LevelManager also calls it after its
 * own menu loads. HasProgress decides both how the menu looks and what the new game button does.
 */
#include "Game/Save/MainMenuController.h"

#include "Game/Save/LevelManager.h"
#include "Game/UI/PanelWindow.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace zarvel {

namespace {
LevelManager* Levels() {
    LevelManager* levels = LevelManager::Instance.Get();
    if (!levels)
        Log::Error("MainMenu: no LevelManager in the scene; the menu cannot start a level");
    return levels;
}
}  // namespace

void MainMenuController::Describe(FieldTable<MainMenuController>& t) {
    t.Field("levelText", &MainMenuController::levelText).Tooltip("进度文本");
    t.Field("continueButton", &MainMenuController::continueButton).Tooltip("继续游戏按钮");
    t.Field("newGameButton", &MainMenuController::newGameButton)
        .Tooltip("新游戏 / 重新开始按钮，标签为其子物体上的文本");
}

void MainMenuController::Start() {
    if (Button* b = continueButton.Get()) b->onClick.AddListener([this] { OnContinue(); }, this);
    if (Button* b = newGameButton.Get()) b->onClick.AddListener([this] { OnNewGame(); }, this);
    // The listener captures this, so its id is kept for OnDestroy to remove it; an id of 0 means
    // none is registered.
    _sceneListener = Engine::Current().AddSceneLoadedListener(
        [this](const std::string& name) { OnSceneLoaded(name); });
    UpdateUI();
}

void MainMenuController::OnDestroy() {
    if (_sceneListener != 0) Engine::Current().RemoveSceneLoadedListener(_sceneListener);
    _sceneListener = 0;
}

void MainMenuController::OnSceneLoaded(const std::string& sceneName) {
    // Read directly rather than through Levels(), so a scene loading without a manager logs no
    // error here.
    LevelManager* levels = LevelManager::Instance.Get();
    if (levels && sceneName == levels->menuSceneName) UpdateUI();
}

void MainMenuController::UpdateUI() {
    LevelManager* levels = Levels();
    // True only when a manager exists, so the progress branch below may use levels without another
    // check. A stored index of 2 is shown as level 3.
    const bool progress = levels && levels->HasProgress();
    if (Text* t = levelText.Get())
        t->SetText(progress ? LocalText::Format(PROGRESS_FORMAT, levels->CurrentLevelIndex() + 1)
                            : LocalText(NEW_GAME_TEXT));
    if (Button* b = continueButton.Get()) b->gameObject()->SetActive(progress);
    if (Button* b = newGameButton.Get()) {
        Text* label = b->gameObject()->GetComponentInChildren<Text>(true);
        if (label) label->text = (progress ? RESTART_LABEL : START_LABEL).str();
        // Alone, it is the main action and wears the accent; beside Continue it steps back.
        if (Image* image = b->GetComponent<Image>())
            image->color = progress ? PanelWindow::MUTED : PanelWindow::ACCENT;
        if (label) label->color = progress ? Color::White() : PanelWindow::DARK;
    }
    Log::Info(Format("UI更新完成 - 存档状态: {0}", progress ? "True" : "False"));
}

void MainMenuController::OnContinue() {
    if (LevelManager* levels = Levels()) levels->ContinueGame();
}

void MainMenuController::OnNewGame() {
    Log::Info("[MainMenu] 新游戏按钮点击");
    LevelManager* levels = Levels();
    if (!levels) return;
    // Asked again at the click, not remembered from the last UpdateUI. Restarting drops the saved
    // battle but keeps the level reached, while StartNewGame also sets the progress back to the
    // first level.
    if (levels->HasProgress()) {
        Log::Info("重启当前关卡");
        levels->RestartCurrentLevel();
    } else {
        Log::Info("开始全新游戏");
        levels->StartNewGame();
    }
}

}  // namespace zarvel
