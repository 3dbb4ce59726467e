#include "Game/FactionPalette.h"

#include "Platform/Core/Engine.h"

namespace zarvel {

void FactionPalette::Set(Engine& engine, Kind kind) {
    engine.Service<FactionPalette>().kind = kind;
}

bool FactionPalette::IsSafe() {
    Engine* engine = Engine::TryCurrent();
    const FactionPalette* palette = engine ? engine->FindService<FactionPalette>() : nullptr;
    return palette && palette->kind == Kind::Safe;
}

std::optional<FactionPalette::Kind> FactionPalette::FromName(const std::string& name) {
    if (name == "standard") return Kind::Standard;
    if (name == "safe") return Kind::Safe;
    return std::nullopt;
}

}  // namespace zarvel
