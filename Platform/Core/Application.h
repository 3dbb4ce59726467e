#pragma once

#include <functional>
#include <string>

namespace zarvel {

// The app as game code sees it: open a web address, quit. The window's backend opens addresses
// in the browser; headless runs only log them.
namespace Application {
void OpenURL(const std::string& url);
// Ends the run after the current frame; the quit notifications run as the app closes.
void Quit();
// How the current engine opens addresses; empty: log the address.
void SetURLOpener(std::function<bool(const std::string& url)> opener);
}  // namespace Application

}  // namespace zarvel
