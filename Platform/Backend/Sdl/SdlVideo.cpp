/*
 * Picks an SDL video driver by trying candidates one at a time and keeping the first that starts.
 * Start first looks for a driver named in the environment, and that one ends the search whether it
 * starts or not. After that come the displays the environment announces, then offscreen drawing. A
 * successful Start needs one Stop, because SDL counts the starts of a subsystem.
 */
#include "Platform/Backend/Sdl/SdlVideo.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace zarvel {

namespace {
// A variable that is set but empty counts as not set.
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool StartWith(const char* driver) {
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}
}  // namespace

bool SdlVideo::IsOffscreen() {
    const char* d = SDL_GetCurrentVideoDriver();
    const std::string_view name = d ? d : "";
    return name == "offscreen" || name == "dummy";
}

Result<void> SdlVideo::Start(bool offscreenAllowed) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) {
        // No hint is set here, so SDL reads SDL_VIDEODRIVER by itself.
        if (StartWith(nullptr)) return Result<void>::Success();
        return Result<void>::Failure(std::string("the video driver '") + asked +
                                     "' named in SDL_VIDEODRIVER did not start: " + SDL_GetError());
    }
    std::vector<const char*> displays;
    if (Set("DISPLAY")) displays.push_back("x11");
    if (Set("WAYLAND_DISPLAY")) displays.push_back("wayland");
    std::string why;
    // With both variables set, X11 is tried first and Wayland only if that fails.
    for (const char* d : displays) {
        if (StartWith(d)) {
            if (!IsOffscreen()) return Result<void>::Success();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);  // a silent fallback is no display
        }
        why = SDL_GetError();
    }
    if (offscreenAllowed && StartWith("offscreen")) return Result<void>::Success();
    if (offscreenAllowed)
        return Result<void>::Failure(std::string("the offscreen video driver did not start: ") +
                                     SDL_GetError());
    return Result<void>::Failure(
        displays.empty()
            ? "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
              "run with --headless to play without a window, or --screenshot FILE.png to "
              "draw offscreen"
            : "the display did not open (" + why +
                  "); run with --headless to play without a window, or --screenshot "
                  "FILE.png to draw offscreen");
}

void SdlVideo::Stop() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace zarvel
