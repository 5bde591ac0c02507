/*
 * Steps the Want Satisfy primitive and checks what one event does: it joins the neighbor's want
 * history, empties the want or fear slots it matches, pays their points into person data and may
 * run trees in a controller object. The base fixture holds the neighborhood and the want
 * definitions, and derived fixtures add filled slots, point tunings or the controller. The
 * definitions are shared with the world, so a test can redefine a want after setup. An answer of
 * true means that a slot of the named neighbor was fulfilled, while a history entry alone answers
 * false.
 */
#include <gtest/gtest.h>

#include "diag/log.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/wants/wants.h"
#include "formats/nhood/swaf.h"
#include "sim/vm/opcodes.h"
#include "sim/wants/want_helpers.h"
#include "sim/wants/want_history.h"
#include "support/neighborhood_builder.h"
#include "support/zora_primitive_fixture.h"

namespace wrn::test {
namespace {

using content::WantArgument;
using content::WantOperator;
using sim::Outcome;

// Neighbor ids, which are a different numbering from object ids: me is neighbor 5 and object 1.
constexpr std::int16_t kMeNeighbor = 5;   // me's, on the lot
constexpr std::int16_t kAwayNeighbor = 6; // not on the lot
constexpr std::int16_t kPetNeighbor = 7;  // person data 186 of 1
constexpr std::int16_t kRecordless = 9;   // listed without a record
constexpr std::uint32_t kAwayGuid = 0x5A0A0006;
constexpr std::uint32_t kPetGuid = 0x5A0A0007;
constexpr std::uint32_t kStrangerGuid = 0x5A0A0008; // held by no record
constexpr std::uint32_t kWant = 0x00A0B0C1;
constexpr std::uint32_t kOtherWant = 0x00A0B0C2;
constexpr std::uint32_t kLampGuid = 0x1234F00D;
// The controller object and its type carry different GUIDs. The type is what leads to the code
// group, and through it to the trees.
constexpr std::uint32_t kControllerGuid = 0x6D9E58F0;
constexpr std::uint32_t kControllerType = 0x8D92DD2E;
constexpr std::uint32_t kControllerGroup = 0x7F0000C0;
// Without its bit, each of these operands is an object id; with it, a neighbor id.
constexpr std::uint8_t kZoraIsNeighbor = 0x01;
constexpr std::uint8_t kArgumentIsNeighbor = 0x02;

// Person data of the aspiration.
constexpr std::size_t kAge = 58;
constexpr std::size_t kLevel = 160;
constexpr std::size_t kRewards = 161;
// Kept in tens: 100 stands for a score of 1000.
constexpr std::size_t kScore = 162;
constexpr std::size_t kLocked = 193;

// Want Satisfy of a literal Zora operand, the want, a literal argument and a literal value.
bhav::Instruction wantSatisfyOf(int zora, std::uint32_t want, int argument, int value, std::uint8_t flags = 0) {
    // The 32-bit want id goes in low word first and low byte first, so 0x00A0B0C1 becomes C1 B0 A0
    // 00 in bytes 3 to 6. The argument and the value follow, each behind an owner byte, and the
    // flags are byte 13.
    return instructionOf(sim::opcode::kWantSatisfy,
                         {kLiteralOwner, lowByte(zora), highByte(zora), lowByte(want), highByte(want),
                          lowByte(want >> 16), highByte(want >> 16), kLiteralOwner, lowByte(argument),
                          highByte(argument), kLiteralOwner, lowByte(value), highByte(value), flags});
}

// In numbers, index 1 holds the points and index 2 a second amount that the history sums
// separately. The list may be shorter than three, which the slot tests use.
swaf::Want slotWant(std::int16_t zora, std::uint32_t want, std::vector<std::uint32_t> numbers, std::uint8_t kind = 0,
                    std::int32_t argument = 0, std::int16_t argument2 = 0) {
    swaf::Want made;
    made.id = zora;
    made.instance = want;
    made.argumentType = kind;
    made.argument = argument;
    made.argument2 = argument2;
    made.numbers = std::move(numbers);
    return made;
}

// Me (id 1) is neighbor 5's Zora, an adult; neighbors 6 and 7 (a pet) are not on the lot; 9 is listed without a
// record. The lamp (id 2) has GUID 0x1234F00D, whose type has category 12.
class WantSatisfy : public ZoraPrimitives {
protected:
    // Person data is made 231 values long so that the indexes used here, up to 193, exist. The
    // GUID of a type sits in words 14 (low half) and 15 (high half) of its definition and its
    // category in word 47, which is why 48 words are allocated.
    WantSatisfy() {
        hood.neighbor(kMeNeighbor, kZoraGuid, personDataOf(231, {{kAge, 30}}));
        hood.neighbor(kAwayNeighbor, kAwayGuid, personDataOf(231, {{kAge, 30}}));
        hood.neighbor(kPetNeighbor, kPetGuid, personDataOf(231, {{186, 1}}));
        // Puts the id in the set of known neighbors without adding a record, so 9 is accepted as
        // an operand but has no person data to work on.
        hood.saved.neighborIds.insert(kRecordless);
        me->ensurePersonData()[kAge] = 30;
        lamp = &lot.add(ObjectSpec{.guid = kLampGuid});
        sim::ObjectType lampType;
        lampType.definition.words.assign(48, 0);
        lampType.definition.words[14] = static_cast<std::uint16_t>(kLampGuid);
        lampType.definition.words[15] = static_cast<std::uint16_t>(kLampGuid >> 16);
        lampType.definition.words[47] = 12;
        lot.code.addType(lampType);
        define(kWant);
        define(kOtherWant);
        enter();
    }

