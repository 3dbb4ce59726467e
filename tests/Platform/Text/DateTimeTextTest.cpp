/*
 * Converts between date texts and a count of ticks from the start of year 1, checking known
 * values, the round trip, and which spellings are accepted.
 */
#include <gtest/gtest.h>

#include "Platform/Text/DateTimeText.h"

namespace zarvel {

TEST(DateTimeText, TicksOfKnownDatesAndTheRoundTrip) {
    EXPECT_EQ(DateTimeText::FromParts(1, 1, 1, 0, 0, 0), 0);
    // 730,119 days at 864,000,000,000 ticks a day, which makes a tick 100 nanoseconds.
    EXPECT_EQ(DateTimeText::FromParts(2000, 1, 1, 0, 0, 0), 630'822'816'000'000'000);
    EXPECT_EQ(DateTimeText::Format(0), "0001-01-01 00:00:00");
    // The dates lie around leap days: 2024 has a 29 February and 2100 has none.
    for (const char* text : {"2024-02-29 23:59:59", "1999-12-31 00:00:01", "2100-03-01 12:30:00",
                             "9999-12-31 23:59:59"}) {
        SCOPED_TRACE(text);
        auto ticks = DateTimeText::Parse(text);
        ASSERT_TRUE(ticks);
        EXPECT_EQ(DateTimeText::Format(*ticks), text);
    }
}

TEST(DateTimeText, OtherFormsAreReadAndNonsenseIsNot) {
    const auto fixed = DateTimeText::Parse("2026-03-04 17:05:09");
    ASSERT_TRUE(fixed);
    // With slashes and the year last, the month comes first: 3/4/2026 is 4 March.
    for (const char* same : {"2026/03/04 17:05:09", "2026-03-04T17:05:09", "3/4/2026 5:05:09 PM",
                             "03/04/2026 17:05:09", " 2026-3-4 17:05:09 "})
        EXPECT_EQ(DateTimeText::Parse(same), fixed) << same;
    // 12 AM is hour 0, not 12.
    EXPECT_EQ(DateTimeText::Parse("3/4/2026 12:05:09 AM"),
              DateTimeText::FromParts(2026, 3, 4, 0, 5, 9));
    for (const char* bad :
         {"", "abc", "2026-13-01 00:00:00", "2023-02-29 00:00:00", "2026-03-04 24:00:00",
          "2026-03-04", "2026-03-04 17:05:09 PM", "13/4/2026 5:05:09 PM", "2026-03-04 17:05:09x"})
        EXPECT_FALSE(DateTimeText::Parse(bad)) << bad;
}

}  // namespace zarvel
