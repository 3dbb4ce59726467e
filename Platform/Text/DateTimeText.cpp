/*
 * Converts between calendar date-times and a count of ticks, ten million a second, from the start
 * of 0001-01-01, with no time zone involved. Parse tries two layouts, each read by a Cursor and
 * finished by Time, and FromParts checks the ranges and does the sum. Format goes the other way
 * and drops any fraction of a second.
 */
#include "Platform/Text/DateTimeText.h"

#include <cstdio>
#include <vector>

namespace zarvel {

namespace {
constexpr int64_t TICKS_PER_SECOND = 10'000'000;
constexpr int64_t SECONDS_PER_DAY = 86'400;

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int DaysInMonth(int y, int m) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : DAYS[m - 1];
}
// Days from 0001-01-01 to the first of the year.
int64_t DaysBeforeYear(int y) {
    // Whole years gone by, plus their leap days. For year 5, p is 4: 4 * 365 + 1 - 0 + 0 = 1461.
    const int64_t p = y - 1;
    return p * 365 + p / 4 - p / 100 + p / 400;
}

struct Cursor {
    std::string_view s;
    size_t i = 0;
    // Stops after maxDigits and leaves further digits for the next step to refuse. Digits read
    // stay consumed even on failure, so callers give up rather than try again.
    bool Number(int& out, size_t minDigits, size_t maxDigits) {
        size_t n = 0;
        int v = 0;
        while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        out = v;
        return n >= minDigits;
    }
    bool Char(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    void Blanks() {
        while (i < s.size() && s[i] == ' ')
            ++i;
    }
    bool AtEnd() const { return i == s.size(); }
};

std::optional<int64_t> Time(Cursor& c, int year, int month, int day, bool twelveHour) {
    int h = 0, mi = 0, se = 0;
    if (!c.Number(h, 1, 2) || !c.Char(':') || !c.Number(mi, 2, 2) || !c.Char(':') ||
        !c.Number(se, 2, 2))
        return std::nullopt;
    c.Blanks();
    // Without a suffix the hour is taken as 24-hour, so 13:05:00 passes here, while 13:05:00 PM
    // does not.
    if (twelveHour && !c.AtEnd()) {
        const std::string_view rest = c.s.substr(c.i);
        const bool pm = rest == "PM" || rest == "pm";
        if (!pm && rest != "AM" && rest != "am") return std::nullopt;
        if (h < 1 || h > 12) return std::nullopt;
        // The remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
        h = h % 12 + (pm ? 12 : 0);
        c.i = c.s.size();
    }
    if (!c.AtEnd()) return std::nullopt;
    return DateTimeText::FromParts(year, month, day, h, mi, se);
}

std::optional<int64_t> YearFirst(std::string_view text) {
    Cursor c{text};
    int y = 0, m = 0, d = 0;
    if (!c.Number(y, 4, 4)) return std::nullopt;
    // Remembered so that the second separator must match the first: 2000-1/2 is refused.
    const char sep = c.Char('-') ? '-' : (c.Char('/') ? '/' : '\0');
    if (!sep || !c.Number(m, 1, 2) || !c.Char(sep) || !c.Number(d, 1, 2)) return std::nullopt;
    if (!c.Char('T') && !c.Char(' ')) return std::nullopt;
    c.Blanks();
    return Time(c, y, m, d, false);
}

std::optional<int64_t> MonthFirst(std::string_view text) {
    Cursor c{text};
    int y = 0, m = 0, d = 0;
    if (!c.Number(m, 1, 2) || !c.Char('/') || !c.Number(d, 1, 2) || !c.Char('/') ||
        !c.Number(y, 4, 4) || !c.Char(' '))
        return std::nullopt;
    c.Blanks();
    return Time(c, y, m, d, true);
}
}  // namespace

namespace DateTimeText {
std::optional<int64_t> FromParts(int year, int month, int day, int hour, int minute, int second) {
    // The month is checked before DaysInMonth is called, which uses it as an array index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    int64_t days = DaysBeforeYear(year);
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    days += day - 1;
    const int64_t seconds = days * SECONDS_PER_DAY + hour * 3600 + minute * 60 + second;
    return seconds * TICKS_PER_SECOND;
}

std::string Format(int64_t ticks) {
    if (ticks < 0) ticks = 0;
    int64_t seconds = ticks / TICKS_PER_SECOND;
    int64_t days = seconds / SECONDS_PER_DAY;
    const int64_t inDay = seconds % SECONDS_PER_DAY;
    // No year is longer than 366 days, so the estimate cannot overshoot. For days = 730 it gives
    // 730 / 366 + 1 = 2, and one step reaches year 3, which starts on day 730.
    int y = static_cast<int>(days / 366) + 1;  // an estimate from below, then step up
    while (y < 9999 && DaysBeforeYear(y + 1) <= days)
        ++y;
    days -= DaysBeforeYear(y);
    int m = 1;
    // days counts from 0 within the month, so a value equal to the month's length already belongs
    // to the next one.
    while (m < 12 && days >= DaysInMonth(y, m))
        days -= DaysInMonth(y, m++);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, m,
                  static_cast<int>(days) + 1, static_cast<int>(inDay / 3600),
                  static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
    return buffer;
}

std::optional<int64_t> Parse(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // No text fits both layouts: this one needs four digits at the start, the other at most two
    // before a slash.
    if (auto t = YearFirst(text)) return t;
    return MonthFirst(text);
}
}  // namespace DateTimeText

}  // namespace zarvel
