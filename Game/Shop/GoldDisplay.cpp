/*
 * Shows the gold balance as text and keeps it current through the gold manager's change event.
 * Enabling binds at once or starts a routine that waits for the manager; disabling unbinds.
 */
#include "Game/Shop/GoldDisplay.h"

#include "Game/Shop/GoldManager.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Text.h"

namespace zarvel {

void GoldDisplay::Describe(FieldTable<GoldDisplay>& t) {
    t.Field("goldText", &GoldDisplay::goldText);
    t.Field("format", &GoldDisplay::format).Shown().Tooltip("{0}：金币数");
}

void GoldDisplay::OnEnable() {
    if (GoldManager::Instance)
        Bind();
    else
        StartRoutine(WaitForGold());
}

Routine GoldDisplay::WaitForGold() {
    co_await WaitUntil([] { return static_cast<bool>(GoldManager::Instance); });
    Bind();
}

void GoldDisplay::Bind() {
    GoldManager* gold = GoldManager::Instance.Get();
    if (!gold) return;
    // The listener number means something only to the event that issued it, so the manager is
    // remembered beside it for OnDisable.
    _listener = gold->OnGoldChanged.AddListener([this](int g) { Show(g); }, this);
    _boundTo = gold;
    // The event reports later changes only, so the present balance is drawn here.
    Show(gold->GetCurrentGold());
}

void GoldDisplay::OnDisable() {
    if (auto* gold = dynamic_cast<GoldManager*>(_boundTo.Get()))
        gold->OnGoldChanged.RemoveListener(_listener);
    _boundTo = nullptr;
}

void GoldDisplay::Show(int gold) {
    if (Text* t = goldText.Get()) t->SetText(LocalText::Format(format, gold));
}

}  // namespace zarvel
