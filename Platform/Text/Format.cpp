/*
 * Expands composite format strings into text without using the locale's grouping or number style.
 * FormatList scans the string and hands each opening brace to Placeholder, which parses index,
 * width and pattern and passes the argument to FormatOne. Numbers with a pattern go through
 * ParseLayout, become a Decimal by way of RoundDouble or FromInteger, and are written out by
 * Compose; plain floating-point numbers go to Shortest. A failure at any of these steps travels
 * back as an empty optional, and FormatList then copies the brace as ordinary text. The helpers
 * share no state, and the fixed, grouped and duration functions at the end are built on the same
 * path.
 */
#include "Platform/Text/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace zarvel {

namespace {
// A number as decimal digits, before any grouping or padding.
struct Decimal {
    bool negative = false;
    std::string integer = "0";
    std::string fraction;
};

// Upper limit for the count after N, F or D. FormatFixed clamps to it as well, so the pattern it
// builds is one that ParseCount accepts.
constexpr int MAX_DECIMALS = 99;

bool IsZero(const Decimal& d) {
    for (char c : d.integer)
        if (c != '0') return false;
    for (char c : d.fraction)
        if (c != '0') return false;
    return true;
}

// Adds one unit in the last place of integer+fraction; a carry out of the top adds a digit.
void Increment(Decimal& d) {
    for (size_t i = d.fraction.size(); i-- > 0;) {
        if (d.fraction[i] != '9') {
            ++d.fraction[i];
            return;
        }
        d.fraction[i] = '0';
    }
    for (size_t i = d.integer.size(); i-- > 0;) {
        if (d.integer[i] != '9') {
            ++d.integer[i];
            return;
        }
        d.integer[i] = '0';
    }
    d.integer.insert(d.integer.begin(), '1');
}

// Rounds the exact value of a finite double to a number of decimals, halves away from zero.
// printf writes the exact binary value when given enough digits; a double's fraction never
// needs more decimal digits than it has fraction bits, so the digit after the cut is exact.
Decimal RoundDouble(double value, int decimals) {
    Decimal d;
    d.negative = std::signbit(value);
    double magnitude = std::fabs(value);
    // The factor 0.4 stays clear of the rounding point at 0.5, so a small error in pow cannot
    // change the result. The shortcut also spares tiny values such as 1e-300 from being printed
    // with over a thousand digits.
    if (magnitude < 0.4 * std::pow(10.0, -decimals)) {  // rounds to zero whatever the digits
        d.fraction.assign(static_cast<size_t>(decimals), '0');
        d.negative = false;
        return d;
    }
    int exponent = 0;
    // frexp gives magnitude = m * 2^exponent with m in [0.5, 1), so the lowest of the 53 mantissa
    // bits is worth 2^(exponent - 53). For 0.125 the exponent is -2, which gives 55 digits.
    std::frexp(magnitude, &exponent);
    int exactDigits = std::max(0, 53 - exponent);
    // At least one digit beyond the cut is needed, because the rounding below reads
    // digits[decimals]. This also makes sure that the text contains a decimal point.
    int precision = std::max(decimals + 1, exactDigits);
    int size = std::snprintf(nullptr, 0, "%.*f", precision, magnitude);
    if (size <= 0) return d;
    // The string's own terminator takes the last byte snprintf writes.
    std::string text(static_cast<size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", precision, magnitude);
    size_t dot = text.find('.');
    d.integer = text.substr(0, dot);
    std::string digits = text.substr(dot + 1);
    d.fraction = digits.substr(0, static_cast<size_t>(decimals));
    // Looking at one digit is enough because the digits are exact: 0.125 at two decimals keeps
    // "12", sees '5' and becomes 0.13, while 2.675 is stored as 2.67499... and sees '4'.
    if (digits[static_cast<size_t>(decimals)] >= '5') Increment(d);
    // Tested after rounding, since a value can pass the shortcut above and still end as zero:
    // -0.45 at no decimals keeps "0" and must not print as "-0".
    if (IsZero(d)) d.negative = false;
    return d;
}

// Takes sign and magnitude apart so that the full range of both 64-bit types fits. The fraction is
// filled with zeros, so Compose treats integers and rounded doubles alike: 5 with N2 gives "5.00".
Decimal FromInteger(bool negative, uint64_t magnitude, int decimals) {
    Decimal d;
    d.negative = negative && magnitude != 0;
    d.integer = std::to_string(magnitude);
    d.fraction.assign(static_cast<size_t>(decimals), '0');
    return d;
}

// Puts a comma before each digit that has a multiple of three digits from itself to the end. In
// "1234567" that holds at positions 1 and 4, giving "1,234,567". The input must be bare digits,
// without a sign.
std::string Group(const std::string& digits) {
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// What a pattern asks for, as ParseLayout reads it and Compose applies it. minDecimals does not
// exceed decimals; digits between the two are shown only when they are not trailing zeros.
struct Layout {
    // Zeros are added in front up to this many digits; 0 lets the integer part vanish, so 0.5 with
    // "#.##" prints ".5".
    int minInteger = 1;
    bool grouping = false;
    int decimals = 0;        // digits kept after rounding
    int minDecimals = 0;     // trailing zeros kept down to this many
    bool wholeOnly = false;  // "D": integers only
};

// The order matters: leading zeros go first, then padding is added, and grouping comes last so
// that padded zeros are grouped too. 12 with "0,000" is padded to "0012" and printed as "0,012".
std::string Compose(Decimal d, const Layout& layout) {
    std::string integer = d.integer;
    while (integer.size() > 1 && integer.front() == '0')
        integer.erase(integer.begin());
    if (integer == "0" && layout.minInteger == 0) integer.clear();
    while (static_cast<int>(integer.size()) < layout.minInteger)
        integer.insert(integer.begin(), '0');
    std::string fraction = d.fraction;
    // Drops only the optional trailing zeros: 1.5 with "0.0#" holds "50" and prints "1.5", while 1
    // holds "00" and prints "1.0".
    while (static_cast<int>(fraction.size()) > layout.minDecimals && !fraction.empty() &&
           fraction.back() == '0')
        fraction.pop_back();
    std::string out = d.negative ? "-" : "";
    out += layout.grouping ? Group(integer) : integer;
    if (!fraction.empty()) out += "." + fraction;
    // A picture without a '0', such as "#", leaves nothing for a zero value; a zero is still
    // shown.
    if (out.empty() || out == "-") out = "0";
    return out;
}

// Reads the whole text as a count from 0 to MAX_DECIMALS; empty text or any other character gives
// none. The limit is tested after each digit, so n cannot grow past 999 and long input cannot
// overflow it.
std::optional<int> ParseCount(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        if (n > MAX_DECIMALS) return std::nullopt;
    }
    return n;
}

// "N2", "F1", "D3", or a picture of 0 # , . ("0", "00", "0.0", "#,##0").
std::optional<Layout> ParseLayout(std::string_view pattern) {
    Layout layout;
    // Clearing bit 0x20 turns a lower-case ASCII letter into upper case, so "n2" works like "N2".
    // The picture characters 0 # , . do not turn into N, F or D by this.
    char letter = pattern.empty() ? '\0' : static_cast<char>(pattern.front() & ~0x20);
    if (letter == 'N' || letter == 'F' || letter == 'D') {
        // Without a count, D means at least one digit, and N and F mean two decimals.
        std::optional<int> n = pattern.size() == 1 ? std::optional<int>(letter == 'D' ? 1 : 2)
                                                   : ParseCount(pattern.substr(1));
        if (!n) return std::nullopt;
        if (letter == 'D') {
            layout.minInteger = *n;
            layout.wholeOnly = true;
        } else {
            layout.decimals = layout.minDecimals = *n;
            layout.grouping = letter == 'N';
        }
        return layout;
    }
    size_t dot = pattern.find('.');
    std::string_view whole = pattern.substr(0, dot);
    std::string_view part =
        dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    if (whole.empty() && part.empty()) return std::nullopt;
    // In a picture only the '0' characters demand digits, so the count starts from 0 instead of
    // the default 1.
    layout.minInteger = 0;
    bool digitSeen = false;
    for (char c : whole) {
        if (c == '0') {
            ++layout.minInteger;
            digitSeen = true;
        } else if (c == '#') {
            // '#' demands no digit but allows a comma after it, as in "#,##0".
            digitSeen = true;
        } else if (c == ',' && digitSeen) {
            layout.grouping = true;
        } else {
            return std::nullopt;
        }
    }
    if (!whole.empty() && whole.back() == ',') return std::nullopt;  // scaling commas: unused
    for (char c : part) {
        if (c == '0') {
            ++layout.decimals;
            // The last '0' sets the minimum, so a '#' before it counts as required: "0.#0" keeps
            // two decimals.
            layout.minDecimals = layout.decimals;
        } else if (c == '#') {
            ++layout.decimals;
        } else {
            // A second '.' also ends here, because the split was made at the first one.
            return std::nullopt;
        }
    }
    return layout;
}

// Shortest text that reads back as the same value; exponent form below 1e-4 and from 1e15.
std::string Shortest(double value, bool isFloat) {
    if (value == 0.0) return "0";
    char buf[64];
    auto result = isFloat
                      ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value),
                                      std::chars_format::scientific)
                      : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string text(buf, result.ptr);
    bool negative = text.front() == '-';
    if (negative) text.erase(text.begin());
    size_t e = text.find('e');
    int exponent = std::stoi(text.substr(e + 1));
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    // For 0.00025 the digits are "25" and the exponent is -4, so three zeros follow the point.
    if (exponent < 0)
        return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    // 1234.5 arrives as "1.2345e+03": digits "12345" and four integer digits. 1500 has only the
    // digits "15", so two zeros are appended instead of a point.
    size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits)
        return out + digits + std::string(integerDigits - digits.size(), '0');
    return out + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::optional<std::string> FormatNumber(const FormatArg& arg, std::string_view pattern) {
    bool isFloat = arg.kind() == FormatArg::Kind::Float || arg.kind() == FormatArg::Kind::Double;
    if (isFloat) {
        double v = arg.AsDouble();
        // NaN and the infinities have no digits to lay out, so they are answered before the
        // pattern is even looked at.
        if (std::isnan(v)) return std::string("NaN");
        if (std::isinf(v)) return std::string(v < 0 ? "-Infinity" : "Infinity");
    }
    if (pattern.empty() || pattern == "G" || pattern == "g") {
        if (isFloat) return Shortest(arg.AsDouble(), arg.kind() == FormatArg::Kind::Float);
        if (arg.kind() == FormatArg::Kind::Unsigned) return std::to_string(arg.AsUnsigned());
        return std::to_string(arg.AsSigned());
    }
    std::optional<Layout> layout = ParseLayout(pattern);
    // D on a float or double is refused rather than rounded, which leaves the placeholder visible
    // in the output.
    if (!layout || (layout->wholeOnly && isFloat)) return std::nullopt;
    Decimal d;
    if (isFloat) {
        d = RoundDouble(arg.AsDouble(), layout->decimals);
    } else if (arg.kind() == FormatArg::Kind::Unsigned) {
        d = FromInteger(false, arg.AsUnsigned(), layout->decimals);
    } else {
        int64_t v = arg.AsSigned();
        // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude does
        // not fit in the signed type.
        uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        d = FromInteger(v < 0, magnitude, layout->decimals);
    }
    return Compose(std::move(d), *layout);
}

