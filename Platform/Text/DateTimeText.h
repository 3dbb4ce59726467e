#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarvel {

// Local date-times as text, in 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic
// Gregorian), the unit of Time::LocalNowTicks.
namespace DateTimeText {
// "yyyy-MM-dd HH:mm:ss": one form whatever the locale, so day and month never swap.
std::string Format(int64_t ticks);
// The fixed form first; then "yyyy/MM/dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", and the month-first
// forms "M/d/yyyy H:mm:ss" (with an optional AM/PM). Whole seconds; none for anything else,
// an impossible date included.
std::optional<int64_t> Parse(std::string_view text);
// Ticks of a calendar date and time; none when a part is out of range.
std::optional<int64_t> FromParts(int year, int month, int day, int hour, int minute, int second);
}  // namespace DateTimeText

}  // namespace zarvel
