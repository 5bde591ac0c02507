/*
 * Checks the functions that keep the clock, the date, the funds and the game edition in an array
 * of 256 signed 16-bit values. advanceClock carries ticks into minutes, hours and the date and
 * refreshes the part of the day, while weekday and clockText read those cells back. The array goes
 * in as a span, and where the span ends before a needed cell, the functions leave cells alone or
 * fall back on others. The tests therefore pass the front part of a full array and look at the
 * cells behind it too.
 */
#include "sim/core/sim_globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using Globals = std::array<std::int16_t, 256>;
using Values = std::vector<std::pair<std::size_t, std::int16_t>>; // index, value

// Cells that aren't listed are 0. Pairs are stored in order, so the last one counts if an index
// comes twice.
Globals globalsWith(const Values& values) {
    Globals globals{};
    for (auto [index, value] : values)
        globals[index] = value;
    return globals;
}

// Hour, minute, tick count, day, month, year and weekday: the clock's cells.
Values clockAt(int hour, int minute, int ticks, int day, int month, int year, int weekdayValue) {
    return {{0, hour}, {5, minute}, {6, ticks}, {1, day}, {7, month}, {8, year}, {34, weekdayValue}};
}

TEST(TimeOfDay, givesThePartOfTheDayOfEachHour) {
    // Hour 6 gives 3, the hours from 7 to 17 give 0, hour 18 gives 1, and the others give 2, even
    // those outside the clock such as −1 and 40. The listed hours lie at the edges of these
    // stretches.
    const std::vector<std::pair<int, int>> cases{{-1, 2}, {0, 2},  {5, 2},  {6, 3},  {7, 0},
                                                 {17, 0}, {18, 1}, {19, 2}, {23, 2}, {40, 2}};
    for (auto [hour, part] : cases)
        EXPECT_EQ(timeOfDay(hour), part) << "hour " << hour;
}

TEST(TimeOfDay, updateSetsThePartOfTheDayFromTheHour) {
    Globals globals = globalsWith({{0, 18}, {4, 0}});
    updateTimeOfDay(globals);
    EXPECT_EQ(globals[4], 1);

    // Four values end before cell 4, so the 9 must survive although hour 18 would give 1.
    Globals shortSpan = globalsWith({{0, 18}, {4, 9}});
    updateTimeOfDay(std::span(shortSpan).first(4));
    EXPECT_EQ(shortSpan[4], 9);
}

struct ClockCase {
    const char* name;
    Values start;
    Values expected; // the whole state after the tick; where [4] is left out it follows the hour
    // How many leading values advanceClock gets; the cells behind them must keep their values.
    std::size_t spanSize = 256;
};

Values with(Values values, std::size_t index, std::int16_t value) {
    values.emplace_back(index, value);
    return values;
}

