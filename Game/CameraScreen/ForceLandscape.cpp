#include "Game/CameraScreen/ForceLandscape.h"

#include "Platform/Core/Screen.h"

namespace zarvel {

void ForceLandscape::Start() {
    // Turn to landscape first, then let it rotate between the two landscape sides only.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    Screen::SetAutorotate(false, false, true, true);
}

}  // namespace zarvel
