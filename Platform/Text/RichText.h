#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Math/Color.h"

// The rich-text tags the game's strings carry: <color=#RGB|#RRGGBB|#RRGGBBAA|name>, </color>,
// <b>, </b>, <i>, </i>, <size=N>, </size>. Unknown or malformed tags stay as text.
namespace RichText {
struct Span {
    std::string text;
    std::optional<Color> color;  // none: the label's own colour
    bool bold = false;
    bool italic = false;
    std::optional<float> size;
};

std::vector<Span> Parse(std::string_view text);
std::string Strip(std::string_view text);
// Colour tags as 24-bit ANSI terminal colours, other tags dropped.
std::string ToAnsi(std::string_view text);
std::optional<Color> NamedColor(std::string_view name);
}  // namespace RichText