// The tick count grows by 2 and carries at 60: from 58 it lands on 0, from 59 on 1. A year
// divisible by 100 has a leap day only if 400 divides it too, hence 2000 but not 1900 or 2100.
// Month 0 has 31 days and leads to month 1 of the same year, while the months past 12 lead to
// January of the next.
TEST(AdvanceClock, carriesIntoMinutesHoursDaysMonthsAndYears) {
    // The weekday steps when the day does, as (value + 1) mod 7: 7 gives 1 and −1 gives 0. With 34
    // values cell 34 is out of reach, so the date moves on without it. Six values end before the
    // tick count, so the clock stands still and just the part of the day is refreshed; four values
    // leave out even that.
    const std::vector<ClockCase> cases{
        {"ticksGrowByTwo", clockAt(9, 10, 10, 5, 3, 2004, 0), clockAt(9, 10, 12, 5, 3, 2004, 0)},
        {"minuteCarriesFrom58", clockAt(9, 10, 58, 5, 3, 2004, 0), clockAt(9, 11, 0, 5, 3, 2004, 0)},
        {"minuteCarriesFrom59", clockAt(9, 10, 59, 5, 3, 2004, 0), clockAt(9, 11, 1, 5, 3, 2004, 0)},
        {"hourCarries", clockAt(17, 59, 58, 5, 3, 2004, 0), clockAt(18, 0, 0, 5, 3, 2004, 0)},
        {"newYear", clockAt(23, 59, 58, 31, 12, 2004, 6), with(clockAt(0, 0, 0, 1, 1, 2005, 0), 4, 2)},
        {"endOfApril", clockAt(23, 59, 58, 30, 4, 2004, 2), clockAt(0, 0, 0, 1, 5, 2004, 3)},
        {"leapDayOf2000", clockAt(23, 59, 58, 28, 2, 2000, 0), clockAt(0, 0, 0, 29, 2, 2000, 1)},
        {"leapDayOf2004", clockAt(23, 59, 58, 28, 2, 2004, 0), clockAt(0, 0, 0, 29, 2, 2004, 1)},
        {"noLeapDayIn1900", clockAt(23, 59, 58, 28, 2, 1900, 0), clockAt(0, 0, 0, 1, 3, 1900, 1)},
        {"noLeapDayIn2100", clockAt(23, 59, 58, 28, 2, 2100, 0), clockAt(0, 0, 0, 1, 3, 2100, 1)},
        {"endOfLeapFebruary", clockAt(23, 59, 58, 29, 2, 2004, 0), clockAt(0, 0, 0, 1, 3, 2004, 1)},
        {"monthZeroCountsJanuarysDays", clockAt(23, 59, 58, 31, 0, 2004, 0), clockAt(0, 0, 0, 1, 1, 2004, 1)},
        {"monthZeroBeforeItsEnd", clockAt(23, 59, 58, 30, 0, 2004, 0), clockAt(0, 0, 0, 31, 0, 2004, 1)},
        {"savedMonth13StartsTheNextYear", clockAt(23, 59, 58, 31, 13, 2004, 0), clockAt(0, 0, 0, 1, 1, 2005, 1)},
        {"savedMonth20StartsTheNextYear", clockAt(23, 59, 58, 31, 20, 2004, 0), clockAt(0, 0, 0, 1, 1, 2005, 1)},
        {"weekdaySevenBecomesOne", clockAt(23, 59, 58, 5, 3, 2004, 7), clockAt(0, 0, 0, 6, 3, 2004, 1)},
        {"weekdayMinusOneBecomesZero", clockAt(23, 59, 58, 5, 3, 2004, -1), clockAt(0, 0, 0, 6, 3, 2004, 0)},
        {"weekdayStaysWithinTheDay", clockAt(22, 59, 58, 5, 3, 2004, 7), clockAt(23, 0, 0, 5, 3, 2004, 7)},
        {"writtenPartOfTheDayLastsOneTick", with(clockAt(12, 0, 0, 1, 1, 2004, 0), 4, 1),
         clockAt(12, 0, 2, 1, 1, 2004, 0)},
        {"weekdayLeftAloneBelow35", clockAt(23, 59, 58, 5, 3, 2004, 4), clockAt(0, 0, 0, 6, 3, 2004, 4), 34},
        {"sixValuesOnlyRecomputeThePartOfTheDay", Values{{0, 20}, {4, 0}, {5, 59}, {6, 58}},
         Values{{0, 20}, {4, 2}, {5, 59}, {6, 58}}, 6},
        {"fourValuesChangeNothing", Values{{0, 20}, {3, 7}, {6, 58}}, Values{{0, 20}, {3, 7}, {6, 58}}, 4},
    };
    for (const ClockCase& test : cases) {
        Globals globals = globalsWith(test.start);
        Globals expected = globalsWith(test.expected);
        bool partGiven =
            std::any_of(test.expected.begin(), test.expected.end(), [](auto cell) { return cell.first == 4; });
        // Spares the cases from spelling out cell 4. Spans below 5 are left out because the call
        // can't reach the cell: with four values and hour 20 it stays 0 and doesn't become 2.
        if (!partGiven && test.spanSize >= 5) expected[4] = timeOfDay(expected[0]);
        advanceClock(std::span(globals).first(test.spanSize));
        EXPECT_EQ(globals, expected) << test.name;
    }
}