    // Puts both the definitions and the neighborhood into the world, which also restores them
    // after a test has set either one to null.
    void enter() {
        lot.world.wantDefinitions = definitions;
        lot.world.setNeighborhood(hood.share());
    }

    // Creates the definition or reuses the one under that id. Reuse resets the kind and the
    // operator but leaves isFear and the tree names as they were. With the operator None a slot
    // matches whatever the event's value is: the feedback tests fulfil a slot of value 0 with an
    // event of value 9.
    content::WantDefinition& define(std::uint32_t id, WantArgument kind = WantArgument::None) {
        content::WantDefinition& definition = definitions->definitions[id];
        definition.id = id;
        definition.objectType = kind;
        definition.integerOperator = WantOperator::None;
        return definition;
    }

    StepAnswer satisfy(int zora, std::uint32_t want, int argument = 0, int value = 0, std::uint8_t flags = 0) {
        return lot.step(wantSatisfyOf(zora, want, argument, value, flags));
    }

    // The neighbor's history entries of the want, in order.
    std::vector<swaf::Want> history(std::int16_t neighbor, std::uint32_t want) {
        const auto& groups = sim::wantHistory(lot.world, neighbor).groups;
        auto found = groups.find(want);
        return found != groups.end() ? found->second : std::vector<swaf::Want>{};
    }

