/*
 * Runs judgeRay over hand-made hit lists and compares the whole 32-bit verdict. Each table row
 * gives the hits in order along the ray, a target and an optional change to the rules; the loop
 * builds fresh rules with rulesFor, applies that change and judges the hits. In the expected
 * values the upper 16 bits name the object that settled the ray, 0xFFFF standing where a crossing
 * or a solid surface stopped it, and the lowest bit is 1 when the ray gets through. A second test
 * records which ids the container callback is asked about.
 */
#include "sim/routing/ray_verdict.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

// The ids differ from each other and from 0 so that a verdict shows which object decided it: the
// chair, 9, gives 0x0009 in the upper half, and the thing held by the source, 30, gives 0x001E.
constexpr std::int16_t kSource = 3;
constexpr std::int16_t kTarget = 7;
constexpr std::int16_t kSourceContainer = 20;
constexpr std::int16_t kTargetContainer = 21;
constexpr std::int16_t kHeldBySource = 30;
constexpr std::int16_t kHeldByTarget = 31;
constexpr std::int16_t kWindow = 40;
constexpr std::int16_t kOtherWindow = 41;
constexpr std::int16_t kChair = 9;

RayHit object(std::int16_t id, float at) { return {RayHitKind::Object, id, at}; }
RayHit crossing(float at) { return {RayHitKind::Crossing, 0, at}; }
RayHit solid(float at) { return {RayHitKind::Solid, 0, at}; }

RayRules rulesFor(std::int16_t target) {
    RayRules rules;
    rules.source = kSource;
    rules.target = target;
    rules.containerOf = [](std::int16_t id) -> std::int16_t {
        // Maps an object to what holds it, one step at a time: 30 gives the source 3, and 3 gives
        // its own container 20. An id without an entry, such as the chair, gives 0. The map is
        // static, so it is built once and shared by all rows.
        static const std::map<std::int16_t, std::int16_t> holders{{kSource, kSourceContainer},
                                                                  {kTarget, kTargetContainer},
                                                                  {kHeldBySource, kSource},
                                                                  {kHeldByTarget, kTarget}};
        const auto found = holders.find(id);
        return found == holders.end() ? 0 : found->second;
    };
    rules.isWindow = [](std::int16_t id) { return id == kWindow || id == kOtherWindow; };
    return rules;
}

struct Row {
    std::string name;
    std::vector<RayHit> hits;
    // 0 means the ray has no target, so no hit can count as arriving.
    std::int16_t target = 0;
    // Changes the default rules for this row; left empty, it is skipped, because calling an empty
    // std::function throws.
    std::function<void(RayRules&)> rules;
    std::uint32_t verdict = 0;
};

void seeThroughHeld(RayRules& rules) { rules.seeThroughHeld = true; }
void targetAtEnd(RayRules& rules) { rules.targetAtEnd = true; }
void throughWindows(RayRules& rules) { rules.throughWindows = true; }
void noCallbacks(RayRules& rules) {
    rules.containerOf = nullptr;
    rules.isWindow = nullptr;
}

