#pragma once

#include "Platform/Core/Object.h"
#include "Platform/UI/Graphic.h"

namespace zarvel {

template <class T>
class FieldTable;
class Texture2D;

// A rectangle of flat colour, or a sprite tinted with the colour; optionally with rounded
// corners, and filled from the left by fillAmount (bars).
class Image : public Graphic {
public:
    Image() : Graphic(ComponentKind::Image) {}
    Ref<Texture2D> sprite;
    float cornerRadius = 0.0f;  // canvas units
    float fillAmount = 1.0f;    // 0 to 1; drawn clamped

    static void Describe(FieldTable<Image>& t);

    // fillAmount clamped to 0..1 (0 for a value that is not a number).
    float ClampedFill() const;
};

}  // namespace zarvel
