/*
 * Checks who can be selected on a lot, in which order the selection moves on, and which
 * interactions get their names marked as shown. isSelectable and passedOver read a person's flags,
 * selectionOrder sorts the selectable persons, and keepSelection follows that order to keep or
 * replace the id in global 3. markShownNames reads the same global to find whose interactions to
 * mark, and queueShows answers whether an icon GUID or a live object gives something to show. The
 * Lot helper holds the World, the text source and the globals that these calls share.
 */
#include "sim/core/selection.h"

#include "sim/core/world.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
namespace word = test::objd_word;

constexpr std::uint32_t kGroup = 0x7F00AAAA;
// Index of the definition word that holds the number of the name's text. A definition of 41 words
// or fewer ends before it.
constexpr std::size_t kNameWord = 41;

// What a fixture Zora's person data and definition hold.
struct ZoraSpec {
    std::uint16_t flags = 1; // person data 158: 1 selectable, 2 passed over, 8 selectable as a visitor
    std::int16_t species = 0;
    std::int16_t age = 0; // rank: age × 1000 − rankDown + rankUp
    std::int16_t rankDown = 0;
    std::int16_t rankUp = 0;
    std::optional<std::string> name{}; // none: no catalog text
    std::uint32_t guid = 0;
    std::int16_t visitor = 0;
    std::size_t definitionWords = 80;
};

constexpr std::uint16_t kSelectable = 1;
constexpr std::uint16_t kPassedOver = 3; // selectable and passed over

struct Lot {
    World world;
    test::MemoryCodeSource code;
    std::array<std::int16_t, 256> globals{};
    std::uint16_t nextNameId = 100;

    SimObject& add(const ZoraSpec& spec) {
        // A definition too short for the name word has no number of its own, so its text goes
        // under 0, which selectionOrder is expected to read for it. The counter starts at 100,
        // away from that 0.
        std::uint16_t nameId = spec.definitionWords > kNameWord ? nextNameId++ : 0;
        // Kind 2 makes the object a person. The GUID is split into two 16-bit words: 0x10000 gives
        // low 0 and high 1.
        objd::ObjectDefinition definition = definitionOf({{word::kKind, 2},
                                                          {word::kGuidLow, spec.guid & 0xFFFF},
                                                          {word::kGuidHigh, spec.guid >> 16},
                                                          {kNameWord, nameId}},
                                                         spec.definitionWords);
        // The name is the first string of the text. The second is there to upset the order if the
        // wrong one were read, as it is the same for everybody.
        if (spec.name) code.catalogTexts[{kGroup, nameId}] = {*spec.name, "not the name"};
        SimObject& zora = *world.create(kGroup, std::move(definition), 0);
        PersonData& data = zora.ensurePersonData();
        data[158] = static_cast<std::int16_t>(spec.flags);
        data[186] = spec.species;
        data[58] = spec.age;
        data[91] = spec.rankDown;
        data[156] = spec.rankUp;
        data[32] = spec.visitor;
        return zora;
    }

    // Returns the ids in the order of the specs, so that a case can name persons by position
    // without knowing their ids.
    std::vector<std::int16_t> addAll(const std::vector<ZoraSpec>& specs) {
        std::vector<std::int16_t> ids;
        for (const ZoraSpec& spec : specs)
            ids.push_back(add(spec).id);
        return ids;
    }

    // The empty definition makes this a plain object, not a person, and no person data is added.
    SimObject& addObject() { return *world.create(kGroup, definitionOf({}), 0); }
};

TEST(Selectable, readsTheSelectionFlags) {
    Lot lot;
    struct Case {
        std::uint16_t flags;
        std::int16_t visitor;
        bool selectable;
        bool passed;
    };
    // Flag 8 counts when the visitor value isn't 0, and a negative one will do: 10 is 8 + 2, so
    // with −4 the person is both selectable and passed over. Flag 2 doesn't need flag 1: alone it
    // gives passed over but not selectable.
    const std::vector<Case> cases{
        {0, 0, false, false}, {1, 0, true, false}, {2, 0, false, true},  {3, 0, true, true},
        {8, 0, false, false}, {8, 1, true, false}, {10, -4, true, true},
    };
    for (const Case& test : cases) {
        SimObject& zora = lot.add({.flags = test.flags, .visitor = test.visitor});
        EXPECT_EQ(isSelectable(zora), test.selectable) << test.flags << " " << test.visitor;
        EXPECT_EQ(passedOver(zora), test.passed) << test.flags;
    }
    // Without person data there are no flags to read, and both answers are false.
    SimObject& without = lot.addObject();
    EXPECT_FALSE(isSelectable(without));
    EXPECT_FALSE(passedOver(without));
}

