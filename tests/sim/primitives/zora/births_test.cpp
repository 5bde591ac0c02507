/*
 * Runs the making of newborn characters from two parents and checks the children's records, names
 * and genes, along with the exact use of the random generator. A birth takes two runs of the
 * instruction: the first makes the children and answers 0, the second only reports that it is
 * done. Most tests fix the generator's state, run a birth, and replay the same draws with
 * DrawReplay to work out the expected child. Comparing the final states shows that no draw was
 * added, left out or moved. Parents come from the saved hood, from live objects and from the
 * World's copies, and the tests settle which source wins.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/saving/new_zora/genetics.h"
#include "sim/saving/new_zora/personality.h"
#include "support/draw_replay.h"
#include "support/new_character_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

// Flag bit 0 asks for children of two parents.
constexpr std::uint8_t kChildren = 1;
// One bit for each parent. With its bit set a parent operand is a neighbor id, and with it clear
// an object id.
constexpr std::uint8_t kParentsAreNeighbors = 1 << 1 | 1 << 2;
// The answer of a birth's second run, compared as 16 bits.
constexpr std::uint16_t kDoneTrue = 0x101;
constexpr std::uint32_t kFirstGuid = 0x000A0001;
constexpr std::uint32_t kSecondGuid = 0x000B0002;
// Word 41 of a type's definition names its catalog texts, which are looked up together with the
// type's group.
constexpr std::uint16_t kCatalogTexts = 0x40;

// Two human parents, 1 a mother and 2 a father, with types of their own; pets 3 (species 1), 4 (species 2) and
// 5 (species 3).
class Births : public NewCharacters {
protected:
    // Cell 65 marks a female and cell 186 holds the species, 0 for a human. Each human parent's
    // type gets its own group, so that the texts added for neighbor 1 are not found for neighbor
    // 2. Tests that change the hood later call share() again.
    Births() {
        hood.neighbor(1, kFirstGuid, personDataOf(231, {{65, 1}}));
        hood.neighbor(2, kSecondGuid, personDataOf(231));
        hood.neighbor(3, 0x0C, personDataOf(231, {{186, 1}}));
        hood.neighbor(4, 0x0D, personDataOf(231, {{186, 2}}));
        hood.neighbor(5, 0x0E, personDataOf(231, {{186, 3}}));
        for (std::uint32_t guid : {kFirstGuid, kSecondGuid}) {
            sim::ObjectType type = templateType(guid, 60);
            type.group = guid;
            type.definition.words[41] = kCatalogTexts;
            lot.code.addType(type);
        }
        lot.code.catalogTexts[{kFirstGuid, kCatalogTexts}] = {"Ann", "", "Smith"};
        share();
    }

    // One run of the instruction. The count goes in through temp 0, which is written anew each
    // time, and flags adds to the bits for children and neighbor ids.
    StepAnswer birth(std::int16_t count, std::int16_t first, std::int16_t second, std::uint8_t flags = 0) {
        lot.thread.temps[0] = count;
        return run({.flags = static_cast<std::uint8_t>(kChildren | kParentsAreNeighbors | flags),
                    .firstParent = first,
                    .secondParent = second});
    }
    // Both runs of a birth; the children made.
    std::vector<std::int16_t> born(std::int16_t count, std::int16_t first, std::int16_t second) {
        // Both runs are needed: after the first the frame is marked resumed, and the next call
        // would count as the second half of this birth and not as a new one.
        EXPECT_EQ(birth(count, first, second).value, 0);
        EXPECT_EQ(static_cast<std::uint16_t>(birth(count, first, second).value), kDoneTrue);
        return stack->objectArrays[0];
    }
    std::uint16_t speciesFlag(std::int16_t neighbor) {
        std::uint16_t flag = 0;
        lot.attempt([&](sim::vm_detail::Execution& run, StepAnswer&) { flag = run.speciesFlag(neighbor); });
        return flag;
    }
};

// Each row stops before a child is made. The flags decide how the parent operands are read: the
// last two rows leave the neighbor bits clear, so their operands are object ids.
TEST_F(Births, stopsOnBadCountsParentsAndSpecies) {
    sim::SimObject& unknown = lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = 0xDEAD});
    sim::SimObject& father = lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = kSecondGuid});
    struct Row {
        const char* name;
        std::int16_t count;
        std::int16_t first;
        std::int16_t second;
        std::uint8_t flags;
        std::string message;
        std::string detail;
    };
    // The second row has both a bad count and mismatched parents, and its message shows that the
    // count is checked first. The detail for different species gives the two species flags, 2 for
    // neighbor 3 and 8 for neighbor 5. An object id that matches nothing is reported as 0, while
    // an object that no neighbor holds is reported by its id.
    const std::vector<Row> rows{
        {"no children", 0, 1, 2, kParentsAreNeighbors, "number of new characters out of range", "0"},
        {"eleven before species", 11, 3, 5, kParentsAreNeighbors, "number of new characters out of range", "11"},
        {"different species", 1, 3, 5, kParentsAreNeighbors, "parents of different species", "2 8"},
        {"neighbor id 0", 1, 0, 2, kParentsAreNeighbors, "neighbor not found", "0"},
        {"unlisted neighbor id", 1, 1, 9, kParentsAreNeighbors, "neighbor not found", "9"},
        {"no live object", 1, 999, father.id, 0, "neighbor not found", "0"},
        {"object no neighbor holds", 1, unknown.id, father.id, 0, "neighbor not found", std::to_string(unknown.id)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lot.thread.temps[0] = row.count;
        expectStop(run({.flags = static_cast<std::uint8_t>(kChildren | row.flags),
                        .firstParent = row.first,
                        .secondParent = row.second}),
                   Outcome::error, row.message, row.detail);
        EXPECT_TRUE(stack->objectArrays[0].empty());
    }
    // A stop leaves no half-finished birth behind that a later run would try to complete.
    EXPECT_FALSE(lot.frame().resumed);
}

// Species 0 to 3 give the flags 1, 2, 4 and 8.
TEST_F(Births, speciesFlagsByPersonData) {
    hood.neighbor(6, 0x0F, personDataOf(231, {{186, 4}}));
    // With 186 cells the last index is 185, so the species cell is past the end.
    hood.neighbor(7, 0x10, personDataOf(186));
    share();
    lot.world.neighborPersonData(2)->at(186) = 3; // the World's copy wins over the record
    // Whatever has no usable species counts as human, flag 1: neighbor 6 with species 4, neighbor
    // 7 with data too short, and 99, which is not listed. Neighbor 2 reads 8, although its record
    // says human.
    for (auto [neighbor, flag] : std::vector<std::pair<std::int16_t, std::uint16_t>>{
             {1, 1}, {2, 8}, {3, 2}, {4, 4}, {5, 8}, {6, 1}, {7, 1}, {99, 1}})
        EXPECT_EQ(speciesFlag(neighbor), flag) << neighbor;
}

// Follows a birth of two pets through both runs. The second run must leave the children and the
// generator as they were.
TEST_F(Births, aBirthMakesItsChildrenThenWaitsOneTick) {
    // The male name comes first and the female one second. The empty female name shows that a girl
    // then gets no entry at all.
    lot.world.newbornFirstNames = {"Bob", ""};
    lot.vm.random.state = 3;
    StepAnswer first = birth(2, 3, 4);
    expectAnswer(first, false);
    EXPECT_EQ(first.value, 0);
    EXPECT_TRUE(lot.frame().resumed);
    const std::vector<std::int16_t> children = stack->objectArrays[0];
    ASSERT_EQ(children.size(), 2u);
    // Taken after the first run, so that a draw in the second would show as a changed state.
    const std::uint32_t drawsState = lot.vm.random.state;

    StepAnswer second = birth(2, 3, 4);
    EXPECT_EQ(static_cast<std::uint16_t>(second.value), kDoneTrue);
    EXPECT_FALSE(lot.frame().resumed);
    EXPECT_EQ(stack->objectArrays[0], children);
    EXPECT_EQ(lot.vm.random.state, drawsState);

    // Pets draw their species, GUID and sex, and take no genes.
    DrawReplay replay{3};
    // The draws are made child by child, three for each, so the order within the loop matters as
    // much as the number. A species draw above the bound takes the first parent's species, 1, and
    // any other the second's, 2.
    for (std::int16_t id : children) {
        const sim::SavedNeighbor& child = made(id);
        const std::uint16_t species = replay.draw() > 0x828F5C28 ? 1 : 2;
        // The top three bits of the draw become the top three bits of the child's GUID.
        const std::uint32_t top = replay.draw() >> 29;
        // The draw is scaled to the range from 0 up to but not including 1, and exactly 0.5 still
        // counts as female.
        const bool female = static_cast<double>(replay.draw()) / 4294967296.0 <= 0.5;
        EXPECT_EQ(child.guid >> 29, top);
        EXPECT_EQ(child.personData, personDataOf(231, {{58, 1}, {186, species}, {65, female}, {82, 500}}));
        EXPECT_EQ(sim::templateGuid(typeOf(child.guid).definition), kTemplateGuids[species]);
        EXPECT_TRUE(child.genes.empty());
        EXPECT_EQ(child.madeNumber, 0u);
        EXPECT_FALSE(child.madeAs);
        EXPECT_EQ(lot.world.firstNames.contains(id), !female) << id;
        EXPECT_EQ(lot.world.surnames.at(id), "");
    }
    EXPECT_EQ(lot.vm.random.state, replay.state());
}

// The first part lets the draw pick between two species over many seeds; the second gives a
// template, which settles the species without a draw.
TEST_F(Births, childSpeciesFollowsTheDrawOrAGivenTemplate) {
    std::set<std::int16_t> seen;
    for (std::uint32_t n = 0; n < 16; ++n) {
        const std::uint32_t seed = n * 0x9E3779B9u; // small seeds make small first draws
        lot.vm.random.state = seed;
        const std::int16_t child = born(1, 3, 4).at(0);
        const std::int16_t expected = DrawReplay{seed}.draw() > 0x828F5C28 ? 1 : 2;
        EXPECT_EQ(made(child).personData[186], expected) << seed;
        seen.insert(expected);
    }
    // Guards the loop itself: if all seeds led to one species, the comparison would prove little.
    EXPECT_EQ(seen, (std::set<std::int16_t>{1, 2}));

    // Temp 0 is both the count and the given GUID's low half.
    lot.code.addType(templateType(0x00770002));
    // The high half of the template's GUID. With the count 2 as the low half it makes 0x00770002.
    lot.thread.temps[1] = 0x0077;
    lot.vm.random.state = 8;
    ASSERT_EQ(birth(2, 3, 3, 1 << 3).value, 0);
    for (std::int16_t child : stack->objectArrays[0]) {
        // The parents are of species 1, but the children take species 0, so the given template
        // decides and not the parents.
        EXPECT_EQ(made(child).personData[186], 0);
        EXPECT_EQ(sim::templateGuid(typeOf(made(child).guid).definition), 0x00770002u);
    }
    DrawReplay replay{8};
    // Two draws for each of two children make four.
    replay.skip(4); // no species draw: a GUID and a sex for each
    EXPECT_EQ(lot.vm.random.state, replay.state());
}

// Mixes the two ways of naming a parent and reads the result from the surname, which the child
// takes from its first parent.
TEST_F(Births, parentsReadAsObjectsAreTheNeighborsHoldingTheirGuids) {
    sim::SimObject& mother = lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = kFirstGuid});
    lot.world.setNeighborSurname(2, "Jones");
    lot.thread.temps[0] = 1;
    // The first parent an object, the second a neighbor id.
    NewCharacterOperands operands{.flags = kChildren | 1 << 2, .firstParent = mother.id, .secondParent = 2};
    // Only bit 2 is set, so the first operand is an object id and is traced by its GUID to
    // neighbor 1.
    ASSERT_EQ(run(operands).value, 0);
    EXPECT_EQ(lot.world.surnames.at(stack->objectArrays[0].at(0)), "Smith"); // neighbor 1's catalog surname
    // The second run finishes this birth; without it the run below would be taken for that second
    // run and make no child.
    ASSERT_EQ(static_cast<std::uint16_t>(run(operands).value), kDoneTrue);

    // The roles are swapped: neighbor 2 is now the first parent, so the child must be called Jones
    // and not Smith.
    operands = {.flags = kChildren | 1 << 1, .firstParent = 2, .secondParent = mother.id};
    ASSERT_EQ(run(operands).value, 0);
    EXPECT_EQ(lot.world.surnames.at(stack->objectArrays[0].at(0)), "Jones"); // set during the run
}

// Cell 165 marks a parent that gives no genes. The other then stands in for both, and the child's
// sex is fixed instead of drawn. If both are marked, the birth goes on as if neither were.
TEST_F(Births, oneParentGivingNoGenesLeavesThemToTheOther) {
    useCatalog();
    hood.saved.neighbors[1].genes = {{1, {"h1", "h1"}}};
    hood.saved.neighbors[2].genes = {{1, {"h2", "h2"}}};
    struct Row {
        const char* name;
        std::int16_t first;
        std::int16_t second;
        bool firstGivesNone;
        bool secondGivesNone;
        std::array<std::int16_t, 2> donors;
        std::optional<bool> female; // none: as drawn
    };
    // A first parent who gives none makes the child female, a second makes it male, and one
    // neighbor named as both parents also gives a female. The donors are the neighbors whose genes
    // are really used.
    const std::vector<Row> rows{
        {"neither", 1, 2, false, false, {1, 2}, std::nullopt},  {"the first", 1, 2, true, false, {2, 2}, true},
        {"the second", 1, 2, false, true, {1, 1}, false},       {"both", 1, 2, true, true, {1, 2}, std::nullopt},
        {"one parent twice", 2, 2, false, false, {2, 2}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hood.saved.neighbors[1].personData[165] = row.firstGivesNone;
        hood.saved.neighbors[2].personData[165] = row.secondGivesNone;
        share();
        // Several seeds, so that a fixed sex does not merely agree with a single lucky draw.
        for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
            lot.vm.random.state = seed;
            const sim::SavedNeighbor& child = made(born(1, row.first, row.second).at(0));
            DrawReplay replay{seed};
            // Passes over the species and GUID draws to reach the sex.
            replay.skip(2);
            // Drawn even in the rows that fix the sex. The genes come from the same generator, so
            // leaving this draw out would shift them.
            const bool drawn = static_cast<double>(replay.draw()) / 4294967296.0 <= 0.5;
            EXPECT_EQ(child.madeValues, row.donors);
            EXPECT_EQ(child.personData[65], row.female.value_or(drawn)) << seed;
            const sim::Genome first = hood.saved.neighbors[row.donors[0]].genes;
            const sim::Genome second = hood.saved.neighbors[row.donors[1]].genes;
            EXPECT_EQ(child.genes, sim::childGenome(first, second, catalog, replay.random, nullptr));
        }
    }
}

// Rebuilds two whole human children from the seed. The sequence for each is species, GUID, sex,
// genes, personality and the made number, and a change of order would break every value after it.
TEST_F(Births, humanChildrenTakeGenesPersonalityAndSignInTheGamesDrawOrder) {
    useCatalog();
    catalog.hairs = {{"black", 0}, {"blond", 2}};
    hood.saved.neighbors[1].genes = {{1, {"black", "blond"}}, {3, {"blue", "brown"}}};
    // The father has no saved genes, so his genome comes from the age data of his type.
    lot.code.ages[kSecondGuid] = {{"haircolor", "blond"}, {"skincolor", "s2"}};
    share();
    // The mother is on the lot with her own personality; the father's the World keeps.
    sim::SimObject& mother = lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = kFirstGuid});
    // Live data for the mother and the World's copy for the father: each parent's traits come from
    // a different place, and the differing values show which one was read.
    sim::PersonData& live = mother.ensurePersonData();
    for (auto [index, value] : {std::pair{2, 800}, {3, 200}, {5, 600}, {6, 400}, {7, 1000}})
        live[index] = static_cast<std::int16_t>(value);
    std::vector<std::int16_t>& kept = *lot.world.neighborPersonData(2);
    for (auto [index, value] : {std::pair{2, 100}, {3, 900}, {5, 300}, {6, 700}, {7, 500}})
        kept[index] = static_cast<std::int16_t>(value);
    lot.world.newbornFirstNames = {"Bob", "Sue"};

    lot.vm.random.state = 0x1234;
    const std::vector<std::int16_t> children = born(2, 1, 2);
    ASSERT_EQ(children.size(), 2u);

    const sim::Genome fathers{{1, {"blond", "blond"}}, {2, {"s2", "s2"}}, {3, {"", ""}}, {6, {"s2", "s2"}}};
    DrawReplay replay{0x1234};
    for (std::int16_t id : children) {
        SCOPED_TRACE(id);
        const sim::SavedNeighbor& child = made(id);
        replay.draw();                                        // the species: both parents are human
        // The low part of the GUID counts up with the types made, so the first child has 1 and the
        // second 2.
        const std::uint32_t guid = id == children[0] ? 1 : 2; // the count of made types
        const std::uint32_t top = replay.draw() >> 29;
        const bool female = static_cast<double>(replay.draw()) / 4294967296.0 <= 0.5;
        sim::FaceRegions notes;
        // Works on the replay's own generator, so the draws it uses move the replay on for the
        // steps that follow.
        const sim::Genome genes =
            sim::childGenome(hood.saved.neighbors[1].genes, fathers, catalog, replay.random, &notes);
        // The reader is given which parent is asked for and the cell index, and answers from the
        // same two sources that the birth should use.
        const sim::Personality personality = sim::childPersonality(
            [&](bool first, std::uint64_t index) -> std::int16_t { return first ? live[index] : kept[index]; },
            replay.random, true);
        std::vector<std::int16_t> data = personDataOf(231, {{58, 1}, {65, female}, {82, 500}});
        for (auto [index, value] : personality)
            data[index] = value;
        // Cells 47 to 51 repeat the personality in another order, taken from cells 7, 2, 3, 6 and
        // 5.
        for (std::size_t i = 0; i < 5; ++i)
            data[47 + i] = data[std::array<std::size_t, 5>{7, 2, 3, 6, 5}[i]];
        data[70] = sim::zodiacSign(personality);
        // The cast keeps only the low 16 bits, so the drawn top bits drop out and the cell holds 1
        // or 2.
        data[88] = static_cast<std::int16_t>(guid | top << 29);
        data[46] = 64;

        EXPECT_EQ(child.guid, guid | top << 29);
        EXPECT_EQ(child.genes, genes);
        EXPECT_EQ(child.madeTexts, notes);
        EXPECT_EQ(child.madeValues, (std::array<std::int16_t, 2>{1, 2}));
        EXPECT_EQ(child.personData, data);
        // One more draw after the personality, which also puts the replay in place for the next
        // child.
        EXPECT_EQ(child.madeNumber, replay.draw());
        EXPECT_EQ(lot.world.firstNames.at(id), female ? "Sue" : "Bob");
        EXPECT_EQ(lot.world.surnames.at(id), "Smith");
    }
    EXPECT_EQ(lot.vm.random.state, replay.state());
}

// Without live objects the traits come from the saved records. The father's has only four cells,
// so his traits 2 and 3 read 900 and 800 and the rest read 0.
TEST_F(Births, parentsPersonalityFromTheirRecordsReadsZeroPastTheirEnd) {
    useCatalog();
    hood.saved.neighbors[1].genes = {{1, {"h1", "h1"}}};
    hood.saved.neighbors[2].genes = {{1, {"h2", "h2"}}};
    for (auto [index, value] : {std::pair{2, 300}, {3, 400}, {5, 500}, {6, 600}, {7, 700}})
        hood.saved.neighbors[1].personData[index] = static_cast<std::int16_t>(value);
    hood.saved.neighbors[2].personData = {0, 0, 900, 800}; // traits 5, 6 and 7 past its end
    share();
    lot.vm.random.state = 99;
    const sim::SavedNeighbor& child = made(born(1, 1, 2).at(0));

    DrawReplay replay{99};
    // Species, GUID and sex, which the other tests check.
    replay.skip(3);
    // Called only for its draws, as the personality starts where the genes leave the generator.
    // The genome itself is not needed.
    sim::childGenome(hood.saved.neighbors[1].genes, hood.saved.neighbors[2].genes, catalog, replay.random, nullptr);
    const std::vector<std::int16_t>& mother = hood.saved.neighbors[1].personData;
    const std::vector<std::int16_t>& father = hood.saved.neighbors[2].personData;
    const sim::Personality personality = sim::childPersonality(
        [&](bool first, std::uint64_t index) -> std::int16_t {
            const std::vector<std::int16_t>& data = first ? mother : father;
            return index < data.size() ? data[index] : std::int16_t{0};
        },
        replay.random, true);
    for (auto [index, value] : personality)
        EXPECT_EQ(child.personData[index], value) << index;
    EXPECT_EQ(child.personData[70], sim::zodiacSign(personality));
    EXPECT_EQ(child.madeNumber, replay.draw());
}

// Without genes the child also gets no donors, sign or made number, and the generator stops after
// the three draws for species, GUID and sex.
TEST_F(Births, withoutCatalogOrGenomeAChildTakesNoGenes) {
    lot.vm.random.state = 11;
    const sim::SavedNeighbor& child = made(born(1, 1, 2).at(0));
    EXPECT_TRUE(child.genes.empty());
    EXPECT_EQ(child.madeValues, (std::array<std::int16_t, 2>{}));
    EXPECT_EQ(child.personData[70], 0);
    EXPECT_EQ(child.personData[46], 0);
    EXPECT_EQ(child.madeNumber, 0u);
    DrawReplay replay{11};
    replay.skip(3);
    EXPECT_EQ(lot.vm.random.state, replay.state());

    // With the catalog but neither DNA nor age data for the mother.
    useCatalog();
    // The same seed again, so the replay's state from above also serves to show that the catalog
    // alone causes no further draws.
    lot.vm.random.state = 11;
    EXPECT_TRUE(made(born(1, 1, 2).at(0)).genes.empty());
    EXPECT_EQ(lot.vm.random.state, replay.state());
}

// Saved genes are returned just as they are. Failing those, a genome is built from the age data of
// the neighbor's type, and with neither there is none.
TEST_F(Births, parentGenesFromDnaElseFromAgeData) {
    hood.saved.neighbors[1].genes = {{4, {"a", "b"}}};
    hood.neighbor(6, 0, personDataOf(231));
    share();
    lot.code.ages[kSecondGuid] = {{"haircolor", "red"}, {"skincolor", "s3"}};
    auto genes = [&](std::int16_t neighbor) {
        std::optional<sim::Genome> found;
        lot.attempt([&](sim::vm_detail::Execution& run, StepAnswer&) { found = run.parentGenes(neighbor); });
        return found;
    };
    EXPECT_EQ(genes(1), (sim::Genome{{4, {"a", "b"}}}));
    // Each value from the age data fills both halves of a gene. The hair color goes to gene 1 and
    // the skin color to both 2 and 6, while gene 3 is present but empty because no value was given
    // for it.
    EXPECT_EQ(genes(2), (sim::Genome{{1, {"red", "red"}}, {2, {"s3", "s3"}}, {3, {"", ""}}, {6, {"s3", "s3"}}}));
    EXPECT_FALSE(genes(3)); // a type without age data
    EXPECT_FALSE(genes(6)); // GUID 0
    EXPECT_FALSE(genes(99));
}

// A surname set during the run comes before the catalog, and whatever leads to no text ends as an
// empty name and not as a stop.
TEST_F(Births, neighborSurnameFromTheRunElseTheCatalog) {
    lot.world.setNeighborSurname(3, "Given");
    auto surname = [&](std::int16_t neighbor) {
        std::string found;
        lot.attempt([&](sim::vm_detail::Execution& run, StepAnswer&) { found = run.neighborSurname(neighbor); });
        return found;
    };
    // Neighbor 3 has no type in the code, so the name given in the run needs no catalog behind it.
    EXPECT_EQ(surname(3), "Given");
    // The last of the three catalog texts stored for the type of neighbor 1.
    EXPECT_EQ(surname(1), "Smith");
    EXPECT_EQ(surname(2), ""); // no catalog text
    EXPECT_EQ(surname(4), ""); // no type
    EXPECT_EQ(surname(99), "");
}

} // namespace
} // namespace wrn::test
