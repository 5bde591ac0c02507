/*
 * Reads an item's texts and price from a flat table that gives each item three consecutive
 * strings. position turns an item index into a table position or nothing, and both table readers
 * go through it before they touch the table; textPrice then turns the price string into a number.
 */
#include "app/lot_ui/scripted_texts.h"

#include <limits>

namespace app {

namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The table position of text k of item i, when the table holds it.
std::optional<std::size_t> position(std::span<const std::string> table, std::int32_t index, std::size_t k) {
    // Checked before the cast, which would turn -1 into a huge position.
    if (index < 0) return std::nullopt;
    const std::size_t at = 3 * static_cast<std::size_t>(index) + k;
    if (at >= table.size()) return std::nullopt;
    return at;
}

} // namespace

std::int32_t textPrice(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Past the range the digits no longer matter: the value is clamped either way.
    std::int64_t magnitude = 0;
    // Digits stop being added once the magnitude passes 2147483648, so it can't exceed 21474836489
    // and the 64-bit value can't overflow.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        if (magnitude <= kHighest + 1) magnitude = magnitude * 10 + (text[at] - '0');
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(value < kLowest ? kLowest : value > kHighest ? kHighest : value);
}

std::optional<ItemTexts> threeTexts(std::span<const std::string> table, std::int32_t index,
                                    std::span<const std::string> tips, std::int32_t tip) {
    // Finding the last of the three texts proves the other two are there: item 1 needs position 5,
    // so its price at 3 and its name at 4 can be read without another check.
    const std::optional<std::size_t> description = position(table, index, 2);
    if (!description) return std::nullopt;
    ItemTexts texts{table[*description - 1], table[*description], textPrice(table[*description - 2])};
    if (tip >= 1 && static_cast<std::size_t>(tip) <= tips.size())
        texts.description += "\n\n" + tips[static_cast<std::size_t>(tip) - 1];
    return texts;
}

std::optional<std::int32_t> indexedPrice(std::span<const std::string> table, std::int32_t index) {
    const std::optional<std::size_t> price = position(table, index, 0);
    if (!price) return std::nullopt;
    return textPrice(table[*price]);
}

} // namespace app
