#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace wrn::sim {

class CodeSource;
class World;

namespace vm_detail {

// The catalog word of an object definition that names its catalog texts.
inline constexpr std::size_t kCatalogTextsWord = 41;

// A neighbor's first name and surname: catalog texts 0 and 2 of its type, each replaced by a name given on this
// lot; none when the neighborhood has no such neighbor.
std::optional<std::pair<std::string, std::string>> neighborNames(const World& world, CodeSource& code,
                                                                 std::int16_t neighbor);

// First and last name with one space between, or the one that is not empty.
std::string fullName(const std::string& first, const std::string& last);

} // namespace vm_detail

} // namespace wrn::sim
