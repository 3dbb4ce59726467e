/*
 * Reads and changes the current engine's screen state, and works out from its orientation rules
 * which window shapes are allowed. The functions in Screen reach the state through State, which
 * looks it up afresh on each call, so they follow whichever engine is current. Setting an
 * orientation rule raises the revision; SetSize leaves it alone.
 */
#include "Platform/Core/Screen.h"

#include <algorithm>

#include "Platform/Core/Engine.h"

namespace zarvel {

bool ScreenState::AllowsLandscape() const {
    switch (orientation) {
        case ScreenOrientation::LandscapeLeft:
        case ScreenOrientation::LandscapeRight:
            return true;
        case ScreenOrientation::AutoRotation:
            // One flag is enough; with all four off, both this and AllowsPortrait return false.
            return autorotateToLandscapeLeft || autorotateToLandscapeRight;
        default:
            return false;
    }
}

bool ScreenState::AllowsPortrait() const {
    switch (orientation) {
        case ScreenOrientation::Portrait:
        case ScreenOrientation::PortraitUpsideDown:
            return true;
        case ScreenOrientation::AutoRotation:
            return autorotateToPortrait || autorotateToPortraitUpsideDown;
        default:
            return false;
    }
}

namespace Screen {
ScreenState& State() {
    return Engine::Current().Service<ScreenState>();
}
int width() {
    return State().width;
}
int height() {
    return State().height;
}
ScreenOrientation orientation() {
    return State().orientation;
}
void SetOrientation(ScreenOrientation value) {
    ScreenState& s = State();
    s.orientation = value;
    // Counts calls, not differences: setting the same orientation again still raises it.
    ++s.revision;
}
void SetAutorotate(bool portrait, bool portraitUpsideDown, bool landscapeLeft,
                   bool landscapeRight) {
    ScreenState& s = State();
    s.autorotateToPortrait = portrait;
    s.autorotateToPortraitUpsideDown = portraitUpsideDown;
    s.autorotateToLandscapeLeft = landscapeLeft;
    s.autorotateToLandscapeRight = landscapeRight;
    ++s.revision;
}
void SetSize(int width, int height) {
    ScreenState& s = State();
    // SetSize(0, 720) stores 1 x 720, so a size set here is at least one pixel each way.
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
}
}  // namespace Screen

}  // namespace zarvel
