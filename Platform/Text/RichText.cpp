/*
 * Turns tagged text into runs of one style each. A Parser walks the text once and gathers
 * characters; when Apply recognises a tag, the gathered text is closed off as a span in the style
 * so far, and only then does the style change. Open tags are kept as counters for bold and italic
 * and as stacks for colour and size. Strip uses the same walk and joins the spans' text, so both
 * agree on what counts as a tag.
 */
#include "Platform/Text/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace zarvel {

namespace {
// Takes 0..255 per channel and gives an opaque colour with channels from 0 to 1.
constexpr Color Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, 1.0f};
}

struct NamedColor {
    std::string_view name;
    Color color;
};
// The web colours of these names, but for red and green: those are the game's marks for losses
// and gains, softer and readable on the dark panels.
constexpr NamedColor NAMED_COLORS[] = {
    {"red", Rgb(235, 87, 87)},    {"green", Rgb(39, 174, 96)},   {"blue", Rgb(0, 0, 255)},
    {"yellow", Rgb(255, 255, 0)}, {"white", Rgb(255, 255, 255)}, {"black", Rgb(0, 0, 0)},
    {"grey", Rgb(128, 128, 128)}, {"gray", Rgb(128, 128, 128)},  {"orange", Rgb(255, 165, 0)},
    {"cyan", Rgb(0, 255, 255)},   {"magenta", Rgb(255, 0, 255)},
};

// The detour through unsigned char is required: tolower is undefined for negative values, which
// the bytes of UTF-8 text can be where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Removes one pair of matching quotes. The length check keeps a lone quote from counting as both
// ends.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<float> ParseSize(std::string_view v) {
    float size = 0.0f;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
    // The number must use up the whole text, so "12px" is refused. from_chars also accepts "inf"
    // and "nan", hence the finite check; zero is refused because a span's size of 0 means the
    // label's own size.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(size) || size <= 0.0f)
        return std::nullopt;
    return size;
}

// Splits the text into spans while it walks the tags.
class Parser {
public:
    explicit Parser(Color base) : _base(base) {}

    std::vector<RichTextSpan> Run(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                size_t close = text.find('>', i + 1);
                size_t nextOpen = text.find('<', i + 1);
                // A '<' counts as a tag only if '>' comes before the next '<'. In "a < b <b>c</b>"
                // the first one therefore stays text and the real tag is still found. With no
                // further '<', nextOpen is npos, which is larger than any position.
                if (close != std::string_view::npos && close < nextOpen &&
                    Apply(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            _pending += text[i++];
        }
        // Text after the last tag is still pending. Tags left open simply apply to the end of the
        // text.
        Flush();
        return std::move(_spans);
    }

private:
    // False when the tag is not one of ours (or closes nothing): it then stays text.
    bool Apply(std::string_view body) {
        std::string name = Lower(body.substr(0, body.find('=')));
        bool hasValue = body.find('=') != std::string_view::npos;
        std::string_view value = hasValue ? Unquote(body.substr(body.find('=') + 1)) : "";

        // hasValue is part of each test, so "<b=1>" or a bare "<color>" is not a tag. Each kind is
        // closed independently, so tags may cross: in "<b><i>x</b>y</i>" the y is italic only.
        if (!hasValue && name == "b") return Push([this] { ++_bold; });
        if (!hasValue && name == "i") return Push([this] { ++_italic; });
        if (!hasValue && name == "/b") return _bold > 0 && Push([this] { --_bold; });
        if (!hasValue && name == "/i") return _italic > 0 && Push([this] { --_italic; });
        if (!hasValue && name == "/color")
            return !_colors.empty() && Push([this] { _colors.pop_back(); });
        if (!hasValue && name == "/size")
            return !_sizes.empty() && Push([this] { _sizes.pop_back(); });
        if (hasValue && name == "color") {
            auto color = RichText::ParseColor(value);
            // A colour that cannot be read leaves the stack alone, so the tag stays in the text
            // and a later "</color>" does not match it.
            return color && Push([&] { _colors.push_back(*color); });
        }
        if (hasValue && name == "size") {
            auto size = ParseSize(value);
            return size && Push([&] { _sizes.push_back(*size); });
        }
        return false;
    }

    template <typename Change>
    bool Push(Change change) {
        // Must come before the change, because the pending text was written under the old style.
        Flush();
        change();
        return true;
    }

    void Flush() {
        if (_pending.empty()) return;
        RichTextSpan span;
        span.colored = !_colors.empty();
        span.color = span.colored ? _colors.back() : _base;
        span.bold = _bold > 0;
        span.italic = _italic > 0;
        span.size = _sizes.empty() ? 0.0f : _sizes.back();
        span.text = std::move(_pending);
        // A moved-from string has an unspecified value, so it is emptied explicitly before it is
        // filled again.
        _pending.clear();
        // "<b></b>" and the like must not split a run.
        if (!_spans.empty() && _spans.back().SameStyle(span))
            _spans.back().text += span.text;
        else
            _spans.push_back(std::move(span));
    }

    Color _base;
    // The innermost open tag is at the back and is the one in force; closing it brings back the
    // one before.
    std::vector<Color> _colors;
    std::vector<float> _sizes;
    int _bold = 0;
    int _italic = 0;
    std::string _pending;
    std::vector<RichTextSpan> _spans;
};
}  // namespace

std::vector<RichTextSpan> RichText::Parse(std::string_view text, Color baseColor) {
    return Parser(baseColor).Run(text);
}

std::string RichText::Strip(std::string_view text) {
    // Most log lines have no tags at all.
    if (text.find('<') == std::string_view::npos) return std::string(text);
    std::string out;
    for (const auto& span : Parse(text))
        out += span.text;
    return out;
}

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        if (hex.find('#') != std::string_view::npos) return std::nullopt;
        if (hex.size() == 3 || hex.size() == 4) {
            // Short forms double each digit: "F80" becomes "FF8800", and a fourth digit becomes
            // the alpha pair.
            std::string wide;
            for (char c : hex)
                wide.append(2, c);
            return Color::FromHex(wide);
        }
        return Color::FromHex(hex);
    }
    std::string name = Lower(value);
    for (const auto& named : NAMED_COLORS)
        if (named.name == name) return named.color;
    return std::nullopt;
}

}  // namespace zarvel
