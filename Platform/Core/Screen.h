#pragma once

namespace zarvel {

// The screen the game draws to, and which orientations it may take. Game code sets the
// orientation rules (the camera scene's AllowAnyRotation or ForceLandscape); the backend reads
// them every frame and keeps the window in step:
//   - width, height: the drawable size in pixels. The window backend writes them whenever the
//     window changes size; headless runs keep 1280 x 720 unless a test or option sets them.
//   - orientation: the orientation asked for. A fixed value (Portrait, PortraitUpsideDown,
//     LandscapeLeft, LandscapeRight) fixes the shape: landscape means width >= height, portrait
//     height >= width. AutoRotation lets the device (on the desktop: the user resizing the
//     window) choose among the orientations whose autorotateTo... flag is set.
//   - autorotateToPortrait, autorotateToPortraitUpsideDown, autorotateToLandscapeLeft,
//     autorotateToLandscapeRight: the orientations automatic rotation may use. On the desktop
//     either landscape flag allows wide windows and either portrait flag tall ones; with none
//     set the window keeps its current shape.
// The state is per engine (a fresh engine starts with the defaults below).
enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

struct ScreenState {
    int width = 1280;
    int height = 720;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
    // Full screen asked for (F11, Alt+Enter); the window backend follows it, headless runs
    // only keep it.
    bool fullScreen = false;
    // Bumped by every change of the orientation rules, so a backend can tell when to act.
    int revision = 0;

    // Window shapes the current rules allow.
    bool AllowsLandscape() const;
    bool AllowsPortrait() const;
};

// Static view of the current engine's screen, as game code reads and sets it.
namespace Screen {
ScreenState& State();
int width();
int height();
ScreenOrientation orientation();
void SetOrientation(ScreenOrientation value);
// Sets all four automatic-rotation flags at once.
void SetAutorotate(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight);
// Called by backends when the drawable size changes.
void SetSize(int width, int height);
}  // namespace Screen

}  // namespace zarvel
