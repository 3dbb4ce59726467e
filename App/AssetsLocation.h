#pragma once

#include <string>

#include "Platform/Core/Result.h"

namespace zarvel {

// The places the game's data files may be, in the order they are tried.
struct AssetsPlaces {
    std::string option;       // --assets-dir; empty: not given
    std::string environment;  // $ZARVEL_ASSETS_DIR; empty: not set
    std::string executable;   // the running executable's own path; empty: unknown
    std::string sourceTree;   // the source tree's assets; empty: not a development build
};

struct AssetsFound {
    std::string dir;     // absolute and normalised
    std::string source;  // which place it came from, for the log
};

// Finds the assets directory. A place the player names (the option, then the environment) is
// final: when it is missing or broken that is the error, rather than quietly playing other data.
// The places the game knows (../share/zarvel beside the executable, then the source tree of a
// development build) are tried in turn. A failure says why none was usable, naming every place
// tried.
class AssetsLocation {
public:
    static constexpr const char* ENVIRONMENT_VARIABLE = "ZARVEL_ASSETS_DIR";

    // The places of this run. The source tree counts only while the executable is the very file
    // the build made: an installed or copied one never reads a developer's checkout.
    static AssetsPlaces ForThisRun(const std::string& option);

    static Result<AssetsFound> Find(const AssetsPlaces& places);

    // Why dir is not an assets directory; empty when it is one.
    static std::string Problem(const std::string& dir);
};

}  // namespace zarvel
