#include "Game/CameraScreen/AllowAnyRotation.h"

#include "Platform/Core/Screen.h"

void AllowAnyRotation::Start() {
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    Screen::SetAutorotate(true, true, true, true);
}
