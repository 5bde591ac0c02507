/*
 * Holds the autonomy search to its rules for picking motives, leaving out candidates, scoring,
 * checking and recording the choice. Each search case sets up an AutonomyLot, changes its data or
 * its hooks and calls find(). While candidates are collected, the lot is asked through mayChange
 * whether a check tree could alter what is advertised; if so the tree runs at once and its result
 * is scored, otherwise it waits until the selection reaches the candidate. The lists changeAsked
 * and checkTreesRun record interaction numbers in order, so the cases can tell how far a search
 * got and what it ran.
 */
#include "sim/autonomy/find_best_interaction.h"

#include "autonomy_fixture.h"
#include "sim/neighborhood/inventory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::adultInteraction;
using test::AutonomyLot;
namespace data = test::autonomy_data;

// The result is a mask with one bit per motive taken. The arguments after the values are whether
// it is a person, how many advertisers each motive has, the mask of motives already used and how
// many to take.
TEST(WorstMotives, takesThePersonsOrPetsCandidatesLowestFirstStably) {
    std::array<float, 16> values{};
    for (std::size_t motive = 0; motive < 16; ++motive)
        values[motive] = 50.0f;
    values[15] = -10.0f;
    values[13] = -10.0f; // equal to 15: keeps its earlier place
    values[1] = -90.0f;  // only a pet's
    values[2] = -99.0f;  // nobody's
    values[7] = 20.0f;
    std::array<std::size_t, 16> counts;
    counts.fill(1);

    // In rising order a person has 13 and 15 at -10, then 7 at 20. Motives 1 and 2 are lower still
    // but are not a person's candidates.
    EXPECT_EQ(worstMotives(values, true, counts, 0, 3), (1u << 13) | (1u << 15) | (1u << 7));
    EXPECT_EQ(worstMotives(values, false, counts, 0, 3), (1u << 1) | (1u << 15) | (1u << 7));
    EXPECT_EQ(worstMotives(values, true, counts, 0, 1), 1u << 13);
    EXPECT_EQ(worstMotives(values, true, counts, 0, 0), 0u);
    // Every candidate when n is large: nine of them.
    EXPECT_EQ(worstMotives(values, true, counts, 0, 16), 0b1110'0011'1110'0001u);
    // The two candidate sets differ in one place: a person has motive 13 where a pet has motive 1.
    EXPECT_EQ(worstMotives(values, false, counts, 0, 16), 0b1100'0011'1110'0011u);

    // Motives without advertisers and used ones are skipped, not counted.
    counts[13] = 0;
    // With 13 lacking advertisers and 15 used, 7 comes first at 20. Motive 0 fills the second
    // place as the earliest of those tied at 50.
    EXPECT_EQ(worstMotives(values, true, counts, 1u << 15, 2), (1u << 7) | (1u << 0));
    // Equal values keep the order 0, 5, 6, ...
    std::array<float, 16> level{};
    EXPECT_EQ(worstMotives(level, true, counts, 0, 3), (1u << 0) | (1u << 5) | (1u << 6));
    EXPECT_EQ(worstMotives(level, false, counts, 0, 3), (1u << 0) | (1u << 1) | (1u << 5));
}

TEST(FindBestInteraction, choosesTheAdvertisedInteractionAndRecordsIt) {
    AutonomyLot lot;
    ttab::Interaction shown = adultInteraction(3, 5000);
    shown.flags |= 1u << 22;
    shown.objectType = 0x12345678;
    shown.modelTable = 9;
    SimObject& object = lot.add({shown});
    // The search is stamped with the tick after this one, so the times expected below count from
    // 100.
    lot.world.tickCount = 99;
    std::optional<AutonomyChoice> choice = lot.find();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->object, object.id);
    EXPECT_EQ(choice->interaction, 3);
    // An advertised 5000 comes out as 0.5 here; the other cases likewise expect a ten-thousandth
    // of the advertised value.
    EXPECT_FLOAT_EQ(choice->score, 0.5f);
    EXPECT_FLOAT_EQ(choice->happiness, 0.5f);
    EXPECT_EQ(lot.zora->objectData[data::kLastChoice], 3);
    EXPECT_EQ((*lot.zora->personData)[data::kChosenObject], object.id);
    EXPECT_EQ(lot.zora->chosenIcon.guid, 0x12345678u);
    EXPECT_EQ(lot.zora->chosenIcon.value, 9u);
    EXPECT_EQ(lot.zora->chosenName, "");
    ASSERT_EQ(lot.zora->autonomyMemory.size(), 1u);
    // The key is the object's id because this object has no group; the next test covers one that
    // has.
    EXPECT_EQ(lot.zora->autonomyMemory[0].objectKey, static_cast<std::uint16_t>(object.id));
    EXPECT_EQ(lot.zora->autonomyMemory[0].interaction, 3);
    EXPECT_EQ(lot.zora->autonomyMemory[0].untilTick, 100 + 3600);
    EXPECT_EQ(lot.zora->lastAutonomySearch, 100);
}

TEST(FindBestInteraction, remembersAPartOfAMultiTileObjectByItsGroup) {
    AutonomyLot lot;
    // The lot starts at tick 0 and the search runs at tick 1, so the memory lasts until 1 + 50 =
    // 51.
    lot.tunings.memoryTicks = 50;
    SimObject& object = lot.add({adultInteraction(3, 5000)});
    object.objectData[object_data::kGroup] = 77;
    ASSERT_TRUE(lot.find());
    ASSERT_EQ(lot.zora->autonomyMemory.size(), 1u);
    EXPECT_EQ(lot.zora->autonomyMemory[0].objectKey, 77);
    EXPECT_EQ(lot.zora->autonomyMemory[0].untilTick, 51);
}

TEST(FindBestInteraction, answersNothingBeforeSearchingWhenTheRulesSaySo) {
    struct Row {
        const char* what;
        std::function<void(AutonomyLot&)> change;
        bool finds;
    };
    // The inner lambda copies index and value, because it is called long after this helper has
    // returned.
    auto person = [](std::size_t index, std::int16_t value) {
        return [=](AutonomyLot& lot) { lot.zora->ensurePersonData()[index] = value; };
    };
    // Being held back takes both parts: free will off on the lot and the flag on the person. The
    // rows after it set one part alone, or add one of the exemptions of visitor, pet or person
    // data 84 bit 11.
    auto heldBack = [](AutonomyLot& lot) {
        lot.freeWill = false;
        lot.zora->ensurePersonData()[data::kFreeWillFlags] = 1;
    };
    std::vector<Row> rows = {
        {"as it is", [](AutonomyLot&) {}, true},
        {"free will off, held back", heldBack, false},
        {"free will off, not held back", [](AutonomyLot& lot) { lot.freeWill = false; }, true},
        {"free will on, held back flag", person(data::kFreeWillFlags, 1), true},
        {"held back but a visitor",
         [&](AutonomyLot& lot) {
             heldBack(lot);
             lot.zora->ensurePersonData()[data::kVisitor] = 1;
         },
         true},
        {"held back but a pet",
         [&](AutonomyLot& lot) {
             heldBack(lot);
             lot.zora->ensurePersonData()[test::ad_data::kSpecies] = 1;
         },
         true},
        {"held back but person data 84 bit 11",
         [&](AutonomyLot& lot) {
             heldBack(lot);
             lot.zora->ensurePersonData()[84] = 1 << 11;
         },
         true},
        {"three operand bytes", [](AutonomyLot& lot) { lot.operands.resize(3); }, false},
        {"no score curves", [](AutonomyLot& lot) { lot.code.texts.clear(); }, false},
        {"life stage 1", person(test::ad_data::kLifeStage, 1), false},
    };
    for (const Row& row : rows) {
        AutonomyLot lot;
        ttab::Interaction any = adultInteraction(3, 5000);
        // Sets each kind bit, so a row that changes the species or the life stage is not refused
        // for a missing one. Flag 7 must stay clear, as it alone keeps an interaction out of
        // autonomy.
        any.flags = 0xFFFFFFFF & ~(1u << 7) & ~(1u << 22) & ~(1u << 23);
        // Gives the pet row an advertisement to hear; the person's entry from adultInteraction()
        // would not reach it.
        test::setPetItems(any, 0, 0, {test::effect(0, 5000)});
        SimObject& object = lot.add({any});
        (void)object;
        // A value that no search here could produce, so the -1 expected below shows that a refused
        // search also wipes the previous choice.
        lot.zora->objectData[data::kLastChoice] = 5;
        row.change(lot);
        std::optional<AutonomyChoice> choice = lot.find();
        EXPECT_EQ(choice.has_value(), row.finds) << row.what;
        if (!row.finds) {
            EXPECT_EQ(lot.zora->objectData[data::kLastChoice], -1) << row.what;
        }
    }
}

TEST(FindBestInteraction, searchesOncePerTick) {
    AutonomyLot lot;
    lot.add({adultInteraction(3, 5000)});
    ASSERT_TRUE(lot.find());
    // Calls the search directly because lot.find() would first move on to a new tick. The refusal
    // still resets the last choice to -1, and the find() after it succeeds although the first
    // choice is remembered.
    EXPECT_FALSE(findBestInteraction(lot.search()));
    EXPECT_EQ(lot.zora->objectData[data::kLastChoice], -1);
    EXPECT_TRUE(lot.find());
}

TEST(FindBestInteraction, aBabyNeverFindsAnything) {
    AutonomyLot lot;
    lot.zora->ensurePersonData()[test::ad_data::kLifeStage] = 1;
    ttab::Interaction baby = adultInteraction(3, 5000);
    // The baby gets its own flag and an entry in each of the five person rows, so the empty result
    // cannot come from a missing kind bit or advertisement.
    baby.flags = 1u << 16;
    for (std::size_t row = 0; row < 5; ++row)
        test::setPersonEntry(baby, row, 0, test::effect(5000));
    lot.add({baby});
    lot.operands = {0, 0, 0, 0};
    EXPECT_FALSE(lot.find());
    // No interaction was even weighed, so the search ended before collecting candidates.
    EXPECT_TRUE(lot.changeAsked.empty());
}

TEST(FindBestInteraction, takesTheKindBitAndRowOfEachKindOfZora) {
    struct Row {
        std::int16_t species;
        std::int16_t stage;
        std::int16_t grownEarly;
        std::uint32_t bit;
        std::size_t row; // 0 to 4 person rows, 5 to 12 pet kinds
    };
    // The life stages sit on the edges of the ranges: a person of stage 50 uses bit 6 and row 0,
    // one of stage 51 uses bit 10 and row 4. Stage 17 appears with grownEarly set and then counts
    // like stage 19. Species 1 and 2 have separate bits at stages 30 and 51 but share bit 24 and
    // row 11 at stage 10.
    const std::vector<Row> rows = {
        {0, 51, 0, 10, 4},  {0, 19, 0, 6, 0},   {0, 50, 0, 6, 0},  {0, 17, 1, 6, 0},   {0, 16, 0, 11, 3},
        {0, 3, 0, 4, 1},    {0, 15, 0, 4, 1},   {0, 2, 0, 9, 2},   {1, 30, 0, 12, 5},  {1, 51, 0, 26, 6},
        {2, 30, 0, 28, 7},  {2, 51, 0, 29, 8},  {3, 30, 0, 13, 9}, {3, 51, 0, 27, 10}, {1, 10, 0, 24, 11},
        {2, 10, 0, 24, 11}, {3, 10, 0, 25, 12}, {4, 30, 0, 6, 0},
    };
    constexpr std::uint32_t kKindBits = (1u << 4) | (1u << 6) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12) |
                                        (1u << 13) | (1u << 16) | (0x3Fu << 24);
    for (const Row& row : rows) {
        for (bool withBit : {true, false}) {
            AutonomyLot lot;
            PersonData& person = lot.zora->ensurePersonData();
            person[test::ad_data::kSpecies] = row.species;
            person[test::ad_data::kLifeStage] = row.stage;
            person[test::ad_data::kGrownEarly] = row.grownEarly;
            ttab::Interaction interaction = adultInteraction(3, 0);
            // Leaves the entry set below as the only advertisement, so a choice proves that the
            // expected row was read and not a neighbouring one.
            interaction.motiveEffects.clear();
            // The opposite case sets each kind bit except the right one, so a search that accepted
            // a wrong bit would be caught as well.
            interaction.flags = withBit ? 1u << row.bit : kKindBits & ~(1u << row.bit);
            // Rows from 5 up are pet kinds shifted by 5: row 11 is pet kind 6.
            if (row.row < 5)
                test::setPersonEntry(interaction, row.row, 0, test::effect(5000));
            else
                test::setPetItems(interaction, row.row - 5, 0, {test::effect(0, 5000)});
            lot.add({interaction});
            std::optional<AutonomyChoice> choice = lot.find();
            // The kind bit is tested before the check question; a pet without a kind hears no advertisement, so it
            // never finds anything, but its interactions are still weighed.
            EXPECT_EQ(!lot.changeAsked.empty(), withBit) << row.species << " " << row.stage << " " << withBit;
            EXPECT_EQ(choice.has_value(), withBit && row.species < 4) << row.species << " " << row.stage;
        }
    }
}

