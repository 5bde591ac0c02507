/*
 * Pins down the shape of the records that walking keeps: the exact types of chosen fields while
 * compiling, and the declaration order of the fields when the tests run. The two kinds of check
 * complete each other, since a type check misses two swapped fields of one type and an order check
 * says nothing of a changed type. A change to one of these records therefore has to be repeated
 * here, in the type lines, the ordered lists or both.
 */
#include "sim/walking/walk_records.h"

#include "sim/core/sim_object.h"

#include "sim/vm/vm.h"
#include "support/record_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace wrn::sim {
namespace {

using test::expectDeclaredInOrder;
using test::memberAt;

// The widths the walking primitives, the interpreter and the drawn lot rely on.
static_assert(std::is_same_v<decltype(Walking::frameIndex), std::uint64_t>);
// The comparison is of types, not sizes, so a signed 32-bit field would fail here too.
static_assert(std::is_same_v<decltype(Walking::frameTreeGroup), std::uint32_t>);
static_assert(std::is_same_v<decltype(Walking::frameTree), std::uint16_t>);
static_assert(std::is_same_v<decltype(Walking::frameNode), std::uint16_t>);
// A double holds whole numbers exactly up to 2^53, a float only up to 2^24 = 16777216. A start
// time kept as a float would lose its fine steps once the clock ran past that.
static_assert(std::is_same_v<decltype(Walking::startedAt), double>);
static_assert(std::is_same_v<decltype(Walking::phase), std::int32_t>);
// Signed, so that negative values fit, up to 32767; the slot index below is unsigned and reaches
// 65535.
static_assert(std::is_same_v<decltype(Walking::targetId), std::int16_t>);
static_assert(std::is_same_v<decltype(Walking::slotIndex), std::uint16_t>);
// The optional tells having no route from having one with default values, so no special value is
// needed. The same goes for the saved block and the last sweep further down.
static_assert(std::is_same_v<decltype(Walking::restAfterStair), std::optional<SlotRoute>>);
static_assert(std::is_same_v<decltype(Walking::savedEndFacing), std::int16_t>);
static_assert(std::is_same_v<decltype(Walking::doorMarks), std::vector<float>>);
static_assert(std::is_same_v<decltype(Walking::nextDoor), std::uint64_t>);
static_assert(std::is_same_v<decltype(Walking::nextGoalCheckAt), float>);
static_assert(std::is_same_v<decltype(Walking::savedBlock), std::optional<RouteBlock>>);
static_assert(std::is_same_v<decltype(Walking::asideDestination), std::int16_t>);
static_assert(std::is_same_v<decltype(Walking::lastSweep), std::optional<double>>);
// Only the size is fixed here, not the underlying type, so a signed and an unsigned 32-bit
// enumeration would both pass.
static_assert(sizeof(RouteBlock::Step) == 4);
static_assert(std::is_same_v<decltype(RouteBlock::decisions), std::uint16_t>);
static_assert(std::is_same_v<decltype(RouteBlock::blocker), std::int16_t>);
static_assert(std::is_same_v<decltype(RouteBlock::askedInteraction), std::uint32_t>);
static_assert(std::is_same_v<decltype(RouteBlock::waitCount), std::int16_t>);
static_assert(std::is_same_v<decltype(RouteBlock::askedAt), std::optional<double>>);
static_assert(std::is_same_v<decltype(RouteBlock::ZoraAt::x), std::int32_t>);
// These two have the same types as the fields of the same name in Walking, so a value copied
// between the records is neither cut nor changed in sign.
static_assert(std::is_same_v<decltype(RouteEndRecord::frameIndex), std::uint64_t>);
static_assert(std::is_same_v<decltype(RouteEndRecord::frameTreeGroup), std::uint32_t>);
using Step = vm_detail::Execution::WalkStep;
// Step is the interpreter's WalkStep here, not the Step inside RouteBlock that is measured above.
static_assert(std::is_same_v<decltype(Step::kind), std::uint32_t>);
static_assert(std::is_same_v<decltype(Step::tree), std::uint16_t>);
// The count is part of the type: a tenth argument fails to compile here until this line is changed
// as well.
static_assert(std::is_same_v<decltype(Step::arguments), std::array<std::int16_t, 9>>);
static_assert(std::is_same_v<decltype(Step::stackObject), std::int16_t>);
static_assert(std::is_same_v<decltype(vm_detail::Execution::TurnStep::kind), std::uint32_t>);

TEST(WalkRecords, WalkingKeepsItsFieldsInOrder) {
    Walking w;
    // The entries stand in the order in which Walking has to declare its fields, so a field that
    // moves there has to move here. frameTree and frameNode show why the list is needed: both are
    // 16-bit unsigned, so swapping them would pass the type checks above and leave the size alone.
    expectDeclaredInOrder(w, {memberAt(w, w.frameIndex),
                              memberAt(w, w.frameTreeGroup),
                              memberAt(w, w.frameTree),
                              memberAt(w, w.frameNode),
                              memberAt(w, w.route),
                              memberAt(w, w.startPoint),
                              memberAt(w, w.path),
                              memberAt(w, w.startedAt),
                              memberAt(w, w.plan),
                              memberAt(w, w.phase),
                              memberAt(w, w.endHeading),
                              memberAt(w, w.startHeading),
                              memberAt(w, w.turnFrom),
                              memberAt(w, w.turnTo),
                              memberAt(w, w.turnClipStarted),
                              memberAt(w, w.turning),
                              memberAt(w, w.finalHeading),
                              memberAt(w, w.finalTurnPending),
                              memberAt(w, w.arrived),
                              memberAt(w, w.halted),
                              memberAt(w, w.stopping),
                              memberAt(w, w.cutShort),
                              memberAt(w, w.preRouteValue),
                              memberAt(w, w.preRouteReturned),
                              memberAt(w, w.setOff),
                              memberAt(w, w.nested),
                              memberAt(w, w.turnOnly),
                              memberAt(w, w.reportFailure),
                              memberAt(w, w.targetId),
                              memberAt(w, w.slotIndex),
                              memberAt(w, w.globalSlot),
                              memberAt(w, w.restAfterStair),
                              memberAt(w, w.savedEndFacing),
                              memberAt(w, w.savedEndFacingKnown),
                              memberAt(w, w.stairTreePending),
                              memberAt(w, w.stairTreeValue),
                              memberAt(w, w.stairTreeReturned),
                              memberAt(w, w.doorMarks),
                              memberAt(w, w.nextDoor),
                              memberAt(w, w.goalCheckDone),
                              memberAt(w, w.goalCheckPending),
                              memberAt(w, w.goalCheckValue),
                              memberAt(w, w.goalCheckReturned),
                              memberAt(w, w.nextGoalCheckAt),
                              memberAt(w, w.block),
                              memberAt(w, w.savedBlock),
                              memberAt(w, w.asideDestination),
                              memberAt(w, w.lastSweep)});
    // Nothing has been assigned to the record, so these are the values a new walk starts with:
    // failures are reported, the first goal check is due at 1, and no step of a route block is
    // under way. Code that fills in only some of the fields depends on them.
    EXPECT_TRUE(w.reportFailure);
    EXPECT_EQ(w.nextGoalCheckAt, 1.0f);
    EXPECT_EQ(w.block.step, RouteBlock::Step::none);
}

TEST(WalkRecords, RouteBlockKeepsItsFieldsInOrder) {
    // Walking can hold a whole RouteBlock in savedBlock, so a change to this record changes that
    // one too.
    RouteBlock b;
    expectDeclaredInOrder(
        b, {memberAt(b, b.step), memberAt(b, b.treeValue), memberAt(b, b.treeReturned), memberAt(b, b.decisions),
            memberAt(b, b.blocker), memberAt(b, b.lastPlace), memberAt(b, b.zora), memberAt(b, b.askedZora),
            memberAt(b, b.askedInteraction), memberAt(b, b.asideCount), memberAt(b, b.aside), memberAt(b, b.waitCount),
            memberAt(b, b.lastResortTried), memberAt(b, b.askedAt), memberAt(b, b.askCount), memberAt(b, b.lastAsk)});
}

TEST(WalkRecords, StepsNotesAndTailKeepTheirFieldsInOrder) {
    vm_detail::Execution::WalkStep s;
    expectDeclaredInOrder(s, {memberAt(s, s.kind), memberAt(s, s.branch), memberAt(s, s.group), memberAt(s, s.tree),
                              memberAt(s, s.behavior), memberAt(s, s.arguments), memberAt(s, s.stackObject),
                              memberAt(s, s.codeGroup)});
    // These five fields repeat the first five of WalkStep in the same order. A field added in
    // front of one record's behavior would end that match.
    vm_detail::Execution::TurnStep t;
    expectDeclaredInOrder(t, {memberAt(t, t.kind), memberAt(t, t.branch), memberAt(t, t.group), memberAt(t, t.tree),
                              memberAt(t, t.behavior)});
    // The first four fields name a frame just as the first four of Walking do, and the outcome
    // follows them.
    RouteEndRecord n;
    expectDeclaredInOrder(n, {memberAt(n, n.frameIndex), memberAt(n, n.frameTreeGroup), memberAt(n, n.frameTree),
                              memberAt(n, n.frameNode), memberAt(n, n.value), memberAt(n, n.returned),
                              memberAt(n, n.failed)});
    // The shared fields stand in another order than in Walking, which has path, startedAt and
    // plan. Copy them by name, not by position.
    SimObject::WalkTail tail;
    expectDeclaredInOrder(tail, {memberAt(tail, tail.plan), memberAt(tail, tail.startedAt), memberAt(tail, tail.path),
                                 memberAt(tail, tail.level)});
}

} // namespace
} // namespace wrn::sim
