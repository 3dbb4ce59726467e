/*
 * Registers the label's public fields with a field table, with a lower limit for the font size.
 */
#include "Platform/Render/TextLabel.h"

#include "Platform/Assets/FieldTable.h"

namespace zarvel {

void TextLabel::Describe(FieldTable<TextLabel>& t) {
    t.Field("text", &TextLabel::text).Shown();
    t.Field("color", &TextLabel::color);
    t.Field("fontSize", &TextLabel::fontSize).Min(0).Tooltip("Height of a line in world units");
    t.Field("richText", &TextLabel::richText);
    t.Field("bold", &TextLabel::bold);
    // Color::Clear() is the default, so a label has no outline until a colour is set.
    t.Field("outlineColor", &TextLabel::outlineColor)
        .Tooltip("Outline around the text; clear: none");
    t.Field("sortingOrder", &TextLabel::sortingOrder);
}

}  // namespace zarvel
