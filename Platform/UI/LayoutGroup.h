#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Render/DrawList.h"
#include "Platform/UI/Rect.h"
#include "Platform/UI/RectOffset.h"

namespace zarvel {

template <class T>
class FieldTable;
class RectTransform;

// Places the active children that have a RectTransform one after another, top to bottom
// (vertical) or left to right (horizontal), inside the padding and with spacing between them.
// Along the layout's axis a child keeps its size, or takes its preferred size (a text's, or a
// nested layout's content) when the group controls that axis; across it a child keeps its size,
// aligned by childAlignment, or fills the inner width (height) when the group controls that
// axis. With resizeToContent the group sets its own length along the axis to its content
// (set the pivot to the edge that stays put: y = 1 for a list that grows downwards).
// Children are re-anchored to the group's upper-left corner. The UI rebuilds every layout each
// frame before drawing and handling touches; LayoutRebuilder rebuilds one at once.
class LayoutGroup : public Component {
public:
    LayoutGroup() : Component(ComponentKind::LayoutGroup) {}
    RectOffset padding;
    float spacing = 0.0f;
    TextAlign childAlignment = TextAlign::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool resizeToContent = false;

    virtual bool IsVertical() const = 0;

    // Sets its own size (resizeToContent) and places its children, in its current rectangle;
    // true when that moved or resized anything.
    bool SetLayout();
    // Padding and content along one axis (0 horizontal, 1 vertical), in canvas units.
    float PreferredSize(int axis) const;

    // The preferred size of any UI object on an axis: a layout's content, a text's size, or its
    // current size in its parent's rectangle.
    static float PreferredSizeOf(const GameObject* object, int axis, float crossSize,
                                 const Rect& parentRect);

protected:
    template <class T>
    static void DescribeShared(FieldTable<T>& t);

private:
    // Size of a child along an axis as this layout places it.
    float ChildSize(const RectTransform& child, int axis, float innerCross,
                    const Rect& groupRect) const;
    bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
};

}  // namespace zarvel
