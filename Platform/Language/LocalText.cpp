/*
 * Keeps a text as its source format plus typed arguments and builds the final string only on
 * request. The Add overloads turn each argument into an Arg that owns its data; Make then
 * translates the format if asked, rebuilds the argument list and formats it. Source and Shown are
 * the same walk without and with translation.
 */
#include "Platform/Language/LocalText.h"

#include "Platform/Language/Localization.h"

namespace zarvel {

LocalText::LocalText(std::string text) : _format(std::move(text)) {}

LocalText::LocalText(const TextKey& key) : _format(key.c_str()) {}

// Text is copied into the Arg, so it outlives the caller's value. Numbers are stored in all three
// readings, and valueKind tells Make which one to use.
void LocalText::Add(const FormatArg& value) {
    _isFormat = true;
    Arg a;
    a.valueKind = value.kind();
    switch (value.kind()) {
        case FormatArg::Kind::Text:
        case FormatArg::Kind::Char:
            a.kind = Arg::Kind::Text;
            a.text = std::string(value.AsText());
            break;
        default:
            a.s = value.AsSigned();
            a.u = value.AsUnsigned();
            a.d = value.AsDouble();
            break;
    }
    _args.push_back(std::move(a));
}

void LocalText::AddText(std::string text, Arg::Kind kind) {
    _isFormat = true;
    Arg a;
    a.kind = kind;
    a.text = std::move(text);
    _args.push_back(std::move(a));
}

void LocalText::Add(const LocalText& nested) {
    _isFormat = true;
    Arg a;
    a.kind = Arg::Kind::Nested;
    // The argument is a copy, so later changes to the caller's object don't show. Copies of this
    // LocalText share it, which is fine as it is const.
    a.nested = std::make_shared<const LocalText>(nested);
    _args.push_back(std::move(a));
}

std::string LocalText::Make(bool translate) const {
    const std::string& format = translate ? Localization::Translate(_format) : _format;
    // A text without arguments skips formatting, so braces in it stay as written.
    if (!_isFormat) return format;
    // Sized up front because list holds views into these strings; growing the vector would move
    // them and leave the views dangling.
    std::vector<std::string> texts(_args.size());
    std::vector<FormatArg> list;
    list.reserve(_args.size());
    for (size_t i = 0; i < _args.size(); ++i) {
        const Arg& a = _args[i];
        switch (a.kind) {
            case Arg::Kind::Value:
                switch (a.valueKind) {
                    case FormatArg::Kind::Unsigned:
                        list.emplace_back(a.u);
                        break;
                    case FormatArg::Kind::Float:
                        // Narrowed back so that the formatter gets a float, not the widened
                        // double.
                        list.emplace_back(static_cast<float>(a.d));
                        break;
                    case FormatArg::Kind::Double:
                        list.emplace_back(a.d);
                        break;
                    case FormatArg::Kind::Bool:
                        list.emplace_back(a.s != 0);
                        break;
                    default:
                        list.emplace_back(a.s);
                        break;
                }
                break;
            case Arg::Kind::Text:
                list.emplace_back(std::string_view(a.text));
                break;
            case Arg::Kind::Translated:
                // No copy is needed: the view points into the catalog or a.text, and both outlast
                // the call to FormatList.
                list.emplace_back(
                    std::string_view(translate ? Localization::Translate(a.text) : a.text));
                break;
            case Arg::Kind::Nested:
                texts[i] = translate ? a.nested->Shown() : a.nested->Source();
                list.emplace_back(std::string_view(texts[i]));
                break;
        }
    }
    return FormatList(format, list);
}

std::string LocalText::Source() const {
    return Make(false);
}

std::string LocalText::Shown() const {
    return Make(true);
}

}  // namespace zarvel