TEST(SelectionOrder, takesLiveSelectablePersonsOnly) {
    Lot lot;
    std::int16_t first = lot.add({}).id;
    lot.add({.flags = 0});
    SimObject& thing = lot.addObject(); // selection flags, but not a person
    thing.ensurePersonData()[158] = 1;
    lot.addObject();
    std::int16_t passed = lot.add({.flags = kPassedOver}).id;
    std::int16_t visitor = lot.add({.flags = 8, .visitor = 1}).id;
    lot.add({.flags = 8});
    SimObject& removed = lot.add({});
    lot.world.remove(removed);
    // A person by definition whose data was never made. The check below makes sure of that, since
    // otherwise the flags of 0 would be the reason for leaving it out.
    SimObject& noData = *lot.world.create(kGroup, test::personDefinition(), 0);
    EXPECT_FALSE(noData.personData);

    // Passed-over persons stay in the order, because keepSelection has to find who comes after
    // them. The three tie in species, rank, name and GUID, so their ids decide.
    EXPECT_EQ(selectionOrder(lot.world, lot.code), (std::vector<std::int16_t>{first, passed, visitor}));
}

struct OrderCase {
    const char* name;
    std::vector<ZoraSpec> zora;       // made in this order, so with ascending ids
    std::vector<std::size_t> ordered; // positions in `zora`
};

// In rankCountsAgeAndBothValues the ranks are 1000 − 5 = 995, 1000 + 1 = 1001 and 1000, which
// gives 1, 2, 0. In negativeRankFirst a rank of −1 goes before 30000, so ranks don't compare as
// signed numbers.
TEST(SelectionOrder, sortsBySpeciesRankNameAndGuid) {
    // In shortDefinitionReadsNameZero the 41-word definition gets the name Zed from text 0 and
    // sorts after Amy; counted as empty, it would come first. In greaterGuidFirst the names tie
    // without case, and 0x10000 beats 5 through its high word, as its low word is 0.
    const std::vector<OrderCase> cases{
        {"personsBeforePets", {{.species = 1, .age = 9}, {.species = 0}, {.species = 2}}, {1, 0, 2}},
        {"greaterRankFirst", {{.age = 1}, {.age = 3}, {.age = 2}}, {1, 2, 0}},
        {"rankCountsAgeAndBothValues", {{.age = 1, .rankDown = 5}, {.age = 1, .rankUp = 1}, {.age = 1}}, {1, 2, 0}},
        {"negativeRankFirst", {{.age = 30}, {.rankDown = 1}}, {1, 0}},
        {"namesWithoutCase", {{.name = "Bob"}, {.name = "anna"}}, {1, 0}},
        {"shorterNameFirst", {{.name = "Anna"}, {.name = "Ann"}}, {1, 0}},
        {"missingNameCountsEmpty", {{.name = "a"}, {}, {.name = ""}}, {1, 2, 0}},
        {"shortDefinitionReadsNameZero", {{.name = "Zed", .definitionWords = 41}, {.name = "Amy"}}, {1, 0}},
        {"greaterGuidFirst", {{.name = "Ann", .guid = 5}, {.name = "ann", .guid = 0x10000}}, {1, 0}},
        {"equalOnesKeepIdOrder", {{.guid = 7}, {.guid = 7}, {.guid = 7}}, {0, 1, 2}},
        {"speciesOutweighsRank", {{.species = 3, .age = 5}, {.rankDown = 1}}, {1, 0}},
    };
    for (const OrderCase& test : cases) {
        // Each case needs its own Lot, or the persons of earlier cases would join the order.
        Lot lot;
        std::vector<std::int16_t> ids = lot.addAll(test.zora);
        std::vector<std::int16_t> expected;
        for (std::size_t position : test.ordered)
            expected.push_back(ids[position]);
        EXPECT_EQ(selectionOrder(lot.world, lot.code), expected) << test.name;
    }
}

