#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"
#include "Platform/UI/Rect.h"

namespace zarvel {

template <class T>
class FieldTable;
class Canvas;

// The rectangle of a UI object inside its parent's rectangle, in canvas units. The anchors are
// fractions of the parent's rectangle (0,0 its lower-left corner, 1,1 its upper-right); anchors
// that differ on an axis stretch the rectangle with the parent. The pivot is the fraction of the
// rectangle that anchoredPosition places, measured from the point of the anchors that the pivot
// picks; sizeDelta is the size beyond the anchors' span (the size itself for equal anchors).
// A UI object without a RectTransform fills its parent's rectangle.
class RectTransform : public Component {
public:
    RectTransform() : Component(ComponentKind::RectTransform) {}
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    static void Describe(FieldTable<RectTransform>& t);

    // Corners relative to the anchors: lower-left and upper-right.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Stretched to the parent's rectangle with offsets from its edges (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Sets the size on one axis, keeping the anchors and the pivot's place.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // This rectangle inside a parent rectangle.
    Rect RectIn(const Rect& parent) const;
    // In canvas units from the canvas's lower-left corner.
    Rect GetRect() const;
    // In screen pixels, origin at the bottom left (as touches).
    Rect GetScreenRect() const;
    Canvas* GetCanvas() const;

    // The rectangle of any UI object (canvas units), and the one its parent gives it.
    static Rect RectOf(const GameObject* object);
    static Rect ParentRectOf(const GameObject* object);
    // The root canvas above an object (or on it), or null.
    static Canvas* CanvasOf(const GameObject* object);
};

}  // namespace zarvel
