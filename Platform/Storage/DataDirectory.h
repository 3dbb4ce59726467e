#pragma once

#include <string>

namespace zarvel {

// The game's persistent data directory: $XDG_DATA_HOME/zarvel, or ~/.local/share/zarvel when
// XDG_DATA_HOME is unset, empty or not absolute; the command line may set another at start-up.
class DataDirectory {
public:
    static constexpr const char* APP_DIRECTORY = "zarvel";

    // The directory, created when missing (a failure to create it is logged once per path; the
    // writes that follow report their own errors).
    static std::string Path();
    // The directory joined with a file name.
    static std::string Combine(const std::string& name);

    // Overrides the directory for the running engine (--data-dir); relative paths are made
    // absolute now, so a later change of working directory does not move the data.
    static void Set(const std::string& dir);
    // Back to the environment's rule.
    static void Reset();

    // The directory the environment names, without creating it.
    static std::string Resolve();
};

}  // namespace zarvel