    NeighborhoodBuilder hood;
    std::shared_ptr<content::WantDefinitions> definitions = std::make_shared<content::WantDefinitions>();
    sim::SimObject* lamp = nullptr;
};

// Takes away one requirement at a time, and either one alone gives the same stop. With both back,
// an unknown want is an error whose detail is the id in hexadecimal.
TEST_F(WantSatisfy, needsTheNeighborhoodTheDefinitionsAndAKnownWant) {
    lot.world.wantDefinitions = nullptr;
    expectStop(satisfy(kMeNeighbor, kWant, 0, 0, kZoraIsNeighbor), Outcome::unsupported,
               "Want Satisfy needs the neighborhood and the want definitions", "");
    lot.world.wantDefinitions = definitions;
    lot.world.setNeighborhood(nullptr);
    expectStop(satisfy(kMeNeighbor, kWant, 0, 0, kZoraIsNeighbor), Outcome::unsupported,
               "Want Satisfy needs the neighborhood and the want definitions", "");
    enter();
    expectStop(satisfy(kMeNeighbor, 0x12345678, 0, 0, kZoraIsNeighbor), Outcome::error, "data number out of range",
               "0x12345678");
}

// No neighbor has a filled slot here, so an accepted operand answers false and shows up as a
// history entry. Rows without a message must name a neighbor, because the loop dereferences it,
// and each must name a different one, because the history is expected to hold exactly one entry.
TEST_F(WantSatisfy, namesTheZoraByNeighborIdOrByItsPerson) {
    sim::SimObject& stranger = lot.person(kStrangerGuid);
    struct Case {
        const char* name;
        int zora;
        std::uint8_t flags;
        std::optional<std::int16_t> neighbor; // whose history gets the event
        const char* message = nullptr;
    };
    const Case cases[] = {
        {"aListedId", kAwayNeighbor, kZoraIsNeighbor, kAwayNeighbor},
        {"idZero", 0, kZoraIsNeighbor, std::nullopt, "object referred to must be a person"},
        {"anUnlistedId", 11, kZoraIsNeighbor, std::nullopt, "object referred to must be a person"},
        {"aPerson", me->id, 0, kMeNeighbor},
        {"aMissingObject", 99, 0, std::nullopt, "could not find object reference"},
        {"notAPerson", lamp->id, 0, std::nullopt, "object referred to must be a person"},
        {"aPersonWithoutARecord", stranger.id, 0, std::nullopt, "object referred to must be a person"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const StepAnswer answer = satisfy(row.zora, kWant, 0, 0, row.flags);
        if (row.message) {
            expectStop(answer, Outcome::error, row.message, std::to_string(row.zora));
            continue;
        }
        expectAnswer(answer, false);
        EXPECT_EQ(history(*row.neighbor, kWant).size(), 1u);
    }
}

// The event's argument by the definition's kind, read from the history entry it leaves.
struct KindCase {
    const char* name;
    WantArgument kind;
    int argument;
    std::uint8_t flags;
    std::uint8_t recordedKind;
    std::int32_t recordedArgument; // the lamp's id stands for its GUID below
    std::int16_t recordedValue;
};

void PrintTo(const KindCase& row, std::ostream* out) { *out << row.name; }

// No row records a real -1, so the mark cannot be mistaken for an argument.
constexpr std::int32_t kLampsGuid = -1; // the rows' mark for the lamp's GUID
constexpr int kLampArgument = 2;        // the lamp's id

// A Zora is recorded by neighbor id even when named by object, so object 1 becomes 5. Guid,
// Category, Career and Badge turn the object into its GUID, and Category is recorded as kind 2,
// not 3. Object 0 with Guid records GUID 0 and does not stop. A skill keeps its signed number. A
// kind past the known ones keeps its number but loses its argument.
const KindCase kKindCases[] = {
    {"noneTakesTheArgumentAsValue", WantArgument::None, 44, kZoraIsNeighbor, 0, 0, 44},
    {"aZoraById", WantArgument::Zora, kAwayNeighbor, kZoraIsNeighbor | kArgumentIsNeighbor, 1, kAwayNeighbor, 7},
    {"aZoraByItsPerson", WantArgument::Zora, 1, kZoraIsNeighbor, 1, kMeNeighbor, 7},
    {"aGuid", WantArgument::Guid, kLampArgument, kZoraIsNeighbor, 2, kLampsGuid, 7},
    {"aGuidOfNothing", WantArgument::Guid, 0, kZoraIsNeighbor, 2, 0, 7},
    {"aCategoryBecomesAGuid", WantArgument::Category, kLampArgument, kZoraIsNeighbor, 2, kLampsGuid, 7},
    {"aSkill", WantArgument::Skill, -3, kZoraIsNeighbor, 4, -3, 7},
    {"aCareer", WantArgument::Career, kLampArgument, kZoraIsNeighbor, 5, kLampsGuid, 7},
    {"aBadge", WantArgument::Badge, kLampArgument, kZoraIsNeighbor, 6, kLampsGuid, 7},
    {"pastTheKinds", static_cast<WantArgument>(9), 44, kZoraIsNeighbor, 9, 0, 7},
};

class WantSatisfyKinds : public WantSatisfy, public ::testing::WithParamInterface<KindCase> {};

TEST_P(WantSatisfyKinds, recordTheEventForTheZora) {
    const KindCase& row = GetParam();
    // The table spells the lamp's id as a constant, so the rows are meaningless if the creation
    // order changes.
    ASSERT_EQ(lamp->id, kLampArgument);
    define(kWant, row.kind);
    expectAnswer(satisfy(kMeNeighbor, kWant, row.argument, 7, row.flags), false);
    const std::vector<swaf::Want> recorded = history(kMeNeighbor, kWant);
    ASSERT_EQ(recorded.size(), 1u);
    const swaf::Want& entry = recorded[0];
    EXPECT_EQ(entry.version, 10u);
    EXPECT_EQ(entry.id, kMeNeighbor);
    EXPECT_EQ(entry.instance, kWant);
    EXPECT_EQ(entry.argumentType, row.recordedKind);
    EXPECT_EQ(entry.argument,
              row.recordedArgument == kLampsGuid ? static_cast<std::int32_t>(kLampGuid) : row.recordedArgument);
    EXPECT_EQ(entry.argument2, row.recordedValue);
    // Indexes 1 and 2 stay 0 because no slot was fulfilled and there was nothing to sum.
    ASSERT_EQ(entry.numbers.size(), 3u);
    EXPECT_EQ(entry.numbers[1], 0u);
    EXPECT_EQ(entry.numbers[2], 0u);
    EXPECT_EQ(entry.closingByte, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WantSatisfyKinds, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Object 99 and neighbor 11 do not exist. Unlike the 0 of the Guid row above, a nonzero id that
// leads nowhere stops the primitive, and the detail is the argument rather than the Zora operand.
TEST_F(WantSatisfy, anArgumentObjectMustExist) {
    define(kWant, WantArgument::Career);
    expectStop(satisfy(kMeNeighbor, kWant, 99, 0, kZoraIsNeighbor), Outcome::error, "could not find object reference",
               "99");
    define(kWant, WantArgument::Zora);
    expectStop(satisfy(kMeNeighbor, kWant, 11, 0, kZoraIsNeighbor | kArgumentIsNeighbor), Outcome::error,
               "object referred to must be a person", "11");
}

// Neighbor 6's wants: the want in slots 0, 2 and 3 (slot 3 with a short list), another want in slot 1.
class WantSlots : public WantSatisfy {
protected:
    // Slot 3 has no points or second amount in its list, so it can be fulfilled but adds nothing
    // to the sums.
    WantSlots() {
        std::vector<swaf::Want>& wants = lot.world.neighborWants(kAwayNeighbor);
        wants.assign(4, swaf::Want{});
        wants[0] = slotWant(kAwayNeighbor, kWant, {5, 10, 3});
        wants[1] = slotWant(kAwayNeighbor, kOtherWant, {5, 50, 50});
        wants[2] = slotWant(kAwayNeighbor, kWant, {5, 20, 4});
        wants[3] = slotWant(kAwayNeighbor, kWant, {5});
    }

    std::vector<swaf::Want>& wants() { return lot.world.neighborWants(kAwayNeighbor); }
    std::int16_t personValue(std::size_t index) { return (*lot.world.neighborPersonData(kAwayNeighbor))[index]; }
};

// Slots 0, 2 and 3 match and slot 1 stays. The points are 10 + 20 = 30 and the second amounts 3 +
// 4 = 7. The rewards grow by a tenth of the points, 1 + 30 / 10 = 4, and three refills wait, one
// for each emptied slot.
TEST_F(WantSlots, everyMatchingSlotIsEmptiedAndCounted) {
    (*lot.world.neighborPersonData(kAwayNeighbor))[kRewards] = 1;
    lot.world.wantsState.wantPlaces[kAwayNeighbor] = {{0, {1, 0}}, {1, {2, 0}}};
    expectAnswer(satisfy(kAwayNeighbor, kWant, 0, 0, kZoraIsNeighbor), true);
    // An emptied slot is a default Want with version 0. The other fields have to be reset too,
    // since the whole entry is compared.
    swaf::Want emptied;
    emptied.version = 0;
    EXPECT_EQ(wants()[0], emptied);
    EXPECT_EQ(wants()[2], emptied);
    EXPECT_EQ(wants()[3], emptied);
    EXPECT_EQ(wants()[1].instance, kOtherWant);
    // The place of slot 0 is dropped together with its want, while the place of slot 1, which was
    // not fulfilled, stays.
    EXPECT_EQ(lot.world.wantsState.wantPlaces[kAwayNeighbor], (sim::WantPlaces{{1, {2, 0}}})) << "places forgotten";
    EXPECT_EQ(lot.world.wantsState.fulfilledWantSlots[kAwayNeighbor],
              (std::map<std::uint64_t, std::int32_t>{{0, 1}, {2, 1}, {3, 1}}));
    // The history record holds the sums; the points went out once, 30 of them.
    const std::vector<swaf::Want> recorded = history(kAwayNeighbor, kWant);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].numbers[1], 30u);
    EXPECT_EQ(recorded[0].numbers[2], 7u);
    EXPECT_EQ(personValue(kRewards), 4);
    EXPECT_EQ(lot.world.wantsState.waitingRefills, (std::map<std::int16_t, std::int32_t>{{kAwayNeighbor, 3}}));
    // The lists were saved for the refill as they were, before the first slot was emptied.
    ASSERT_TRUE(lot.world.wantsState.savedLists.contains(kAwayNeighbor));
    EXPECT_EQ(lot.world.wantsState.savedLists[kAwayNeighbor].first[0].instance, kWant);
}

// A snapshot that is still waiting must survive a second event; overwriting it would replace the
// earlier lists with ones that have already been changed.
TEST_F(WantSlots, listsSavedBeforeAreKept) {
    sim::WantsState::Lists earlier;
    earlier.first = {slotWant(kAwayNeighbor, kOtherWant, {1, 2, 3})};
    lot.world.wantsState.savedLists[kAwayNeighbor] = earlier;
    expectAnswer(satisfy(kAwayNeighbor, kWant, 0, 0, kZoraIsNeighbor), true);
    EXPECT_EQ(lot.world.wantsState.savedLists[kAwayNeighbor], earlier);
}

// The event's value and the slots' values are both 0, and 0 > 0 fails, so no slot matches.
// Rewards, refills, counts and saved lists then have to stay as they were, while the history still
// gains its entry.
TEST_F(WantSlots, nothingMatchedStillJoinsTheHistory) {
    define(kWant).integerOperator = WantOperator::GreaterThen; // the event's value must pass the slot's
    (*lot.world.neighborPersonData(kAwayNeighbor))[kRewards] = 1;
    expectAnswer(satisfy(kAwayNeighbor, kWant, 0, 0, kZoraIsNeighbor), false);
    EXPECT_EQ(wants()[0].instance, kWant);
    EXPECT_EQ(history(kAwayNeighbor, kWant).size(), 1u);
    EXPECT_EQ(personValue(kRewards), 1);
    EXPECT_TRUE(lot.world.wantsState.waitingRefills.empty());
    EXPECT_TRUE(lot.world.wantsState.fulfilledWantSlots.empty());
    EXPECT_FALSE(lot.world.wantsState.savedLists.contains(kAwayNeighbor));
}

// A definition marked as a fear is looked up in the fear slots, so the want slots holding the same
// id are left alone. Fear slot 2 is counted under 1000 + 2 = 1002, which keeps it apart from want
// slot 2 in the shared map.
TEST_F(WantSlots, aFearCountsItsSlotPastAThousand) {
    define(kWant).isFear = true;
    std::vector<swaf::Want>& fears = lot.world.neighborFears(kAwayNeighbor);
    fears.assign(3, swaf::Want{});
    fears[2] = slotWant(kAwayNeighbor, kWant, {5, 8, 0});
    expectAnswer(satisfy(kAwayNeighbor, kWant, 0, 0, kZoraIsNeighbor), true);
    EXPECT_EQ(fears[2].instance, 0u);
    EXPECT_EQ(wants()[0].instance, kWant) << "the wants stay";
    EXPECT_EQ(lot.world.wantsState.fulfilledWantSlots[kAwayNeighbor],
              (std::map<std::uint64_t, std::int32_t>{{1002, 1}}));
}

// The slots hold a category number and the event names an object. The lamp's type has 12 in word
// 47, so the slot for 12 is emptied and the one for 13 stays. Slot 3 is blanked beforehand because
// it would otherwise hold the same want without a category.
TEST_F(WantSlots, aCategoryMatchesByTheObjectsType) {
    define(kWant, WantArgument::Category);
    wants()[0] = slotWant(kAwayNeighbor, kWant, {5, 10, 3}, 3, 12);
    wants()[2] = slotWant(kAwayNeighbor, kWant, {5, 20, 4}, 3, 13);
    wants()[3] = swaf::Want{};
    expectAnswer(satisfy(kAwayNeighbor, kWant, lamp->id, 0, kZoraIsNeighbor), true);
    EXPECT_EQ(wants()[0].instance, 0u);
    EXPECT_EQ(wants()[2].instance, kWant);
}

// Both ids are accepted and answer false without a stop, unlike an unlisted id. The pet has a
// matching slot, so its case shows that the event is dropped before the slots are searched.
TEST_F(WantSatisfy, noRecordOrAPetChangesNothing) {
    lot.world.neighborWants(kPetNeighbor) = {slotWant(kPetNeighbor, kWant, {5, 10, 3})};
    for (std::int16_t neighbor : {kRecordless, kPetNeighbor}) {
        SCOPED_TRACE(neighbor);
        expectAnswer(satisfy(neighbor, kWant, 0, 0, kZoraIsNeighbor), false);
        EXPECT_TRUE(lot.world.wantsState.histories.empty());
    }
    EXPECT_EQ(lot.world.neighborWants(kPetNeighbor)[0].instance, kWant);
}

// Aspiration points of 25 paid to neighbor 6 (person data 162 of 100, a score of 1000, and 161 of 1), with
// thresholds for adults of -500, -200, 0, 500, 1000, 1500 and 2000.
class WantPoints : public WantSlots {
protected:
    // Blanks the other slots of the same want so that slot 0 alone decides the points.
    WantPoints() {
        wants()[0] = slotWant(kAwayNeighbor, kWant, {5, 25, 0});
        wants()[2] = swaf::Want{};
        wants()[3] = swaf::Want{};
        data()[kScore] = 100;
        data()[kRewards] = 1;
    }
    std::vector<std::int16_t>& data() { return *lot.world.neighborPersonData(kAwayNeighbor); }
    static constexpr sim::AspirationThresholds kAdultThresholds{-500, -200, 0, 500, 1000, 1500, 2000};
    // Index 0 holds the thresholds used for these neighbors, whose age value is 30.
    void tuneAdults() { definitions->aspirationLevels[0] = kAdultThresholds; }
};

TEST_F(WantPoints, payTheScoreAndTheRewards) {
    struct Case {
        const char* name;
        std::uint32_t points;
        bool tuned;
        std::int16_t score; // before, in tens
        bool locked;
        std::int16_t newScore;
        std::int16_t rewards;
    };
    // The score is widened to units, changed, held to its limits and divided by 10 again: 1000 +
    // 25 = 1025 gives 102. The rewards gain 25 / 10 = 2. Points are read as signed, and -5 / 10
    // truncates to 0, so the rewards stay 1 while 995 gives a score of 99. With a tuning, 1990 +
    // 25 = 2015 is held to 2000. Rewards stay within 0 and 32767. 0x7FFFFFFF added to 1000 passes
    // 32 bits, and the sum must reach the upper limit instead of wrapping to a negative score. A
    // locked score still pays rewards.
    const Case cases[] = {
        {"tuned", 25, true, 100, false, 102, 3},
        {"negativeRoundsTowardZero", static_cast<std::uint32_t>(-5), true, 100, false, 99, 1},
        {"heldToTheHighestThreshold", 25, true, 199, false, 200, 3},
        {"heldToTheLowestThreshold", static_cast<std::uint32_t>(-90000), true, 0, false, -50, 0},
        {"untunedHeldAt16000", 25, false, 1599, false, 1600, 3},
        {"untunedHeldAtMinus1000", static_cast<std::uint32_t>(-90000), false, 0, false, -100, 0},
        {"pastThirtyTwoBits", 0x7FFFFFFF, false, 100, false, 1600, 32767},
        {"locked", 25, true, 100, true, 100, 3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The previous row emptied the slot and changed the data, so each row sets the tuning, the
        // slot and the person data again. The level starts at 7 so that a level left alone can be
        // told from one set to 0.
        definitions->aspirationLevels.clear();
        if (row.tuned) tuneAdults();
        wants()[0] = slotWant(kAwayNeighbor, kWant, {5, row.points, 0});
        data()[kScore] = row.score;
        data()[kLevel] = 7;
        data()[kRewards] = 1;
        data()[kLocked] = row.locked ? 1 : 0;
        expectAnswer(satisfy(kAwayNeighbor, kWant, 0, 0, kZoraIsNeighbor), true);
        EXPECT_EQ(data()[kScore], row.newScore);
        // The level follows the new score with a tuning, is 0 without one and stays while the score is locked.
        const std::int16_t level = row.locked  ? 7
                                   : row.tuned ? sim::aspirationLevel(kAdultThresholds, row.newScore * 10)
                                               : 0;
        EXPECT_EQ(data()[kLevel], level);
        EXPECT_EQ(data()[kRewards], row.rewards);
    }
}

// Creating a person with neighbor 6's GUID puts that neighbor on the lot. The points then go to
// that person's own data: 100 + 25 = 125 gives 12, and the rewards go from 0 to 2. The
// neighborhood's copy must not be paid as well.
TEST_F(WantPoints, goToTheLivePersonWhenOnTheLot) {
    tuneAdults();
    sim::SimObject& zora = lot.person(kAwayGuid);
    sim::PersonData& own = zora.ensurePersonData();
    own[kAge] = 30;
    own[kScore] = 10;
    expectAnswer(satisfy(kAwayNeighbor, kWant, 0, 0, kZoraIsNeighbor), true);
    EXPECT_EQ(own[kScore], 12);
    EXPECT_EQ(own[kRewards], 2);
    EXPECT_EQ(data()[kScore], 100) << "the copy is left alone";
}

TEST_F(WantPoints, aShortCopyGetsNone) {
    // 193 values end at index 192, one short of the lock at 193. Such a copy gets no points at
    // all, yet the want is still fulfilled and the answer stays true.
    lot.world.personDataById[kAwayNeighbor] = std::vector<std::int16_t>(193, 0);
    expectAnswer(satisfy(kAwayNeighbor, kWant, 0, 0, kZoraIsNeighbor), true);
    EXPECT_EQ(lot.world.personDataById[kAwayNeighbor], std::vector<std::int16_t>(193, 0));
}

// The want controller (GUID 0x6D9E58F0) of type 0x8D92DD2E, whose code group names the trees "List" (0x1010) and
// "Feedback" (0x1011). "List" sets the controller's array holder; "Feedback" copies its parameters into the
// controller's attributes.
class WantController : public WantSatisfy {
protected:
    static constexpr std::uint16_t kListTree = 0x1010;
    static constexpr std::uint16_t kFeedbackTree = 0x1011;

    // The links from a want to its tree are set up here: the type with GUID 0x8D92DD2E gives the
    // code group, the group and the tree's name give the tree's id, and the object with the
    // controller's GUID is where the tree runs.
    WantController() {
        sim::ObjectType type;
        type.group = kControllerGroup;
        type.definition.words.assign(16, 0);
        type.definition.words[14] = static_cast<std::uint16_t>(kControllerType);
        type.definition.words[15] = static_cast<std::uint16_t>(kControllerType >> 16);
        lot.code.addType(type);
        controller = &lot.add(ObjectSpec{.guid = kControllerGuid, .attributes = 16});
        lot.code.treeIds[{kControllerGroup, "List"}] = kListTree;
        lot.code.treeIds[{kControllerGroup, "Feedback"}] = kFeedbackTree;
    }

    // A tree of one probe node that records its parameters and answers `answer`, or stops unsupported.
    void probeTree(std::uint16_t id, std::uint8_t arguments) {
        // The hook takes over opcode 7 and reads answer, stops, errs and setsTempZero when it
        // runs, so a test can change them after this call. The run is recorded before any stop,
        // and so ran also counts runs that fail. setsTempZero writes to the temps of the running
        // thread, not to those of the controller object.
        bhav::Behavior behavior;
        behavior.format = 0x8009;
        behavior.argumentCount = arguments;
        behavior.instructions.push_back(instructionOf(kProbe, {}));
        lot.code.addBehavior(kControllerGroup, id, std::move(behavior));
        lot.vm.hooks.primitives[kProbe] = [this](sim::vm_detail::Execution& run, const bhav::Instruction&,
                                                 sim::Frame& frame) {
            ran.push_back({run.meOrNull ? run.meOrNull->id : std::int16_t{0}, frame.stackObject, frame.params});
            if (setsTempZero) run.thread.temps[0] = *setsTempZero;
            if (stops) sim::vm_detail::stop(Outcome::unsupported, "probe stops", "here");
            if (errs) sim::vm_detail::stop(Outcome::error, "probe fails", "there");
            return answer;
        };
    }

    // What one run of the probe saw. The parameters are copied because the frame ends with the
    // tree.
    struct Ran {
        std::int16_t me;
        std::int16_t stackObject;
        std::vector<std::int16_t> params;
    };

    static constexpr std::uint16_t kProbe = 7;
    sim::SimObject* controller = nullptr;
    std::vector<Ran> ran;
    bool answer = true;
    bool stops = false;
    bool errs = false;
    std::optional<std::int16_t> setsTempZero;
};

// Neighbors 6 and 5 listed by the tree, each with the want in slot 0.
class WantZoraList : public WantController {
protected:
    // The tree is expected to leave the id of a list object in temp 0, and the neighbor ids are
    // read from that object's first array. The probe does not set temp 0 by default, so the
    // holder's id is put in the controller's own temps, from which the run starts.
    WantZoraList() {
        define(kWant).zoraArrayTree = "List";
        probeTree(kListTree, 4);
        holder = &lot.add(ObjectSpec{.guid = 0x300, .arrays = {{kAwayNeighbor, kMeNeighbor}}});
        controller->thread.temps[0] = holder->id;
        for (std::int16_t neighbor : {kMeNeighbor, kAwayNeighbor})
            lot.world.neighborWants(neighbor) = {slotWant(neighbor, kWant, {5, 10, 0})};
    }

    bool emptied(std::int16_t neighbor) { return lot.world.neighborWants(neighbor)[0].instance == 0; }

    sim::SimObject* holder = nullptr;
};

// The operand names the pet, which goes to the tree as the first of four parameters and is not
// satisfied itself. The answer is false even though both listed neighbors had their slots emptied,
// so a caller cannot read success from it.
TEST_F(WantZoraList, satisfiesEveryListedZoraAndAnswersFalse) {
    expectAnswer(satisfy(kPetNeighbor, kWant, 0, 0, kZoraIsNeighbor), false);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].me, controller->id);
    EXPECT_EQ(ran[0].stackObject, controller->id);
    EXPECT_EQ(ran[0].params, (std::vector<std::int16_t>{kPetNeighbor, 0, 0, 0}));
    EXPECT_TRUE(emptied(kMeNeighbor));
    EXPECT_TRUE(emptied(kAwayNeighbor));
}

// The controller's temp 0 is 0 here, so the list can be found just through the temp the tree sets.
// The other temps are given distinct values to show that the run works on its own copy and writes
// nothing back.
TEST_F(WantZoraList, readsTheListObjectTheTreeLeftInItsTempZeroWithoutTouchingTheControllers) {
    controller->thread.temps = {0, 11, 12, 13, 14, 15, 16, 17};
    const sim::Temps before = controller->thread.temps;
    setsTempZero = holder->id;
    expectAnswer(satisfy(kPetNeighbor, kWant, 0, 0, kZoraIsNeighbor), false);
    EXPECT_TRUE(emptied(kMeNeighbor));
    EXPECT_TRUE(emptied(kAwayNeighbor));
    EXPECT_EQ(controller->thread.temps, before);
}

// A tree that answers false, one that ends in an error and one that leaves the id of no object all
// count as an empty list, and the primitive goes on to answer false. In the rows, a holder of 3 is
// a mark for the real holder's id and 99 is used as it stands.
TEST_F(WantZoraList, anUnansweredListIsEmpty) {
    struct Case {
        const char* name;
        bool answer;
        bool errs;
        std::int16_t holder; // the controller's temp 0
    };
    for (Case row :
         {Case{"returnedFalse", false, false, 3}, Case{"failed", true, true, 3}, Case{"noHolder", true, false, 99}}) {
        SCOPED_TRACE(row.name);
        answer = row.answer;
        errs = row.errs;
        controller->thread.temps[0] = row.holder == 3 ? holder->id : row.holder;
        expectAnswer(satisfy(kPetNeighbor, kWant, 0, 0, kZoraIsNeighbor), false);
        EXPECT_FALSE(emptied(kMeNeighbor));
        EXPECT_FALSE(emptied(kAwayNeighbor));
    }
    // Cleared so that the check after the next step sees what that step alone recorded.
    lot.world.wantsState.histories.clear();
    lot.code.treeIds.erase({kControllerGroup, "List"});
    expectAnswer(satisfy(kPetNeighbor, kWant, 0, 0, kZoraIsNeighbor), false);
    EXPECT_TRUE(lot.world.wantsState.histories.empty()) << "without the tree";
}

// Unlike an error inside the tree, an unsupported outcome is passed on with its own message.
// Clearing the behaviors leaves the tree's name and id in place but no code behind them, which
// stops as missingCode and not as an empty list.
TEST_F(WantZoraList, anUnsupportedListStopsThePrimitive) {
    stops = true;
    expectStop(satisfy(kPetNeighbor, kWant, 0, 0, kZoraIsNeighbor), Outcome::unsupported, "probe stops", "here");
    EXPECT_FALSE(emptied(kMeNeighbor));
    lot.code.behaviors.clear();
    const StepAnswer missing = satisfy(kPetNeighbor, kWant, 0, 0, kZoraIsNeighbor);
    EXPECT_TRUE(missing.stopped);
    EXPECT_EQ(missing.outcome, Outcome::missingCode);
    EXPECT_FALSE(emptied(kMeNeighbor));
}

// Me (neighbor 5, on the lot, a score of 500) fulfils its want of a career, the lamp's GUID, worth 30 points and a
// further 4, with the value 9; the adults' thresholds are tuned.
class WantFeedback : public WantController {
protected:
    // A score of 50 means 500. It is set in the person's own data because me is on the lot. The
    // slot's argument is 0 while the event carries the lamp's GUID, and the tests expect these two
    // to match.
    WantFeedback() {
        define(kWant, WantArgument::Career).feedbackTree = "Feedback";
        definitions->aspirationLevels[0] = kThresholds;
        probeTree(kFeedbackTree, 15);
        me->ensurePersonData()[kScore] = 50;
        lot.world.neighborWants(kMeNeighbor) = {slotWant(kMeNeighbor, kWant, {5, 30, 4}, 5, 0)};
    }

