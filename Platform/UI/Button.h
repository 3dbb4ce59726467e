#pragma once

#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Event.h"
#include "Platform/Core/Object.h"
#include "Platform/Math/Color.h"
#include "Platform/UI/ButtonCall.h"

namespace zarvel {

template <class T>
class FieldTable;
class Graphic;

// A touch target that clicks when a finger that went down on it is lifted inside it. It needs a
// raycast target on its object or under it (usually an Image) to be touched. The target graphic
// is tinted by state: normal, pressed (a finger down on it and still inside), hovered (the mouse
// over it, lighter) or disabled (not interactable, itself or through a canvas group above it). A
// button that is not interactable still catches touches, so they do not reach the map.
class Button : public Component {
public:
    Button() : Component(ComponentKind::Button) {}
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the graphic on the button's own object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    float hoverLighten = 0.22f;  // the mouse over an interactable button lifts it towards white

    // Actions wired in the scene file, run on each click before the listeners added by code.
    std::vector<ButtonCall> onClickCalls;

    // Called on each click, in subscription order.
    Event<> onClick;
    // Called on a click that lands while the button is not interactable, so that its owner can
    // say why nothing happened.
    Event<> onRefusedClick;

    static void Describe(FieldTable<Button>& t);

    // Interactable itself and under no canvas group that is not.
    bool IsInteractable() const;
    void SetInteractable(bool value);
    bool IsPressed() const { return _pressed; }
    bool IsHovered() const { return _hovered; }
    // Clicks as a finger would (only onRefusedClick when not interactable).
    void Click();

    // Called by the UI's touch handling.
    void SetPressed(bool pressed);
    void SetHovered(bool hovered);
    // Applies the tint of the current state to the target graphic.
    void RefreshTint();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Graphic* Target() const;
    bool _pressed = false;
    bool _hovered = false;
};

}  // namespace zarvel
