#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"
#include "Platform/UI/Rect.h"

namespace zarvel {

template <class T>
class FieldTable;

// The root of a screen-space UI. Its children are laid out in canvas units, which the canvas
// scales to screen pixels from a reference resolution: on a screen of the reference size one
// unit is one pixel; on other screens the scale follows the width (match 0), the height
// (match 1) or a blend of both (the logarithmic mean, so 0.5 treats a wider and a taller screen
// alike). Several canvases draw in order of sortingOrder, then of their enabling.
class Canvas : public Component {
public:
    Canvas() : Component(ComponentKind::Canvas) {}
    Vector2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    static void Describe(FieldTable<Canvas>& t);

    // Pixels per canvas unit on the current screen; a nested canvas takes its root's scale.
    float ScaleFactor() const;
    static float ScaleFor(Vector2 reference, float match, int screenWidth, int screenHeight);
    // The whole screen in canvas units, from (0, 0).
    Rect CanvasRect() const;
    // True when no ancestor holds a canvas: only root canvases scale and draw on their own.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();

    // Rebuilds every layout of every canvas now, as the frame's UI pass does.
    static void ForceUpdateCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace zarvel
