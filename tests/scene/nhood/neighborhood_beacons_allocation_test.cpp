/*
 * Counts the heap requests made while a hundred beacon parts are placed for 300 frames, ten
 * seconds at 30 a second. The output is reserved before counting starts and only cleared inside
 * it, so place() appends into room it already has.
 */
#include "scene/nhood/neighborhood_beacons.h"
#include "support/allocation_watch.h"
#include "support/beacon_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace wrn::scene {
namespace {

TEST(NeighborhoodBeaconsAllocation, PlacingIntoRoomyOutputAllocatesNothing) {
    const NeighborhoodBeacons beacons = test::hundredBeaconParts();
    std::vector<std::pair<unsigned long, Transform>> out;
    out.reserve(beacons.parts.size());
    std::size_t shown = 0;
    test::allocation::start();
    for (int frame = 0; frame < 300; ++frame) {
        out.clear();
        beacons.place(frame / 30.0, {0.6f, 0.8f, 0}, {0, 0, 1}, out);
        shown += static_cast<std::size_t>(std::count_if(out.begin(), out.end(), [](const auto& placed) {
            return std::any_of(placed.second.m.begin(), placed.second.m.end(), [](float v) { return v != 0; });
        }));
    }
    // Stopped before the checks, which may allocate themselves.
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    EXPECT_EQ(out.size(), 100u);
    EXPECT_GT(shown, 300u * 50);
    EXPECT_LT(shown, 300u * 100); // the repeating parts hide for a second of each five
}

} // namespace
} // namespace wrn::scene
