#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"

namespace zarvel {

// Something the UI draws in its object's rectangle: an image or a text. A raycast target catches
// touches that land on it, and keeps them from the map.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // A multiplier a button sets for its pressed and disabled looks; white otherwise.
    const Color& tint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }
    // How far the tinted colour is lifted towards white (0 to 1): a button's hover look.
    void SetLighten(float amount) { _lighten = amount; }
    float lighten() const { return _lighten; }
    // color × tint, before any canvas group's opacity.
    Color TintedColor() const;

protected:
    explicit Graphic(ComponentKind kind) : Component(kind) {}

private:
    Color _tint = Color::White();
    float _lighten = 0.0f;
};

}  // namespace zarvel