TEST(AdvanceClock, aDayTakes43200Ticks) {
    Globals globals = globalsWith(clockAt(0, 0, 0, 1, 1, 2004, 3));
    // A minute takes 30 ticks of 2, so a day takes 24 × 60 × 30 = 43200. One tick short of that it
    // is still hour 23 of day 1.
    for (int tick = 0; tick < 43199; ++tick)
        advanceClock(globals);
    EXPECT_EQ(globals[1], 1);
    EXPECT_EQ(globals[0], 23);
    advanceClock(globals);
    Globals nextDay = globalsWith(clockAt(0, 0, 0, 2, 1, 2004, 4));
    nextDay[4] = 2;
    EXPECT_EQ(globals, nextDay);
}

// The default of −1 isn't a weekday, so the date decides.
Globals dated(int day, int month, int year, int weekdayValue = -1) {
    return globalsWith({{1, day}, {7, month}, {8, year}, {34, weekdayValue}});
}

TEST(Weekday, countsFromTheDateOrTakesTheStoredWeekday) {
    EXPECT_EQ(weekday(dated(1, 1, 1900)), 0);
    // From 1 January 1900, a Monday and so 0, it is 100 × 365 days and 24 leap days to this date:
    // 36524 days, and 36524 mod 7 = 5, a Saturday.
    EXPECT_EQ(weekday(dated(1, 1, 2000)), 5);
    EXPECT_EQ(weekday(dated(1, 1, 1900, 7)), 0);
    for (int stored = 0; stored <= 6; ++stored)
        EXPECT_EQ(weekday(dated(1, 1, 2000, stored)), stored);
    // Below 35 values the stored weekday is out of reach, so the date decides.
    Globals stored = dated(1, 1, 2000, 2);
    EXPECT_EQ(weekday(std::span<const std::int16_t>(stored).first(34)), 5);
    EXPECT_EQ(weekday(std::span<const std::int16_t>(stored).first(9)), 5);
}

// Dates outside the calendar still give a weekday from 0 to 6. Day 0 is −1 days from the start and
// must come out as 6, not as −1. For month 14 it is 396 days, and 396 mod 7 = 4.
TEST(Weekday, countsOddDatesAsTheCalendarRuleSays) {
    EXPECT_EQ(weekday(dated(1, 1, 1850)), 0);  // nothing before 1900 is counted
    EXPECT_EQ(weekday(dated(0, 1, 1900)), 6);  // the day before counts back to Sunday
    EXPECT_EQ(weekday(dated(1, 14, 1900)), 4); // 12 months, then one of 31 days: 365 + 31 days
    EXPECT_EQ(weekday(dated(1, -3, 2000)), 5); // no months before the first
}

TEST(Weekday, agreesWithTheCalendarOnEveryDayFrom1900To2100) {
    using namespace std::chrono;
    const sys_days last{year{2100} / December / 31};
    for (sys_days day{year{1900} / January / 1}; day <= last; day += days{1}) {
        year_month_day date{day};
        // ISO counts from Monday as 1 to Sunday as 7, weekday() from 0 to 6. std::chrono is
        // spelled out because a plain weekday finds the function of wrn::sim first.
        int expected = static_cast<int>(std::chrono::weekday{day}.iso_encoding()) - 1;
        Globals globals = dated(static_cast<int>(static_cast<unsigned>(date.day())),
                                static_cast<int>(static_cast<unsigned>(date.month())), static_cast<int>(date.year()));
        // Stops at the first wrong day; a slip in the leap rule could otherwise fail on thousands
        // of days after it.
        ASSERT_EQ(sim::weekday(globals), expected)
            << static_cast<int>(date.year()) << "-" << static_cast<unsigned>(date.month()) << "-"
            << static_cast<unsigned>(date.day());
    }
}