TEST(FindBestInteraction, leavesOutObjectsAndInteractionsAutonomyMayNotTake) {
    struct Row {
        const char* what;
        std::function<void(AutonomyLot&, SimObject&, ttab::Interaction&)> change;
        bool finds;
    };
    auto objectData = [](std::size_t index, std::int16_t value) {
        return [=](AutonomyLot&, SimObject& object, ttab::Interaction&) { object.objectData[index] = value; };
    };
    auto flag = [](std::uint32_t bit) {
        return [=](AutonomyLot&, SimObject&, ttab::Interaction& interaction) { interaction.flags |= 1u << bit; };
    };
    // Most limits come as a pair, with one row just inside and one just outside. Interaction
    // number 0x7FFF passes and 0x8000 does not, the first being the largest that a signed 16-bit
    // field such as the last choice can hold.
    std::vector<Row> rows = {
        {"nothing", [](AutonomyLot&, SimObject&, ttab::Interaction&) {}, true},
        {"removed", [](AutonomyLot& lot, SimObject& object, ttab::Interaction&) { lot.world.remove(object); }, false},
        {"off the lot", [](AutonomyLot&, SimObject& object, ttab::Interaction&) { object.x = object.y = -65536; },
         false},
        {"data 25 above 0", objectData(25, 1), false},
        {"data 25 below 0", objectData(25, -1), true},
        {"data 87 above 0", objectData(87, 2), false},
        {"data 82 bit 2", objectData(82, 4), false},
        {"data 82 other bits", objectData(82, ~4), true},
        {"data 56 bit 0", objectData(56, 1), false},
        {"data 56 bit 2", objectData(56, 4), false},
        {"data 56 bit 1", objectData(56, 2), true},
        {"another room with operand 3 bit 1",
         [](AutonomyLot& lot, SimObject& object, ttab::Interaction&) {
             // Value 2 is bit 1, which restricts the search to the room given in temps[0]. Without
             // it the same mismatch of rooms is ignored, as a later row shows.
             lot.operands[3] = 2;
             lot.temps[0] = 3;
             object.objectData[object_data::kRoom] = 4;
         },
         false},
        {"the room with operand 3 bit 1",
         [](AutonomyLot& lot, SimObject& object, ttab::Interaction&) {
             lot.operands[3] = 2;
             lot.temps[0] = 4;
             object.objectData[object_data::kRoom] = 4;
         },
         true},
        {"another room without operand 3 bit 1",
         [](AutonomyLot& lot, SimObject& object, ttab::Interaction&) {
             lot.temps[0] = 3;
             object.objectData[object_data::kRoom] = 4;
         },
         true},
        {"flag 7", flag(7), false},
        {"kind bit missing",
         [](AutonomyLot&, SimObject&, ttab::Interaction& interaction) { interaction.flags = 1u << 10; }, false},
        {"autonomy above person data 36",
         [](AutonomyLot& lot, SimObject&, ttab::Interaction& interaction) {
             // The person's level is an inclusive ceiling: autonomy 51 is above 50 and fails,
             // while exactly 50 passes in the next row.
             lot.zora->ensurePersonData()[data::kAutonomyLevel] = 50;
             interaction.autonomy = 51;
         },
         false},
        {"autonomy at person data 36",
         [](AutonomyLot& lot, SimObject&, ttab::Interaction& interaction) {
             lot.zora->ensurePersonData()[data::kAutonomyLevel] = 50;
             interaction.autonomy = 50;
         },
         true},
        {"negative person data 36",
         [](AutonomyLot& lot, SimObject&, ttab::Interaction& interaction) {
             // A negative level still admits autonomy 0, although 0 is above -5, and refuses
             // anything from 1 up.
             lot.zora->ensurePersonData()[data::kAutonomyLevel] = -5;
             interaction.autonomy = 1;
         },
         false},
        {"autonomy 0 with negative person data 36",
         [](AutonomyLot& lot, SimObject&, ttab::Interaction&) {
             lot.zora->ensurePersonData()[data::kAutonomyLevel] = -5;
         },
         true},
        {"number 0x8000", [](AutonomyLot&, SimObject&, ttab::Interaction& interaction) { interaction.number = 0x8000; },
         false},
        {"number 0x7FFF", [](AutonomyLot&, SimObject&, ttab::Interaction& interaction) { interaction.number = 0x7FFF; },
         true},
        {"action tree 0", [](AutonomyLot&, SimObject&, ttab::Interaction& interaction) { interaction.actionTree = 0; },
         false},
    };
    for (const Row& row : rows) {
        AutonomyLot lot;
        ttab::Interaction interaction = adultInteraction(3, 5000);
        // The object starts with an empty table because a row may still alter the interaction; the
        // table is filled only after row.change() has run.
        SimObject& object = lot.add({});
        row.change(lot, object, interaction);
        lot.setTable(static_cast<std::uint16_t>(object.definition.words[7]), {interaction});
        EXPECT_EQ(lot.find().has_value(), row.finds) << row.what;
    }
}

