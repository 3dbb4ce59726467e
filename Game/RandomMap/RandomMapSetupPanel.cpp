#include "Game/RandomMap/RandomMapSetupPanel.h"

#include "Game/RandomMap/RandomMapBattle.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Random.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace {
constexpr Color ACCENT{0.949f, 0.788f, 0.298f, 1.0f};  // #F2C94C: the choice made
constexpr Color MUTED{0.239f, 0.314f, 0.4f, 1.0f};     // #3D5066: the others
constexpr Color DARK{0.055f, 0.078f, 0.106f, 1.0f};    // #0E141B

// The chosen button of a row wears the accent, the others step back.
void MarkChosen(const std::vector<Ref<Button>>& row, int chosen) {
    for (size_t i = 0; i < row.size(); ++i) {
        Button* b = row[i].Get();
        if (!b) continue;
        const bool on = static_cast<int>(i) == chosen;
        if (Image* image = b->GetComponent<Image>()) image->color = on ? ACCENT : MUTED;
        if (Text* label = b->gameObject()->GetComponentInChildren<Text>(true))
            label->color = on ? DARK : Color::White();
    }
}
}  // namespace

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
    _choice = RandomMapBattle::NextSettings();
    auto listen = [this](const Ref<Button>& button, auto action) {
        if (Button* b = button.Get()) b->onClick.AddListener(action, this);
    };
    for (size_t i = 0; i < sizeButtons.size() && i < 3; ++i)
        listen(sizeButtons[i], [this, i] {
            _choice.size = static_cast<RandomMapSize>(i);
            Refresh();
        });
    for (size_t i = 0; i < factionButtons.size() && i < RandomMapSettings::MAX_FACTIONS; ++i)
        listen(factionButtons[i], [this, i] {
            _choice.factions = static_cast<int>(i) + 1;
            Refresh();
        });
    for (size_t i = 0; i < difficultyButtons.size() && i < 3; ++i)
        listen(difficultyButtons[i], [this, i] {
            _choice.difficulty = static_cast<RandomMapDifficulty>(i);
            Refresh();
        });
    // The seed wraps around at its ends, as an unsigned number does.
    listen(seedDownButton, [this] {
        --_choice.mapSeed;
        Refresh();
    });
    listen(seedUpButton, [this] {
        ++_choice.mapSeed;
        Refresh();
    });
    // A new seed from the game's seeded random numbers, so a recorded session replays it.
    listen(seedNewButton, [this] {
        _choice.mapSeed = static_cast<uint32_t>(Random::Range(0, NEW_SEED_LIMIT));
        Refresh();
    });
    listen(startButton, [this] { StartBattle(); });
    listen(continueButton, [this] { ContinueBattle(); });
    listen(closeButton, [this] { Close(); });
    if (GameObject* w = window.Get()) w->SetActive(false);
    Refresh();
}

void RandomMapSetupPanel::Open() {
    _leaving = false;
    if (GameObject* w = window.Get()) {
        w->SetActive(true);
        w->SetAsLastSibling();
    }
    Refresh();
}

void RandomMapSetupPanel::Close() {
    if (GameObject* w = window.Get()) w->SetActive(false);
}

void RandomMapSetupPanel::SetChoice(const RandomMapSettings& choice) {
    _choice = choice;
    Refresh();
}

void RandomMapSetupPanel::StartBattle() {
    if (_leaving) return;  // one click starts one battle
    _leaving = true;
    RandomMapBattle::StartNew(_choice);
}

void RandomMapSetupPanel::ContinueBattle() {
    if (_leaving) return;
    _leaving = RandomMapBattle::ContinueSaved();
    if (!_leaving) Refresh();  // a broken save is gone from the offer
}

void RandomMapSetupPanel::Refresh() {
    MarkChosen(sizeButtons, static_cast<int>(_choice.size));
    MarkChosen(factionButtons, _choice.factions - 1);
    MarkChosen(difficultyButtons, static_cast<int>(_choice.difficulty));
    if (Text* t = seedText.Get()) t->text = SEED_LABEL + std::to_string(_choice.mapSeed);
    if (Button* b = continueButton.Get()) b->gameObject()->SetActive(RandomMapBattle::HasSave());
}
