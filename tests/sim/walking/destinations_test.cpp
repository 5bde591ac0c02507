/*
 * Checks which of an object's destinations cleanUpDestinations keeps, drops from the list or
 * removes from the world. Each test builds a fresh Destinations, runs the cleanup once and then
 * looks at both the id list and the world, because the two have to agree afterwards.
 */
#include "sim/core/world.h"
#include "sim/walking/make_way.h"

#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
using test::personDefinition;

// The world owns the object, so the reference must not outlive it.
SimObject& made(World& world, objd::ObjectDefinition definition = definitionOf({})) {
    return *world.create(0x7F001234, std::move(definition), 0);
}

// Only the target matters to these tests; the other fields keep their defaults.
QueuedInteraction about(std::int16_t target) {
    QueuedInteraction interaction;
    interaction.target = target;
    return interaction;
}

// A Zora with five destinations: one its queue is about, one its running and one its continued interaction is
// about, one nothing refers to, and one already purged.
struct Destinations {
    // The world is declared first because the initializers below create their objects in it, in
    // declaration order.
    World world;
    SimObject* zora = &made(world, personDefinition());
    std::int16_t queued = made(world).id;
    std::int16_t running = made(world).id;
    std::int16_t continued = made(world).id;
    std::int16_t unused = made(world).id;
    std::int16_t gone = made(world).id;

    Destinations() {
        zora->queue.push_back(about(queued));
        zora->running = about(running);
        zora->continued = about(continued);
        world.remove(*world.find(gone));
        // remove only marks the object; purge drops it, so its id in the list refers to nothing.
        world.purge();
        // Kept and dropped ids alternate, so the expected order also shows that the list is
        // filtered, not rebuilt from the queue.
        zora->destinations = {unused, running, gone, queued, continued};
    }
};

TEST(CleanUpDestinationsTest, keepsTheDestinationsStillInUseInTheirOrder) {
    Destinations lot;
    cleanUpDestinations(lot.world, *lot.zora, false);
    EXPECT_EQ(lot.zora->destinations, (std::vector<std::int16_t>{lot.running, lot.queued, lot.continued}));
    EXPECT_EQ(lot.world.find(lot.unused), nullptr);
    // The unused object is marked as removed but not yet purged, so just the lookup that includes
    // removed objects finds it.
    ASSERT_NE(lot.world.findIncludingRemoved(lot.unused), nullptr);
    EXPECT_TRUE(lot.world.findIncludingRemoved(lot.unused)->removed);
    for (std::int16_t id : lot.zora->destinations)
        EXPECT_NE(lot.world.find(id), nullptr) << id;
}

// Passing true ignores the three references, yet the owner of the list stays in the world.
TEST(CleanUpDestinationsTest, withAllRemovesEveryLiveDestination) {
    Destinations lot;
    cleanUpDestinations(lot.world, *lot.zora, true);
    EXPECT_TRUE(lot.zora->destinations.empty());
    for (std::int16_t id : {lot.queued, lot.running, lot.continued, lot.unused}) {
        EXPECT_EQ(lot.world.find(id), nullptr) << id;
    }
    EXPECT_NE(lot.world.find(lot.zora->id), nullptr);
}

// A reference from the queue does not save a destination that is already marked as removed.
TEST(CleanUpDestinationsTest, dropsTheIdsOfDestinationsBeingRemoved) {
    Destinations lot;
    lot.world.remove(*lot.world.find(lot.queued));
    // Taken after the removal above, so the difference covers the cleanup alone and would reveal a
    // second removal of the queued one.
    const std::int64_t removed = lot.world.removedCount;
    cleanUpDestinations(lot.world, *lot.zora, false);
    EXPECT_EQ(lot.zora->destinations, (std::vector<std::int16_t>{lot.running, lot.continued}));
    EXPECT_EQ(lot.world.removedCount, removed + 1); // the unused one only
}

} // namespace
} // namespace wrn::sim
