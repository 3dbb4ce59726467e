#pragma once

#include <string>

#include "Platform/Language/ShownText.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Render/DrawList.h"
#include "Platform/UI/Graphic.h"

namespace zarvel {

template <class T>
class FieldTable;

// A text label in its object's rectangle. Understands the rich-text tags of the game's strings
// (<color=...>, <b>, <i>, <size=N>); an outline or a drop shadow makes it read on any background.
// Not a raycast target unless asked, so labels over the map do not swallow touches.
// `text` is in the source language; what shows is its translation in the running language.
class Text : public Graphic {
public:
    enum class Effect { None, Outline, Shadow };

    std::string text;
    float fontSize = 24.0f;  // canvas units
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;  // break lines at the rectangle's width
    bool richText = true;
    bool bold = false;
    Effect effect = Effect::None;
    Color effectColor{0.0f, 0.0f, 0.0f, 0.8f};

    Text();
    static void Describe(FieldTable<Text>& t);

    // What the label shows: `text` in the running language (measured, drawn, dumped).
    const std::string& Shown() const { return _shown.Of(text); }
    // A text made in code: `text` becomes its source-language form, and a switch of language
    // shows it anew, format and arguments, until `text` is set otherwise.
    void SetText(LocalText value) { _shown.Set(text, std::move(value)); }

    // The size the text needs, in canvas units: without wrapping, and wrapped at a width.
    Vector2 PreferredSize() const;
    float PreferredHeight(float width) const;

private:
    ShownText _shown;
};

}  // namespace zarvel
