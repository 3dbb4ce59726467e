#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zarvel {

// One argument of a composite format string: a number, a bool or a text. Texts are viewed, not
// copied: an argument lives only for the call it is made for.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Char, Text };

    FormatArg(bool v) : _kind(Kind::Bool), _signed(v ? 1 : 0) {}
    FormatArg(char c) : _kind(Kind::Char), _char(c) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, char>) FormatArg(T v) : _kind(Kind::Signed), _signed(v) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v)
        : _kind(Kind::Unsigned), _unsigned(v) {}
    FormatArg(float v) : _kind(Kind::Float), _double(v) {}
    FormatArg(double v) : _kind(Kind::Double), _double(v) {}
    FormatArg(const char* s) : _kind(Kind::Text), _text(s ? s : "") {}
    FormatArg(char* s) : FormatArg(static_cast<const char*>(s)) {}
    // Any other pointer would quietly turn into a bool.
    template <class T>
    FormatArg(T*) = delete;
    FormatArg(std::string_view s) : _kind(Kind::Text), _text(s) {}
    FormatArg(const std::string& s) : _kind(Kind::Text), _text(s) {}

    Kind kind() const { return _kind; }
    int64_t AsSigned() const { return _signed; }
    uint64_t AsUnsigned() const { return _unsigned; }
    double AsDouble() const { return _double; }
    std::string_view AsText() const {
        return _kind == Kind::Char ? std::string_view(&_char, 1) : _text;
    }

private:
    Kind _kind;
    int64_t _signed = 0;
    uint64_t _unsigned = 0;
    double _double = 0.0;
    std::string_view _text;
    char _char = 0;
};

// Composite format strings of the game's texts and log lines, invariant culture:
//   "{0}" "{1}"       arguments by index; "{{" and "}}" are literal braces
//   "{0,8}" "{0,-8}"  padded with spaces to 8 characters, right- or left-aligned
//   "{0:N0}" "{0:N2}" digit grouping with "," and that many decimals
//   "{0:F1}" "{0:F3}" fixed decimals
//   "{0:D3}"          whole numbers with at least that many digits
//   "{0:0}" "{0:00}" "{0:0.0}" "{0:#,##0}"  minimum digits, decimals, grouping
// Numbers are rounded from their exact binary value with halves away from zero, so 0.125 F2 is
// "0.13" while 2.675 (stored as 2.67499...) is "2.67"; a value that rounds to zero prints without
// a minus sign. Plain "{0}" gives the shortest text that reads back as the same float or double
// ("0.1", not "0.100000001"), switching to "1E+15" / "1E-05" style from 1e15 up and below 1e-4.
// Bools are "True"/"False"; texts ignore any format. A placeholder that cannot be filled (index out
// of range, malformed, unknown number format) is copied through unchanged so the fault shows.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatList(format, list);
}

// Thousands grouping with ",": 1234567 -> "1,234,567".
std::string FormatGrouped(int64_t value);
// Fixed decimals (0..99), halves away from zero: FormatFixed(2.5, 0) -> "3".
std::string FormatFixed(double value, int decimals);

// A duration split into its parts, from whole seconds (fractions are cut off, as a countdown
// shows them). The parts are of the magnitude; negative says whether it was below zero.
struct DurationParts {
    bool negative = false;
    int64_t days = 0;
    int hours = 0;    // 0..23
    int minutes = 0;  // 0..59
    int seconds = 0;  // 0..59
    int64_t totalHours = 0;
    int64_t totalMinutes = 0;
    int64_t totalSeconds = 0;
};
DurationParts SplitDuration(double seconds);

// "mm:ss" with two-digit seconds and at least two-digit minutes; minutes count past 59
// (3725 s -> "62:05"). Negative durations get a leading "-".
std::string FormatMinutesSeconds(double seconds);

}  // namespace zarvel
