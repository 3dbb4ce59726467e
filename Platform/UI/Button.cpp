#include "Platform/UI/Button.h"

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Graphic.h"

void Button::Describe(FieldTable<Button>& t) {
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic)
        .Tooltip("The image or text tinted by state; empty: the one on this object");
    t.Field("normalColor", &Button::normalColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
}

bool Button::IsInteractable() const {
    if (!interactable) return false;
    for (const GameObject* g = gameObject(); g; g = g->GetParent())
        for (const CanvasGroup* group : g->GetComponents<CanvasGroup>())
            if (group->enabled() && !group->interactable) return false;
    return true;
}

void Button::SetInteractable(bool value) {
    interactable = value;
    RefreshTint();
}

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::SetPressed(bool pressed) {
    if (_pressed == pressed) return;
    _pressed = pressed;
    RefreshTint();
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::RefreshTint() {
    Graphic* target = Target();
    if (!target) return;
    if (!isActiveAndEnabled()) {
        target->SetTint(Color::White());
        return;
    }
    target->SetTint(!IsInteractable() ? disabledColor : _pressed ? pressedColor : normalColor);
}

void Button::OnEnable() {
    RefreshTint();
}

void Button::OnDisable() {
    _pressed = false;
    if (Graphic* target = Target()) target->SetTint(Color::White());
}

// Catches changes of interactable made by code during the frame, before the frame is drawn.
void Button::LateUpdate() {
    RefreshTint();
}
