/*
 * Measures and places the children of a layout group along a main axis and a cross axis, with one
 * code path for vertical and horizontal groups. SetLayout first fits the group to its content if
 * asked, then sums the children's sizes, and then positions them with a running cursor. Sizes come
 * from ChildSize, which turns to PreferredSizeOf for a controlled main axis. PreferredSizeOf in
 * turn asks a nested group for its PreferredSize, so measuring recurses down the tree. Results are
 * stored in the children's RectTransforms, so a parent has to be laid out before its nested groups
 * read their own rectangles.
 */
#include "Platform/UI/LayoutGroup.h"

#include <algorithm>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"
#include "Platform/UI/HorizontalLayoutGroup.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/VerticalLayoutGroup.h"

namespace zarvel {

namespace {
float On(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
// Children the layout places: active, alive, with a rectangle.
RectTransform* Placed(GameObject* child) {
    // A child skipped here takes no space and adds no spacing, since the measuring and the placing
    // loops share this test.
    if (!child->activeSelf() || child->IsDestroyRequested()) return nullptr;
    return child->GetComponent<RectTransform>();
}
}  // namespace

template <class T>
void LayoutGroup::DescribeShared(FieldTable<T>& t) {
    t.template Field<RectOffset>("padding", &T::padding).Tooltip("Space inside the edges");
    t.template Field<float>("spacing", &T::spacing).Tooltip("Space between children");
    t.template Field<TextAlign>("childAlignment", &T::childAlignment)
        .Names({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
    t.template Field<bool>("childControlWidth", &T::childControlWidth)
        .Tooltip(
            "Vertical: children fill the width; horizontal: children take their preferred "
            "width");
    t.template Field<bool>("childControlHeight", &T::childControlHeight)
        .Tooltip(
            "Vertical: children take their preferred height; horizontal: children fill the "
            "height");
    t.template Field<bool>("resizeToContent", &T::resizeToContent)
        .Tooltip("Sets its own length along the layout to its content");
}
// The template's body is visible in this file alone, so each layout type that calls it from
// another file needs an instantiation here.
template void LayoutGroup::DescribeShared(FieldTable<VerticalLayoutGroup>&);
template void LayoutGroup::DescribeShared(FieldTable<HorizontalLayoutGroup>&);

// The first enabled layout group or text in component order decides the size. With neither, the
// object's current size counts, or the parent's size when it has no RectTransform. crossSize
// matters for a text's height alone, as the width to wrap in.
float LayoutGroup::PreferredSizeOf(const GameObject* object, int axis, float crossSize,
                                   const Rect& parentRect) {
    for (const auto& owned : object->Components()) {
        Component* c = owned.get();
        if (!c->enabled()) continue;
        if (c->kind() == ComponentKind::LayoutGroup)
            return static_cast<LayoutGroup*>(c)->PreferredSize(axis);
        if (c->kind() == ComponentKind::Text) {
            auto* text = static_cast<Text*>(c);
            return axis == 0 ? text->PreferredSize().x : text->PreferredHeight(crossSize);
        }
    }
    const auto* rt = object->GetComponent<RectTransform>();
    return On((rt ? rt->RectIn(parentRect) : parentRect).size(), axis);
}

// Across the layout a controlled child fills innerCross and any other keeps its current size.
// Along it a controlled child gets its preferred size, measured with the cross size it is about to
// receive.
float LayoutGroup::ChildSize(const RectTransform& child, int axis, float innerCross,
                             const Rect& groupRect) const {
    const int main = IsVertical() ? 1 : 0;
    const Vector2 current = child.RectIn(groupRect).size();
    if (axis != main) return Controls(axis) ? innerCross : On(current, axis);
    if (!Controls(axis)) return On(current, axis);
    // A wrapped text's height depends on the width it is given.
    const float cross = Controls(1 - axis) ? innerCross : On(current, 1 - axis);
    return PreferredSizeOf(child.gameObject(), axis, cross, groupRect);
}

// Along the main axis the children's sizes and the gaps add up; across it the largest child
// counts. Three children of 40 with spacing 10 and padding of 5 at each end give 120 + 20 + 10 =
// 150. With no children the result is the padding alone.
float LayoutGroup::PreferredSize(int axis) const {
    const int main = IsVertical() ? 1 : 0;
    const Rect r = RectTransform::RectOf(gameObject());
    const float innerCross =
        main == 1 ? r.width() - padding.horizontal() : r.height() - padding.vertical();
    float total = 0.0f;
    int count = 0;
    for (GameObject* child : gameObject()->GetChildren()) {
        const RectTransform* rt = Placed(child);
        if (!rt) continue;
        float size;
        if (axis == main)
            size = ChildSize(*rt, axis, innerCross, r);
        else
            size = Controls(axis) ? PreferredSizeOf(child, axis, 0.0f, r)
                                  : On(rt->RectIn(r).size(), axis);
        if (axis == main) {
            total += size;
            ++count;
        } else {
            total = std::max(total, size);
        }
    }
    // There is one gap fewer than there are children; the count check keeps an empty group from
    // subtracting a gap.
    if (axis == main && count > 1) total += spacing * static_cast<float>(count - 1);
    return total + (axis == 0 ? padding.horizontal() : padding.vertical());
}

// Reports whether any stored value differs from before, so a second call on a settled layout can
// return false.
bool LayoutGroup::SetLayout() {
    const int main = IsVertical() ? 1 : 0;
    const int cross = 1 - main;
    bool changed = false;
    if (resizeToContent)
        if (auto* self = GetComponent<RectTransform>()) {
            // Kept so that the resize can be told apart from one that changes nothing.
            const Vector2 before = self->sizeDelta;
            self->SetSizeWithCurrentAnchors(
                main == 1 ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal,
                PreferredSize(main));
            changed = !(self->sizeDelta == before);
        }
    // Read after the resize above, so that the children are aligned within the new length.
    const Rect r = RectTransform::RectOf(gameObject());
    const float innerWidth = r.width() - padding.horizontal();
    const float innerHeight = r.height() - padding.vertical();
    const float innerMain = main == 1 ? innerHeight : innerWidth;
    const float innerCross = main == 1 ? innerWidth : innerHeight;

    float total = 0.0f;
    int count = 0;
    // The whole length is needed before the first child is placed, because alignment shifts the
    // starting point. It adds up the same ChildSize values that the placing loop uses.
    for (GameObject* child : gameObject()->GetChildren())
        if (const RectTransform* rt = Placed(child)) {
            total += ChildSize(*rt, main, innerCross, r);
            ++count;
        }
    if (count > 1) total += spacing * static_cast<float>(count - 1);

    // Alignment: rows upper, middle, lower; columns left, centre, right.
    const int align = static_cast<int>(childAlignment);
    // Integer division picks the row and the remainder the column, and halving turns 0, 1, 2 into
    // 0, 0.5, 1. An align of 5 is row 1, column 2: a vertical group then gets 0.5 along its axis
    // and 1 across it.
    const float mainFraction = 0.5f * static_cast<float>(main == 1 ? align / 3 : align % 3);
    const float crossFraction = 0.5f * static_cast<float>(main == 1 ? align % 3 : align / 3);
    // Free space before the first child: 300 inside, 100 of content and a fraction of 0.5 start at
    // 100. When the content is longer than the inside this turns negative, and centred content
    // overhangs both ends equally.
    float cursor = (innerMain - total) * mainFraction;
    for (GameObject* child : gameObject()->GetChildren()) {
        RectTransform* rt = Placed(child);
        if (!rt) continue;
        // Both sizes are taken before the anchors and sizeDelta are overwritten, because an
        // uncontrolled child is measured by its current rectangle.
        const float mainSize = ChildSize(*rt, main, innerCross, r);
        const float crossSize = ChildSize(*rt, cross, innerCross, r);
        const float crossOffset = (innerCross - crossSize) * crossFraction;
        const float width = main == 0 ? mainSize : crossSize;
        const float height = main == 1 ? mainSize : crossSize;
        // Distances of the child's upper-left corner from the group's.
        const float left = padding.left + (main == 0 ? cursor : crossOffset);
        const float top = padding.top + (main == 1 ? cursor : crossOffset);
        const Vector2 corner{0.0f, 1.0f};
        const Vector2 size{width, height};
        // The position is that of the pivot, measured from the group's upper-left corner with y
        // growing upwards, so going down is negative. With left 10, top 20, size 100x40 and a
        // pivot of (0.5, 0.5) it is (60, -40).
        const Vector2 position{left + rt->pivot.x * width, -top - (1.0f - rt->pivot.y) * height};
        // Compared before the assignments below, which would otherwise make every test equal.
        changed = changed || !(rt->anchorMin == corner) || !(rt->anchorMax == corner) ||
                  !(rt->sizeDelta == size) || !(rt->anchoredPosition == position);
        rt->anchorMin = corner;
        rt->anchorMax = corner;
        rt->sizeDelta = size;
        rt->anchoredPosition = position;
        // Uncontrolled or not, a child advances the cursor by the size it was just given.
        cursor += mainSize + spacing;
    }
    return changed;
}

}  // namespace zarvel
