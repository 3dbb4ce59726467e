/*
 * Edits one pending RandomMapSettings, _choice, and hands it to RandomMapBattle when the player
 * starts a battle. The choice and seed buttons change one field and then call Refresh, which
 * redraws the marks, the seed text and the continue button from the current state. Start fills
 * _choice and wires the buttons, so the panel responds to clicks only after it has run. _leaving
 * blocks further starts and continues once one has gone through, until Open clears it.
 */
#include "Game/RandomMap/RandomMapSetupPanel.h"

#include "Game/RandomMap/RandomMapBattle.h"
#include "Game/UI/PanelWindow.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Random.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"

namespace zarvel {

// The quoted names are separate from the C++ members, so renaming a member does not rename its
// field.
void RandomMapSetupPanel::Describe(FieldTable<RandomMapSetupPanel>& t) {
    t.Group("界面引用");
    t.Field("window", &RandomMapSetupPanel::window).Tooltip("设置面板（打开时显示）");
    t.Field("sizeButtons", &RandomMapSetupPanel::sizeButtons).Tooltip("地图大小：小、中、大");
    t.Field("factionButtons", &RandomMapSetupPanel::factionButtons).Tooltip("电脑阵营数：1 到 5");
    t.Field("difficultyButtons", &RandomMapSetupPanel::difficultyButtons)
        .Tooltip("难度：简单、普通、困难");
    t.Field("seedText", &RandomMapSetupPanel::seedText).Tooltip("地图种子");
    t.Field("seedDownButton", &RandomMapSetupPanel::seedDownButton).Tooltip("种子减一");
    t.Field("seedUpButton", &RandomMapSetupPanel::seedUpButton).Tooltip("种子加一");
    t.Field("seedNewButton", &RandomMapSetupPanel::seedNewButton).Tooltip("换一个种子");
    t.Field("startButton", &RandomMapSetupPanel::startButton).Tooltip("开始对战");
    t.Field("continueButton", &RandomMapSetupPanel::continueButton)
        .Tooltip("继续保存的自由对战（有存档时显示）");
    t.Field("closeButton", &RandomMapSetupPanel::closeButton).Tooltip("返回主菜单");
}

void RandomMapSetupPanel::Start() {
    // Replaces whatever _choice held, so a SetChoice made before Start runs is lost.
    _choice = RandomMapBattle::NextSettings();
    PanelWindow::OnChoice(this, sizeButtons, 3, [this](int i) {
        _choice.size = static_cast<RandomMapSize>(i);
        Refresh();
    });
    PanelWindow::OnChoice(this, factionButtons, RandomMapSettings::MAX_FACTIONS, [this](int i) {
        // Button indexes begin at 0 and faction counts at 1: the third button, index 2, gives 3
        // factions. Refresh takes the 1 off again.
        _choice.factions = i + 1;
        Refresh();
    });
    PanelWindow::OnChoice(this, difficultyButtons, 3, [this](int i) {
        _choice.difficulty = static_cast<RandomMapDifficulty>(i);
        Refresh();
    });
    // The seed wraps around at its ends, as an unsigned number does.
    PanelWindow::OnClick(this, seedDownButton, [this] {
        --_choice.mapSeed;
        Refresh();
    });
    PanelWindow::OnClick(this, seedUpButton, [this] {
        ++_choice.mapSeed;
        Refresh();
    });
    // A new seed from the game's seeded random numbers, so a recorded session replays it.
    PanelWindow::OnClick(this, seedNewButton, [this] {
        _choice.mapSeed = static_cast<uint32_t>(Random::Range(0, NEW_SEED_LIMIT));
        Refresh();
    });
    PanelWindow::OnClick(this, startButton, [this] { StartBattle(); });
    PanelWindow::OnClick(this, continueButton, [this] { ContinueBattle(); });
    PanelWindow::OnClick(this, closeButton, [this] { Close(); });
    PanelWindow::Hide(window);
    Refresh();
}

void RandomMapSetupPanel::Open() {
    // Without this reset, a panel opened again after a start would ignore both StartBattle and
    // ContinueBattle.
    _leaving = false;
    PanelWindow::ShowOnTop(window);
    Refresh();
}

void RandomMapSetupPanel::Close() {
    PanelWindow::Hide(window);
}

void RandomMapSetupPanel::SetChoice(const RandomMapSettings& choice) {
    _choice = choice;
    Refresh();
}

void RandomMapSetupPanel::StartBattle() {
    if (_leaving) return;  // one click starts one battle
    // Set before the call, so a second click that comes before the panel is gone finds it already
    // true.
    _leaving = true;
    RandomMapBattle::StartNew(_choice);
}

void RandomMapSetupPanel::ContinueBattle() {
    if (_leaving) return;
    // The flag takes the result here: after a failed continue it stays false, and the player can
    // still start a new battle.
    _leaving = RandomMapBattle::ContinueSaved();
    if (!_leaving) Refresh();  // a broken save is gone from the offer
}

void RandomMapSetupPanel::Refresh() {
    PanelWindow::MarkChosen(sizeButtons, static_cast<int>(_choice.size));
    PanelWindow::MarkChosen(factionButtons, _choice.factions - 1);
    PanelWindow::MarkChosen(difficultyButtons, static_cast<int>(_choice.difficulty));
    if (Text* t = seedText.Get()) t->text = SEED_LABEL + std::to_string(_choice.mapSeed);
    // The save is looked up again on every refresh, so the button follows a save that appears or
    // goes away. An unset text or button reference is skipped.
    if (Button* b = continueButton.Get()) b->gameObject()->SetActive(RandomMapBattle::HasSave());
}

}  // namespace zarvel
