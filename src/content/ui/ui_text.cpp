/*
 * Turns plain numbers into the words, text numbers and window numbers that panels show.
 * groupedNumber and moneyText put the sign in front themselves and share magnitudeOf and
 * groupedDigits for the rest. ageTip and petAgeTip reduce a and b to an AgeDays, branch on
 * ageStage or petAgeGroup, and mostly leave it to dayTip to pick the last-day text or the other
 * one. No state is kept between calls, so they can come in any order.
 */
#include "content/ui/ui_text.h"

#include "content/ui/zodiac_profiles.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace wrn::content {
namespace {

// The digits of a magnitude with "," before every third one from the right.
std::string groupedDigits(std::uint64_t magnitude) {
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits still to come are a multiple of three: 1234567 gets one
        // at i = 1 (6 left) and at i = 4 (3 left). Without i > 0, 123456 would start with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// The most negative value's magnitude is taken unsigned, so it has one.
std::uint64_t magnitudeOf(std::int64_t value) {
    return value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// k = max(0, a − b) and d = min(a, b) + 1 as a signed 16-bit value, with a and b unsigned.
struct AgeDays {
    std::int32_t k;
    std::int32_t d;
};

AgeDays ageDays(std::int16_t a, std::int16_t b) {
    std::int32_t ua = static_cast<std::uint16_t>(a);
    std::int32_t ub = static_cast<std::uint16_t>(b);
    std::int32_t k = std::max(0, ua - ub);
    // a = 5, b = 3 gives k = 2 and d = 4; a = 3, b = 5 gives k = 0 and d = 4. The cast makes d
    // negative from 32768 on, and 0 when both are 65535.
    return {k, static_cast<std::int16_t>(ua + 1 - k)};
}

// The tip for the days left in a stage: its own text for the last day, the "%s days" text otherwise.
AgeTip dayTip(const AgeDays& days, std::uint32_t lastDay, std::uint32_t otherwise) {
    // d is 1 exactly when the smaller of a and b is 0.
    return {days.d == 1 ? lastDay : otherwise, days.d};
}

} // namespace

std::string groupedNumber(std::int64_t value) { return (value < 0 ? "-" : "") + groupedDigits(magnitudeOf(value)); }

std::string moneyText(std::int64_t amount) {
    // The sign goes before the "§", so -1500 reads "-§1,500".
    return (amount < 0 ? "-" : "") + std::string("\xC2\xA7") + groupedDigits(magnitudeOf(amount));
}

std::string hourText(std::int32_t hour) {
    std::int32_t h = hour % 24;
    // % keeps the sign of the hour: -1 stays -1 here and becomes 23, "11 pm".
    if (h < 0) h += 24;
    // Chosen before 12 is taken off, because afterwards noon and midnight are both 0.
    const char* suffix = h < 12 ? " am" : " pm";
    if (h >= 12) h -= 12;
    return std::to_string(h == 0 ? 12 : h) + suffix;
}

std::string formatted(std::string_view format, std::span<const std::string> texts) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A "%" before another character or at the end is copied as it stands. Texts put in are
        // not scanned again, so a "%s" inside one stays.
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            if (next < texts.size()) out += texts[next++];
            ++i;
        } else {
            out.push_back(format[i]);
        }
    }
    return out;
}

int ageStage(std::int16_t ageCode) {
    if (ageCode < 2) return -1;
    if (ageCode == 2) return 0;
    if (ageCode < 16) return 1;
    if (ageCode < 19) return 2;
    if (ageCode < 51) return 3;
    return 4;
}

AgeTip ageTip(std::int16_t ageCode, std::int16_t flag, std::int16_t a, std::int16_t b, std::int16_t c) {
    AgeDays days = ageDays(a, b);
    switch (ageStage(ageCode)) {
    case -1:
        return {};
    case 0:
        return flag != 0 ? dayTip(days, 63, 62) : dayTip(days, 51, 47);
    case 1:
        return dayTip(days, 50, 46);
    case 2:
        return dayTip(days, 49, 45);
    case 3:
        return dayTip(days, 48, 44);
    default:
        // The last stage has no last-day text and ignores d: c = 3, a = 10, b = 8 gives 5 days.
        return {52, c + days.k};
    }
}

// The first number is the k of ageDays, but the second is neither capped by b nor cut to 16 bits:
// a = 10, b = 8 gives 2 and 11.
std::pair<std::int32_t, std::int32_t> ageProgress(std::int16_t a, std::int16_t b) {
    std::int32_t ua = static_cast<std::uint16_t>(a);
    std::int32_t ub = static_cast<std::uint16_t>(b);
    return {std::max(0, ua - ub), ua + 1};
}

int petAgeGroup(std::int16_t ageCode) { return ageCode < 19 ? 0 : ageCode < 51 ? 1 : 2; }

std::uint32_t petAgeWindow(std::int16_t kind, std::int16_t ageCode) {
    constexpr std::array<std::uint32_t, 3> kDogWindows = {0xBD8A9F0B, 0xBD8A9F0E, 0xBD8A9F0F};
    constexpr std::array<std::uint32_t, 3> kCatWindows = {0xAD8A9F0B, 0xAD8A9F0E, 0xAD8A9F0F};
    // Indexes both tables, so petAgeGroup must stay within 0 to 2.
    int group = petAgeGroup(ageCode);
    if (kind == 1 || kind == 2) return kDogWindows[group];
    if (kind == 3) return kCatWindows[group];
    return 0;
}

AgeTip petAgeTip(std::int16_t kind, std::int16_t ageCode, std::int16_t a, std::int16_t b, std::int16_t c) {
    if (kind < 1 || kind > 3) return {};
    AgeDays days = ageDays(a, b);
    switch (petAgeGroup(ageCode)) {
    case 0:
        return kind == 3 ? dayTip(days, 57, 55) : dayTip(days, 56, 54);
    case 1:
        return dayTip(days, 59, 58);
    default:
        return {61, c + days.k};
    }
}

int nearestZodiacSign(std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4, std::int32_t p5) {
    // Hundredths times 0.01 put the values on the scale of the profiles: 800 becomes 8.
    const std::array<double, 5> values = {p1 * 0.01, p2 * 0.01, p3 * 0.01, p4 * 0.01, p5 * 0.01};
    int best = 1;
    double bestDistance = 0;
    for (std::size_t sign = 0; sign < kZodiacProfiles.size(); ++sign) {
        double distance = 0;
        for (std::size_t k = 0; k < values.size(); ++k) {
            double difference = values[k] - kZodiacProfiles[sign][k];
            distance += difference * difference;
        }
        // The first sign has to be taken unconditionally, since no distance is below the starting
        // 0.
        if (sign == 0 || distance < bestDistance) {
            best = static_cast<int>(sign) + 1;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<std::int32_t> uiConstant(std::span<const std::string> lines, std::string_view name) {
    for (const std::string& line : lines) {
        // The size test keeps line[name.size()] in range, and the "=" keeps a longer name that
        // starts the same from matching.
        if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != '=') continue;
        std::string_view rest = std::string_view(line).substr(name.size() + 1);
        std::int32_t value = 0;
        // from_chars takes exactly an optional "-" and digits, and refuses values out of range.
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, 10);
        // The number must reach the end of the line: a trailing space or carriage return gives
        // nothing.
        if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

} // namespace wrn::content
