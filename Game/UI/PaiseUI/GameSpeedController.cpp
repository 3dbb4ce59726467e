/*
 * Sets the game speed from a button and shows the current one on a label. It keeps no speed of its
 * own: the value is read from Time whenever it is needed, so the button, the keys and the label
 * cannot drift apart.
 */
#include "Game/UI/PaiseUI/GameSpeedController.h"

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Time.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"

namespace zarvel {

void GameSpeedController::Describe(FieldTable<GameSpeedController>& t) {
    t.Group("基础配置");
    t.Field("speedButton", &GameSpeedController::speedButton).Tooltip("速度按钮");
    t.Field("speedLabel", &GameSpeedController::speedLabel).Tooltip("显示当前速度");
}

void GameSpeedController::Start() {
    if (Button* b = speedButton.Get()) b->onClick.AddListener([this] { CycleSpeed(); }, this);
    UpdateLabel();
}

// The speed may also come from the command line or the keys; the label follows it.
void GameSpeedController::Update() {
    UpdateLabel();
}

void GameSpeedController::SetSpeed(int speed) {
    Time::SetGameSpeed(speed);
    // Reads the speed back from Time, so the label shows the value in force even if the requested
    // one was clamped.
    UpdateLabel();
}

void GameSpeedController::CycleSpeed() {
    // Going on from the maximum wraps to the minimum: 2 becomes 3, and 3 becomes 1.
    SetSpeed(Speed() >= Time::MAX_GAME_SPEED ? Time::MIN_GAME_SPEED : Speed() + 1);
}

int GameSpeedController::Speed() const {
    return Time::gameSpeed();
}

std::string GameSpeedController::LabelOf(int speed) {
    return std::to_string(speed) + "×";
}

void GameSpeedController::UpdateLabel() {
    Text* label = speedLabel.Get();
    if (!label) return;
    const std::string text = LabelOf(Speed());
    // Update comes here every frame, so the text is written only when it differs.
    if (label->text != text) label->text = text;
}

}  // namespace zarvel