TEST(ClockText, readsAsTheWeekdayAndTwelveHourClock) {
    struct Case {
        int hour;
        int minute;
        int weekdayValue;
        const char* text;
    };
    // Hours 0 and 12 both read as 12, the first am and the second pm. Minutes are padded to two
    // digits, so 5 reads as 05, while the hour gets no leading zero.
    const std::vector<Case> cases{
        {0, 5, 0, "Mon 12:05 am"},   {13, 30, 0, "Mon 1:30 pm"}, {12, 0, 6, "Sun 12:00 pm"},
        {11, 59, 3, "Thu 11:59 am"}, {23, 7, 4, "Fri 11:07 pm"},
    };
    for (const Case& test : cases) {
        Globals globals = globalsWith({{0, test.hour}, {5, test.minute}, {34, test.weekdayValue}});
        EXPECT_EQ(clockText(globals), test.text);
    }
    Globals dateOnly = dated(1, 1, 2000, 0);
    // Nine values don't reach the stored Monday in cell 34, so the date gives Saturday. Eight lack
    // the year as well, and the text is empty.
    EXPECT_EQ(clockText(std::span<const std::int16_t>(dateOnly).first(9)), "Sat 12:00 am");
    EXPECT_EQ(clockText(std::span<const std::int16_t>(dateOnly).first(8)), "");
}

TEST(Funds, readsAndStoresClampedInTwoCells) {
    // Cell 14 counts ten thousands and cell 13 holds the rest: 12345 × 10000 + 6789. Without cell
    // 14 the funds read as 0.
    Globals globals = globalsWith({{13, 6789}, {14, 12345}});
    EXPECT_EQ(funds(globals), 123456789);
    EXPECT_EQ(funds(std::span<const std::int16_t>(globals).first(14)), 0);

    // Cell 14 holds at most 32767, so the greatest sum is 32767 × 10000 + 9999 = 327679999. One
    // more would need 32768 there, which doesn't fit, so it is cut to the greatest sum. Amounts
    // below 0 are stored as 0.
    const std::vector<std::pair<std::int64_t, std::pair<int, int>>> stores{
        {-5, {0, 0}},
        {0, {0, 0}},
        {20000, {2, 0}},
        {123456789, {12345, 6789}},
        {327679999, {32767, 9999}},
        {327680000, {32767, 9999}},
        {INT64_MAX, {32767, 9999}},
    };
    for (auto [amount, cells] : stores) {
        setFunds(globals, amount);
        EXPECT_EQ(globals[14], cells.first) << amount;
        EXPECT_EQ(globals[13], cells.second) << amount;
    }
    EXPECT_EQ(funds(globals), 327679999);

    Globals untouched = globalsWith({{13, 1}, {14, 2}});
    // Cell 13 is in reach but cell 14 isn't, and neither is written: one new cell beside an old
    // one would make a wrong sum.
    setFunds(std::span(untouched).first(14), 50);
    EXPECT_EQ(untouched, globalsWith({{13, 1}, {14, 2}}));
}

TEST(GameEdition, storesTheMasksHalves) {
    Globals globals{};
    setGameEdition(globals, 0x12345678);
    EXPECT_EQ(globals, globalsWith({{20, 0x5678}, {58, 0x1234}}));
    // The halves keep their bits in signed cells, so 0x8000 reads as −32768 and 0xFFFF as −1.
    setGameEdition(globals, 0xFFFF8000);
    EXPECT_EQ(globals, globalsWith({{20, -32768}, {58, -1}}));

    Globals untouched{};
    // Cell 20 is in reach, but without cell 58 the low half isn't stored either.
    setGameEdition(std::span(untouched).first(58), 0x12345678);
    EXPECT_EQ(untouched, Globals{});
}

} // namespace
} // namespace wrn::sim
