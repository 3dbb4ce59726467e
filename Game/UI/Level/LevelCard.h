#pragma once

#include <string>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Language/Localization.h"
#include "Platform/UI/PopupSeat.h"

namespace zarvel {

class Button;
class Text;

// The card at a level's start: "第 N 关 · name" and the level's one-line goal, both from the level
// list. It sits in the column under the faction dashboard, a panel beside the map (the opening
// view frames the map clear of it); its button or Enter dismisses it, and every other key keeps
// its meaning (Escape and Space pause). It never stops the clock. Not shown while the computer
// plays the player's side, nor in a scene outside the level list.
class LevelCard final : public Component {
public:
    static constexpr const char* POPUP_NAME = "LevelCard";
    static inline const TextKey TITLE_FORMAT{"第 {0} 关 · {1}"};

    // Designer settings.
    Ref<GameObject> card;  // shown at the start, hidden once dismissed
    Ref<Text> titleText;
    Ref<Text> goalText;
    Ref<Button> dismissButton;

    static void Describe(FieldTable<LevelCard>& t);

    void Dismiss();
    bool IsShowing() const;
    bool WasDismissed() const { return _dismissed; }
    // Whether the computer plays the player's faction in the running scene (--ai-player in any
    // form): a computer controller of that faction is enabled, the player's touches are switched
    // off, or a computer model drives them.
    static bool PlayerSideIsComputer();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Hide();
    PopupSeat _popup;
    bool _dismissed = false;
};

}  // namespace zarvel
