#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Math/Color.h"

namespace zarvel {

// A run of text with one style.
struct RichTextSpan {
    std::string text;
    Color color;           // the base colour unless a <color> tag is in force
    bool colored = false;  // a <color> tag set the colour
    bool bold = false;
    bool italic = false;
    float size = 0.0f;  // from <size=N>; 0 keeps the label's own size

    bool SameStyle(const RichTextSpan& o) const {
        return color == o.color && colored == o.colored && bold == o.bold && italic == o.italic &&
               size == o.size;
    }
};

// The rich-text tags of the game's strings: <color=#RGB>, <color=#RRGGBB>, <color=#RRGGBBAA>,
// <color=name>, </color>, <b>, </b>, <i>, </i>, <size=N>, </size>. Tags nest; an unknown or
// malformed tag, or a closing tag with nothing open, stays in the text as written.
class RichText {
public:
    static std::vector<RichTextSpan> Parse(std::string_view text, Color baseColor = Color::White());
    // The text without its tags.
    static std::string Strip(std::string_view text);
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, yellow,
    // white, black, grey or gray, orange, cyan, magenta), any case.
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace zarvel
