/*
 * Checks how World::neighborIdOf gets from an object's definition to a neighbor's id: the GUID is
 * put together from two 16-bit words and looked up among the saved neighbors, and 0 means no
 * match. One World serves all cases, and its neighborhood is taken away after each so that the
 * next can first be asked without one.
 */
#include "sim/core/world.h"

#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace wrn::sim {
namespace {

using test::definitionOf;
namespace word = test::objd_word;

TEST(WorldNeighborIdOf, isTheFirstNeighborByIdWithThePersonsGuid) {
    World world;
    auto neighborhood = std::make_shared<SavedNeighborhood>();
    // Neighbor 9 is entered before 4 with the same GUID, so the answer 4 shows that the lowest id
    // wins, not the first entered.
    neighborhood->neighbors[9].guid = 0x00020001;
    neighborhood->neighbors[4].guid = 0x00020001;
    neighborhood->neighbors[2].guid = 0x00030001;
    neighborhood->neighbors[6].guid = 0x00000001;

    struct Case {
        const char* name;
        objd::ObjectDefinition definition;
        std::int16_t expected;
    };
    for (const Case& c : {
             // Low word 1 and high word 2 make 0x00020001. With fifteen words the high half is
             // past the end and counts as 0, which makes 0x00000001 and finds neighbor 6.
             Case{"a person", definitionOf({{word::kKind, 2}, {word::kGuidLow, 1}, {word::kGuidHigh, 2}}), 4},
             Case{"not a person", definitionOf({{word::kKind, 4}, {word::kGuidLow, 1}, {word::kGuidHigh, 2}}), 0},
             Case{"no neighbor has the GUID", definitionOf({{word::kKind, 2}, {word::kGuidLow, 7}}), 0},
             Case{"fifteen values: no high half",
                  definitionOf({{word::kKind, 2}, {word::kGuidLow, 1}, {word::kGuidHigh, 2}}, 15), 6},
             Case{"fourteen values: GUID 0", definitionOf({{word::kKind, 2}, {word::kGuidLow, 1}}, 14), 0},
             Case{"nine values: no kind", definitionOf({{word::kKind, 2}, {word::kGuidLow, 1}}, 9), 0},
         }) {
        SimObject* object = world.create(0x7F000001, c.definition, 0);
        EXPECT_EQ(world.neighborIdOf(*object), 0) << c.name << " without a neighborhood";
        world.neighborhood = neighborhood;
        EXPECT_EQ(world.neighborIdOf(*object), c.expected) << c.name;
        world.neighborhood = nullptr;
    }
}

} // namespace
} // namespace wrn::sim
