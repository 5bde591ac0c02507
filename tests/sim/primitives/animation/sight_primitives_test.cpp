#include "sim/primitives/animation/sight_primitives.h"

#include "sim/vm/opcodes.h"
#include "support/primitive_harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using sim::Outcome;
using sim::RayAnswer;
using sim::RayHit;
using sim::RayHitKind;
using sim::SimObject;
namespace opcode = sim::opcode;

// Scope bytes: this one marks the 16-bit operand beside it as the value itself, kTemp as the
// number of a temporary.
constexpr std::uint8_t kLiteral = 7;
constexpr std::uint8_t kTemp = 8;
// Positions are fixed point with 65536 units to a tile, so half a tile is kTile / 2.
constexpr std::int32_t kTile = 65536;

// Operands hold 16-bit values low byte first; 99 becomes 99, 0 and 0xFFFF becomes 0xFF, 0xFF.
std::uint8_t low(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t high(int value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }

class SightPrimitives : public ::testing::Test {
protected:
    SightPrimitives() {
        sim::vm_detail::installSightPrimitives(lot.vm.hooks);
        // The order of these two adds matters: the error table of the ray tests names the objects
        // by the literal ids 1 and 2. They stand 3 and 4 tiles apart, which gives a distance of
        // exactly 5.
        me = &lot.add(ObjectSpec{.kind = sim::kPersonKind, .x = 2 * kTile, .y = 3 * kTile});
        other = &lot.add(ObjectSpec{.x = 5 * kTile, .y = 7 * kTile});
        lot.setMe(*me);
        lot.setStack(other->id);
    }

    PrimitiveHarness lot;
    // Both pointers are still used after tests add more objects, so the harness has to keep
    // existing objects at fixed addresses.
    SimObject* me = nullptr;
    SimObject* other = nullptr;
};

// Get Distance To into the temp, of me or of the object given by a literal id.
bhav::Instruction distanceTo(int temp, std::optional<std::int16_t> object = std::nullopt, bool hundredths = false) {
    // Without an object the flag is 0 and the id bytes are 0, so the distance is measured from me;
    // the other end is the stack object either way.
    const std::uint8_t given = object ? 1 : 0;
    const int id = object.value_or(0);
    return instructionOf(opcode::kGetDistanceTo, {low(temp), high(temp), given, kLiteral, low(id), high(id),
                                                  static_cast<std::uint8_t>(hundredths ? 2 : 0)});
}

TEST_F(SightPrimitives, distanceToTheStackObjectIsCutTowardZero) {
    StepAnswer answer = lot.step(distanceTo(3));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(lot.thread.temps[3], 5);
    // The square root of 2.5² + 4² is about 4.717, so whole tiles give 4 and hundredths give 471;
    // rounding would give 5 and 472.
    other->x = 4 * kTile + kTile / 2; // (2.5, 4) apart: 4.72
    lot.step(distanceTo(0, me->id));
    EXPECT_EQ(lot.thread.temps[0], 4);
    lot.step(distanceTo(0, me->id, true));
    EXPECT_EQ(lot.thread.temps[0], 471);
}

TEST_F(SightPrimitives, levelsCountTenTilesApart) {
    other->x = me->x;
    other->y = me->y;
    other->level = 2;
    lot.step(distanceTo(1));
    EXPECT_EQ(lot.thread.temps[1], 10);
    lot.step(distanceTo(1, std::nullopt, true));
    EXPECT_EQ(lot.thread.temps[1], 1000);
}

TEST_F(SightPrimitives, aDistancePastTheTemporaryIsHeldAtItsLargest) {
    // 398 tiles across and 4 down is about 39802 hundredths, more than a signed 16-bit temporary
    // can hold; wrapping would make it negative.
    other->x = 400 * kTile;
    lot.step(distanceTo(2, std::nullopt, true));
    EXPECT_EQ(lot.thread.temps[2], 32767);
}

TEST_F(SightPrimitives, distanceStopsOnABadTemporaryOrAMissingObject) {
    const struct {
        const char* name;
        bhav::Instruction instruction;
        std::int16_t stack;
        const char* message;
        std::string detail;
    } cases[] = {
        {"temp8", distanceTo(8), other->id, "temporary reference out of range", "8"},
        {"tempMinus1", distanceTo(0xFFFF), other->id, "temporary reference out of range", "-1"},
        {"objectMissing", distanceTo(0, 99), other->id, "could not find object reference", "99"},
        {"stackMissing", distanceTo(0), 77, "could not find object reference", "77"},
        {"bothMissing", distanceTo(0, 99), 77, "could not find object reference", "99"},
    };
    for (const auto& c : cases) {
        lot.setStack(c.stack);
        StepAnswer answer = lot.step(c.instruction);
        EXPECT_TRUE(answer.stopped) << c.name;
        EXPECT_EQ(answer.outcome, Outcome::error) << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        EXPECT_EQ(answer.detail, c.detail) << c.name;
    }
}

// Get Direction To into temp 4, in degrees or as a compass direction.
bhav::Instruction directionTo(bool degrees, std::optional<std::int16_t> object = std::nullopt) {
    const int id = object.value_or(0);
    return instructionOf(opcode::kGetDirectionTo, {4, 0, kTemp, 0, static_cast<std::uint8_t>(object ? 1 : 0), kLiteral,
                                                   low(id), high(id), static_cast<std::uint8_t>(degrees ? 2 : 0)});
}

TEST_F(SightPrimitives, directionInDegreesAndAsACompassDirection) {
    const struct {
        int dx, dy;
        // Zero degrees points toward smaller y and angles grow clockwise, with y increasing
        // downward. The compass value is the angle divided by 45: (1, 1) gives 135 and so 3.
        std::int16_t degrees, compass;
    } cases[] = {{1, 0, 90, 2}, {0, 1, 180, 4}, {-1, 0, 270, 6}, {0, -1, 0, 0}, {1, 1, 135, 3}, {-1, -1, 315, 7}};
    for (const auto& c : cases) {
        other->x = me->x + c.dx * kTile;
        other->y = me->y + c.dy * kTile;
        ASSERT_FALSE(lot.step(directionTo(true)).stopped);
        EXPECT_EQ(lot.thread.temps[4], c.degrees) << c.dx << "," << c.dy;
        // Passing me's own id must agree with leaving the object out, so this step covers the
        // given-object path as well.
        ASSERT_TRUE(lot.step(directionTo(false, me->id)).branch);
        EXPECT_EQ(lot.thread.temps[4], c.compass) << c.dx << "," << c.dy;
    }
}

TEST_F(SightPrimitives, directionStopsOnAMissingObject) {
    StepAnswer missing = lot.step(directionTo(true, 99));
    EXPECT_EQ(missing.message, "could not find object reference");
    EXPECT_EQ(missing.detail, "99");
    lot.setStack(77);
    // A missing stack object has its own message here, unlike Get Distance To, which uses the same
    // one for both objects.
    EXPECT_EQ(lot.step(directionTo(true)).message, "stack object does not exist");
}

struct RayCall {
    std::vector<std::vector<std::uint32_t>> ends; // of every call
    // Starts as an answer with no hits, which counts as a clear line; an empty optional instead
    // means the scene gave no answer.
    std::optional<RayAnswer> answer = RayAnswer{};
};

// Takes a pointer to member so that a table row can set one flag of an otherwise default answer.
RayAnswer answerWith(bool RayAnswer::*flag) {
    RayAnswer answer;
    answer.*flag = true;
    return answer;
}

// Ray Trace from the first object (literal id, point kind and number) to the second in mode 0.
bhav::Instruction rayTrace(std::uint8_t mode, std::int16_t first, std::int16_t second, std::uint8_t firstKind = 0,
                           std::uint8_t firstPoint = 0, std::uint8_t secondKind = 0, std::uint8_t secondPoint = 0,
                           bool throughWindows = false) {
    return instructionOf(opcode::kRayTrace,
                         {mode, kLiteral, low(first), high(first), firstKind, firstPoint, 0, 0, kLiteral, low(second),
                          high(second), secondKind, secondPoint, 0, 0, static_cast<std::uint8_t>(throughWindows)});
}

class RayTrace : public SightPrimitives {
protected:
    void castRays() {
        // The lambda reads ray.answer when it is called, so a test may change the answer after
        // castRays without installing it again.
        lot.world.rayTrace = [this](std::span<const std::uint32_t> ends) {
            ray.ends.emplace_back(ends.begin(), ends.end());
            return ray.answer;
        };
    }
    // Dereferences the optional, so it must not be called after ray.answer has been reset.
    void hits(std::vector<RayHit> list) { ray.answer->hits = std::move(list); }

    RayCall ray;
};

TEST_F(RayTrace, sendsEachEndAsItsIdPointKindAndNumber) {
    castRays();
    ASSERT_TRUE(lot.step(rayTrace(0, me->id, other->id, 3, 5, 0, 9)).branch);
    ASSERT_TRUE(lot.step(rayTrace(1, other->id, me->id, 4, 2)).branch);
    // Each end is one word: id in the low 16 bits, point kind from bit 16, point number from bit
    // 24. Kind 4 in the second call leaves the kind bits zero while its point 2 is kept, and mode
    // 1 sends a single end.
    const std::vector<std::vector<std::uint32_t>> expected{
        {std::uint32_t(me->id) | 3u << 16 | 5u << 24, std::uint32_t(other->id) | 9u << 24},
        {std::uint32_t(other->id) | 2u << 24}};
    EXPECT_EQ(ray.ends, expected);
    EXPECT_EQ(lot.thread.temps[0], 0);
}

TEST_F(RayTrace, aPartTracesFromItsGroupsLead) {
    castRays();
    SimObject& lead = lot.add(ObjectSpec{.multiTile = 1});
    SimObject& part = lot.add(ObjectSpec{.multiTile = 1});
    lead.objectData[sim::object_data::kGroup] = lead.id;
    part.objectData[sim::object_data::kGroup] = lead.id;
    // The instruction names the part, yet the scene must receive the lead's id, found through the
    // part's kGroup entry.
    lot.step(rayTrace(1, part.id, 0));
    ASSERT_EQ(ray.ends.size(), 1u);
    EXPECT_EQ(ray.ends[0], std::vector<std::uint32_t>{std::uint32_t(lead.id)});
}

TEST_F(RayTrace, modesAboveOneAnswerFalseAndTouchNothing) {
    castRays();
    lot.thread.temps[0] = 42;
    // Object 99 does not exist and point kind 1 is refused in other modes, so a plain false shows
    // that the mode is checked before either.
    StepAnswer answer = lot.step(rayTrace(2, 99, 99, 1));
    EXPECT_FALSE(answer.stopped);
    EXPECT_FALSE(answer.branch);
    EXPECT_EQ(lot.thread.temps[0], 42);
    EXPECT_TRUE(ray.ends.empty());
}

TEST_F(RayTrace, stopsForMissingObjectsSlotPointsAndAMissingScene) {
    const struct {
        const char* name;
        bhav::Instruction instruction;
        bool scene;
        std::optional<RayAnswer> answer;
        Outcome outcome;
        const char* message;
        const char* detail;
    } cases[] = {
        {"firstMissing", rayTrace(0, 99, 1, 1), true, RayAnswer{}, Outcome::error, "could not find object reference",
         "RayTrace"},
        {"secondMissing", rayTrace(0, 1, 99), true, RayAnswer{}, Outcome::error, "could not find object reference",
         "RayTrace"},
        {"routingSlotOnTheFirst", rayTrace(1, 1, 0, 2), true, RayAnswer{}, Outcome::unsupported,
         "RayTrace from a targeting or routing slot not implemented", ""},
        {"targetingSlotOnTheSecond", rayTrace(0, 1, 99, 0, 0, 1), true, RayAnswer{}, Outcome::unsupported,
         "RayTrace from a targeting or routing slot not implemented", ""},
        {"noScene", rayTrace(0, 1, 2), false, RayAnswer{}, Outcome::unsupported, "RayTrace needs the lot's scene", ""},
        {"notDrawn", rayTrace(0, 1, 2), true, answerWith(&RayAnswer::notDrawn), Outcome::error,
         "could not find object reference", "RayTrace: not drawn"},
        {"pointOutOfRange", rayTrace(0, 1, 2, 3, 40), true, answerWith(&RayAnswer::slotOutOfRange), Outcome::error,
         "Slot number out of range", "RayTrace"},
    };
    for (const auto& c : cases) {
        ray.answer = c.answer;
        // Set on every pass, because the noScene row clears the callback and later rows need it
        // back.
        if (c.scene)
            castRays();
        else
            lot.world.rayTrace = nullptr;
        StepAnswer answer = lot.step(c.instruction);
        EXPECT_TRUE(answer.stopped) << c.name;
        EXPECT_EQ(answer.outcome, c.outcome) << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        EXPECT_EQ(answer.detail, c.detail) << c.name;
    }
}

TEST_F(RayTrace, noAnswerFromTheSceneIsFalse) {
    ray.answer.reset();
    castRays();
    EXPECT_FALSE(lot.step(rayTrace(0, me->id, other->id)).branch);
}

TEST_F(RayTrace, judgesTheHitsWithTheRulesOfTheInstructionAndTheAnswer) {
    castRays();
    SimObject& window = lot.add(ObjectSpec{.kind = 9});
    SimObject& held = lot.add(ObjectSpec{});
    // Being contained in me is what makes this object count as held for the seeThroughHeld rule.
    held.objectData[sim::object_data::kContainer] = me->id;
    const auto trace = [&](bool throughWindows, std::vector<RayHit> list, bool seeThroughHeld = false,
                           bool targetAtEnd = false, std::uint8_t mode = 0) {
        hits(std::move(list));
        // Both flags are assigned on each call, so one expectation cannot leak its rules into the
        // next.
        ray.answer->seeThroughHeld = seeThroughHeld;
        ray.answer->targetAtEnd = targetAtEnd;
        StepAnswer answer = lot.step(rayTrace(mode, me->id, other->id, 0, 0, 0, 0, throughWindows));
        EXPECT_FALSE(answer.stopped) << answer.message;
        // Temporary 0 receives the id of the hit that decided the result, whether it blocked the
        // ray or was the target.
        return std::pair{answer.branch, lot.thread.temps[0]};
    };
    const RayHit windowHit{RayHitKind::Object, window.id, 0.5f}, targetHit{RayHitKind::Object, other->id, 1.0f},
        heldHit{RayHitKind::Object, held.id, 0.3f}, targetHalfway{RayHitKind::Object, other->id, 0.5f};
    // The same two hits give opposite results: with throughWindows the window is skipped and the
    // target is reached, without it the window at 0.5 blocks first.
    EXPECT_EQ(trace(true, {windowHit, targetHit}), std::pair(true, other->id));
    EXPECT_EQ(trace(false, {windowHit, targetHit}), std::pair(false, window.id));
    EXPECT_EQ(trace(false, {heldHit, targetHit}, true), std::pair(true, other->id));
    EXPECT_EQ(trace(false, {heldHit, targetHit}), std::pair(false, held.id));
    // With targetAtEnd, meeting the target at 0.5 is too early and counts as blocked; without it,
    // meeting the target anywhere is a success.
    EXPECT_EQ(trace(false, {targetHalfway}, false, true), std::pair(false, other->id));
    EXPECT_EQ(trace(false, {targetHalfway}), std::pair(true, other->id));
    // With one end there is no target: the object met blocks.
    EXPECT_EQ(trace(false, {targetHalfway}, false, true, 1), std::pair(false, other->id));
    // A solid hit has no object to name, so temporary 0 becomes -1 rather than the hit's id of 0.
    EXPECT_EQ(trace(false, {{RayHitKind::Solid, 0, 0.5f}}), std::pair(false, std::int16_t(-1)));
}

} // namespace
} // namespace wrn::test
