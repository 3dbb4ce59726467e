/*
 * Splits UTF-8 text into lines and measures them. BreakLines walks the text one code point at a
 * time, measuring the line so far with each new character when wrapping, and hands finished byte
 * ranges to Push, which trims and measures them. Measure runs the same breaking and keeps only the
 * size, so both agree on where lines end.
 */
#include "Platform/UI/TextLayout.h"

#include <algorithm>
#include <iterator>

#include "Platform/Render/FontService.h"

namespace zarvel {

namespace {
// The code point at i and its length in bytes; malformed bytes count as one character each.
char32_t Decode(std::string_view s, size_t i, size_t& length) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = b0 < 0x80           ? 0
                : (b0 >> 5) == 0x6  ? 1
                : (b0 >> 4) == 0xE  ? 2
                : (b0 >> 3) == 0x1E ? 3
                                    : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        length = 1;
        return b0;
    }
    // The lead byte keeps 5, 4 or 3 payload bits for 1, 2 or 3 following bytes. E4 B8 AD gives 4,
    // then 0x138, then 0x4E2D.
    char32_t cp = extra == 0 ? b0 : (b0 & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            length = 1;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    length = static_cast<size_t>(extra) + 1;
    return cp;
}

// Scripts written without spaces between words: a line may break before or after each.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Closing punctuation never starts a line: a line that would begin with it takes the character
// before it along.
bool NoLineStart(char32_t c) {
    constexpr char32_t CLOSING[] = {U'、', U'。', U'，', U'．', U'！', U'？', U'；', U'：',
                                    U'）', U'〉', U'》', U'」', U'』', U'】', U'〕', U'…'};
    return std::find(std::begin(CLOSING), std::end(CLOSING), c) != std::end(CLOSING);
}

void Push(std::string_view text, size_t begin, size_t end, float pixelSize, const FontService& font,
          bool bold, std::vector<TextLayout::Line>& out) {
    // Trimmed before measuring, so spaces at a line's end add no width; a line of spaces alone
    // becomes an empty one that still counts.
    while (end > begin && text[end - 1] == ' ')
        --end;
    out.push_back(
        {begin, end, font.MeasureWidth(text.substr(begin, end - begin), pixelSize, bold)});
}
}  // namespace

void TextLayout::BreakLines(std::string_view text, float pixelSize, bool wrap, float maxWidth,
                            const FontService& font, std::vector<Line>& out, bool bold) {
    out.clear();
    if (text.empty()) return;
    constexpr size_t NONE = static_cast<size_t>(-1);
    size_t lineStart = 0;
    size_t breakAt = NONE;   // where the next line may start
    size_t previous = NONE;  // where the character before this one begins
    size_t i = 0;
    while (i < text.size()) {
        size_t length = 1;
        const char32_t c = Decode(text, i, length);
        if (c == '\n') {
            Push(text, lineStart, i, pixelSize, font, bold, out);
            lineStart = i + 1;
            breakAt = NONE;
            previous = NONE;
            ++i;
            continue;
        }
        const size_t next = i + length;
        // A space never wraps: it hangs past the edge and is trimmed. `i > lineStart` leaves at
        // least one character on a wrapped line, so even a width of 0 makes progress.
        if (wrap && c != ' ' && i > lineStart &&
            font.MeasureWidth(text.substr(lineStart, next - lineStart), pixelSize, bold) >
                maxWidth + 0.001f) {
            size_t cut = i;
            // Closing punctuation comes first, then the last break place, else the cut is at this
            // character. In "ab cd" with d too wide, breakAt is 3, so "ab" is pushed and "cd"
            // starts the next line. `previous` may lie before lineStart after a wrap, hence its
            // test.
            if (NoLineStart(c) && previous != NONE && previous > lineStart)
                cut = previous;
            else if (!BreaksAnywhere(c) && breakAt != NONE && breakAt > lineStart)
                cut = breakAt;
            Push(text, lineStart, cut, pixelSize, font, bold, out);
            lineStart = cut;
            while (lineStart < i && text[lineStart] == ' ')
                ++lineStart;
            breakAt = NONE;
            continue;  // the same character again, now on the new line
        }
        if (c == ' ' || BreaksAnywhere(c)) breakAt = next;
        previous = i;
        i = next;
    }
    // Runs even when nothing is left: a text ending in a line feed gets an empty last line.
    Push(text, lineStart, text.size(), pixelSize, font, bold, out);
}

Vector2 TextLayout::Measure(std::string_view text, float pixelSize, bool wrap, float maxWidth,
                            const FontService& font, bool bold) {
    std::vector<Line> lines;
    BreakLines(text, pixelSize, wrap, maxWidth, font, lines, bold);
    float width = 0.0f;
    for (const Line& l : lines)
        width = std::max(width, l.width);
    return {width, static_cast<float>(lines.size()) * font.LineHeight(pixelSize)};
}

}  // namespace zarvel