    static constexpr sim::AspirationThresholds kThresholds{-500, -200, 0, 500, 1000, 1500, 2000};
};

// The want id and the GUID travel as 16-bit halves, low first, and a half above 0x7FFF turns
// negative: 0xF00D arrives as -4083. The fourth parameter is 0 here and holds the neighbor when
// the argument is a Zora. The ninth is 1 for a fulfilled want, the tenth the 30 points and the
// last the second amount of 4. The score and level are the ones from before the payment, so 50 and
// not 53.
TEST_F(WantFeedback, runsInTheControllerWithFifteenArguments) {
    expectAnswer(satisfy(kMeNeighbor, kWant, lamp->id, 9, kZoraIsNeighbor), true);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].me, controller->id);
    EXPECT_EQ(ran[0].stackObject, controller->id);
    // The score is 530 after the points; before them it was 500.
    const std::vector<std::int16_t> expected{kMeNeighbor,
                                             static_cast<std::int16_t>(kWant & 0xFFFF),
                                             static_cast<std::int16_t>(kWant >> 16),
                                             0,
                                             static_cast<std::int16_t>(kLampGuid & 0xFFFF),
                                             static_cast<std::int16_t>(kLampGuid >> 16),
                                             static_cast<std::int16_t>(kLampGuid & 0xFFFF),
                                             9,
                                             1,
                                             30,
                                             0,
                                             50,
                                             static_cast<std::int16_t>(sim::aspirationLevel(kThresholds, 500)),
                                             9,
                                             4};
    EXPECT_EQ(ran[0].params, expected);
}

