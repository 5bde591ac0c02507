#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace wrn::sim {

// The simulator globals the engine gives a meaning; the rest belong to the game's behaviour code. Every function
// here checks the span's length itself and does nothing (or answers 0 or an empty text) when it is too short.
namespace global {
inline constexpr std::size_t kCount = 256;
inline constexpr std::size_t kSavedCount = 60; // what the lot package keeps
inline constexpr std::size_t kHour = 0;
inline constexpr std::size_t kDay = 1; // of the month, from 1
inline constexpr std::size_t kSelectedZora = 3;
inline constexpr std::size_t kTimeOfDay = 4; // 0 day, 1 evening, 2 night, 3 morning
inline constexpr std::size_t kMinute = 5;
inline constexpr std::size_t kMinuteTicks = 6; // +2 a tick; the minute carries at 60
inline constexpr std::size_t kMonth = 7;       // 1 to 12
inline constexpr std::size_t kYear = 8;
inline constexpr std::size_t kFundsLow = 13;  // funds mod 10000
inline constexpr std::size_t kFundsHigh = 14; // funds / 10000
inline constexpr std::size_t kSpeed = 16;     // 3 high, 4 ultra, else normal
inline constexpr std::size_t kPaused = 17;
inline constexpr std::size_t kPacksLow = 20;
inline constexpr std::size_t kHourSet = 29; // 30 once the hour cheat set the hour
inline constexpr std::size_t kFreeWill = 30;
inline constexpr std::size_t kWeekday = 34; // 0 Monday to 6 Sunday; outside that, worked out from the date
inline constexpr std::size_t kNeighborhood = 40;
inline constexpr std::size_t kPreviousNeighborhood = 43; // -1 for none
inline constexpr std::size_t kPacksHigh = 58;
} // namespace global

inline constexpr std::int64_t kMostFunds = 327679999; // 32767 × 10000 + 9999, what the two cells hold

// The part of the day of an hour: 2 night before 6 and after 18, 3 morning at 6, 0 day from 7 to 17, 1 evening
// at 18.
std::int16_t timeOfDay(int hour);
void updateTimeOfDay(std::span<std::int16_t> globals);

// One tick of the clock, with its carries into minutes, hours, days, months and years.
void advanceClock(std::span<std::int16_t> globals);

// 0 Monday to 6 Sunday: the stored weekday when it is one, else counted from 1 January 1900, a Monday.
int weekday(std::span<const std::int16_t> globals);
// "Mon 12:05 am".
std::string clockText(std::span<const std::int16_t> globals);

std::int32_t funds(std::span<const std::int16_t> globals);
// Stored clamped to 0 to kMostFunds.
void setFunds(std::span<std::int16_t> globals, std::int64_t amount);
// The installed packs' mask, its low half in [20] and high half in [58].
void setGameEdition(std::span<std::int16_t> globals, std::uint32_t mask);

} // namespace wrn::sim
