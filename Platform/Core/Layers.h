#pragma once

#include <string>
#include <string_view>

// The project's named layers (0..31). Scene files may name a layer or give its number.
namespace Layers {
constexpr int DEFAULT = 0;
constexpr int UI = 5;
constexpr int HEX_TILE = 8;
// -1 for an unknown name.
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
constexpr int Mask(int layer) {
    return layer >= 0 && layer < 32 ? (1 << layer) : 0;
}
}  // namespace Layers