struct KeepCase {
    const char* name;
    std::vector<ZoraSpec> zora;
    int selected; // position in `zora`, or -1 for global 3 at 0
    int expected; // -1 for 0
};

TEST(KeepSelection, keepsOrHandsOnTheSelection) {
    const ZoraSpec ok{};
    const ZoraSpec passed{.flags = kPassedOver};
    // A selected person who is selectable and not passed over stays. A passed-over one hands on to
    // the next in selection order who isn't, going round at the end: in lastWrapsToTheFirst
    // position 2 hands on to 0. If the selected one isn't in the order, the search starts at its
    // head, so unselectableOneStartsFromTheFirst gives 0 and not 2. With nobody to take over,
    // global 3 becomes 0.
    const std::vector<KeepCase> cases{
        {"selectableOneStays", {ok, ok}, 1, 1},
        {"visitorStays", {ok, {.flags = 8, .visitor = 2}}, 1, 1},
        {"passedOverHandsToTheNext", {ok, passed, ok}, 1, 2},
        {"lastWrapsToTheFirst", {ok, ok, passed}, 2, 0},
        {"skipsPassedOverOnes", {passed, passed, ok}, 0, 2},
        {"noneTakesTheFirst", {passed, ok, ok}, -1, 1},
        {"allPassedOverClears", {passed, passed}, 0, -1},
        {"noneSelectableClears", {{.flags = 0}}, 0, -1},
        {"unselectableOneStartsFromTheFirst", {ok, {.flags = 0}, ok}, 1, 0},
        // Ranks 1000, 2000 and 0 give the order B, A, C: after A comes C, though B has the next id.
        {"followsSelectionOrder", {{.flags = kPassedOver, .age = 1}, {.age = 2}, {}}, 0, 2},
    };
    for (const KeepCase& test : cases) {
        Lot lot;
        std::vector<std::int16_t> ids = lot.addAll(test.zora);
        lot.globals[3] = test.selected < 0 ? 0 : ids[test.selected];
        keepSelection(lot.world, lot.code, lot.globals);
        EXPECT_EQ(lot.globals[3], test.expected < 0 ? 0 : ids[test.expected]) << test.name;
    }
}

TEST(KeepSelection, aGoneOrForeignSelectionStartsFromTheFirst) {
    Lot lot;
    std::vector<std::int16_t> ids = lot.addAll({{}, {}});
    std::int16_t thing = lot.addObject().id;
    // A plain object, an id that nobody has and a negative id: none stands in the selection order,
    // so the first person takes over.
    for (std::int16_t selected : {thing, std::int16_t{999}, std::int16_t{-3}}) {
        lot.globals[3] = selected;
        keepSelection(lot.world, lot.code, lot.globals);
        EXPECT_EQ(lot.globals[3], ids[0]) << selected;
    }
    // While alive, the second person would keep the selection. After the removal global 3 still
    // holds the old id, which no longer leads to anybody.
    lot.globals[3] = ids[1];
    lot.world.remove(*lot.world.find(ids[1]));
    keepSelection(lot.world, lot.code, lot.globals);
    EXPECT_EQ(lot.globals[3], ids[0]);
}

TEST(KeepSelection, changesNothingOnThreeValues) {
    Lot lot;
    lot.add({});
    // Three values end before global 3. With one more, the person just added would be selected and
    // the 0 would change.
    keepSelection(lot.world, lot.code, std::span(lot.globals).first(3));
    EXPECT_EQ(lot.globals[3], 0);
}

