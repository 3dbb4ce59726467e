#include "Platform/Core/Layers.h"

namespace {
struct Named {
    const char* name;
    int layer;
};
constexpr Named LAYERS[] = {
    {"Default", Layers::DEFAULT}, {"UI", Layers::UI}, {"HexTile", Layers::HEX_TILE}};
}  // namespace

namespace Layers {
int NameToLayer(std::string_view name) {
    for (const auto& l : LAYERS)
        if (name == l.name) return l.layer;
    return -1;
}
std::string LayerToName(int layer) {
    for (const auto& l : LAYERS)
        if (l.layer == layer) return l.name;
    return std::to_string(layer);
}
}  // namespace Layers
