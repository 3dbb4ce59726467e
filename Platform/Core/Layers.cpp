/*
 * Keeps one table of layer names per engine, falling back to a fixed platform table when the
 * engine has none. Lookups in either direction read through Current(), while Name() writes only to
 * the running engine's table.
 */
#include "Platform/Core/Layers.h"

#include <array>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
struct LayerNames {
    std::array<std::string, Layers::COUNT> names;
    LayerNames() {
        names[Layers::DEFAULT] = "Default";
        names[Layers::UI] = "UI";
    }
};

// The running engine's names; the platform's own when no engine runs.
const LayerNames& Current() {
    static const LayerNames platform;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return platform;
    if (const LayerNames* names = engine->FindService<LayerNames>()) return *names;
    return platform;
}
}  // namespace

namespace Layers {
void Name(int layer, std::string_view name) {
    Engine* engine = Engine::TryCurrent();
    if (!engine || layer < 0 || layer >= COUNT || name.empty()) return;
    auto& names = engine->Service<LayerNames>().names;
    // Clearing first keeps a name on one layer only: giving "UI" to layer 8 empties layer 5, which
    // LayerToName then returns as "5".
    for (auto& n : names)
        if (n == name) n.clear();
    names[static_cast<size_t>(layer)] = std::string(name);
}

int NameToLayer(std::string_view name) {
    const auto& names = Current().names;
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int layer = 0; layer < COUNT; ++layer)
        if (names[static_cast<size_t>(layer)] == name) return layer;
    return -1;
}

std::string LayerToName(int layer) {
    if (layer >= 0 && layer < COUNT && !Current().names[static_cast<size_t>(layer)].empty())
        return Current().names[static_cast<size_t>(layer)];
    return std::to_string(layer);
}
}  // namespace Layers

}  // namespace zarvel
