#pragma once

#include <cstddef>

namespace wrn::sim {

struct SimObject;

// The row of an interaction's person advertisements (0 to 4) that speaks to a Zora, by its life stage.
std::size_t advertisementGroup(const SimObject& zora);

} // namespace wrn::sim