TEST(QueueShows, needsTheObjectOnlyWithoutAnIconGuid) {
    Lot lot;
    std::int16_t zora = lot.add({}).id;
    // Both values count as no icon GUID, and then the target has to be a live object, which
    // neither 0 nor 500 is. The GUIDs further down, 1 and 0xFFFFFFFE, lie right next to these two
    // and show without an object.
    for (std::uint32_t guid : {0u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(queueShows(lot.world, zora, guid));
        EXPECT_FALSE(queueShows(lot.world, 0, guid));
        EXPECT_FALSE(queueShows(lot.world, 500, guid));
    }
    EXPECT_TRUE(queueShows(lot.world, 0, 1));
    EXPECT_TRUE(queueShows(lot.world, 500, 0xFFFFFFFE));
    lot.world.remove(*lot.world.find(zora));
    EXPECT_FALSE(queueShows(lot.world, zora, 0));
    EXPECT_TRUE(queueShows(lot.world, zora, 0x1234));
}

QueuedInteraction interactionOn(std::int16_t target, std::uint32_t iconGuid = 0) {
    QueuedInteraction entry;
    entry.target = target;
    // Lowest byte first: 0xCAFE becomes FE, CA, 00, 00.
    for (int byte = 0; byte < 4; ++byte)
        entry.iconData[byte] = static_cast<std::uint8_t>(iconGuid >> (8 * byte));
    return entry;
}

TEST(MarkShownNames, marksTheSelectedZorasInteractionsThatShow) {
    Lot lot;
    SimObject& zora = lot.add({});
    SimObject& other = lot.add({});
    std::int16_t chair = lot.addObject().id;
    SimObject& gone = lot.addObject();
    // Taken before the removal, as the reference must not be used after it.
    std::int16_t goneId = gone.id;
    lot.world.remove(gone);

    zora.running = interactionOn(goneId); // its action icon counts instead
    zora.actionIcon = {0, 0, chair};
    zora.continued = interactionOn(goneId);
    // Entry 0 shows through its live target and entry 2 through its GUID. Entry 1 has neither and
    // stays unmarked.
    zora.queue = {interactionOn(chair), interactionOn(goneId), interactionOn(goneId, 0xCAFE), interactionOn(goneId)};
    // Nothing to show here, but marked beforehand: the mark must survive, since markShownNames
    // sets marks and doesn't take them back.
    zora.queue[3].nameShown = true;
    QueuedInteraction missingIcon = interactionOn(chair);
    // This outweighs the live target, so the entry stays unmarked.
    missingIcon.iconMissing = true;
    zora.queue.push_back(missingIcon);
    QueuedInteraction iconObject = interactionOn(goneId);
    // The live icon object counts in place of the removed target.
    iconObject.iconObject = chair;
    zora.queue.push_back(iconObject);
    // This entry would show, but its owner isn't the selected person.
    other.queue = {interactionOn(chair)};

    lot.globals[3] = zora.id;
    markShownNames(lot.world, lot.globals);
    EXPECT_TRUE(zora.running->nameShown);
    EXPECT_FALSE(zora.continued->nameShown);
    std::vector<bool> shown;
    for (const QueuedInteraction& entry : zora.queue)
        shown.push_back(entry.nameShown);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, true, false, true}));
    EXPECT_FALSE(other.queue[0].nameShown);
}

TEST(MarkShownNames, testsTheRunningOneWithTheActionIcon) {
    Lot lot;
    SimObject& zora = lot.add({});
    std::int16_t chair = lot.addObject().id;
    lot.globals[3] = zora.id;
    // Its own target and GUID would each be enough, so the false below shows that they don't count
    // for the running interaction. Once actionIcon has a GUID, the same call marks it.
    zora.running = interactionOn(chair, 0x1234);
    markShownNames(lot.world, lot.globals);
    EXPECT_FALSE(zora.running->nameShown);
    zora.actionIcon.guid = 0x4321;
    markShownNames(lot.world, lot.globals);
    EXPECT_TRUE(zora.running->nameShown);
}

TEST(MarkShownNames, doesNothingWithoutASelectedZora) {
    Lot lot;
    SimObject& zora = lot.add({});
    // The target is alive, so the entry can be marked, as the last call proves. Before that, the
    // selection is what fails: no id, an id nobody has, and a span that ends before global 3.
    zora.queue = {interactionOn(zora.id)};
    lot.globals[3] = 0;
    markShownNames(lot.world, lot.globals);
    lot.globals[3] = 500;
    markShownNames(lot.world, lot.globals);
    lot.globals[3] = zora.id;
    markShownNames(lot.world, std::span<const std::int16_t>(lot.globals).first(3));
    EXPECT_FALSE(zora.queue[0].nameShown);
    markShownNames(lot.world, lot.globals);
    EXPECT_TRUE(zora.queue[0].nameShown);
}

} // namespace
} // namespace wrn::sim
