#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wrn::sim {

// A character file keeps a Zora's names in 44 language slots.
inline constexpr std::size_t kLanguageSlots = 44;

// One name in every language slot: `names` holds one list per slot, the default language's first, and `column`
// picks the name in each. A slot whose list lacks the name, or has it empty, takes the default one. Empty when the
// default list has no name at the column.
std::vector<std::string> inEveryLanguage(const std::vector<std::vector<std::string>>& names, std::size_t column);

} // namespace wrn::sim