// The slot wants neighbor 7 and the event names neighbor 6, so nothing matches. The tree still
// runs, but the fulfilled mark, the points and the second amount are 0. With a Zora argument the
// two GUID halves are 0 and the neighbor id takes the fourth and seventh places.
TEST_F(WantFeedback, unfulfilledPassesNoGain) {
    define(kWant, WantArgument::Zora).feedbackTree = "Feedback";
    lot.world.neighborWants(kMeNeighbor) = {slotWant(kMeNeighbor, kWant, {5, 30, 4}, 1, kPetNeighbor)};
    expectAnswer(satisfy(kMeNeighbor, kWant, kAwayNeighbor, 9, kZoraIsNeighbor | kArgumentIsNeighbor), false);
    ASSERT_EQ(ran.size(), 1u);
    const std::vector<std::int16_t> expected{kMeNeighbor,
                                             static_cast<std::int16_t>(kWant & 0xFFFF),
                                             static_cast<std::int16_t>(kWant >> 16),
                                             kAwayNeighbor,
                                             0,
                                             0,
                                             kAwayNeighbor,
                                             9,
                                             0,
                                             0,
                                             0,
                                             50,
                                             static_cast<std::int16_t>(sim::aspirationLevel(kThresholds, 500)),
                                             9,
                                             0};
    EXPECT_EQ(ran[0].params, expected);
}

