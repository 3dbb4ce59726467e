#pragma once

#include <string>
#include <string_view>

namespace zarvel {

// Layers by number (0..31), and the names data files may give them. The platform names its own
// layers ("Default", "UI"); the game names the rest for the running engine (Name), so scene
// files may name a layer or give its number.
namespace Layers {
constexpr int DEFAULT = 0;
constexpr int UI = 5;
constexpr int COUNT = 32;
// Names the layer in the running engine (a layer outside 0..31, or no engine: nothing). A name
// given again moves to the new layer.
void Name(int layer, std::string_view name);
// -1 for an unknown name.
int NameToLayer(std::string_view name);
// The layer's name, or its number when it has none.
std::string LayerToName(int layer);
constexpr int Mask(int layer) {
    return layer >= 0 && layer < COUNT ? (1 << layer) : 0;
}
}  // namespace Layers

}  // namespace zarvel
