#include "Platform/Text/RichText.h"

#include <cmath>
#include <cstdlib>

namespace {
struct Tag {
    enum Kind {
        ColorOpen,
        ColorClose,
        BoldOpen,
        BoldClose,
        ItalicOpen,
        ItalicClose,
        SizeOpen,
        SizeClose
    };
    Kind kind;
    Color color;
    float size = 0;
    size_t length;  // characters of the tag in the text
};

std::optional<Color> ParseColorValue(std::string_view v) {
    if (!v.empty() && v.front() == '#') {
        std::string_view hex = v.substr(1);
        if (hex.size() == 3) {
            // #RGB: each digit doubled.
            std::string full;
            for (char c : hex)
                full += std::string(2, c);
            return Color::FromHex(full);
        }
        return Color::FromHex(hex);
    }
    return RichText::NamedColor(v);
}

std::optional<Tag> ReadTag(std::string_view text, size_t at) {
    if (text[at] != '<') return std::nullopt;
    size_t end = text.find('>', at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(at + 1, end - at - 1);
    Tag t{};
    t.length = end - at + 1;
    if (body == "/color")
        t.kind = Tag::ColorClose;
    else if (body == "b")
        t.kind = Tag::BoldOpen;
    else if (body == "/b")
        t.kind = Tag::BoldClose;
    else if (body == "i")
        t.kind = Tag::ItalicOpen;
    else if (body == "/i")
        t.kind = Tag::ItalicClose;
    else if (body == "/size")
        t.kind = Tag::SizeClose;
    else if (body.starts_with("color=")) {
        auto c = ParseColorValue(body.substr(6));
        if (!c) return std::nullopt;
        t.kind = Tag::ColorOpen;
        t.color = *c;
    } else if (body.starts_with("size=")) {
        std::string v(body.substr(5));
        char* e = nullptr;
        float s = std::strtof(v.c_str(), &e);
        if (v.empty() || e != v.c_str() + v.size() || !(s > 0)) return std::nullopt;
        t.kind = Tag::SizeOpen;
        t.size = s;
    } else {
        return std::nullopt;
    }
    return t;
}
}  // namespace

namespace RichText {
std::optional<Color> NamedColor(std::string_view name) {
    struct N {
        const char* name;
        Color c;
    };
    static const N names[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.647f, 0, 1}},   {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
    };
    for (const auto& n : names)
        if (name == n.name) return n.c;
    return std::nullopt;
}

std::vector<Span> Parse(std::string_view text) {
    std::vector<Span> spans;
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0, italic = 0;
    Span current;
    auto flush = [&] {
        if (!current.text.empty()) spans.push_back(current);
        current.text.clear();
        current.color = colors.empty() ? std::nullopt : std::optional<Color>(colors.back());
        current.size = sizes.empty() ? std::nullopt : std::optional<float>(sizes.back());
        current.bold = bold > 0;
        current.italic = italic > 0;
    };
    for (size_t i = 0; i < text.size();) {
        auto tag = ReadTag(text, i);
        if (!tag) {
            current.text += text[i++];
            continue;
        }
        bool applies = true;
        switch (tag->kind) {
            case Tag::ColorOpen:
                flush();
                colors.push_back(tag->color);
                break;
            case Tag::ColorClose:
                applies = !colors.empty();
                if (applies) {
                    flush();
                    colors.pop_back();
                }
                break;
            case Tag::BoldOpen:
                flush();
                ++bold;
                break;
            case Tag::BoldClose:
                applies = bold > 0;
                if (applies) {
                    flush();
                    --bold;
                }
                break;
            case Tag::ItalicOpen:
                flush();
                ++italic;
                break;
            case Tag::ItalicClose:
                applies = italic > 0;
                if (applies) {
                    flush();
                    --italic;
                }
                break;
            case Tag::SizeOpen:
                flush();
                sizes.push_back(tag->size);
                break;
            case Tag::SizeClose:
                applies = !sizes.empty();
                if (applies) {
                    flush();
                    sizes.pop_back();
                }
                break;
        }
        if (!applies)
            current.text.append(text.substr(i, tag->length));
        else
            flush();
        i += tag->length;
    }
    flush();
    return spans;
}

std::string Strip(std::string_view text) {
    std::string out;
    for (const Span& s : Parse(text))
        out += s.text;
    return out;
}

std::string ToAnsi(std::string_view text) {
    std::string out;
    for (const Span& s : Parse(text)) {
        if (s.color) {
            auto ch = [](float v) {
                return std::to_string(static_cast<int>(std::lround(v * 255.0f)));
            };
            out += "\x1b[38;2;" + ch(s.color->r) + ";" + ch(s.color->g) + ";" + ch(s.color->b) +
                   "m" + s.text + "\x1b[0m";
        } else {
            out += s.text;
        }
    }
    return out;
}
}  // namespace RichText
