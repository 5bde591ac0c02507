/*
 * Requires that a repeated interaction search and a repeated rebuild of the advertisers make no
 * memory request. BusyLot supplies enough objects for both to do real work. Each test first runs
 * the operation unwatched so that buffers can grow, then repeats it between watch::start and
 * watch::stop and reads the count.
 */
#include "autonomy_fixture.h"
#include "sim/autonomy/advertisers.h"
#include "support/allocation_watch.h"

#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

using namespace wrn::test;
namespace watch = wrn::test::allocation;

// Forty objects of five interactions over three motives, checked by trees that change nothing.
struct BusyLot : AutonomyLot {
    BusyLot() {
        operands = {0, 0, 0, 0}; // the worst motives, picked by the search
        zora->motives[5] = -40.0f;
        zora->motives[7] = -20.0f;
        for (int object = 0; object < 40; ++object) {
            std::vector<ttab::Interaction> interactions;
            for (int i = 0; i < 5; ++i) {
                // The five interactions advertise motives 0, 5, 7, 0 and 5, so motives 0 and 5
                // have two positions in each object.
                const std::size_t motive = std::array<std::size_t, 3>{0, 5, 7}[static_cast<std::size_t>(i % 3)];
                // The values differ across the whole lot, from 800 up to 800 + 37 * 39 + 4 = 2247,
                // and stay well inside 16 bits.
                ttab::Interaction interaction = adultInteraction(
                    static_cast<std::uint32_t>(i + 1), static_cast<std::int16_t>(800 + 37 * object + i), motive);
                interaction.checkTree = 4097;
                interactions.push_back(interaction);
            }
            add(interactions, object % 8, object / 8);
        }
    }

    // Callbacks that keep no record of their own, so what the watch sees is the search's.
    InteractionSearch quietSearch() {
        // Starts from the fixture's search and replaces two callbacks, leaving the rest as the
        // fixture sets it.
        InteractionSearch asked = search();
        asked.runCheckTree = [](SimObject&, const ttab::Interaction&, ttab::Interaction&, InteractionIcon&,
                                std::vector<AutonomyOffer>&) { return true; };
        asked.mayChangeAdvertisements = [](const SimObject&, const ttab::Interaction&) { return false; };
        return asked;
    }
};

TEST(AutonomyAllocationTest, aSearchAfterTheFirstAllocatesNothing) {
    BusyLot lot;
    const InteractionSearch search = lot.quietSearch();
    // The tick moves on before each search, and again before the watched one, so that one runs
    // under the same conditions as these.
    for (int warm = 0; warm < 3; ++warm) {
        ++lot.world.tickCount;
        ASSERT_TRUE(findBestInteraction(search));
    }
    ++lot.world.tickCount;
    watch::start();
    const std::optional<AutonomyChoice> choice = findBestInteraction(search);
    // The watch ends before the assertions, which may allocate for their own messages.
    watch::stop();
    EXPECT_EQ(watch::requests.load(), 0u);
    ASSERT_TRUE(choice);
    EXPECT_GT(choice->score, 0.0f);
    EXPECT_FALSE(lot.zora->autonomyMemory.empty()) << "the pick was remembered";
}

TEST(AutonomyAllocationTest, aRebuildOfTheAdvertisersAllocatesNothing) {
    BusyLot lot;
    Advertisers advertisers;
    advertisers.rebuild(lot.world, lot.code, std::nullopt);
    // Compared after the second build to show that it replaces the old positions and does not
    // append to them.
    const std::size_t positions = advertisers.positionCount();
    watch::start();
    advertisers.rebuild(lot.world, lot.code, std::nullopt);
    watch::stop();
    EXPECT_EQ(watch::requests.load(), 0u);
    EXPECT_EQ(advertisers.positionCount(), positions);
    // Each object advertises motive 5 twice but is listed once, hence 40.
    EXPECT_EQ(advertisers.advertising(0, 5).size(), 40u);
}

} // namespace
} // namespace wrn::sim
