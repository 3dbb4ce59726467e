/*
 * On start, lets the screen rotate freely to all four orientations.
 */
#include "Game/CameraScreen/AllowAnyRotation.h"

#include "Platform/Core/Screen.h"

namespace zarvel {

void AllowAnyRotation::Start() {
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    Screen::SetAutorotate(true, true, true, true);
}

}  // namespace zarvel
