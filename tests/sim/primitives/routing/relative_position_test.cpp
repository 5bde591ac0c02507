/*
 * Turns the operands of primitive 27 into a routing slot entry and checks both the entry and what
 * is done with it. The first two tests call the conversion directly. The next group puts a fake in
 * place of the routing slot primitive to see which entry it is handed and when it is not called.
 * The last group leaves the real one in and scripts the routes, so results, person data and the
 * failure tree can be seen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/code/slot.h"
#include "sim/primitives/routing/relative_position.h"
#include "support/primitive_harness.h"
#include "support/routing_slot_lot.h"
#include "support/scripted_slot_route.h"

namespace wrn::test {
namespace {

using Execution = sim::vm_detail::Execution;

// Byte 2 is the location, byte 3 the facing and byte 6 the flags; the other bytes stay 0.
bhav::Instruction goTo(std::uint8_t location, std::uint8_t facing, std::uint8_t flags) {
    return instructionOf(27, {0, 0, location, facing, 0, 0, flags});
}

TEST(RelativePosition, LocationTable) {
    struct Row {
        std::uint8_t location;
        std::uint32_t directions;
        float distance;
    };
    // Directions are a bit mask. Even locations 0 to 6 have one bit, odd ones join their two
    // neighbours: 1 is 0x01 with 0x04, and 7 wraps round to join 0x40 with 0x01. Location 254 has
    // no direction; 255 and the unlisted 8 and 200 get the four bits 0x55 at the longer distance
    // 2.
    for (const Row& row : {Row{0, 0x01, 1.0f}, Row{1, 0x05, 1.0f}, Row{2, 0x04, 1.0f}, Row{3, 0x14, 1.0f},
                           Row{4, 0x10, 1.0f}, Row{5, 0x50, 1.0f}, Row{6, 0x40, 1.0f}, Row{7, 0x41, 1.0f},
                           Row{254, 0x00, 1.0f}, Row{255, 0x55, 2.0f}, Row{200, 0x55, 2.0f}, Row{8, 0x55, 2.0f}}) {
        SCOPED_TRACE(static_cast<int>(row.location));
        const sim::vm_detail::RelativeLocation location = sim::vm_detail::relativeLocation(row.location);
        EXPECT_EQ(location.directions, row.directions);
        EXPECT_EQ(location.distance, row.distance);
        // Byte 6 bit 1 set leaves the directions alone in the slot's flags.
        const slot::Entry entry = sim::vm_detail::relativePositionSlot(goTo(row.location, 0, 0x02).operands);
        EXPECT_EQ(entry.routeFlags, row.directions);
        EXPECT_EQ(entry.range2, row.distance);
    }
}

TEST(RelativePosition, EntryFieldByField) {
    struct Row {
        const char* name;
        std::uint8_t location, facing, flags;
        // The direction bits, with 0x4000 added unless byte 6 has bit 1, and 0x8000 added if it
        // has bit 2. Location 3 with flags 0 gives 0x14 + 0x4000 = 0x4014. Flags 0xF9 have both
        // bits clear, so location 7 gives 0x4041.
        std::uint32_t routeFlags;
        float distance;
        // Facings 0 to 7 are stored as they are, while 254 becomes 0xFFFFFFFE and 255 becomes
        // 0xFFFFFFFD, so the two are not simply sign-extended.
        std::uint32_t facingValue;
    };
    for (const Row& row : {
             Row{"a side, facing 5", 3, 5, 0x00, 0x4014, 1.0f, 5},
             Row{"no failure tree, away", 255, 254, 0x02, 0x0055, 2.0f, 0xFFFFFFFE},
             Row{"unlisted location, any facing, bit 15", 200, 255, 0x04, 0xC055, 2.0f, 0xFFFFFFFD},
             Row{"no side, both bits", 254, 0, 0x06, 0x8000, 1.0f, 0},
             Row{"other flag bits ignored", 7, 7, 0xF9, 0x4041, 1.0f, 7},
         }) {
        SCOPED_TRACE(row.name);
        const slot::Entry entry =
            sim::vm_detail::relativePositionSlot(goTo(row.location, row.facing, row.flags).operands);
        // From here on, whatever is not compared with `row` must be the same for each set of
        // operands.
        EXPECT_EQ(entry.type, 3);
        EXPECT_EQ(entry.x, 0.0f);
        EXPECT_EQ(entry.y, 0.0f);
        EXPECT_EQ(entry.height, 0.0f);
        EXPECT_EQ(entry.distance1, 1);
        EXPECT_EQ(entry.distance2, 0);
        EXPECT_EQ(entry.distance3, 0);
        EXPECT_EQ(entry.routeFlags, row.routeFlags);
        EXPECT_EQ(entry.stored9, 0xFFFFFFFFu);
        EXPECT_EQ(entry.range1, 1.0f);
        EXPECT_EQ(entry.range2, row.distance);
        EXPECT_EQ(entry.range3, 1.0f);
        // 0.1875 is 3/16, which a float holds exactly, so comparing for equality is sound.
        EXPECT_EQ(entry.stored15, 0.1875f);
        EXPECT_EQ(entry.stored17, row.facingValue);
        EXPECT_EQ(entry.stored18, 1.0f);
        EXPECT_EQ(entry.stored13, 0u);
        EXPECT_EQ(entry.containerKind, 0u);
        EXPECT_EQ(entry.targetFlags, 0u);
        EXPECT_EQ(entry.bone, 0xFFFFFFFFu);
        EXPECT_EQ(entry.stored20, 0xFFFFFFFFu);
    }
}

// Go To Routing Slot is a fake that notes the entry it is given and waits.
class GoToRelativePosition : public ::testing::Test {
protected:
    GoToRelativePosition() {
        sim::vm_detail::installGoToRelativePosition(lot.vm.hooks);
        lot.setMe(zora);
        // Tile 3, 4 in fixed point, which the test of refused facings reads again to show that
        // nobody was moved.
        zora.x = 3 * 65536;
        zora.y = 4 * 65536;
    }

    void fakeRoutingSlot() {
        lot.vm.hooks.goToRoutingSlot = [this](Execution&, const bhav::Instruction&, sim::Frame&,
                                              const slot::Entry* entry) {
            // A call with a null entry is noted as an empty optional, which keeps it apart from no
            // call at all.
            given.push_back(entry ? std::optional<slot::Entry>(*entry) : std::nullopt);
            Execution::WalkStep step;
            // Kind 1 differs from the kind 0 of a refused facing, so the result also tells whether
            // the fake was reached.
            step.kind = 1;
            return step;
        };
    }

    // The step comes out through the captured reference and the way the run ended goes to
    // `answer`; after a stop the step may still be the default one.
    Execution::WalkStep walk(const bhav::Instruction& instruction) {
        Execution::WalkStep step;
        answer = lot.attempt(
            [&](Execution& run, StepAnswer&) { step = run.goToRelativePosition(instruction, lot.frame()); });
        return step;
    }

    PrimitiveHarness lot;
    // Bound to a person of `lot`, so `lot` has to be declared first.
    sim::SimObject& zora = lot.person();
    std::vector<std::optional<slot::Entry>> given;
    StepAnswer answer;
};

TEST_F(GoToRelativePosition, FacingBytesThatNameNothingEndFalseAtOnce) {
    fakeRoutingSlot();
    // 8 is the first value past the eight facings and 253 the last before the two special ones.
    for (std::uint8_t facing : {8, 100, 253}) {
        SCOPED_TRACE(static_cast<int>(facing));
        const Execution::WalkStep step = walk(goTo(0, facing, 0));
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_EQ(step.kind, 0u);
        // Kind 0 means finished at once, and `branch` is then the answer given to the tree.
        EXPECT_FALSE(step.branch);
    }
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(zora.x, 3 * 65536);
    EXPECT_EQ(zora.y, 4 * 65536);
}

TEST_F(GoToRelativePosition, HandsItsEntryToGoToRoutingSlot) {
    fakeRoutingSlot();
    // Both ends of the plain range and both special values are let through.
    for (std::uint8_t facing : {0, 7, 254, 255}) {
        SCOPED_TRACE(static_cast<int>(facing));
        given.clear();
        const bhav::Instruction instruction = goTo(5, facing, 0x04);
        EXPECT_EQ(walk(instruction).kind, 1u);
        ASSERT_EQ(given.size(), 1u);
        ASSERT_TRUE(given[0]);
        // The conversion itself is tested above, so it can serve as the expected value for the
        // fields that depend on the operands.
        const slot::Entry expected = sim::vm_detail::relativePositionSlot(instruction.operands);
        EXPECT_EQ(given[0]->routeFlags, expected.routeFlags);
        EXPECT_EQ(given[0]->stored17, expected.stored17);
        EXPECT_EQ(given[0]->range2, expected.range2);
    }
}

// Through the real Go To Routing Slot: bytes 0 to 3 as its own operands would name no slot at all.
class RelativeRoute : public ::testing::Test {
protected:
    RelativeRoute() {
        sim::vm_detail::installGoToRelativePosition(lot.vm.hooks);
        lot.giveBlockedTrees();
        // A marker in these three words, so that a write to them during the route shows up.
        for (std::size_t at : {37, 38, 40})
            lot.zora.ensurePersonData()[at] = 5;
    }

    // Location 200 is unlisted, so the made entry has directions 0x55 and distance 2.
    static bhav::Instruction goTo(std::uint8_t flags) { return instructionOf(27, {0xFF, 0xFF, 200, 5, 0, 0, flags}); }

    RoutingSlotLot::RouteRun run(const bhav::Instruction& instruction) {
        RoutingSlotLot::RouteRun made;
        made.answer = lot.attempt([&](Execution& execution, StepAnswer&) {
            made.step = execution.goToRelativePosition(instruction, lot.frame());
        });
        // Sums a run up in one string. The stop has to be tested first, because the step says
        // nothing reliable after one. Kinds from 2 up give the name of the tree to run, kind 1 is
        // a wait, and kind 0 gives its branch.
        made.said = made.answer.stopped   ? made.answer.message
                    : made.step.kind >= 2 ? (made.step.behavior ? made.step.behavior->name : "no tree")
                    : made.step.kind == 1 ? "wait"
                                          : (made.step.branch ? "true" : "false");
        return made;
    }

    RoutingSlotLot lot;
};

TEST_F(RelativeRoute, RoutesToTheMadeSlotWithoutTheSlotOperandsOrTheGoalData) {
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
    const bhav::Instruction instruction = goTo(0x04);
    EXPECT_EQ(run(instruction).said, "wait");
    ASSERT_EQ(lot.routes.asks.size(), 1u);
    const ScriptedSlotRoute::Ask& ask = lot.routes.asks[0];
    EXPECT_EQ(ask.goal, lot.goal.id);
    EXPECT_EQ(ask.joints, 0u);
    const slot::Entry made = sim::vm_detail::relativePositionSlot(instruction.operands);
    EXPECT_EQ(ask.entry.routeFlags, made.routeFlags);
    EXPECT_EQ(ask.entry.range2, made.range2);
    EXPECT_EQ(ask.entry.stored17, made.stored17);
    for (std::size_t at : {37, 38, 40})
        EXPECT_EQ(lot.personData(at), 5) << at;
    // Word 62 takes the route result: 0 here, and the refusal's 5 in the next test.
    EXPECT_EQ(lot.personData(62), 0);
    ASSERT_TRUE(lot.zora.walking);
    EXPECT_EQ(lot.zora.walking->targetId, lot.goal.id);
}

TEST_F(RelativeRoute, ARouteWithoutAGoalRunsTheFailureTreeUnlessByte6Bit1) {
    struct Row {
        const char* name;
        std::uint8_t flags;
        std::string said;
    };
    for (const Row& row :
         {Row{"failure tree", 0x00, "398"}, Row{"bit 2 alone", 0x04, "398"}, Row{"no failure tree", 0x02, "false"}}) {
        SCOPED_TRACE(row.name);
        // The lot is shared by the rows, so the record left by a row that ran tree 398 would
        // otherwise spoil the check in the last row.
        lot.zora.routeEndRecord.reset();
        lot.routes.routes = {ScriptedSlotRoute::refused(5)};
        const RoutingSlotLot::RouteRun made = run(goTo(row.flags));
        EXPECT_EQ(made.said, row.said);
        EXPECT_EQ(lot.personData(62), 5);
        EXPECT_FALSE(lot.zora.walking);
        // The record goes with the failure tree: without that tree none is made, although the
        // result is still written to word 62.
        EXPECT_EQ(bool(lot.zora.routeEndRecord), row.said == "398");
        for (std::size_t at : {37, 38, 40})
            EXPECT_EQ(lot.personData(at), 5) << at;
    }
}

} // namespace
} // namespace wrn::test
