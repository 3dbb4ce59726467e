/*
 * Fills and shows the card at a level's start, then takes it away on the button, on Enter, or when
 * the computer takes over the player's side. Start joins the popups first, then looks the running
 * scene up in the level list and hides the card if it is not there. Dismiss and Hide both remove
 * the card, but only Dismiss records that it was dismissed.
 */
#include "Game/UI/Level/LevelCard.h"

#include <algorithm>

#include "Game/Core/MobileInputController.h"
#include "Game/FactionAIController.h"
#include "Game/Save/LevelManager.h"
#include "Game/UI/PanelWindow.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"

namespace zarvel {

void LevelCard::Describe(FieldTable<LevelCard>& t) {
    t.Group("界面引用");
    t.Field("card", &LevelCard::card).Tooltip("关卡卡片（开局显示）");
    t.Field("titleText", &LevelCard::titleText).Tooltip("关卡序号与名称");
    t.Field("goalText", &LevelCard::goalText).Tooltip("一句话目标");
    t.Field("dismissButton", &LevelCard::dismissButton).Tooltip("关闭卡片");
}

bool LevelCard::PlayerSideIsComputer() {
    Engine& engine = Engine::Current();
    const FactionConfig* player = nullptr;
    // Inactive controllers are searched too, because a switched-off one is itself a sign that the
    // computer plays. A single such controller settles the answer.
    for (MobileInputController* input : engine.FindObjectsOfType<MobileInputController>(true)) {
        if (!input->enabled() || !input->gameObject()->activeInHierarchy() ||
            input->drivenByComputer)
            return true;
        player = input->playerFaction.Get();
    }
    // Without a player faction there is nothing to compare the computer controllers with, so the
    // answer is false.
    if (!player) return false;
    for (FactionAIController* ai : engine.FindObjectsOfType<FactionAIController>())
        if (ai->factionConfig.Get() == player && ai->isActiveAndEnabled()) return true;
    return false;
}

void LevelCard::Start() {
    // No close: Escape stays the pause key while the card shows.
    _popup.Join({POPUP_NAME, 15, false, true, [this] { return IsShowing(); }, {}});
    PanelWindow::OnClick(this, dismissButton, [this] { Dismiss(); });
    const LevelManager* levels = LevelManager::Instance.Get();
    const std::string& scene = Engine::Current().ActiveSceneName();
    // Stays -1 both when there is no level manager and when the scene is not in its list.
    int index = -1;
    if (levels) {
        const auto it = std::find(levels->levelScenes.begin(), levels->levelScenes.end(), scene);
        if (it != levels->levelScenes.end())
            index = static_cast<int>(it - levels->levelScenes.begin());
    }
    // The index test also guards the pointer: index is 0 or more only if levels is not null, so
    // the lines below may use it.
    if (index < 0 || PlayerSideIsComputer()) {
        Hide();
        return;
    }
    // The list counts from 0 and the title from 1, so the scene at index 2 reads "第 3 关".
    if (Text* t = titleText.Get())
        t->SetText(LocalText::Format(TITLE_FORMAT, index + 1,
                                     LocalText::Tr(levels->LevelDisplayName(index))));
    if (Text* t = goalText.Get()) t->text = levels->LevelGoal(index);
    PanelWindow::SetShowing(card, true);
}

void LevelCard::Update() {
    if (!IsShowing()) return;
    // The computer may take the player's side after the scene started (headless runs).
    if (PlayerSideIsComputer()) {
        // Calls Hide and not Dismiss, so WasDismissed stays false when the computer, not the
        // player, ended the card.
        Hide();
        return;
    }
    // Enter is the card's only while no other popup lies above it.
    if (PanelWindow::EnterPressed() && _popup.IsTopmost()) Dismiss();
}

void LevelCard::OnDestroy() {
    // The seat's callback captures this, so the seat must be given up before the component is
    // gone.
    _popup.Leave();
}

bool LevelCard::IsShowing() const {
    return PanelWindow::IsShowing(card);
}

void LevelCard::Hide() {
    PanelWindow::Hide(card);
}

void LevelCard::Dismiss() {
    _dismissed = true;
    Hide();
}

}  // namespace zarvel
