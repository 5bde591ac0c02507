#include "sim/core/sim_globals.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace wrn::sim {
namespace {

using namespace global;

constexpr std::size_t kTimeOfDayCount = kTimeOfDay + 1;
constexpr std::size_t kDateCount = kYear + 1;
constexpr std::size_t kWeekdayCount = kWeekday + 1;
constexpr std::size_t kFundsCount = kFundsHigh + 1;
constexpr std::size_t kPacksCount = kPacksHigh + 1;

constexpr std::array<int, 12> kMonthLengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<const char*, 7> kWeekdayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr int kFirstYear = 1900; // 1 January 1900 was a Monday

// The clock's values are 16-bit and wrap as the game's do.
std::int16_t plus(std::int16_t value, int change) { return static_cast<std::int16_t>(value + change); }

int nonNegativeRemainder(std::int64_t value, int divisor) {
    auto remainder = static_cast<int>(value % divisor);
    return remainder < 0 ? remainder + divisor : remainder;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1 to 12 counts January's days.
int monthLength(int month, int year) {
    if (month == 2 && isLeapYear(year)) return 29;
    if (month < 1 || month > 12) return kMonthLengths[0];
    return kMonthLengths[month - 1];
}

// Leap years from year 1 up to the year before `year`, for a positive year.
std::int64_t leapYearsBefore(int year) {
    std::int64_t last = year - 1;
    return last / 4 - last / 100 + last / 400;
}

// Days from 1 January 1900 to the first day of `year`; none for 1900 and earlier.
std::int64_t daysBeforeYear(int year) {
    if (year <= kFirstYear) return 0;
    return std::int64_t{365} * (year - kFirstYear) + leapYearsBefore(year) - leapYearsBefore(kFirstYear);
}

// Days of the months before `month` in `year`; each month past December counts 31.
std::int64_t daysBeforeMonth(int month, int year) {
    std::int64_t days = 0;
    int last = month - 1;
    for (int earlier = 1; earlier <= std::min(last, 12); ++earlier)
        days += monthLength(earlier, year);
    if (last > 12) days += std::int64_t{31} * (last - 12);
    return days;
}

void nextDay(std::span<std::int16_t> globals) {
    if (globals.size() >= kWeekdayCount)
        globals[kWeekday] = static_cast<std::int16_t>(nonNegativeRemainder(plus(globals[kWeekday], 1), 7));
    globals[kDay] = plus(globals[kDay], 1);
    if (globals[kDay] <= monthLength(globals[kMonth], globals[kYear])) return;
    globals[kDay] = 1;
    globals[kMonth] = plus(globals[kMonth], 1);
    // A saved month past December starts the next year too, instead of counting up for ever.
    if (globals[kMonth] >= 13) {
        globals[kMonth] = 1;
        globals[kYear] = plus(globals[kYear], 1);
    }
}

} // namespace

std::int16_t timeOfDay(int hour) {
    if (hour < 6) return 2;
    if (hour == 6) return 3;
    if (hour <= 17) return 0;
    if (hour == 18) return 1;
    return 2;
}

void updateTimeOfDay(std::span<std::int16_t> globals) {
    if (globals.size() < kTimeOfDayCount) return;
    globals[kTimeOfDay] = timeOfDay(globals[kHour]);
}

void advanceClock(std::span<std::int16_t> globals) {
    if (globals.size() < kTimeOfDayCount) return;
    if (globals.size() >= kDateCount) {
        globals[kMinuteTicks] = plus(globals[kMinuteTicks], 2);
        if (globals[kMinuteTicks] >= 60) {
            globals[kMinuteTicks] = plus(globals[kMinuteTicks], -60);
            globals[kMinute] = plus(globals[kMinute], 1);
            if (globals[kMinute] >= 60) {
                globals[kMinute] = 0;
                globals[kHour] = plus(globals[kHour], 1);
                if (globals[kHour] >= 24) {
                    globals[kHour] = 0;
                    nextDay(globals);
                }
            }
        }
    }
    // Every tick, so a part of the day written straight into the globals lasts until the next one.
    updateTimeOfDay(globals);
}

int weekday(std::span<const std::int16_t> globals) {
    if (globals.size() >= kWeekdayCount && globals[kWeekday] >= 0 && globals[kWeekday] <= 6) return globals[kWeekday];
    if (globals.size() < kDateCount) return 0;
    int year = globals[kYear];
    std::int64_t days = daysBeforeYear(year) + daysBeforeMonth(globals[kMonth], year) + globals[kDay] - 1;
    return nonNegativeRemainder(days, 7);
}

std::string clockText(std::span<const std::int16_t> globals) {
    if (globals.size() < kDateCount) return {};
    int hour = globals[kHour];
    int twelveHour = hour % 12 == 0 ? 12 : hour % 12;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%s %d:%02d %s", kWeekdayNames[weekday(globals)], twelveHour,
                  static_cast<int>(globals[kMinute]), hour < 12 ? "am" : "pm");
    return text.data();
}

std::int32_t funds(std::span<const std::int16_t> globals) {
    if (globals.size() < kFundsCount) return 0;
    return std::int32_t{globals[kFundsHigh]} * 10000 + globals[kFundsLow];
}

void setFunds(std::span<std::int16_t> globals, std::int64_t amount) {
    if (globals.size() < kFundsCount) return;
    std::int64_t clamped = std::clamp<std::int64_t>(amount, 0, kMostFunds);
    globals[kFundsHigh] = static_cast<std::int16_t>(clamped / 10000);
    globals[kFundsLow] = static_cast<std::int16_t>(clamped % 10000);
}

void setGameEdition(std::span<std::int16_t> globals, std::uint32_t mask) {
    if (globals.size() < kPacksCount) return;
    globals[kPacksLow] = static_cast<std::int16_t>(mask & 0xFFFF);
    globals[kPacksHigh] = static_cast<std::int16_t>(mask >> 16);
}

} // namespace wrn::sim
