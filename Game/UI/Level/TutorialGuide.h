#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "Game/Core/MobileInputController.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"

namespace zarvel {

class Button;
class HexTile;
class RectTransform;
class Text;

// The first level's tutorial: hint cards that move on as the player does what they say (select a
// tile, attack a neutral tile, reinforce with a transfer, cancel with a short press, capture),
// each with a pointer beside the tile it names. A skip button ends it. It runs the first time
// only (the preference "Tutorial.Done"), or again when the level select asks for it. Like the
// level card it never stops the clock, lets every tap outside its button through to the map,
// takes no key and stays away while the computer plays the player's side. While it runs the
// computer factions hold back their attacks until the player's first capture, or holdSeconds.
class TutorialGuide final : public Component {
public:
    static constexpr const char* DONE_KEY = "Tutorial.Done";
    enum class Step { Select, Attack, Transfer, Cancel, Capture, Done };
    static constexpr int STEP_COUNT = 5;

    // Designer settings.
    Ref<GameObject> card;        // the hint card, shown while the tutorial runs
    Ref<Text> stepText;          // "教程 1/5"
    Ref<Text> hintText;          // what to do now
    Ref<Button> skipButton;      // ends the tutorial
    Ref<RectTransform> pointer;  // placed just above the tile the card names
    Ref<Text> pointerText;       // the pointer's label ("▼", "短按 ▼")
    float holdSeconds = 60.0f;   // game seconds the computer holds back at most

    static void Describe(FieldTable<TutorialGuide>& t);

    Step CurrentStep() const { return _step; }
    bool IsRunning() const { return _running; }
    void Skip();
    // The level select's "再看教程": the next start of the first level runs the tutorial again.
    static void RequestAgain();
    // The text a step's card shows.
    static const char* HintFor(Step step);
    // The tile a step's pointer marks, or null.
    HexTile* PointedTile() const;

protected:
    void Start() override;
    void Update() override;

private:
    void Finish(bool skipped);
    void Stop();
    void ShowStep();
    void PlacePointer();
    bool Captured() const;
    void ReleaseComputers();
    bool IsPlayers(const HexTile* tile) const;

    Ref<MobileInputController> _input;
    MobileInputController::Commands _start;
    std::unordered_set<int32_t> _startTiles;
    Step _step = Step::Select;
    bool _running = false;
    bool _released = false;
};

}  // namespace zarvel