// A failing feedback tree does not change the answer, because the slot has already been fulfilled
// by then.
TEST_F(WantFeedback, aFailingTreeWarnsOnce) {
    errs = true;
    // Warnings are remembered per site for the life of the process, so an earlier test that
    // triggered this one would otherwise silence it here.
    diag::forgetWarnedSites();
    testing::internal::CaptureStderr();
    expectAnswer(satisfy(kMeNeighbor, kWant, lamp->id, 9, kZoraIsNeighbor), true);
    // The first step emptied the slot. Without a new want the second step would answer false.
    lot.world.neighborWants(kMeNeighbor) = {slotWant(kMeNeighbor, kWant, {5, 30, 4}, 5, 0)};
    expectAnswer(satisfy(kMeNeighbor, kWant, lamp->id, 9, kZoraIsNeighbor), true);
    const std::string warned = testing::internal::GetCapturedStderr();
    const std::string text = "a want's feedback tree stopped: Feedback: probe fails";
    // The search starts again one character past the first hit, so a second copy of the warning
    // would be found.
    const auto first = warned.find(text);
    ASSERT_NE(first, std::string::npos) << warned;
    EXPECT_EQ(warned.find(text, first + 1), std::string::npos);
}

// The links the feedback tree depends on; each case breaks one of them.
enum class Missing { treeName, tree, type, controller, livePerson };

