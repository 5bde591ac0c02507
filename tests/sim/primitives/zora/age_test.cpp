/*
 * Runs the ageing primitive on a Zora and checks what it writes: the pending age, the life stage
 * and the person data it clears. The Age fixture seeds that data with telltale values, AgeStages
 * goes through the known stages as a table, and AgeHolding adds a held cup. Ageing asks the
 * world's ageOutfitKeys hook partway through, and the tests use the hook both to script the answer
 * and to look at the state in mid-run. What the Zora holds is taken out of its slots before that
 * call and put back after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/slots/container_slots.h"
#include "sim/vm/opcodes.h"
#include "support/zora_primitive_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using sim::World;
namespace object_data = sim::object_data;

// The stage is the instruction's first operand byte.
bhav::Instruction ageOf(std::uint8_t stage) { return instructionOf(sim::opcode::kAge, {stage}); }

// Person data 119, 120 and 175 start non-zero to show what ageing clears.
class Age : public ZoraPrimitives {
protected:
    // The 27 in cell 58 is a life stage that no row of the table writes, so an untouched cell can
    // be told from one that was set.
    Age() {
        sim::PersonData& data = me->ensurePersonData();
        data[119] = 7;
        data[120] = 9;
        data[175] = 3;
        data[58] = 27;
    }

    // Goes through me at each call, so it reads the data of whichever Zora me points to at that
    // moment.
    sim::PersonData& data() { return *me->personData; }
};

// The primitive refuses an object that is not a person, and the stop's detail gives that object's
// GUID.
TEST_F(Age, onlyAZoraAges) {
    sim::SimObject& lamp = lot.add(ObjectSpec{.guid = 0x00ABCDEF});
    lot.setMe(lamp);
    expectStop(lot.step(ageOf(0)), Outcome::unsupported, "only a Zora can age", "0x00ABCDEF");
}

// One stage operand with what it must leave behind. An empty ageCode means that the stage leaves
// no pending age, and youngAdult is the value expected in cell 175.
struct StageCase {
    std::uint8_t stage;
    std::optional<std::uint32_t> ageCode;
    std::int16_t lifeStage;
    std::int16_t youngAdult;
};

class AgeStages : public Age, public ::testing::WithParamInterface<StageCase> {};

TEST_P(AgeStages, setTheLifeStageAndThePendingAge) {
    const StageCase& c = GetParam();
    expectAnswer(lot.step(ageOf(c.stage)), true);
    EXPECT_EQ(me->pendingAge, c.ageCode);
    EXPECT_EQ(data()[58], c.lifeStage);
    EXPECT_EQ(data()[175], c.youngAdult);
    EXPECT_EQ(data()[119], 0);
    EXPECT_EQ(data()[120], 0);
}

// Stages 0 and 14 both give life stage 19; only the age code, 8 or 64, and cell 175 tell them
// apart. Stage 13 sets life stage 0 without a pending age.
INSTANTIATE_TEST_SUITE_P(Table, AgeStages,
                         ::testing::Values(StageCase{0, 8, 19, 0}, StageCase{1, 2, 3, 0}, StageCase{2, 1, 2, 0},
                                           StageCase{3, 4, 16, 0}, StageCase{4, 16, 51, 0},
                                           StageCase{13, std::nullopt, 0, 0}, StageCase{14, 64, 19, 1}),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                             // The names must be unique and made of letters, digits or
                             // underscores, which a prefix and the stage number give as long as no
                             // stage is listed twice.
                             return "stage" + std::to_string(info.param.stage);
                         });

// The values sit next to the known stages, 5 after 4 and 12 and 15 round 13 and 14, with 255 as
// the largest byte. The primitive still answers true, so a caller cannot tell from the answer that
// nothing happened.
TEST_F(Age, anotherStageChangesNothing) {
    for (std::uint8_t stage : {5, 12, 15, 255}) {
        expectAnswer(lot.step(ageOf(stage)), true);
        // The cast makes a failure print a number, as a uint8_t would be written as a character.
        EXPECT_FALSE(me->pendingAge) << int{stage};
        EXPECT_EQ(data()[58], 27) << int{stage};
        EXPECT_EQ(data()[119], 7) << int{stage};
        EXPECT_EQ(data()[175], 3) << int{stage};
    }
}

// Three ageings in a row share one hook. An answer replaces the known keys and sets the pending
// age, an empty answer leaves both, and a stage without an age code does not reach the hook.
TEST_F(Age, theLiveLotsKeysReplaceTheKnownOnesWithThePendingAge) {
    lot.world.outfitKeysByGuid[kZoraGuid] = {1, 2};
    std::vector<std::uint32_t> asked;
    std::optional<World::OutfitKeys> answer = World::OutfitKeys{(8u << 16) + 8};
    // Captures answer by reference, so the reset further down changes what later calls return.
    lot.world.ageOutfitKeys = [&](const sim::SimObject& zora, std::uint32_t ageCode) {
        EXPECT_EQ(zora.id, me->id);
        asked.push_back(ageCode);
        return answer;
    };
    // Stage 3 has age code 4, which is both what the hook is asked and what becomes the pending
    // age.
    lot.step(ageOf(3));
    EXPECT_EQ(lot.world.outfitKeysByGuid[kZoraGuid], (World::OutfitKeys{(8u << 16) + 8}));
    EXPECT_EQ(me->pendingAge, 4u);

    // No answer: neither the keys nor the pending age change, though the life stage does.
    answer.reset();
    lot.step(ageOf(4));
    EXPECT_EQ(lot.world.outfitKeysByGuid[kZoraGuid], (World::OutfitKeys{(8u << 16) + 8}));
    EXPECT_EQ(me->pendingAge, 4u);
    EXPECT_EQ(data()[58], 51);

    // Stage 13 makes no new look to ask about.
    lot.step(ageOf(13));
    // Only stages 3 and 4 asked, with their codes 4 and 16.
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{4, 16}));
}

// Me holds a cup in slot 2 of three.
class AgeHolding : public Age {
protected:
    // Replaces the fixture's Zora with one that has three slots and tells the lot about it, since
    // the primitive acts on the lot's me. Slot 2 is the last one, which lets a test cut it off.
    AgeHolding() {
        me = &lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = kZoraGuid, .slots = 3, .x = 3 * 65536, .y = 65536});
        lot.setMe(*me);
        cup = &lot.add(ObjectSpec{.guid = 0x300});
        sim::putInSlot(lot.world, lot.code, *cup, *me, 2);
    }

    // The ageing asks the live lot in the middle; `during` runs there.
    void whileAgeing(std::function<void()> during) {
        // Gives no keys, so these tests see only what happens to the slots. The stage must have an
        // age code, or the hook and the checks inside it would not run.
        lot.world.ageOutfitKeys = [during](const sim::SimObject&, std::uint32_t) {
            during();
            return std::optional<World::OutfitKeys>{};
        };
    }

    sim::SimObject* cup = nullptr;
};

// In mid-run the slot and the cup's container must both read 0, as the link is kept on both sides.
// Afterwards both sides must agree again, including the slot number.
TEST_F(AgeHolding, whatItHoldsLeavesAndComesBackToTheSameSlot) {
    whileAgeing([this] {
        EXPECT_EQ(me->slotContents[2], 0);
        EXPECT_EQ(cup->objectData[object_data::kContainer], 0);
    });
    expectAnswer(lot.step(ageOf(0)), true);
    EXPECT_EQ(me->slotContents, (std::vector<std::int16_t>{0, 0, cup->id}));
    EXPECT_EQ(cup->objectData[object_data::kContainer], me->id);
    EXPECT_EQ(cup->objectData[object_data::kContainerSlot], 2);
}

// The cup leaves the world while it is out of the slot, so the return has to find that it is gone
// and leave the slot empty.
TEST_F(AgeHolding, anObjectRemovedMeanwhileIsNotPutBack) {
    whileAgeing([this] { lot.world.remove(*cup); });
    expectAnswer(lot.step(ageOf(0)), true);
    EXPECT_EQ(me->slotContents[2], 0);
    EXPECT_EQ(cup->objectData[object_data::kContainer], 0);
}

// Shrinking to two slots leaves indexes 0 and 1, so the remembered slot 2 is past the end and the
// cup stays outside any container.
TEST_F(AgeHolding, aSlotNoLongerThereIsNotPutBack) {
    whileAgeing([this] { me->slotContents.resize(2); });
    expectAnswer(lot.step(ageOf(0)), true);
    EXPECT_EQ(cup->objectData[object_data::kContainer], 0);
}

} // namespace
} // namespace wrn::test
