/*
 * Checks the primitive that pushes and takes off a person's walk animation names. assign() packs a
 * mode and flags into an instruction, the harness steps it with the Zora as the acting object, and
 * the tests read the result from walkSets. Mode 0 takes off all sets, mode 1 the top one, and
 * modes from 2 up push six names from a text list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/primitives/routing/walk_legs.h"
#include "support/primitive_harness.h"

namespace wrn::test {
namespace {

using sim::Outcome;
constexpr std::uint16_t kWalkSets = 132;

class AssignLocomotion : public ::testing::Test {
protected:
    AssignLocomotion() : zora(lot.person(0x1234ABCD)) {
        sim::vm_detail::installAssignLocomotion(lot.vm.hooks);
        lot.setMe(zora);
        // Each group's list names its entries after the group, so a set shows where it was read.
        for (auto [group, prefix] :
             {std::pair{PrimitiveHarness::kCodeGroup, "own"}, std::pair{PrimitiveHarness::kSemiGlobalGroup, "semi"},
              std::pair{sim::kGlobalGroup, "global"}}) {
            // Twelve names make two full sets of six. A push starts at entry (mode - 2) x 6, so
            // mode 3 starts at 6 and mode 4 at 12, just past the end.
            std::vector<std::string>& list = lot.code.texts[{group, kWalkSets}];
            for (int i = 0; i < 12; ++i)
                list.push_back(std::string(prefix) + std::to_string(i));
        }
    }

    // The mode takes the first two operand bytes, low byte first, and the flags the third; mode
    // 0x0102 would be stored as 0x02, 0x01.
    StepAnswer assign(std::uint16_t mode, std::uint8_t flags = 0) {
        return lot.step(
            instructionOf(114, {static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(mode >> 8), flags}));
    }
    static void expectTrue(const StepAnswer& answer) {
        EXPECT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
    }

    // Must be declared before zora, which the constructor binds to a person made by this harness.
    PrimitiveHarness lot;
    sim::SimObject& zora;
};

TEST_F(AssignLocomotion, PushesSixNamesOfTheChosenGroup) {
    struct Row {
        const char* name;
        std::uint16_t mode;
        std::uint8_t flags;
        std::string first;
        std::string sixth;
    };
    for (const Row& row : {Row{"mode 2 reads entries 0 to 5", 2, 0, "own0", "own5"},
                           Row{"mode 3 reads entries 6 to 11", 3, 0, "own6", "own11"},
                           Row{"bit 1 reads the semi-global group", 2, 0x02, "semi0", "semi5"},
                           Row{"bit 2 reads the global group", 3, 0x04, "global6", "global11"}}) {
        SCOPED_TRACE(row.name);
        // Emptied for each row, so a size of 1 below proves that the step pushed exactly one set.
        zora.walkSets.clear();
        expectTrue(assign(row.mode, row.flags));
        ASSERT_EQ(zora.walkSets.size(), 1u);
        EXPECT_EQ(zora.walkSets[0].first[0], row.first);
        // The six names are split into two triples, so second[2] is the sixth: for mode 3 that is
        // entry 6 + 3 + 2 = 11.
        EXPECT_EQ(zora.walkSets[0].second[2], row.sixth);
    }
}

TEST_F(AssignLocomotion, MissingEntriesAreEmptyNames) {
    expectTrue(assign(4)); // entries 12 to 17 are past the list
    // Names past the list do not stop the push; the set goes on with six empty names.
    ASSERT_EQ(zora.walkSets.size(), 1u);
    EXPECT_EQ(zora.walkSets[0].first, (sim::WalkSet{"", "", ""}));
    EXPECT_EQ(zora.walkSets[0].second, (sim::WalkSet{"", "", ""}));
}

TEST_F(AssignLocomotion, TakesOffTheTopSetOrAll) {
    expectTrue(assign(2));
    expectTrue(assign(3));
    // The stack now holds own0 and own6 sets; mode 1 takes off the later one, which leaves own0.
    expectTrue(assign(1));
    ASSERT_EQ(zora.walkSets.size(), 1u);
    EXPECT_EQ(zora.walkSets[0].first[0], "own0");
    expectTrue(assign(3));
    expectTrue(assign(0));
    EXPECT_TRUE(zora.walkSets.empty());
    expectTrue(assign(0)); // nothing to take off is fine for all
}

TEST_F(AssignLocomotion, TenthPushStopsUntilASetComesOff) {
    for (int i = 0; i < 9; ++i)
        expectTrue(assign(2));
    StepAnswer tenth = assign(2);
    EXPECT_TRUE(tenth.stopped);
    EXPECT_EQ(tenth.outcome, Outcome::error);
    EXPECT_EQ(tenth.message, "too many walk animations pushed");
    EXPECT_EQ(tenth.detail, "");
    // The refused push leaves the nine sets as they were. Taking one off makes room, and the next
    // push lands on top.
    EXPECT_EQ(zora.walkSets.size(), 9u);
    expectTrue(assign(1));
    expectTrue(assign(3));
    EXPECT_EQ(zora.walkSets.back().first[0], "own6");
}

TEST_F(AssignLocomotion, Refusals) {
    // Taking off the top set needs one to be there, unlike mode 0, which accepts an empty stack.
    StepAnswer none = assign(1);
    EXPECT_TRUE(none.stopped);
    EXPECT_EQ(none.outcome, Outcome::error);
    EXPECT_EQ(none.message, "no pushed walk animations to take off");
    EXPECT_EQ(none.detail, "");

    sim::SimObject& chair = lot.add(ObjectSpec{.guid = 0x00C0FFEE});
    lot.setMe(chair);
    StepAnswer object = assign(2);
    EXPECT_TRUE(object.stopped);
    EXPECT_EQ(object.outcome, Outcome::error);
    EXPECT_EQ(object.message, "only a Zora has walk animations");
    // The detail names the object by its guid, padded to eight hex digits.
    EXPECT_EQ(object.detail, "0x00C0FFEE");
    EXPECT_TRUE(chair.walkSets.empty());
}

} // namespace
} // namespace wrn::test
