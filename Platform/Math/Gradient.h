#pragma once

#include <vector>

#include "Platform/Math/Color.h"

namespace zarvel {

struct GradientColorKey {
    Color color;
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

// Colour over 0..1 from colour keys and alpha keys. A gradient without keys reads white and
// opaque; with the default alpha keys it is opaque everywhere.
class Gradient {
public:
    enum class Mode { Blend, Fixed };

    Gradient();
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return _alphaKeys; }
    Mode mode = Mode::Blend;

    Color Evaluate(float time) const;
    bool operator==(const Gradient& o) const;

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
};

}  // namespace zarvel
