/*
 * Works out UI rectangles from anchors, pivot, position and size, and finds the canvas an object
 * belongs to. Nothing is cached here: RectOf asks ParentRectOf, which asks RectOf for the object
 * above, so a query climbs to a root canvas or to the screen and applies RectIn on the way back
 * down. The offset getters and setters are another view of position and size and store no corners
 * of their own.
 */
#include "Platform/UI/RectTransform.h"

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/UISystem.h"

namespace zarvel {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
float& On(Vector2& v, RectTransform::Axis axis) {
    return axis == RectTransform::Axis::Horizontal ? v.x : v.y;
}
}  // namespace

void RectTransform::Describe(FieldTable<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Tooltip("Lower-left anchor as a fraction of the parent's rectangle");
    t.Field("anchorMax", &RectTransform::anchorMax)
        .Tooltip("Upper-right anchor as a fraction of the parent's rectangle");
    t.Field("pivot", &RectTransform::pivot).Tooltip("The point anchoredPosition places");
    t.Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Tooltip("Pivot's offset from the anchors, canvas units");
    t.Field("sizeDelta", &RectTransform::sizeDelta)
        .Tooltip("Size beyond the anchors' span (the size for equal anchors), canvas units");
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition - Mul(sizeDelta, pivot);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition + Mul(sizeDelta, Vector2{1.0f - pivot.x, 1.0f - pivot.y});
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, position 0
// and size 100, going from -50 to -30 gives size 80 and position 10, so offsetMax stays 10 + 40 =
// 50.
void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Mul(offset, Vector2{1.0f - pivot.x, 1.0f - pivot.y});
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Mul(offset, pivot);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    SetOffsetMin({left, bottom});
    // Right and top are insets, so they turn negative against the upper-right anchor.
    SetOffsetMax({-right, -top});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect parent = ParentRectOf(gameObject());
    Vector2 parentSize = parent.size();
    Vector2 span = anchorMax - anchorMin;
    // RectIn adds sizeDelta to the anchors' span, so the span comes off here: 300 wanted in a 400
    // wide parent with anchors 0 to 0.5 stores 100.
    On(sizeDelta, axis) = size - On(parentSize, axis) * On(span, axis);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const Vector2 parentSize = parent.size();
    const Vector2 aMin = parent.min + Mul(parentSize, anchorMin);
    const Vector2 aMax = parent.min + Mul(parentSize, anchorMax);
    const Vector2 size = (aMax - aMin) + sizeDelta;
    // The pivot picks a point between the anchors: with anchors at 100 and 300, pivot 0.5 and
    // position 10 it is 210.
    const Vector2 pivotPoint = aMin + Mul(aMax - aMin, pivot) + anchoredPosition;
    const Vector2 min = pivotPoint - Mul(size, pivot);
    return {min, min + size};
}

Rect RectTransform::GetRect() const {
    return RectOf(gameObject());
}

Rect RectTransform::GetScreenRect() const {
    const Canvas* canvas = GetCanvas();
    return GetRect().Scaled(canvas ? canvas->ScaleFactor() : 1.0f);
}

Canvas* RectTransform::GetCanvas() const {
    return CanvasOf(gameObject());
}

Rect RectTransform::RectOf(const GameObject* object) {
    if (!object) return ParentRectOf(nullptr);
    // A root canvas ends the climb, even when it has a RectTransform of its own.
    if (Canvas* canvas = object->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return canvas->CanvasRect();
    const Rect parent = ParentRectOf(object);
    if (const auto* rect = object->GetComponent<RectTransform>()) return rect->RectIn(parent);
    return parent;
}

Rect RectTransform::ParentRectOf(const GameObject* object) {
    if (object && object->GetParent()) return RectOf(object->GetParent());
    // Outside any canvas: the screen, one unit a pixel.
    const UISystem* ui = UISystem::Find();
    const int w = ui ? ui->ScreenWidth() : UISystem::DEFAULT_WIDTH;
    const int h = ui ? ui->ScreenHeight() : UISystem::DEFAULT_HEIGHT;
    return {{0.0f, 0.0f}, {static_cast<float>(w), static_cast<float>(h)}};
}

Canvas* RectTransform::CanvasOf(const GameObject* object) {
    Canvas* found = nullptr;
    // No early exit: the last canvas met is the outermost one, which wins over nested ones.
    for (const GameObject* g = object; g; g = g->GetParent())
        if (Canvas* c = g->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace zarvel
