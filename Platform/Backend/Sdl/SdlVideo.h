#pragma once

#include "Platform/Core/Result.h"

namespace zarvel {

// Starts SDL's video. A driver named in SDL_VIDEODRIVER is honoured as asked. Otherwise only
// real displays are tried (X11 when DISPLAY is set, Wayland when WAYLAND_DISPLAY is): SDL 2.26
// would fall back to its invisible offscreen driver by itself, and a game running unseen is
// worse than a clear message. Offscreen drawing is taken only when allowed (screenshots).
class SdlVideo {
public:
    // Fails with a one-line reason.
    static Result<void> Start(bool offscreenAllowed);
    static void Stop();
    // Whether the running driver shows nothing on a screen (offscreen, dummy).
    static bool IsOffscreen();
};

}  // namespace zarvel
