#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Text/Format.h"

namespace zarvel {

class TextKey;

// A text made in code that can be shown in any language: a composite format string, translated
// as a whole, with its arguments applied after the translation. Arguments are numbers, texts
// shown as they are (a seed, a count), texts translated on their own (LocalText::Tr: a faction's
// name) or other LocalTexts. Labels keep one, so a switch of language redraws them at once.
class LocalText {
public:
    LocalText() = default;
    // A whole text, translated as it stands.
    LocalText(std::string text);
    LocalText(const char* text) : LocalText(std::string(text ? text : "")) {}
    LocalText(const TextKey& key);

    // A piece that is translated on its own, as an argument.
    struct Tr {
        explicit Tr(std::string t) : text(std::move(t)) {}
        std::string text;
    };
    // A piece shown as it is in every language.
    struct Verbatim {
        explicit Verbatim(std::string t) : text(std::move(t)) {}
        std::string text;
    };

    template <class... Args>
    static LocalText Format(std::string_view format, const Args&... args) {
        LocalText t{std::string(format)};
        t._isFormat = true;
        (t.Add(args), ...);
        return t;
    }
    template <class... Args>
    static LocalText Format(const TextKey& format, const Args&... args) {
        LocalText t{format};
        t._isFormat = true;
        (t.Add(args), ...);
        return t;
    }

    // One more argument, for formats made piece by piece.
    template <class T>
    LocalText& With(const T& arg) {
        Add(arg);
        return *this;
    }

    // In the source language: what the game showed before it had languages.
    std::string Source() const;
    // In the running language.
    std::string Shown() const;

private:
    struct Arg {
        enum class Kind { Value, Text, Translated, Nested } kind = Kind::Value;
        FormatArg::Kind valueKind = FormatArg::Kind::Signed;
        int64_t s = 0;
        uint64_t u = 0;
        double d = 0.0;
        std::string text;
        std::shared_ptr<const LocalText> nested;
    };
    void Add(const FormatArg& value);
    void Add(const std::string& text) { AddText(text, Arg::Kind::Text); }
    void Add(const char* text) { AddText(text ? text : "", Arg::Kind::Text); }
    void Add(const Tr& piece) { AddText(piece.text, Arg::Kind::Translated); }
    void Add(const Verbatim& piece) { AddText(piece.text, Arg::Kind::Text); }
    void Add(const LocalText& nested);
    template <class T>
    requires(std::is_arithmetic_v<T>) void Add(const T& v) { Add(FormatArg(v)); }
    void AddText(std::string text, Arg::Kind kind);
    std::string Make(bool translate) const;

    std::string _format;
    bool _isFormat = false;
    std::vector<Arg> _args;
};

}  // namespace zarvel
