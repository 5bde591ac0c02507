/*
 * Maps an age number to the list numbers, letters and prefixes animations are filed under, and
 * splits the final parenthesised word off an animation's name. The age functions go through one
 * stage index from 0 to 5, so the tables' columns must stay in that order. The two text functions
 * look for the same last "(", so that the category and the bare name come from the same cut.
 */
#include "content/catalog/animation_names.h"

#include "formats/hash.h"

#include <array>
#include <utility>

namespace wrn::content {

namespace {

// The six life stages, youngest first.
int stageOf(std::int16_t age) {
    // Every age has a stage, so the result can index six entries unchecked: a negative age gives
    // 0, 16 gives 3 and 51 gives 5.
    if (age < 2) return 0;
    if (age == 2) return 1;
    if (age <= 15) return 2;
    if (age <= 18) return 3;
    if (age <= 50) return 4;
    return 5;
}

constexpr std::array<std::uint8_t, 6> kAgeLists{145, 137, 130, 138, 129, 139};
// One row for each kind, one column for each stage.
constexpr std::array<std::array<std::uint16_t, 6>, 4> kObjectLists{{
    {404, 403, 402, 401, 134, 400},
    {407, 407, 407, 407, 405, 410},
    {407, 407, 407, 407, 409, 411},
    {408, 408, 408, 408, 406, 412},
}};
constexpr std::array<char, 6> kAgeLetters{'b', 'p', 'c', 't', 'a', 'e'};

constexpr std::array<std::pair<std::string_view, std::int32_t>, 9> kCategories{{
    {"animation", 2},
    {"carry", 3},
    {"idle", 4},
    {"gesture", 5},
    {"reaction", 6},
    {"facial", 7},
    {"facialidle", 8},
    {"facial idle", 8},
    {"receptivity", 9},
}};

} // namespace

std::int16_t ageValue(std::uint32_t flag) {
    switch (flag) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 4:
        return 16;
    case 16:
        return 51;
    case 32:
        return 0;
    default:
        return 19;
    }
}

std::uint8_t ageAnimationList(std::uint8_t list, std::int16_t age) {
    // Age 60 is stage 5 and gives 139; an age from 19 to 50 gives 129 again.
    if (list != 129) return list;
    return kAgeLists[static_cast<std::size_t>(stageOf(age))];
}

std::uint16_t objectAnimationList(std::int16_t kind, std::int16_t age) {
    if (kind < 0 || kind > 3) return 134;
    return kObjectLists[static_cast<std::size_t>(kind)][static_cast<std::size_t>(stageOf(age))];
}

char socialAgeLetter(std::int16_t age) { return kAgeLetters[static_cast<std::size_t>(stageOf(age))]; }

std::string socialPrefix(std::int16_t first, std::int16_t second) {
    return {socialAgeLetter(first), '2', socialAgeLetter(second), '-'};
}

std::int32_t animationCategory(std::string_view text) {
    if (text.empty() || text.back() != ')') return 1;
    std::size_t open = text.rfind('(');
    if (open == std::string_view::npos) return 1;
    // In "Wave (Gesture)" the bracket is at 5 of 14 characters, so the 7 from position 6 are
    // taken, "Gesture". Blanks inside the brackets are kept and match no name.
    std::string word = hash::lowered(text.substr(open + 1, text.size() - open - 2));
    for (const auto& [name, category] : kCategories)
        if (word == name) return category;
    return 0;
}

std::string animationName(std::string_view text) {
    if (!text.empty() && text.back() == ')') {
        // "Wave (Gesture)" is cut to "Wave ", and the loops below drop the blank.
        std::size_t open = text.rfind('(');
        if (open != std::string_view::npos) text = text.substr(0, open);
    }
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace wrn::content
