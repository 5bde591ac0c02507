/*
 * Checks the rings that link interactions of different Zoras, and what a Zora forgets when an
 * object goes away. In a link, values[0] is the interaction's own id and values[1] the id of the
 * next one in the ring; 0 there ends it. New ids come from global 36, which rises by one for each
 * id handed out. Rings are followed by looking ids up among the persons' interactions, so the
 * tests place entries as running, continued or waiting and watch which one changes.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_queue_fixture.h"

namespace wrn::test {
namespace {

class InteractionLinks : public QueueTest {
protected:
    std::span<std::int16_t> globals() { return lot.vm.globals; }
};

// The first call takes 12 and points the entry at itself; the second finds an id already there and
// returns it, so the global ends at 13 and not 14.
TEST_F(InteractionLinks, OwnLinkIdMakesARingOfOneOnce) {
    lot.vm.globals[36] = 12;
    sim::QueuedInteraction entry;
    EXPECT_EQ(sim::ownLinkId(globals(), entry), 12);
    EXPECT_EQ(entry.link.values[0], 12);
    EXPECT_EQ(entry.link.values[1], 12);
    EXPECT_EQ(sim::ownLinkId(globals(), entry), 12);
    EXPECT_EQ(lot.vm.globals[36], 13);
}

TEST_F(InteractionLinks, LinkingFollowsThePartnerInItsRing) {
    sim::SimObject& partnerZora = zora();
    partnerZora.running = entryFor(1, 1);
    setLink(*partnerZora.running, 5, 5);
    lot.vm.globals[36] = 20;

    sim::QueuedInteraction entry;
    // 0 is no id and 6 belongs to nobody; neither may use up an id or touch the entry.
    for (std::int16_t none : {0, 6}) {
        sim::linkInteraction(lot.world, globals(), entry, none);
        EXPECT_EQ(entry.link.values, (std::array<std::int16_t, 3>{}));
        EXPECT_EQ(lot.vm.globals[36], 20);
    }
    // The new entry goes in right after its partner and takes over the partner's next id: 5 -> 5
    // becomes 5 -> 20 -> 5.
    sim::linkInteraction(lot.world, globals(), entry, 5);
    EXPECT_EQ(entry.link.values[0], 20);
    EXPECT_EQ(entry.link.values[1], 5);
    EXPECT_EQ(partnerZora.running->link.values[1], 20);
    EXPECT_EQ(lot.vm.globals[36], 21);
}

// Several interactions carry id 5 on purpose, and the one whose next id changes is the one the
// lookup met first. Within a person the order is running, continued, regular waiting entries, then
// sub-interactions, so each entry added below takes over from the one before.
TEST_F(InteractionLinks, TheLookupVisitsPersonsInIdOrderAndTheirInteractionsInOrder) {
    sim::SimObject& first = zora();
    sim::SimObject& second = zora();
    sim::SimObject& object = lot.add(ObjectSpec{});
    object.running = entryFor(1, 1); // not a person: never found
    setLink(*object.running, 5, 9);
    second.running = entryFor(1, 1);
    setLink(*second.running, 5, 0);
    sim::queueInteraction(first, entryFor(1, 2, 50, true));
    sim::queueInteraction(first, entryFor(1, 3));
    setLink(first.queue[0], 5, 0);
    setLink(first.queue[1], 5, 0);

    // Links a fresh entry to id 5 and returns its new id. The entry is in no queue, so later
    // lookups cannot find it, while the one it was linked to keeps id 5 and can be met again.
    auto linkNamed = [&]() {
        sim::QueuedInteraction entry;
        sim::linkInteraction(lot.world, globals(), entry, 5);
        return entry.link.values[0];
    };
    std::int16_t made = linkNamed();
    EXPECT_EQ(first.queue[1].link.values[1], made); // the regular entry before the sub-interaction
    first.continued = entryFor(1, 4);
    setLink(*first.continued, 5, 0);
    made = linkNamed();
    EXPECT_EQ(first.continued->link.values[1], made);
    first.running = entryFor(1, 5);
    setLink(*first.running, 5, 0);
    made = linkNamed();
    EXPECT_EQ(first.running->link.values[1], made);

    // Dropping from the first Zora's running interaction looks past that Zora.
    sim::QueuedInteraction dropping;
    setLink(dropping, 9, 5);
    sim::dropLinkedInteractions(lot.world, dropping, &first, {});
    EXPECT_EQ((*second.personData)[110], 1);
    EXPECT_EQ(object.running->link.values[1], 9);
}

// The ring is 1 -> 2 -> 3 -> 1, through a's running entry, b's first waiting entry and c's running
// entry. A waiting entry is removed, while a running one stays and its person gets a 1 in data
// 110.
TEST_F(InteractionLinks, DroppingFromARingOfThreeTakesTheOtherTwo) {
    sim::SimObject& a = zora();
    sim::SimObject& b = zora();
    sim::SimObject& c = zora();
    a.running = entryFor(1, 1);
    setLink(*a.running, 1, 2);
    sim::queueInteraction(b, entryFor(1, 7));
    sim::queueInteraction(b, entryFor(3, 8));
    setLink(b.queue[0], 2, 3);
    c.running = entryFor(1, 2);
    setLink(*c.running, 3, 1);

    std::vector<std::string> dropped;
    sim::dropLinkedInteractions(lot.world, *a.running, &a,
                                [&](sim::SimObject& zora, const sim::QueuedInteraction& entry) {
                                    dropped.push_back(std::to_string(zora.id) + ":" + std::to_string(entry.index) +
                                                      ":" + std::to_string(entry.link.values[1]));
                                });
    // The callback hears of the removed waiting entry only, and by then its next id is already 0.
    EXPECT_EQ(dropped, (std::vector<std::string>{std::to_string(b.id) + ":7:0"}));
    EXPECT_EQ(ids(b), (std::vector<std::uint32_t>{2}));
    // Data 45 holds the index of the first waiting entry, so it must move from 7 to 8 with the
    // removal.
    EXPECT_EQ((*b.personData)[45], 8);
    EXPECT_EQ((*c.personData)[110], 1);
    EXPECT_TRUE(c.running);
    EXPECT_EQ(a.running->link.values[1], 0);
    EXPECT_EQ(c.running->link.values[1], 0);
}

// With ids repeated, following them need not lead back to the start, so the walk has to end by
// itself. Clearing each next id as it is passed does that: b's running entry 6 -> 6 is found again
// with 0 and nothing follows.
TEST_F(InteractionLinks, RingsOfRepeatedIdsFromSavedDataEnd) {
    sim::SimObject& a = zora();
    sim::SimObject& b = zora();
    a.running = entryFor(1, 1);
    setLink(*a.running, 5, 6);
    b.running = entryFor(1, 1);
    setLink(*b.running, 6, 6);
    for (int i = 0; i < 3; ++i) {
        sim::queueInteraction(b, entryFor(1, 2));
        setLink(b.queue.back(), 6, i == 2 ? 5 : 6);
    }
    sim::dropLinkedInteractions(lot.world, *a.running, &a, {});
    EXPECT_EQ(b.running->link.values[1], 0);
    EXPECT_EQ(b.queue.size(), 3u); // the running one was found first and ended the ring
    // An entry that is its own next, with no Zora and no callback given, must end as well.
    sim::QueuedInteraction self;
    setLink(self, 7, 7);
    sim::dropLinkedInteractions(lot.world, self, nullptr, {});
    EXPECT_EQ(self.link.values[1], 0);
}

struct ForgetCase {
    const char* what;
    bool reference;         // a frame refers to the object
    std::size_t personCell; // person data naming it; 0 for none
    bool answer;
    std::vector<std::uint16_t> left; // indexes of the waiting entries that stay
    bool runningLosesIcon;
};

// An object still used by a frame or named in person data 80 or 157 answers true, and the queue
// and icons stay as they are. Otherwise the entry aimed at it (2) and the one showing it (3) go.
// Entry 4 stays because its icon is marked missing, and 5 because its icon kind is 42.
TEST_F(InteractionLinks, ForgettingAnObject) {
    const ForgetCase cases[] = {
        {"used by a frame", true, 0, true, {2, 1, 3, 4, 5}, false},
        {"running target", false, 80, true, {2, 1, 3, 4, 5}, false},
        {"continued target", false, 157, true, {2, 1, 3, 4, 5}, false},
        {"not needed", false, 0, false, {1, 4, 5}, true},
    };
    constexpr std::int16_t kGone = 40;
    for (const ForgetCase& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimObject& z = zora();
        z.objectData[90] = kGone;
        z.objectData[95] = 41;
        z.objectData[25] = 3;
        z.objectData[62] = 4;
        sim::queueInteraction(z, entryFor(kGone, 2));
        sim::queueInteraction(z, entryFor(41, 1));
        sim::QueuedInteraction shown = entryFor(41, 3);
        shown.iconObject = kGone;
        sim::queueInteraction(z, shown);
        sim::QueuedInteraction missing = entryFor(41, 4); // shows no object
        missing.iconObject = kGone;
        missing.iconMissing = true;
        sim::queueInteraction(z, missing);
        sim::QueuedInteraction pictured = entryFor(41, 5, 50, true);
        pictured.iconKind = 42;
        pictured.iconObject = kGone;
        sim::queueInteraction(z, pictured);
        z.running = entryFor(41, 6);
        z.running->iconKind = kGone;
        z.actionIcon.object = kGone;
        sim::Frame frame;
        if (c.reference) frame.objectReference = kGone;
        // The frame is pushed in every case, so only its reference sets the first case apart.
        z.thread.frames.push_back(frame);
        if (c.personCell != 0) (*z.personData)[c.personCell] = kGone;

        EXPECT_EQ(sim::forgetObject(z, kGone), c.answer);
        // These four hold for both answers: the cell naming the object is cleared, the one naming
        // 41 is kept, and data 25 and 62 go to 0.
        EXPECT_EQ(z.objectData[90], 0);
        EXPECT_EQ(z.objectData[95], 41);
        EXPECT_EQ(z.objectData[25], 0);
        EXPECT_EQ(z.objectData[62], 0);
        std::vector<std::uint16_t> left;
        for (const auto& entry : z.queue)
            left.push_back(entry.index);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(z.running->iconKind, c.runningLosesIcon ? 0 : kGone);
        EXPECT_EQ(z.running->iconMissing, c.runningLosesIcon);
        EXPECT_EQ(z.running->iconGone, c.runningLosesIcon);
        EXPECT_EQ(z.actionIcon.object, c.runningLosesIcon ? 0 : kGone);
        EXPECT_EQ((*z.personData)[45], c.answer ? 2 : 1);
    }
}

// Here the action icon alone is set to the object. That is enough to mark the running entry's icon
// missing and gone, and a Zora with nothing running must still have its action icon cleared.
TEST_F(InteractionLinks, ForgettingAnObjectTheActionIconNames) {
    sim::SimObject& z = zora();
    z.running = entryFor(41, 6);
    z.actionIcon.object = 40;
    EXPECT_FALSE(sim::forgetObject(z, 40));
    EXPECT_TRUE(z.running->iconMissing);
    EXPECT_TRUE(z.running->iconGone);
    EXPECT_EQ(z.actionIcon.object, 0);
    sim::SimObject& idle = zora();
    idle.actionIcon.object = 40;
    EXPECT_FALSE(sim::forgetObject(idle, 40));
    EXPECT_EQ(idle.actionIcon.object, 0);
}

} // namespace
} // namespace wrn::test
