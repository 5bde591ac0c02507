#include "sim/core/advertisement_group.h"

#include "sim/core/sim_object.h"

namespace wrn::sim {

namespace {

constexpr std::size_t kAgeData = 58;
constexpr std::size_t kGrownEarlyData = 175; // set for a young Zora that advertises as an adult

} // namespace

std::size_t advertisementGroup(const SimObject& zora) {
    if (!zora.personData) return 0;
    const PersonData& data = *zora.personData;
    std::int16_t age = data[kAgeData];
    if (age > 50) return 4;
    if (age >= 19 || data[kGrownEarlyData] != 0) return 0;
    if (age >= 16) return 3;
    if (age >= 3) return 1;
    if (age == 2) return 2;
    return 0;
}

} // namespace wrn::sim
