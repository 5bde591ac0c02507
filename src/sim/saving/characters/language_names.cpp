/*
 * Fills all slots with the default name first and then overwrites those that have their own, so
 * missing or short lists keep the default and lists past the last slot are ignored.
 */
#include "sim/saving/characters/language_names.h"

namespace wrn::sim {

std::vector<std::string> inEveryLanguage(const std::vector<std::vector<std::string>>& names, std::size_t column) {
    if (names.empty() || column >= names[0].size()) return {};
    const std::string& fallback = names[0][column];
    std::vector<std::string> slots(kLanguageSlots, fallback);
    for (std::size_t slot = 1; slot < kLanguageSlots && slot < names.size(); ++slot) {
        const std::vector<std::string>& list = names[slot];
        if (column < list.size() && !list[column].empty()) slots[slot] = list[column];
    }
    return slots;
}

} // namespace wrn::sim
