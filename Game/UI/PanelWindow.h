#pragma once

#include <functional>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Math/Color.h"

namespace zarvel {

class Button;
class GameObject;

// What the menu and level panels do with the objects a designer gives them. A missing object (a
// scene without it) is nothing to do.
class PanelWindow {
public:
    static constexpr Color ACCENT{0.949f, 0.788f, 0.298f, 1.0f};  // #F2C94C: the choice made
    static constexpr Color MUTED{0.239f, 0.314f, 0.4f, 1.0f};     // #3D5066: the others
    static constexpr Color DARK{0.055f, 0.078f, 0.106f, 1.0f};    // #0E141B: the panel

    // Shown and drawn above its siblings: a window opened over what was there.
    static void ShowOnTop(const Ref<GameObject>& window);
    // Shown or hidden where it stands among its siblings.
    static void SetShowing(const Ref<GameObject>& window, bool show);
    static void Hide(const Ref<GameObject>& window) { SetShowing(window, false); }
    static bool IsShowing(const Ref<GameObject>& window);

    // The button's clicks call the action while its owner lives.
    static void OnClick(const Object* owner, const Ref<Button>& button,
                        std::function<void()> action);
    // A row of choices: a click on one of its first count buttons chooses that button's place.
    static void OnChoice(const Object* owner, const std::vector<Ref<Button>>& row, size_t count,
                         const std::function<void(int)>& choose);
    // A row of choices: the chosen button wears the accent, the others step back.
    static void MarkChosen(const std::vector<Ref<Button>>& row, int chosen);

    // Enter this frame, but not Alt+Enter (the full-screen key's).
    static bool EnterPressed();
};

}  // namespace zarvel
