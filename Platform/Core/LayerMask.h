#pragma once

#include "Platform/Core/Layers.h"

namespace zarvel {

// A set of layers, as a field of a component (which layers a point query searches). In data
// files: a layer name ("HexTile"), a list of layer names or numbers (["HexTile", "UI"]),
// "Everything" or "Nothing".
struct LayerMask {
    static constexpr int EVERYTHING = -1;
    static constexpr int NOTHING = 0;

    int value = EVERYTHING;

    static LayerMask Of(int layer) { return LayerMask{Layers::Mask(layer)}; }
    bool Contains(int layer) const { return (value & Layers::Mask(layer)) != 0; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace zarvel
