/*
 * Fills one row with a title, a percentage, a bar and a coloured mark, and grows the row to fit
 * its title. Initialize sets the title and a zero progress, so it must come before UpdateProgress.
 * LateUpdate reruns FitHeight, which measures again only when the shown string has changed, such
 * as after a language switch.
 */
#include "Game/UI/Game/ConditionEntry.h"

#include <algorithm>
#include <cmath>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Math/Mathf.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

namespace zarvel {

namespace {
float ClampedProgress(float progress) {
    // NaN is tested apart because converting it to int in FormatPercent would be undefined.
    return std::isnan(progress) ? 0.0f : Mathf::Clamp01(progress);
}
}  // namespace

void ConditionEntry::Describe(FieldTable<ConditionEntry>& t) {
    t.Group("UI Components");
    t.Field("titleText", &ConditionEntry::titleText);
    t.Field("progressText", &ConditionEntry::progressText);
    t.Field("stateIndicator", &ConditionEntry::stateIndicator);
    t.Field("progressBar", &ConditionEntry::progressBar);
}

void ConditionEntry::Initialize(const LocalText& title, const LocalText& group) {
    if (Text* label = titleText.Get()) label->SetText(LocalText::Format("{0}\n{1}", group, title));
    // At once, so the list has its height when the camera frames the map clear of it.
    FitHeight();
    if (Image* bar = progressBar.Get()) bar->fillAmount = 0.0f;
    if (Text* label = progressText.Get()) label->text = "0%";
}

void ConditionEntry::UpdateProgress(float progress) {
    const float p = ClampedProgress(progress);
    if (Image* bar = progressBar.Get()) bar->fillAmount = p;
    if (Text* label = progressText.Get()) label->text = FormatPercent(p);
}

void ConditionEntry::LateUpdate() {
    FitHeight();
}

void ConditionEntry::FitHeight() {
    Text* label = titleText.Get();
    RectTransform* row = GetComponent<RectTransform>();
    if (!label || !row) return;
    const std::string& shown = label->Shown();
    if (shown == _fittedTo) return;
    _fittedTo = shown;
    // The first fit records the template's height as the floor, so a shorter title later can
    // shrink the row back to it but no further.
    if (_leastHeight < 0.0f) _leastHeight = row->sizeDelta.y;
    const Rect box = RectTransform::RectOf(label->gameObject());
    // The space the row has beyond its label: a row 60 high with a label 40 high keeps 20, so text
    // needing 55.5 makes the row 76.
    const float margin = row->sizeDelta.y - (box.max.y - box.min.y);
    const float need = label->PreferredHeight(box.max.x - box.min.x) + margin;
    row->sizeDelta.y = std::max(_leastHeight, std::ceil(need));
}

void ConditionEntry::SetStateColor(const Color& color) {
    if (Image* mark = stateIndicator.Get()) mark->color = color;
}

std::string ConditionEntry::FormatPercent(float progress) {
    const int percent = static_cast<int>(std::floor(ClampedProgress(progress) * 100.0f + 0.5f));
    return std::to_string(percent) + "%";
}

}  // namespace zarvel