std::optional<std::string> FormatOne(const FormatArg& arg, std::string_view pattern) {
    switch (arg.kind()) {
        case FormatArg::Kind::Bool:
            return std::string(arg.AsSigned() ? "True" : "False");
        case FormatArg::Kind::Char:
        case FormatArg::Kind::Text:
            return std::string(arg.AsText());
        default:
            return FormatNumber(arg, pattern);
    }
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so that padding goes by
// characters: "é" takes two bytes but counts as one.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// One placeholder starting at '{' of format[start]; fills out and returns the index after '}'.
std::optional<size_t> Placeholder(std::string_view format, size_t start,
                                  std::span<const FormatArg> args, std::string& out) {
    size_t i = start + 1;
    auto skipSpaces = [&] {
        while (i < format.size() && format[i] == ' ')
            ++i;
    };
    size_t index = 0;
    // At most six digits are read, so the index cannot overflow. Further digits are left standing
    // and fail the check for '}' below; the width is bounded in the same way at four.
    size_t digitsStart = i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && i - digitsStart < 6)
        index = index * 10 + static_cast<size_t>(format[i++] - '0');
    if (i == digitsStart) return std::nullopt;
    skipSpaces();
    long width = 0;
    bool leftAlign = false;
    if (i < format.size() && format[i] == ',') {
        ++i;
        skipSpaces();
        if (i < format.size() && format[i] == '-') {
            leftAlign = true;
            ++i;
        }
        size_t widthStart = i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && i - widthStart < 4)
            width = width * 10 + (format[i++] - '0');
        if (i == widthStart) return std::nullopt;
        skipSpaces();
    }
    std::string_view pattern;
    if (i < format.size() && format[i] == ':') {
        size_t patternStart = ++i;
        // Stopping at '{' as well keeps an unclosed placeholder from swallowing the next one: in
        // "{0:N2 {1}" the first part stays text and {1} is still filled.
        while (i < format.size() && format[i] != '}' && format[i] != '{')
            ++i;
        pattern = format.substr(patternStart, i - patternStart);
    }
    if (i >= format.size() || format[i] != '}') return std::nullopt;
    if (index >= args.size()) return std::nullopt;
    std::optional<std::string> text = FormatOne(args[index], pattern);
    if (!text) return std::nullopt;
    size_t length = CodePoints(*text);
    std::string padding = length < static_cast<size_t>(width)
                              ? std::string(static_cast<size_t>(width) - length, ' ')
                              : "";
    // The only write to out, made after the last check that can fail. The caller relies on this
    // when it copies a refused placeholder as text.
    out += leftAlign ? *text + padding : padding + *text;
    return i + 1;
}
}  // namespace

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and is not filled.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            if (std::optional<size_t> next = Placeholder(format, i, args, out)) {
                i = *next;
                continue;
            }
        }
        // Ordinary characters, a lone '}' and the '{' of a refused placeholder end here. Only that
        // one brace is copied, and scanning goes on right behind it.
        out += c;
        ++i;
    }
    return out;
}

