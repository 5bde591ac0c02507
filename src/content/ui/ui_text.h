#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// The wording the panels share: numbers, money and hours, "%s" texts, age meters and their tips, the zodiac sign
// of a personality, and the named constants of a UI script's caption. Pure functions that never throw but for
// running out of memory.
namespace wrn::content {

// A tip of an age meter: a text of the caller's STR# table with the days to put into its "%s".
struct AgeTip {
    std::uint32_t textNumber = 0; // 0 for no tip
    std::int32_t days = 0;

    friend bool operator==(const AgeTip&, const AgeTip&) = default;
};

// "1,234,567"; "-" before a negative value.
std::string groupedNumber(std::int64_t value);
// "-" for a negative amount, then "§" (UTF-8), then the grouped digits of its magnitude.
std::string moneyText(std::int64_t amount);
// "12 am", "1 pm": the hour of the day on a 12-hour clock, any hour taken modulo 24.
std::string hourText(std::int32_t hour);
// Each "%s" or "%d" takes the next text, and nothing once the texts run out.
std::string formatted(std::string_view format, std::span<const std::string> texts);

// -1 below 2, then 0 to 4 for the codes 2, 3..15, 16..18, 19..50 and 51 up.
int ageStage(std::int16_t ageCode);
// `flag` set (non-zero) chooses the other texts of age code 2; a and b count as unsigned.
AgeTip ageTip(std::int16_t ageCode, std::int16_t flag, std::int16_t a, std::int16_t b, std::int16_t c);
// max(0, a − b) and a + 1, with a and b unsigned.
std::pair<std::int32_t, std::int32_t> ageProgress(std::int16_t a, std::int16_t b);
// 0 below 19, 1 for 19..50, 2 from 51.
int petAgeGroup(std::int16_t ageCode);
// The pet age window of kinds 1 and 2 (dogs) and 3 (cats); 0 for any other kind.
std::uint32_t petAgeWindow(std::int16_t kind, std::int16_t ageCode);
AgeTip petAgeTip(std::int16_t kind, std::int16_t ageCode, std::int16_t a, std::int16_t b, std::int16_t c);

// The sign 1..12 whose profile lies nearest the five personality values (hundredths); the lower sign wins a tie.
int nearestZodiacSign(std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4, std::int32_t p5);

// The value of the first line that reads name, "=", then a whole signed 32-bit decimal number; nothing when the
// first line with that name and "=" holds anything else.
std::optional<std::int32_t> uiConstant(std::span<const std::string> lines, std::string_view name);

} // namespace wrn::content
