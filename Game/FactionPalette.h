#pragma once

#include <optional>
#include <string>

namespace zarvel {

class Engine;

// Which palette the factions are shown in, for the length of a run: the standard colours, or
// the colour-blind safe ones with a mark per faction (FactionConfig::safeColor and mark).
struct FactionPalette {
    enum class Kind { Standard, Safe };
    Kind kind = Kind::Standard;

    static void Set(Engine& engine, Kind kind);
    static bool IsSafe();
    // "standard" or "safe"; none for any other name.
    static std::optional<Kind> FromName(const std::string& name);
};

}  // namespace zarvel
