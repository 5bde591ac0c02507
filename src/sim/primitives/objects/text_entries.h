#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/core/code_source.h"

namespace wrn::sim::vm_detail {

// Entry `index` of a group's text list as the looks, sound and effect primitives take it: none for a negative index,
// for group 0 (a semi-global group that isn't there), and for a missing or empty entry.
inline std::optional<std::string> filledText(CodeSource& code, std::uint32_t group, std::uint16_t list,
                                             std::int32_t index) {
    if (index < 0 || group == 0) return std::nullopt;
    std::optional<std::string> text = code.string(group, list, static_cast<std::size_t>(index));
    if (text && text->empty()) return std::nullopt;
    return text;
}

// The group whose list an instruction's flags choose: the global group, else `group`'s semi-global group (0 without
// one), else `group` itself.
inline std::uint32_t chosenGroup(CodeSource& code, std::uint32_t group, bool global, bool semiGlobal) {
    if (global) return kGlobalGroup;
    return semiGlobal ? semiGlobalOrNone(code, group) : group;
}

} // namespace wrn::sim::vm_detail