TEST(FindBestInteraction, takesAnInteractionOnTheZoraItselfOnlyWithFlag20) {
    for (bool onItself : {false, true}) {
        AutonomyLot lot;
        ttab::Interaction own = adultInteraction(3, 5000);
        if (onItself) own.flags |= 1u << 20;
        lot.setTable(99, {own});
        // Points the person's own definition at table 99, which makes the person an object that
        // advertises to itself.
        lot.zora->definition.words[7] = 99;
        std::optional<AutonomyChoice> choice = lot.find();
        EXPECT_EQ(choice.has_value(), onItself);
        if (choice) {
            EXPECT_EQ(choice->object, lot.zora->id);
        }
    }
}

TEST(FindBestInteraction, considersEachObjectAndNumberOnceVisitingPositionsLastToFirst) {
    AutonomyLot lot;
    lot.operands = {0b0010'0001, 0, 0, 0}; // motives 0 and 5
    ttab::Interaction both = adultInteraction(2, 5000);
    test::setPersonEntry(both, 0, 5, test::effect(5000));
    ttab::Interaction later = adultInteraction(4, 5000);
    ttab::Interaction sameNumber = adultInteraction(2, 9000); // found by number: the first with it
    lot.add({adultInteraction(1, 5000), both, later, sameNumber});
    ASSERT_TRUE(lot.find());
    // Walking motive 0 backwards meets number 2 in the fourth entry, then 4, then number 2 again
    // in the second entry, which is passed over, then 1. Motive 5 adds only another number 2.
    EXPECT_EQ(lot.changeAsked, (std::vector<std::uint32_t>{2, 4, 1}));
}

TEST(FindBestInteraction, scoresAnInteractionByTheFirstOfItsNumber) {
    AutonomyLot lot;
    lot.add({adultInteraction(2, 3000), adultInteraction(2, 9000)});
    std::optional<AutonomyChoice> shared = lot.find();
    ASSERT_TRUE(shared);
    EXPECT_FLOAT_EQ(shared->happiness, 0.3f) << "the later entry is found by its number";

    AutonomyLot distinct;
    distinct.add({adultInteraction(2, 3000), adultInteraction(3, 9000)});
    // Narrows the random pick to the single best candidate; with more, the one at 0.3 could be
    // drawn as well.
    distinct.tunings.randomSelectionCount = 1;
    std::optional<AutonomyChoice> best = distinct.find();
    ASSERT_TRUE(best);
    EXPECT_EQ(best->interaction, 3);
    EXPECT_FLOAT_EQ(best->happiness, 0.9f);
}

TEST(FindBestInteraction, considersEachOnceAmongThousandsOfCandidates) {
    AutonomyLot lot;
    lot.operands = {0b0010'0001, 0, 0, 0}; // motives 0 and 5, so each is found twice
    constexpr std::uint32_t kObjects = 120;
    constexpr std::uint32_t kInteractions = 12;
    std::vector<ttab::Interaction> table;
    for (std::uint32_t number = 1; number <= kInteractions; ++number) {
        ttab::Interaction both = adultInteraction(number, 5000);
        test::setPersonEntry(both, 0, 5, test::effect(5000));
        table.push_back(both);
    }
    for (std::uint32_t object = 0; object < kObjects; ++object)
        lot.add(table);
    ASSERT_TRUE(lot.find());
    // That is 120 * 12 = 1440 questions, although each pair is advertised on two motives and so
    // turns up 2880 times.
    EXPECT_EQ(lot.changeAsked.size(), kObjects * kInteractions);
}

TEST(FindBestInteraction, checksAtOnceWhatMayChangeAdvertisementsAndScoresItsCopy) {
    AutonomyLot lot;
    lot.operands = {1, 0, 0, 0};
    ttab::Interaction checked = adultInteraction(3, 3000);
    checked.checkTree = 4097;
    lot.add({checked});
    // Answering true is what moves the check tree forward into the collection, before the
    // candidate is scored.
    lot.mayChange = [](const SimObject&, const ttab::Interaction&) { return true; };
    lot.checkTree = [](SimObject&, const ttab::Interaction& interaction, ttab::Interaction& copy, InteractionIcon& icon,
                       std::vector<AutonomyOffer>&) {
        copy = interaction;
        // Raises the advertised value from 3000 to 8000 in the copy only, so a score of 0.8 shows
        // that the copy was used and 0.3 would mean the table's entry.
        test::setPersonEntry(copy, 0, 0, test::effect(8000));
        icon.value = 42;
        return true;
    };
    std::optional<AutonomyChoice> choice = lot.find();
    ASSERT_TRUE(choice);
    EXPECT_FLOAT_EQ(choice->score, 0.8f); // scored with its rewritten copy
    EXPECT_TRUE(choice->checked);
    EXPECT_EQ(choice->icon.value, 42u);
    EXPECT_EQ(lot.checkTreesRun, (std::vector<std::uint32_t>{3})); // not checked again when chosen

    lot.checkTree = [](SimObject&, const ttab::Interaction&, ttab::Interaction&, InteractionIcon&,
                       std::vector<AutonomyOffer>&) { return false; };
    // A check that fails during collection drops the candidate, and this lot has no other to fall
    // back on.
    EXPECT_FALSE(lot.find());
}

TEST(FindBestInteraction, scoresOffersInsteadOfTheInteractionThatMadeThem) {
    AutonomyLot lot;
    ttab::Interaction offering = adultInteraction(3, 9000);
    offering.checkTree = 4097;
    lot.add({offering});
    lot.mayChange = [](const SimObject&, const ttab::Interaction&) { return true; };
    lot.checkTree = [](SimObject&, const ttab::Interaction& interaction, ttab::Interaction&, InteractionIcon&,
                       std::vector<AutonomyOffer>& offers) {
        AutonomyOffer offer{"Offered", {0, 0, 5}, {1, 2, 3, 4}, interaction};
        // Without clearing, the offer would keep the 9000 copied from the interaction that made
        // it, and its score could not be told apart.
        offer.interaction.motiveEffects.clear();
        test::setPersonEntry(offer.interaction, 0, 0, test::effect(4000));
        offers.push_back(offer);
        return true;
    };
    std::optional<AutonomyChoice> choice = lot.find();
    ASSERT_TRUE(choice);
    // The offer wins with 0.4 although its maker advertises 0.9, so the maker itself is no longer
    // a candidate.
    EXPECT_FLOAT_EQ(choice->score, 0.4f);
    EXPECT_EQ(choice->name, "Offered");
    // An offer has no number of its own here; it is reported under that of the interaction that
    // made it.
    EXPECT_EQ(choice->interaction, 3);
    EXPECT_TRUE(choice->checked);
    EXPECT_EQ(lot.zora->chosenName, "Offered");
    EXPECT_EQ(lot.zora->chosenArguments, (std::array<std::int16_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(lot.zora->chosenIcon.value, 5u);
    EXPECT_EQ(lot.checkTreesRun.size(), 1u);
}

TEST(FindBestInteraction, checksAnUncheckedCandidateWhenTheSelectionReachesIt) {
    AutonomyLot lot;
    ttab::Interaction waits = adultInteraction(3, 5000);
    waits.checkTree = 4097;
    lot.add({waits});
    std::optional<AutonomyChoice> choice = lot.find();
    ASSERT_TRUE(choice);
    // The check tree did run, as the list below shows, but only at selection. The flag stays false
    // because it stands for a check made before scoring.
    EXPECT_FALSE(choice->checked);
    EXPECT_EQ(lot.changeAsked, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(lot.checkTreesRun, (std::vector<std::uint32_t>{3}));
}

// Two objects, the first scoring higher; a visitor takes the best one that passes.
struct TwoObjects : AutonomyLot {
    SimObject* best = nullptr;
    SimObject* second = nullptr;
    TwoObjects() {
        // A visitor goes down the candidates from the best score without a random draw, which
        // makes the outcome of each case below certain.
        zora->ensurePersonData()[data::kVisitor] = 1;
        ttab::Interaction high = adultInteraction(3, 9000);
        // Only the better object has a check tree, so a failing check rules out that one and
        // leaves the second to be chosen.
        high.checkTree = 4097;
        best = &add({high});
        second = &add({adultInteraction(4, 5000)});
    }
};

TEST(FindBestInteraction, failsAnUncheckedCandidateWhoseObjectOrInteractionWentOrThatOffers) {
    struct Row {
        const char* what;
        // Called from within mayChange, so the lot changes in the middle of the collection, before
        // the selection comes to run any check tree.
        std::function<void(TwoObjects&)> whileCollectingTheSecond;
        std::function<bool(std::vector<AutonomyOffer>&)> check;
    };
    auto passes = [](std::vector<AutonomyOffer>&) { return true; };
    std::vector<Row> rows = {
        {"object went", [](TwoObjects& lot) { lot.world.remove(*lot.best); }, passes},
        {"interaction went",
         [](TwoObjects& lot) { lot.setTable(static_cast<std::uint16_t>(lot.best->definition.words[7]), {}); }, passes},
        {"offers", [](TwoObjects&) {},
         [](std::vector<AutonomyOffer>& offers) {
             // The check passes, yet the candidate must fail: it was scored without this offer,
             // and the selection is too late to weigh a new one.
             offers.push_back({});
             return true;
         }},
        {"check fails", [](TwoObjects&) {}, [](std::vector<AutonomyOffer>&) { return false; }},
    };
    for (const Row& row : rows) {
        TwoObjects lot;
        lot.mayChange = [&](const SimObject& object, const ttab::Interaction&) {
            if (&object == lot.second) row.whileCollectingTheSecond(lot);
            // False puts the check off until the selection, which is the path these rows are
            // about.
            return false;
        };
        lot.checkTree = [&](SimObject&, const ttab::Interaction&, ttab::Interaction&, InteractionIcon&,
                            std::vector<AutonomyOffer>& offers) { return row.check(offers); };
        std::optional<AutonomyChoice> choice = lot.find();
        ASSERT_TRUE(choice) << row.what;
        EXPECT_EQ(choice->object, lot.second->id) << row.what;
    }
    TwoObjects passing;
    // Read before the search, to be compared with the state after it.
    std::uint32_t state = passing.random.state;
    std::optional<AutonomyChoice> choice = passing.find();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->object, passing.best->id);
    EXPECT_EQ(passing.random.state, state); // a visitor draws nothing
}

TEST(FindBestInteraction, aVisitorTakesTheBestCandidateThatMayStart) {
    TwoObjects lot;
    // Only the better object is refused, so the search has to go on to the next candidate instead
    // of giving up.
    lot.mayStart = [&](const SimObject& object, const ttab::Interaction&) { return &object != lot.best; };
    std::optional<AutonomyChoice> choice = lot.find();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->object, lot.second->id);
    EXPECT_TRUE(lot.checkTreesRun.empty()); // refused before its check tree
}

} // namespace
} // namespace wrn::sim
