/*
 * Holds the palette choice as a service of the engine, so there is one choice per engine and no
 * global variable. Set changes it and tells the mark labels, while IsSafe reads it from the
 * current engine.
 */
#include "Game/FactionPalette.h"

#include "Game/Core/FactionMarkLabel.h"
#include "Platform/Core/Engine.h"

namespace zarvel {

// Setting the same kind again returns before the labels are told. The new kind is stored first, so
// code run by PaletteChanged already sees it through IsSafe.
void FactionPalette::Set(Engine& engine, Kind kind) {
    FactionPalette& palette = engine.Service<FactionPalette>();
    if (palette.kind == kind) return;
    palette.kind = kind;
    // The marks are written on a change, not looked at every frame.
    FactionMarkLabel::PaletteChanged(engine);
}

// With no current engine, or no palette service in it, the answer is false, which means the
// standard look.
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