std::string FormatGrouped(int64_t value) {
    return Format("{0:N0}", value);
}

std::string FormatFixed(double value, int decimals) {
    // Without the clamp, ParseCount would refuse the count and the result would be the placeholder
    // itself, not a number.
    if (decimals < 0) decimals = 0;
    if (decimals > MAX_DECIMALS) decimals = MAX_DECIMALS;
    return Format("{0:F" + std::to_string(decimals) + "}", value);
}

DurationParts SplitDuration(double seconds) {
    DurationParts p;
    // NaN counts as zero, and an infinity becomes the largest duration handled. The limit of 1e15
    // keeps the cast to int64_t in range.
    if (!std::isfinite(seconds)) seconds = std::isnan(seconds) ? 0.0 : std::copysign(1e15, seconds);
    double magnitude = std::min(std::fabs(seconds), 1e15);
    int64_t total = static_cast<int64_t>(magnitude);
    // Less than a whole second below zero is cut to 0 and carries no sign.
    p.negative = seconds < 0 && total > 0;
    p.totalSeconds = total;
    p.totalMinutes = total / 60;
    p.totalHours = total / 3600;
    p.days = total / 86400;
    // The parts are remainders of the totals: 90061 s is 25 total hours and 1501 total minutes,
    // which gives 1 day, 1 hour, 1 minute and 1 second.
    p.hours = static_cast<int>(p.totalHours % 24);
    p.minutes = static_cast<int>(p.totalMinutes % 60);
    p.seconds = static_cast<int>(total % 60);
    return p;
}

std::string FormatMinutesSeconds(double seconds) {
    DurationParts p = SplitDuration(seconds);
    // The sign is an argument of its own because the minutes may be 0 and could not carry it: -5 s
    // gives "-00:05".
    return Format("{0}{1:00}:{2:00}", p.negative ? "-" : "", p.totalMinutes, p.seconds);
}

}  // namespace zarvel
