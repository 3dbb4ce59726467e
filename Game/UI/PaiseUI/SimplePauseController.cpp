/*
 * Stops and restarts the game clock and the audio, and keeps the icon and overlay in step with
 * them. _isPaused is the state the rest follows: the buttons and the keys change it through
 * SetPaused, which also plays a sound. LiftPause undoes a pause silently when the component is
 * disabled or destroyed.
 */
#include "Game/UI/PaiseUI/SimplePauseController.h"

#include "Platform/Assets/FieldTable.h"
#include "Platform/Audio/AudioOutput.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Time.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"

namespace zarvel {

void SimplePauseController::Describe(FieldTable<SimplePauseController>& t) {
    t.Group("基础配置");
    t.Field("pauseButton", &SimplePauseController::pauseButton).Tooltip("暂停按钮");
    t.Field("pauseIcon", &SimplePauseController::pauseIcon).Tooltip("状态图标");
    t.Field("stateIcons", &SimplePauseController::stateIcons)
        .Tooltip("0：运行中的图标，1：暂停中的图标（恰好两个时才使用）");
    t.Group("音频控制");
    t.Field("uiAudio", &SimplePauseController::uiAudio);
    t.Field("pauseSound", &SimplePauseController::pauseSound);
    t.Field("resumeSound", &SimplePauseController::resumeSound);
    t.Group("暂停遮罩");
    t.Field("pauseOverlay", &SimplePauseController::pauseOverlay)
        .Tooltip("暂停时显示：变暗的地图、“已暂停”和继续按钮");
    t.Field("resumeButton", &SimplePauseController::resumeButton).Tooltip("遮罩上的继续按钮");
}

void SimplePauseController::Start() {
    if (Button* b = pauseButton.Get()) b->onClick.AddListener([this] { TogglePause(); }, this);
    // Asks for a resume and not a toggle, so a click that arrives while the game runs cannot pause
    // it.
    if (Button* b = resumeButton.Get()) b->onClick.AddListener([this] { SetPaused(false); }, this);
    UpdateIcon();
    UpdateOverlay();
}

void SimplePauseController::TogglePause() {
    SetPaused(!_isPaused);
}

void SimplePauseController::SetPaused(bool paused) {
    // A repeated request must stop here: it would play the sound again and overwrite a time scale
    // set elsewhere, such as by the result popup.
    if (paused == _isPaused) return;
    _isPaused = paused;
    Time::SetTimeScale(_isPaused ? 0.0f : 1.0f);
    Audio::SetPaused(_isPaused);
    // Comes after _isPaused has changed, because the clip is picked by the new state.
    PlayFeedbackSound();
    UpdateIcon();
    UpdateOverlay();
}

void SimplePauseController::UpdateOverlay() {
    if (GameObject* overlay = pauseOverlay.Get()) overlay->SetActive(_isPaused);
}

void SimplePauseController::PlayFeedbackSound() {
    AudioSource* source = uiAudio.Get();
    if (!source) return;
    if (AudioClip* clip = (_isPaused ? pauseSound : resumeSound).Get()) source->PlayOneShot(clip);
}

void SimplePauseController::UpdateIcon() {
    Image* icon = pauseIcon.Get();
    // With any number of icons other than two the image keeps its sprite, and the index 1 below
    // stays in range.
    if (!icon || stateIcons.size() != 2) return;
    icon->sprite = stateIcons[_isPaused ? 1 : 0];
}

void SimplePauseController::LiftPause() {
    // A component that goes away while not paused leaves the time scale alone. The check also
    // makes a second call, from OnDestroy after OnDisable, do nothing.
    if (!_isPaused) return;
    _isPaused = false;
    Time::SetTimeScale(1.0f);
    Audio::SetPaused(false);
    UpdateIcon();
    UpdateOverlay();
}

void SimplePauseController::OnDisable() {
    LiftPause();
}

void SimplePauseController::OnDestroy() {
    LiftPause();
}

void SimplePauseController::OnApplicationQuit() {
    // Unlike LiftPause this does not ask _isPaused, so the clock and the audio are restored even
    // if something else stopped them.
    Time::SetTimeScale(1.0f);
    Audio::SetPaused(false);
}

}  // namespace zarvel
