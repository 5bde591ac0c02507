#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wrn::sim::vm_detail {

// The groups whose string tables tokens read, beside the global group.
inline constexpr std::uint32_t kBehaviorTextGroup = 0x7FE59FD0;
inline constexpr std::uint32_t kAspirationTextGroup = 0x7F96C284; // 153 the days, 203 the skills
inline constexpr std::uint32_t kWordPointsTextGroup = 0x7FA7DC7C;
// A shown text is cut to this many bytes.
inline constexpr std::size_t kMostTextBytes = 4096;

// The decimal digits with "," between groups of three, "-" in front of a negative value.
std::string grouped(std::int64_t value);

} // namespace wrn::sim::vm_detail
