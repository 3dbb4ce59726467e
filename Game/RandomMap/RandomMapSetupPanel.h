#pragma once

#include <string>
#include <vector>

#include "Game/RandomMap/RandomMapSettings.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"

namespace zarvel {

class Button;
class Text;

// The main menu's random-map set-up: map size, computer factions, difficulty and the map seed
// (shown; one step down or up, or a new one), then a fresh battle, or the saved one continued.
class RandomMapSetupPanel final : public Component {
public:
    static constexpr const char* SEED_LABEL = "";
    static constexpr int NEW_SEED_LIMIT = 1000000;  // "换一个" picks below this

    // Designer settings.
    Ref<GameObject> window;                      // shown by Open, hidden by Close
    std::vector<Ref<Button>> sizeButtons;        // small, medium, large
    std::vector<Ref<Button>> factionButtons;     // 1 to 5 computer factions
    std::vector<Ref<Button>> difficultyButtons;  // easy, normal, hard
    Ref<Text> seedText;
    Ref<Button> seedDownButton;
    Ref<Button> seedUpButton;
    Ref<Button> seedNewButton;
    Ref<Button> startButton;
    Ref<Button> continueButton;  // shown only while an undecided battle is saved
    Ref<Button> closeButton;

    static void Describe(FieldTable<RandomMapSetupPanel>& t);

    // Also actions for buttons in scene files ("RandomMapSetupPanel.Open", ".Close").
    void Open();
    void Close();
    void StartBattle();
    void ContinueBattle();
    const RandomMapSettings& Choice() const { return _choice; }
    void SetChoice(const RandomMapSettings& choice);

protected:
    void Start() override;

private:
    void Refresh();
    RandomMapSettings _choice;
    bool _leaving = false;
};

}  // namespace zarvel
