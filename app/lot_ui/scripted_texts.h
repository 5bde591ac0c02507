#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

// A build-script item's name, description and price, read from its text table.
struct ItemTexts {
    std::string name;
    std::string description;
    std::int32_t price = 0;
};

// A price text as a number: leading white space, an optional sign and decimal digits, 0 without any; clamped to the
// signed 32-bit range, so a long text can't wrap into a plainly wrong price.
std::int32_t textPrice(std::string_view text);

// Texts 3i (the price), 3i + 1 (the name) and 3i + 2 (the description) of the table; a build tip 1 ≤ t ≤ the tip
// table's size appends "\n\n" and tip text t - 1 to the description. Nothing for a negative index or a table that
// stops before text 3i + 2.
std::optional<ItemTexts> threeTexts(std::span<const std::string> table, std::int32_t index,
                                    std::span<const std::string> tips, std::int32_t tip);

// Text 3i's price alone; nothing for a negative index or a table that stops before it.
std::optional<std::int32_t> indexedPrice(std::span<const std::string> table, std::int32_t index);

} // namespace app