TEST(JudgeRay, givesTheVerdictOverTheHitsInOrder) {
    // The rows work as near pairs that pin a limit from both sides. A source hit at 0.000001 is
    // passed over, but one at 0.0001 blocks. After a crossing at 0.5, a chair at 0.5005 is skipped
    // while one at 0.502 blocks with 0x00090000. One window raises the crossings allowed before
    // the target from one to three. Windows 40, 41, 40 let the ray through although 40 comes back,
    // since only the same window twice running blocks.
    const Row rows[] = {
        {"no hits", {}, 0, {}, 0x00000001},
        {"no hits towards a target", {}, kTarget, {}, 0x00000001},
        {"one crossing and no target", {crossing(0.5f)}, 0, {}, 0xFFFF0000},
        {"one crossing, then the target", {crossing(0.3f), object(kTarget, 0.6f)}, kTarget, {}, 0x00070001},
        {"two crossings, then the target",
         {crossing(0.3f), crossing(0.4f), object(kTarget, 0.6f)},
         kTarget,
         {},
         0xFFFF0000},
        {"a solid surface before the target", {solid(0.2f), object(kTarget, 0.6f)}, kTarget, {}, 0xFFFF0000},
        {"the target reached", {object(kTarget, 0.5f)}, kTarget, {}, 0x00070001},
        {"the target's container reached", {object(kTargetContainer, 0.5f)}, kTarget, {}, 0x00150001},
        {"the target before the end when it must be at the end",
         {object(kTarget, 0.5f)},
         kTarget,
         targetAtEnd,
         0x00070000},
        {"the target at the end when it must be there", {object(kTarget, 1.0f)}, kTarget, targetAtEnd, 0x00070001},
        {"an object in the way", {object(kChair, 0.5f), object(kTarget, 0.6f)}, kTarget, {}, 0x00090000},
        {"an object in the way of no target", {object(kChair, 0.5f)}, 0, {}, 0x00090000},
        {"the source in the way", {object(kSource, 0.5f)}, 0, {}, 0x00030000},
        {"held things: the source",
         {object(kSource, 0.5f), object(kTarget, 0.6f)},
         kTarget,
         seeThroughHeld,
         0x00070001},
        {"held things: the source's container", {object(kSourceContainer, 0.5f)}, 0, seeThroughHeld, 0x00000001},
        {"held things: the target's container is passed over",
         {object(kTargetContainer, 0.5f)},
         kTarget,
         seeThroughHeld,
         0x00000001},
        {"held things: what the source holds", {object(kHeldBySource, 0.5f)}, 0, seeThroughHeld, 0x00000001},
        {"held things: what the target holds",
         {object(kHeldByTarget, 0.5f), object(kTarget, 0.7f)},
         kTarget,
         seeThroughHeld,
         0x00070001},
        {"held things: what the target would hold without a target",
         {object(kHeldByTarget, 0.5f)},
         0,
         seeThroughHeld,
         0x001F0000},
        {"held things: anything else", {object(kChair, 0.5f)}, kTarget, seeThroughHeld, 0x00090000},
        {"held things without a container callback",
         {object(kSource, 0.2f), object(kHeldBySource, 0.5f)},
         0,
         [](RayRules& rules) {
             // The source is recognised by its own id, so the hit at 0.2 is still seen through.
             // Tying object 30 to the source needs containerOf, so without it the hit at 0.5
             // blocks, and 30 gives 0x001E0000.
             noCallbacks(rules);
             rules.seeThroughHeld = true;
         },
         0x001E0000},
        {"the source at the very start", {object(kSource, 0.000001f), object(kChair, 0.5f)}, 0, {}, 0x00090000},
        {"the source's container at the very start", {object(kSourceContainer, 0.0f)}, 0, {}, 0x00000001},
        {"the source just past the start", {object(kSource, 0.0001f)}, 0, {}, 0x00030000},
        {"what the source holds at the very start", {object(kHeldBySource, 0.0f)}, 0, {}, 0x001E0000},
        {"a window lets two more crossings through",
         {crossing(0.1f), object(kWindow, 0.2f), crossing(0.3f), crossing(0.4f), object(kTarget, 0.5f)},
         kTarget,
         throughWindows,
         0x00070001},
        {"but not three",
         {crossing(0.1f), object(kWindow, 0.2f), crossing(0.3f), crossing(0.4f), crossing(0.45f),
          object(kTarget, 0.5f)},
         kTarget,
         throughWindows,
         0xFFFF0000},
        {"a window blocks unless the rules see through windows", {object(kWindow, 0.2f)}, 0, {}, 0x00280000},
        {"the same window twice running",
         {object(kWindow, 0.2f), object(kWindow, 0.4f)},
         0,
         throughWindows,
         0x00280000},
        {"two windows in turn",
         {object(kWindow, 0.2f), object(kOtherWindow, 0.4f), object(kWindow, 0.6f)},
         0,
         throughWindows,
         0x00000001},
        {"a window without a window callback",
         {object(kWindow, 0.2f)},
         0,
         [](RayRules& rules) {
             // With nothing to say that 40 is a window, throughWindows has no effect and 40 blocks
             // like any other object.
             noCallbacks(rules);
             rules.throughWindows = true;
         },
         0x00280000},
        {"a hit just before the position the ray moved on to",
         {crossing(0.5f), object(kChair, 0.5005f), object(kTarget, 0.6f)},
         kTarget,
         {},
         0x00070001},
        {"a hit just after it",
         {crossing(0.5f), object(kChair, 0.502f), object(kTarget, 0.6f)},
         kTarget,
         {},
         0x00090000},
        {"the position moves on in the part left",
         {object(kWindow, 0.5f), object(kOtherWindow, 0.8f), object(kChair, 0.8003f), object(kTarget, 0.9f)},
         kTarget,
         throughWindows,
         0x00070001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so a flag or a cleared callback from one row can't leak into
        // the next.
        RayRules rules = rulesFor(row.target);
        if (row.rules) row.rules(rules);
        // The ray is judged a second time only to print the verdict in hexadecimal, where the
        // object id and the result bit can be read apart.
        EXPECT_EQ(judgeRay(row.hits, rules), row.verdict) << std::hex << judgeRay(row.hits, rules);
    }
}

TEST(JudgeRay, asksForTheContainersOnlyOfTheSourceAndATarget) {
    std::vector<std::int16_t> asked;
    RayRules rules;
    rules.source = kSource;
    rules.containerOf = [&asked](std::int16_t id) -> std::int16_t {
        asked.push_back(id);
        return 0;
    };
    EXPECT_EQ(judgeRay({}, rules), 0x00000001u);
    // Comparing the whole vector checks order and repeats as well as the ids. The hit list is
    // empty, so the question is asked even when there is nothing to judge, and a target of 0 is
    // not asked about.
    EXPECT_EQ(asked, (std::vector<std::int16_t>{kSource}));
    asked.clear();
    rules.target = kTarget;
    judgeRay({}, rules);
    EXPECT_EQ(asked, (std::vector<std::int16_t>{kSource, kTarget}));
}

} // namespace
} // namespace wrn::sim
