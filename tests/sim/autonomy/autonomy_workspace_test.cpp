/*
 * Runs the same hundred random changes on two lots and demands that a search through a long-used
 * workspace and one through an empty workspace choose alike, down to the bits of their scores.
 * Each draw goes to change() on both lots before either searches, so the workspace is what sets
 * them apart. Anything left over from an earlier search, such as a trace of an object removed
 * since, would show up as another choice or another random state.
 */
#include "autonomy_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <thread>

namespace wrn::sim {
namespace {

using namespace wrn::test;

// Two lots built and changed alike: one searched on this thread, whose kept workspace carries over from search to
// search, the other each time on a thread of its own, whose workspace starts empty.
struct ChangingAutonomyLot : AutonomyLot {
    // Ids of the objects placed and not yet removed, kept in step with the world because change()
    // dereferences the lookup of whichever id it picks.
    std::vector<std::int16_t> placed;

    // Everything derives from draw, so equal draws keep two lots equal. With draw 10 and nothing
    // placed, motive 7 is picked, three interactions advertise 1500 on motives 7, 8 and 0 without
    // a check tree, and motive 7 drops to -80.
    void change(std::uint32_t draw) {
        const std::size_t motive = std::array<std::size_t, 4>{0, 5, 7, 8}[draw % 4];
        if (placed.size() > 12 || (!placed.empty() && draw % 3 == 0)) {
            world.remove(*world.find(placed[draw % placed.size()]));
            placed.erase(placed.begin() + static_cast<std::ptrdiff_t>(draw % placed.size()));
        } else {
            std::vector<ttab::Interaction> interactions;
            for (std::uint32_t i = 0; i < 1 + draw % 4; ++i) {
                ttab::Interaction interaction =
                    adultInteraction(i + 1, static_cast<std::int16_t>(1500 + (draw >> 4) % 3000), (motive + i) % 9);
                interaction.checkTree = (draw >> 8) % 2 == 0 ? 0 : 4097;
                interactions.push_back(interaction);
            }
            placed.push_back(
                add(interactions, static_cast<std::int32_t>(draw % 9), static_cast<std::int32_t>((draw >> 3) % 9)).id);
        }
        // The inner cast to int comes before the subtraction, as an unsigned remainder below 90
        // would wrap to a huge value instead of going negative.
        zora->motives[motive] = static_cast<float>(static_cast<int>(draw % 180) - 90);
        if (draw % 7 == 0) {
            code.texts[{kGlobalGroup, 651}][motive] =
                "(-100;-" + std::to_string(50 + draw % 50) + ")(0;0)(100;" + std::to_string(20 + draw % 30) + ")";
        }
    }
};

TEST(AutonomyWorkspaceTest, searchesThroughOneWorkspaceChooseAsFreshOnes) {
    ChangingAutonomyLot kept;
    ChangingAutonomyLot fresh;
    for (AutonomyLot* lot : {static_cast<AutonomyLot*>(&kept), static_cast<AutonomyLot*>(&fresh)}) {
        lot->operands = {0, 0, 0, 0}; // the worst motives
        // Checks that pass for odd interaction numbers only, so the selection walks past some.
        lot->checkTree = [](SimObject&, const ttab::Interaction& interaction, ttab::Interaction& copy, InteractionIcon&,
                            std::vector<AutonomyOffer>&) {
            copy = interaction;
            return interaction.number % 2 == 1;
        };
    }
    std::mt19937 random(31);
    int chosen = 0;
    for (int index = 0; index < 100; ++index) {
        const std::uint32_t draw = random();
        kept.change(draw);
        fresh.change(draw);
        const std::optional<AutonomyChoice> viaKept = kept.find();
        std::optional<AutonomyChoice> viaFresh;
        std::thread([&] { viaFresh = fresh.find(); }).join();
        ASSERT_EQ(viaKept.has_value(), viaFresh.has_value()) << index;
        EXPECT_EQ(kept.random.state, fresh.random.state) << index;
        if (!viaKept) continue;
        ++chosen;
        EXPECT_EQ(viaKept->object, viaFresh->object) << index;
        EXPECT_EQ(viaKept->interaction, viaFresh->interaction) << index;
        // Compared as bits because even a last-digit rounding difference would mean that the two
        // searches computed differently.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(viaKept->score), std::bit_cast<std::uint32_t>(viaFresh->score)) << index;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(viaKept->happiness), std::bit_cast<std::uint32_t>(viaFresh->happiness))
            << index;
        EXPECT_EQ(viaKept->checked, viaFresh->checked) << index;
    }
    EXPECT_GT(chosen, 30) << "the lot must give the searches something to choose";
}

} // namespace
} // namespace wrn::sim
