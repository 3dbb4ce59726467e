#include "Game/UI/Game/GameResultPopup.h"

#include <algorithm>

#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/Save/LevelManager.h"
#include "Game/UI/PanelWindow.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Text.h"

namespace zarvel {

void GameResultPopup::Describe(FieldTable<GameResultPopup>& t) {
    t.Group("弹窗引用");
    t.Field("victoryPopup", &GameResultPopup::victoryPopup).Tooltip("胜利弹窗");
    t.Field("defeatPopup", &GameResultPopup::defeatPopup).Tooltip("失败弹窗");
    t.Field("returnToMenuButton", &GameResultPopup::returnToMenuButton).Tooltip("返回主菜单");
    t.Field("nextLevelButton", &GameResultPopup::nextLevelButton).Tooltip("下一关");
    t.Field("restartButton", &GameResultPopup::restartButton).Tooltip("重新开始本关");
    t.Field("touchBlocker", &GameResultPopup::touchBlocker)
        .Tooltip("游戏结束时立即显示的全屏遮罩，挡住身后的地图和按钮");
    t.Field("victoryText", &GameResultPopup::victoryText).Tooltip("胜利弹窗的文字");
    t.Group("动画设置");
    t.Field("fadeDuration", &GameResultPopup::fadeDuration).Tooltip("淡入时长（秒，真实时间）");
}

void GameResultPopup::OnDestroy() {
    _popup.Leave();
}

void GameResultPopup::Start() {
    // Modal: its own buttons lead on; no key resumes the clock under it.
    _popup.Join({"ResultPopup", 50, true, false, [this] { return _ended; }, {}});
    if (AdvancedVictoryManager* victory = AdvancedVictoryManager::Instance.Get())
        victory->AddGameEndListener([this](bool isVictory) { OnGameEnd(isVictory); }, this);
    else
        Log::Error("GameResultPopup: no AdvancedVictoryManager in the level; it cannot end");
    PanelWindow::OnClick(this, returnToMenuButton, [this] { OnButton(Leave::Menu); });
    PanelWindow::OnClick(this, nextLevelButton, [this] { OnButton(Leave::Next); });
    PanelWindow::OnClick(this, restartButton, [this] { OnButton(Leave::Restart); });
    // A game that ended before this Start already has its popup showing.
    if (!_ended) {
        SetPopupVisible(victoryPopup.Get(), false, true);
        SetPopupVisible(defeatPopup.Get(), false, true);
        PanelWindow::Hide(touchBlocker);
    }
}

void GameResultPopup::OnGameEnd(bool isVictory) {
    if (_ended) return;
    CanvasGroup* popup = isVictory ? victoryPopup.Get() : defeatPopup.Get();
    // Stopping the clock without a way on would leave the player stuck in a frozen level.
    if (!popup || !LevelManager::Instance) {
        Log::Error(std::string("GameResultPopup: the game ended but there is no ") +
                   (!popup ? (isVictory ? "victory popup" : "defeat popup") : "LevelManager") +
                   " to lead on; the game goes on");
        return;
    }
    _ended = true;
    Time::SetTimeScale(0.0f);
    // However the popup is then left (or the game closed), the result has counted.
    LevelManager::Instance->RecordGameEnd(isVictory);
    if (touchBlocker) {
        PanelWindow::ShowOnTop(touchBlocker);
        if (GameObject* panel = popup->gameObject()) panel->SetAsLastSibling();
    }
    if (isVictory) ShowLastLevelTexts();
    StartRoutine(ShowPopup(popup));
}

void GameResultPopup::ShowLastLevelTexts() {
    LevelManager* levels = LevelManager::Instance.Get();
    // The level won is the active scene: the progress may already stand elsewhere.
    if (!levels || levels->levelScenes.empty() ||
        Engine::Current().ActiveSceneName() != levels->levelScenes.back())
        return;
    if (Text* t = victoryText.Get()) t->text = ALL_LEVELS_DONE_TEXT.str();
    if (Button* next = nextLevelButton.Get())
        if (Text* label = next->gameObject()->GetComponentInChildren<Text>(true))
            label->text = PLAY_AGAIN_LABEL.str();
}

Routine GameResultPopup::ShowPopup(Ref<CanvasGroup> popup) {
    SetPopupVisible(popup.Get(), true, false);
    co_await WaitForSecondsRealtime(1.0f);
}

void GameResultPopup::SetPopupVisible(CanvasGroup* popup, bool show, bool immediate) {
    if (!popup) return;
    const float target = show ? 1.0f : 0.0f;
    if (immediate) {
        popup->alpha = target;
        popup->blocksRaycasts = show;
        return;
    }
    StartRoutine(FadePopup(popup, target));
}

Routine GameResultPopup::FadePopup(Ref<CanvasGroup> popup, float targetAlpha) {
    if (!popup) co_return;
    const float start = popup->alpha;
    float elapsed = 0.0f;
    while (elapsed < fadeDuration) {
        CanvasGroup* group = popup.Get();
        if (!group) co_return;
        const float t = std::clamp(elapsed / fadeDuration, 0.0f, 1.0f);
        group->alpha = start + t * (targetAlpha - start);
        elapsed += Time::unscaledDeltaTime();
        co_await NextFrame();
    }
    if (CanvasGroup* group = popup.Get()) {
        group->alpha = targetAlpha;
        group->blocksRaycasts = targetAlpha > 0.5f;
    }
}

void GameResultPopup::SetButtonsInteractable(bool value) {
    for (Button* b : {returnToMenuButton.Get(), nextLevelButton.Get(), restartButton.Get()})
        if (b) b->SetInteractable(value);
    // Buttons wired by actions sit in the panels too.
    for (CanvasGroup* panel : {victoryPopup.Get(), defeatPopup.Get()})
        if (panel) panel->interactable = value;
}

// The first click leads on; the buttons go dead so a second click cannot start another load.
// A request the level manager refuses leaves the popup as it was: clock stopped, buttons live.
void GameResultPopup::OnButton(Leave where) {
    if (_left) return;
    LevelManager* levels = LevelManager::Instance.Get();
    if (!levels) {
        Log::Error("GameResultPopup: no LevelManager to lead on");
        return;
    }
    _left = true;
    SetButtonsInteractable(false);
    // The loads wait on game time, so the clock runs again before the request; a refusal stops
    // it once more in the same frame.
    Time::SetTimeScale(1.0f);
    bool accepted = false;
    const char* what = "";
    switch (where) {
        case Leave::Menu:
            accepted = levels->ReturnToMenu();
            what = "return to the menu";
            break;
        case Leave::Next:
            accepted = levels->CompleteCurrentLevel();
            what = "go on to the next level";
            break;
        case Leave::Restart:
            accepted = levels->RestartCurrentLevel();
            what = "restart the level";
            break;
    }
    if (accepted) return;
    Time::SetTimeScale(0.0f);
    _left = false;
    SetButtonsInteractable(true);
    Log::Warning(std::string("GameResultPopup: the level manager refused to ") + what +
                 " (no such level in the list, or a load is running); the popup stays");
}

}  // namespace zarvel