struct MissingCase {
    const char* name;
    Missing missing;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its bytes.
void PrintTo(const MissingCase& row, std::ostream* out) { *out << row.name; }

class WantFeedbackMissing : public WantFeedback, public ::testing::WithParamInterface<MissingCase> {};

// Whichever link is gone, the want itself is still fulfilled and answers true without a stop; the
// tree is simply not run.
TEST_P(WantFeedbackMissing, runsNothing) {
    switch (GetParam().missing) {
    case Missing::treeName:
        // define() keeps the tree name of an existing definition, so the name has to be cleared
        // explicitly.
        define(kWant, WantArgument::Career).feedbackTree.clear();
        break;
    case Missing::tree:
        lot.code.treeIds.clear();
        break;
    case Missing::type:
        lot.code.types.erase(kControllerType);
        break;
    case Missing::controller:
        lot.world.removeOne(*controller);
        break;
    case Missing::livePerson:
        // Neighbor 5 keeps its record and its slot, so the want can be fulfilled without the
        // person, but feedback needs the person on the lot.
        lot.world.removeOne(*me);
        break;
    }
    expectAnswer(satisfy(kMeNeighbor, kWant, lamp->id, 9, kZoraIsNeighbor), true);
    EXPECT_TRUE(ran.empty());
}

INSTANTIATE_TEST_SUITE_P(Pieces, WantFeedbackMissing,
                         ::testing::Values(MissingCase{"noTreeName", Missing::treeName},
                                           MissingCase{"noTree", Missing::tree}, MissingCase{"noType", Missing::type},
                                           MissingCase{"noController", Missing::controller},
                                           MissingCase{"noLivePerson", Missing::livePerson}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wrn::test
