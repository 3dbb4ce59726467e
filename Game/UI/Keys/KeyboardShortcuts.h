#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Object.h"
#include "Platform/UI/PopupSeat.h"

namespace zarvel {

template <class T>
class FieldTable;
class Button;
class GameObject;

// The desktop's keys: Escape closes the topmost popup, or else pauses and resumes; Space pauses
// and resumes while no popup shows; no key pauses or resumes under a modal popup (consent,
// result); F11 and Alt+Enter toggle full screen; F1 shows and hides the overlay of keys and
// gestures. The camera's keys (arrows, WASD, + and -, Home) are the camera's own.
class KeyboardShortcuts final : public Component {
public:
    Ref<GameObject> keysOverlay;  // the overlay F1 shows; it joins the popups
    Ref<Button> overlayCloseButton;

    static void Describe(FieldTable<KeyboardShortcuts>& t);

    // The first one made: it lives on with the game systems across scenes, and a level's own
    // copy gives way to it, so that no key acts twice.
    static Ref<KeyboardShortcuts> Instance;

    bool IsOverlayShowing() const;
    void SetOverlayShowing(bool show);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void TogglePause();
    // The level's speed button shows it; without one the speed is set all the same.
    static void SetSpeed(int speed);
    PopupSeat _popup;
};

}  // namespace zarvel
