#pragma once

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Language/Localization.h"
#include "Platform/Routines/Routine.h"
#include "Platform/UI/PopupSeat.h"

namespace zarvel {

class Button;
class CanvasGroup;
class Text;

// The end of a level: stops the game clock and fades in the victory or the defeat panel, whose
// buttons lead to the next level, a restart or the menu.
class GameResultPopup final : public Component {
public:
    static inline const TextKey ALL_LEVELS_DONE_TEXT{"恭喜！所有关卡均已完成"};
    static inline const TextKey PLAY_AGAIN_LABEL{"再玩一次"};

    // Designer settings.
    Ref<CanvasGroup> victoryPopup;
    Ref<CanvasGroup> defeatPopup;
    Ref<Button> returnToMenuButton;
    Ref<Button> nextLevelButton;
    Ref<Button> restartButton;
    float fadeDuration = 0.5f;  // seconds of real time
    // A full-screen layer behind the panels, shown at once at the end of the game so that
    // nothing behind it (the map, the pause button) can be touched while the panel fades in.
    Ref<GameObject> touchBlocker;
    // The victory panel's message; on the last level it says that every level is done.
    Ref<Text> victoryText;

    static void Describe(FieldTable<GameResultPopup>& t);

    void OnGameEnd(bool isVictory);
    Routine ShowPopup(Ref<CanvasGroup> popup);
    void SetPopupVisible(CanvasGroup* popup, bool show, bool immediate);
    Routine FadePopup(Ref<CanvasGroup> popup, float targetAlpha);

    // What the three buttons do; also actions for further buttons in scene files
    // ("GameResultPopup.ReturnToMenu", ".NextLevel", ".Restart"). Only the first click counts.
    void ReturnToMenu() { OnButton(Leave::Menu); }
    void NextLevel() { OnButton(Leave::Next); }
    void Restart() { OnButton(Leave::Restart); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    enum class Leave { Menu, Next, Restart };

public:
    bool HasEnded() const { return _ended; }

private:
    void OnButton(Leave where);
    void SetButtonsInteractable(bool value);
    void ShowLastLevelTexts();
    bool _ended = false;
    bool _left = false;
    PopupSeat _popup;
};

}  // namespace zarvel
