#pragma once

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Language/Localization.h"

namespace zarvel {

class Button;
class Text;

// The main menu: the player's progress, Continue and New game (Restart once there is progress).
class MainMenuController final : public Component {
public:
    static inline const TextKey NEW_GAME_TEXT{"新游戏"};
    static inline const TextKey PROGRESS_FORMAT{"当前进度：第 {0} 关"};
    static inline const TextKey START_LABEL{"开始游戏"};
    static inline const TextKey RESTART_LABEL{"重新开始"};

    Ref<Text> levelText;
    Ref<Button> continueButton;
    Ref<Button> newGameButton;  // its label is a Text among its children

    static void Describe(FieldTable<MainMenuController>& t);

    void UpdateUI();
    void OnContinue();
    void OnNewGame();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(const std::string& sceneName);
    int _sceneListener = 0;
};

}  // namespace zarvel
