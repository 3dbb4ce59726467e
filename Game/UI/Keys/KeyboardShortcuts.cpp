/*
 * Polls the desktop keys every frame and passes them on to the popup registry, the level's pause
 * and speed buttons, the screen state and the key overlay. One instance does the work: Awake
 * settles which, and Start and Update return at once in any other. Start gives the overlay a seat
 * among the popups, so Escape can close it like the rest, and OnDestroy gives the seat up.
 */
#include "Game/UI/Keys/KeyboardShortcuts.h"

#include "Game/Settings/GameSettings.h"
#include "Game/UI/PaiseUI/GameSpeedController.h"
#include "Game/UI/PaiseUI/SimplePauseController.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/Screen.h"
#include "Platform/Core/Time.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PopupRegistry.h"

namespace zarvel {

void KeyboardShortcuts::Describe(FieldTable<KeyboardShortcuts>& t) {
    t.Field("keysOverlay", &KeyboardShortcuts::keysOverlay).Tooltip("按键与手势说明（F1）");
    t.Field("overlayCloseButton", &KeyboardShortcuts::overlayCloseButton)
        .Tooltip("点击说明即可关闭");
}

Ref<KeyboardShortcuts> KeyboardShortcuts::Instance;

void KeyboardShortcuts::Awake() {
    // The first instance stays and a later one removes itself. Its overlay is destroyed separately
    // because it need not sit under this game object.
    if (Instance && Instance.Get() != this) {
        if (GameObject* overlay = keysOverlay.Get()) Object::Destroy(overlay);
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void KeyboardShortcuts::Start() {
    if (Instance.Get() != this) return;  // a copy on its way out
    if (GameObject* overlay = keysOverlay.Get()) overlay->SetActive(false);
    if (Button* b = overlayCloseButton.Get())
        b->onClick.AddListener([this] { SetOverlayShowing(false); }, this);
    _popup.Join({"KeysOverlay", 60, false, false, [this] { return IsOverlayShowing(); },
                 [this] { SetOverlayShowing(false); }});
}

void KeyboardShortcuts::OnDestroy() {
    // Only the holder clears Instance. If a departing copy did so too, the survivor would fail the
    // check in Update and the keys would go dead.
    if (Instance.Get() == this) Instance.Reset();
    _popup.Leave();
}

bool KeyboardShortcuts::IsOverlayShowing() const {
    const GameObject* overlay = keysOverlay.Get();
    return overlay && overlay->activeInHierarchy();
}

void KeyboardShortcuts::SetOverlayShowing(bool show) {
    if (GameObject* overlay = keysOverlay.Get()) overlay->SetActive(show);
}

void KeyboardShortcuts::SetSpeed(int speed) {
    // The first button found sets the speed and the loop ends there, so its label changes at once.
    // Only a scene without one reaches the direct call below.
    for (GameSpeedController* button : Engine::Current().FindObjectsOfType<GameSpeedController>()) {
        button->SetSpeed(speed);
        return;
    }
    Time::SetGameSpeed(speed);
}

void KeyboardShortcuts::TogglePause() {
    // The level's pause button does the pausing, so the icon, the sounds and the clock agree.
    for (SimplePauseController* pause :
         Engine::Current().FindObjectsOfType<SimplePauseController>()) {
        pause->TogglePause();
        return;
    }
}

void KeyboardShortcuts::Update() {
    if (Instance.Get() != this) return;
    PopupRegistry& popups = PopupRegistry::Current();
    // Enter counts here only with Alt held. PanelWindow::EnterPressed refuses that same
    // combination, so one press cannot also dismiss the level card.
    if (Input::GetKeyDown(Key::F11) || (Input::GetKeyDown(Key::Enter) && Input::GetKey(Key::Alt))) {
        ScreenState& screen = Screen::State();
        screen.fullScreen = !screen.fullScreen;
        GameSettings::StoreFullscreen();
    }
    if (Input::GetKeyDown(Key::F1)) SetOverlayShowing(!IsOverlayShowing());
    // 1, 2 and 3 set the game speed as its button does; under a modal popup they wait.
    if (!popups.AnyModalShowing()) {
        // Speed 3 reads SPEED_KEYS[2]. If several of these keys go down in one frame, the highest
        // is applied last and wins.
        constexpr Key SPEED_KEYS[] = {Key::Digit1, Key::Digit2, Key::Digit3};
        for (int speed = 1; speed <= 3; ++speed)
            if (Input::GetKeyDown(SPEED_KEYS[speed - 1])) SetSpeed(speed);
    }
    // Resuming sets the time scale to 1, which would restart the clock under a modal popup.
    const bool pauseKeysFree = !popups.AnyModalShowing() && popups.PassesPauseKeys();
    // One press does one thing: Escape toggles the pause only when CloseTopmost reports false.
    // Space sits in the else branch, so both keys in one frame cannot toggle twice.
    if (Input::GetKeyDown(Key::Escape)) {
        if (!popups.CloseTopmost() && pauseKeysFree) TogglePause();
    } else if (Input::GetKeyDown(Key::Space) && pauseKeysFree) {
        TogglePause();
    }
}

}  // namespace zarvel
