#pragma once

#include <vector>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Core/Component.h"
#include "Platform/Render/Texture2D.h"

namespace zarvel {

template <class T>
class FieldTable;
class AudioSource;
class Button;
class Image;

// The level's pause button: stops the game clock and every sound, swaps its icon, and shows the
// pause overlay (the map dimmed, "已暂停", a button that resumes) for as long as the game is
// paused, whatever paused it.
class SimplePauseController final : public Component {
public:
    // 基础配置
    Ref<Button> pauseButton;
    Ref<Image> pauseIcon;
    std::vector<Ref<Texture2D>> stateIcons;  // [0] while running, [1] while paused
    // 音频控制
    Ref<AudioSource> uiAudio;
    Ref<AudioClip> pauseSound;
    Ref<AudioClip> resumeSound;
    // 暂停遮罩
    Ref<GameObject> pauseOverlay;  // shown exactly while paused
    Ref<Button> resumeButton;      // on the overlay

    static void Describe(FieldTable<SimplePauseController>& t);

    void TogglePause();
    // Pauses or resumes; nothing when already so. Every way of pausing goes through here.
    void SetPaused(bool paused);
    bool IsPaused() const { return _isPaused; }

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void PlayFeedbackSound();
    void UpdateIcon();
    void UpdateOverlay();
    // Leaving the level while paused must not leave the rest of the run silent and frozen.
    void LiftPause();

    bool _isPaused = false;
};

}  // namespace zarvel
