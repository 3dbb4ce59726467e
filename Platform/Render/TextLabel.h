#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Language/ShownText.h"
#include "Platform/Math/Color.h"

namespace zarvel {

template <class T>
class FieldTable;

// Text drawn in the world at its object's position; understands <color=...> rich-text tags.
// `text` is in the source language; what shows is its translation in the running language.
class TextLabel : public Component {
public:
    TextLabel() : Component(ComponentKind::TextLabel) {}
    std::string text;
    Color color = Color::White();
    float fontSize = 0.5f;  // world units
    bool richText = true;
    bool bold = false;
    // A ring in this colour around the glyphs, so the text reads on any tile; alpha 0: none.
    Color outlineColor = Color::Clear();
    int sortingOrder = 10;

    static void Describe(FieldTable<TextLabel>& t);

    const std::string& Shown() const { return _shown.Of(text); }
    void SetText(LocalText value) { _shown.Set(text, std::move(value)); }

private:
    ShownText _shown;
};

}  // namespace zarvel
