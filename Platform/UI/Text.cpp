/*
 * Publishes a label's fields and measures what it shows. Both measurements take the translated
 * string from Shown, drop the tags when richText is on, and leave the line breaking to TextLayout
 * with the current font.
 */
#include "Platform/UI/Text.h"

#include "Platform/Assets/FieldTable.h"
#include "Platform/Render/FontService.h"
#include "Platform/Text/RichText.h"
#include "Platform/UI/TextLayout.h"

namespace zarvel {

Text::Text() : Graphic(ComponentKind::Text) {
    raycastTarget = false;
}

void Text::Describe(FieldTable<Text>& t) {
    t.Field("text", &Text::text).Shown();
    t.Field<Color>("color", &Text::color);
    t.Field("fontSize", &Text::fontSize).Min(0).Tooltip("Character size in canvas units");
    t.Field("alignment", &Text::alignment)
        .Names({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
    t.Field("wrap", &Text::wrap).Tooltip("Break lines at the rectangle's width");
    t.Field("richText", &Text::richText);
    t.Field("bold", &Text::bold);
    t.Field("effect", &Text::effect).Names({"None", "Outline", "Shadow"});
    t.Field("effectColor", &Text::effectColor);
    t.Field<bool>("raycastTarget", &Text::raycastTarget).Tooltip("Catches touches");
}

Vector2 Text::PreferredSize() const {
    const std::string& shown = Shown();
    const std::string plain = richText ? RichText::Strip(shown) : shown;
    // With wrapping off the 0 width is never compared, so lines end at line feeds alone.
    return TextLayout::Measure(plain, fontSize, false, 0.0f, Fonts::Current(), bold);
}

float Text::PreferredHeight(float width) const {
    const std::string& shown = Shown();
    const std::string plain = richText ? RichText::Strip(shown) : shown;
    // When `wrap` is off the width has no effect and the height follows the line feeds: two of
    // them give three line heights.
    return TextLayout::Measure(plain, fontSize, wrap, width, Fonts::Current(), bold).y;
}

}  // namespace zarvel
