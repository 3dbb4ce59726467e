#pragma once

#include <string>

// The game's persistent data directory: $XDG_DATA_HOME/zarvel, or ~/.local/share/zarvel when
// XDG_DATA_HOME is unset or empty; the app's --data-dir replaces it.
namespace DataDirectory {
// The directory the environment names (without any override).
std::string Default();
const std::string& Path();
void Set(const std::string& dir);
// Creates the directory if needed; false with a message when it cannot.
bool Ensure(std::string* error = nullptr);
std::string Combine(const std::string& name);
}  // namespace DataDirectory
