/*
 * Handles a button's clicks and tints its graphic to match its state. The look is worked out in
 * one place, RefreshTint, from the interactable flag, the canvas groups above and the hover and
 * press flags; the setters only change a flag and call it. Click uses the same interactable test,
 * so what is shown and what is accepted follow one rule.
 */
#include "Platform/UI/Button.h"

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Log.h"
#include "Platform/Text/Echo.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/UIActions.h"

namespace zarvel {

void Button::Describe(FieldTable<Button>& t) {
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic)
        .Tooltip("The image or text tinted by state; empty: the one on this object");
    t.Field("normalColor", &Button::normalColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    t.Field("hoverLighten", &Button::hoverLighten)
        .Range(0.0, 1.0)
        .Tooltip("How much lighter the button shows under the mouse");
    t.Field("onClickCalls", &Button::onClickCalls).Tooltip("Actions run on each click");
}

// A misspelt action is reported when the button is made, not first when a player taps it.
void Button::Awake() {
    for (size_t i = 0; i < onClickCalls.size(); ++i)
        if (!UIActions::Exists(onClickCalls[i].action))
            Log::Error("Button '" + gameObject()->GetName() + "': onClickCalls[" +
                       std::to_string(i) + "]: unknown action '" + onClickCalls[i].action + "'");
}

// Walks from the button's own object up to the root. One enabled CanvasGroup with interactable off
// is enough to block the button, and a group further down cannot lift that; a disabled group has
// no say.
bool Button::IsInteractable() const {
    if (!interactable) return false;
    for (const GameObject* g = gameObject(); g; g = g->GetParent())
        for (const auto& owned : g->Components())
            if (owned->kind() == ComponentKind::CanvasGroup && owned->enabled() &&
                !static_cast<const CanvasGroup*>(owned.get())->interactable)
                return false;
    return true;
}

void Button::SetInteractable(bool value) {
    interactable = value;
    RefreshTint();
}

void Button::Click() {
    // An inactive button ignores the click silently, while one that is active but not interactable
    // reports it through onRefusedClick.
    if (!isActiveAndEnabled()) return;
    if (!IsInteractable()) {
        onRefusedClick.Invoke();
        return;
    }
    // A copy: an action may change the list (a row rebuilt under the button's panel).
    const std::vector<ButtonCall> calls = onClickCalls;
    for (const ButtonCall& call : calls) {
        GameObject* target = call.target.Get();
        // A missing target or failed action is only logged; the remaining calls and onClick still
        // run.
        if (!target || !UIActions::Invoke(call.action, *target))
            Log::Warning("Button '" + gameObject()->GetName() + "': action '" +
                         EchoValue(call.action) + "' has nothing to run on");
    }
    onClick.Invoke();
}

void Button::SetHovered(bool hovered) {
    if (_hovered == hovered) return;
    _hovered = hovered;
    RefreshTint();
}

void Button::SetPressed(bool pressed) {
    if (_pressed == pressed) return;
    _pressed = pressed;
    RefreshTint();
}

// The assigned graphic wins over the one on this object. The result may be null, so callers have
// to check it.
Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::RefreshTint() {
    Graphic* target = Target();
    if (!target) return;
    if (!isActiveAndEnabled()) {
        target->SetTint(Color::White());
        target->SetLighten(0.0f);
        return;
    }
    // Hides the member of the same name on purpose of the tests below: this value also takes the
    // canvas groups into account.
    const bool interactable = IsInteractable();
    // Disabled wins over pressed, and pressed over normal. Lightening applies only to a usable
    // button that is hovered and not held down.
    target->SetTint(!interactable ? disabledColor : _pressed ? pressedColor : normalColor);
    target->SetLighten(interactable && _hovered && !_pressed ? hoverLighten : 0.0f);
}

void Button::OnEnable() {
    RefreshTint();
}

void Button::OnDisable() {
    // Cleared so that the button does not come back looking hovered or pressed when it is enabled
    // again.
    _pressed = false;
    _hovered = false;
    if (Graphic* target = Target()) {
        target->SetTint(Color::White());
        target->SetLighten(0.0f);
    }
}

// Catches changes of interactable made by code during the frame, before the frame is drawn.
void Button::LateUpdate() {
    // Since IsInteractable walks the parents again here, a change in a CanvasGroup above the
    // button shows up as well.
    RefreshTint();
}

}  // namespace zarvel
