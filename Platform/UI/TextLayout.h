#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "Platform/Math/Vector2.h"

namespace zarvel {

class FontService;

// Breaks text into lines the way the UI lays it out, so that layouts, backends and frame dumps
// agree: at each line feed, and, when wrapping, before the character that would pass the width,
// preferably after the last space or next to a CJK character (which may break anywhere). A word
// wider than the whole line is cut where it passes the width.
class TextLayout {
public:
    struct Line {
        size_t begin = 0;  // byte range in the text, trailing spaces excluded
        size_t end = 0;
        float width = 0.0f;
    };

    // Plain text only (strip rich-text tags first). An empty text has no lines.
    // `bold`: the text is drawn bold, and measured with the bold face.
    static void BreakLines(std::string_view text, float pixelSize, bool wrap, float maxWidth,
                           const FontService& font, std::vector<Line>& out, bool bold = false);
    // Size of the plain text's lines: the widest line by the number of lines × line height.
    static Vector2 Measure(std::string_view text, float pixelSize, bool wrap, float maxWidth,
                           const FontService& font, bool bold = false);
};

}  // namespace zarvel
