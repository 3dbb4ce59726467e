#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Math/Color.h"

namespace zarvel {

template <class T>
class FieldTable;
class Text;
class Image;

// One row of the condition list: group title and condition text, a percentage, a progress bar
// and a state mark. Any of its parts may be left out of the row's template. A title longer than
// the template's lines makes the row taller, in whichever language it shows.
class ConditionEntry final : public Component {
public:
    Ref<Text> titleText;
    Ref<Text> progressText;
    Ref<Image> stateIndicator;
    Ref<Image> progressBar;

    static void Describe(FieldTable<ConditionEntry>& t);

    // Group title on the first line, condition text on the second; no progress yet.
    void Initialize(const LocalText& title, const LocalText& group);
    // Clamped to 0..1 (a value that is not a number counts as 0).
    void UpdateProgress(float progress);
    void SetStateColor(const Color& color);

    // "{0:0}%" of the clamped progress × 100, halves rounding up: 0.125 -> "13%".
    static std::string FormatPercent(float progress);

protected:
    void LateUpdate() override;

private:
    void FitHeight();
    std::string _fittedTo;  // the title the row's height was last made for
    float _leastHeight = -1.0f;
};

}  // namespace zarvel
