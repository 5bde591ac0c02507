/*
 * Tests what a LotLife answers about the people on its lot and their neighbors: plain facts, want
 * holds, names, inventory, relationships, memories and portraits. A suite shares one loaded
 * fixture, while each test builds its own LotLife and gives it types and catalog texts. A test
 * then adds objects, which stand on the lot, and neighbors, which are records, and a common GUID
 * ties the two together. It writes directly into the world and reads back both the answers and the
 * fields of LotLife where results are kept.
 */
#include "app/live_lot/lot_life.h"

#include "sim/core/world.h"
#include "support/captured_warnings.h"
#include "support/live_lot_fixture.h"
#include "support/program_output.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"
#include "support/zora_facts_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace app {
namespace {

namespace facts = wrn::test::zora_facts;
using wrn::swaf::Want;

// Each test's types live in groups of their own, as the suite's assets are shared.
constexpr std::uint32_t kFactsGroup = 0x7FFAC700;
constexpr std::uint32_t kAdaGuid = 0x5AFAC701; // a person type named "Ada" "Lovelace"
constexpr std::uint32_t kBoGuid = 0x5AFAC702;  // "Bo" "Rivers"
constexpr std::uint32_t kCyGuid = 0x5AFAC703;  // "Cy" "Moss"
constexpr std::uint32_t kVaseGuid = 0x5AFAC710;
constexpr std::uint32_t kMemoryGuid = 0x5AFAC720;
constexpr std::uint16_t kAdaTexts = 0x100;
constexpr std::uint16_t kBoTexts = 0x101;
constexpr std::uint16_t kCyTexts = 0x102;
constexpr std::uint16_t kVaseTexts = 0x110;
constexpr std::uint16_t kMemoryTexts = 0x120; // and 0x121, the texts of a female subject
constexpr std::int16_t kAda = 101;            // the neighbors
constexpr std::int16_t kBo = 102;
constexpr std::int16_t kCy = 103;
// Serves both as an object id and as a neighbor id, since some queries take one and some the
// other. No test adds a neighbor under it.
constexpr std::int16_t kMissing = 32000;

// Indexes into person data. The same layout is used for an object's own data, the neighborhood's
// record and the lot's copy of it.
constexpr std::size_t kAge = 58;
constexpr std::size_t kFemale = 65;
constexpr std::int16_t kGrownUp = 19; // the age whose portrait is picture 8
constexpr std::uint32_t kGrownUpPicture = 8;

// Cuts the first 13 characters from each line so that only the message is compared. A line of 13
// characters or fewer vanishes instead of becoming an empty entry, so the count of lines can drop
// too.
std::vector<std::string> loggedLines(const std::string& stream) {
    std::vector<std::string> lines;
    for (const std::string& line : wrn::test::linesOf(stream))
        if (line.size() > 13) lines.push_back(line.substr(13));
    return lines;
}

// Gives data of full length with zeros wherever the list sets nothing, so personData({}) is a
// zeroed record and not an empty one. The indexes aren't checked here and must lie below
// kNeighborPersonData.
std::vector<std::int16_t> personData(std::initializer_list<std::pair<std::size_t, std::int16_t>> set) {
    std::vector<std::int16_t> data(wrn::sim::World::kNeighborPersonData, 0);
    for (const auto& [index, value] : set)
        data[index] = value;
    return data;
}

// A want or fear is held when bit 0 of its closing byte is set. Id 0 marks an empty slot.
Want want(std::int16_t id, bool held = false) {
    Want made;
    made.id = id;
    made.closingByte = held ? 1 : 0;
    return made;
}

// Looks at bit 0 only and keeps the list's order, so the flags line up with the slots, empty ones
// included.
std::vector<bool> heldFlags(const std::vector<Want>& wants) {
    std::vector<bool> flags;
    for (const Want& each : wants)
        flags.push_back((each.closingByte & 1) != 0);
    return flags;
}

// ZoraHolds and ZoraPortraits inherit the static pair below, and as they are suites of their own
// the shared fixture is made and dropped again for each.
class ZoraFacts : public testing::Test {
protected:
    // Made before the suite's first test and dropped after its last, when no LotLife that was
    // given its assets is left.
    static void SetUpTestSuite() { shared = std::make_unique<wrn::test::LiveLotFixture>(); }
    static void TearDownTestSuite() { shared.reset(); }

    // A live lot of its own with three person types, a vase, a memory type and their catalog texts.
    void SetUp() override {
        life = std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr);
        facts::addType(*life, kAdaGuid, kFactsGroup, facts::kPersonKind, kAdaTexts);
        facts::addType(*life, kBoGuid, kFactsGroup, facts::kPersonKind, kBoTexts);
        facts::addType(*life, kCyGuid, kFactsGroup, facts::kPersonKind, kCyTexts);
        facts::addType(*life, kVaseGuid, kFactsGroup, 4, kVaseTexts);
        facts::addType(*life, kMemoryGuid, kFactsGroup, facts::kMemoryKind, kMemoryTexts);
        wrn::test::CodePackageBuilder texts;
        // The first text is the name and the third the surname. The second has to be there, even
        // if empty, to keep the surname in third place.
        facts::addTexts(texts, kFactsGroup, kAdaTexts, {"Ada", "a mathematician", "Lovelace"});
        facts::addTexts(texts, kFactsGroup, kBoTexts, {"Bo", "", "Rivers"});
        facts::addTexts(texts, kFactsGroup, kCyTexts, {"Cy", "", "Moss"});
        facts::addTexts(texts, kFactsGroup, kVaseTexts, {"Vase"});
        facts::addTexts(texts, kFactsGroup, kMemoryTexts, {"Met $Subject.", "$Subject and $Subject talked."});
        // The second text of the female set is left empty so the memory test can see the text of
        // the first set used in its place.
        facts::addTexts(texts, kFactsGroup, kMemoryTexts + 1, {"Met her, $Subject.", ""});
        facts::addPackage(*life, texts, folder / "texts.package");
    }

    wrn::sim::World& world() { return life->simulation->world(); }

    static std::unique_ptr<wrn::test::LiveLotFixture> shared;
    // Declared before life and so destroyed after it: the packages that life was given lie in this
    // folder.
    wrn::test::TempFolder folder;
    std::unique_ptr<LotLife> life;
};

std::unique_ptr<wrn::test::LiveLotFixture> ZoraFacts::shared;

TEST_F(ZoraFacts, answersEachFactOfAZoraAndTheEmptyAnswerForAMissingOne) {
    wrn::sim::SimObject& ada = facts::addObject(*life, kAdaGuid);
    wrn::sim::SimObject& bo = facts::addObject(*life, kBoGuid);
    wrn::sim::SimObject& vase = facts::addObject(*life, kVaseGuid);
    // An object stripped of its person data has to give the same facts as one whose entries are
    // all zero, such as age {0, 1}.
    vase.personData.reset();
    facts::addNeighbor(*life, kAda, kAdaGuid, personData({}));
    facts::addNeighbor(*life, kBo, kBoGuid, personData({}));
    // Keyed by neighbor id, while the queries take an object id, so the answer has to go from the
    // object to its neighbor first. Bo gets no entry and falls back to {4, 3, 1}.
    world().ownNeighborhood().wantSlots[kAda] = {5, 2, 3};
    // Entry 160 is the score, 58 the life stage and 46 the aspiration. Age progress is made of 156
    // and 91 as {[156] - [91], [156] + 1}, so 10 and 4 give {6, 11}.
    for (const auto& [index, value] :
         std::initializer_list<std::pair<std::size_t, std::int16_t>>{{46, 3}, {160, -7}, {58, 19}, {156, 10}, {91, 4}})
        (*ada.personData)[index] = static_cast<std::int16_t>(value);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Motives are held to the range -100 to 100 and lose their fraction toward zero, with NaN as
    // 0: 150.7 gives 100, -33.9 gives -33, -250 gives -100 and -0.99 gives 0. Motive 3 is also the
    // mood, so Ada's mood is -100.
    ada.motives = {150.7f, -33.9f, nan, -250.0f, 0.99f, -0.99f, 100.0f, -100.0f, 0, 0, 0, 0, 0, 12.5f, 0, 0};
    bo.motives.fill(0); // a person is made with some motives set
    // A NaN in the motive behind the mood has to come out as mood 0.
    bo.motives[3] = nan;
    // Entry 121 of the person data, set below, takes the place of motive 13, so Bo shows -42 and
    // not 30. Ada's entry 121 is left alone, and her 12.5 shows as 12.
    bo.motives[13] = 30.0f;
    (*bo.personData)[121] = -42;
    (*bo.personData)[156] = -1; // counts as 65535
    world().wantsState.fulfilledWantSlots[kAda] = {{1001, 2}};
    // Having an entry is what counts as refilling; its value of 0 doesn't turn that off.
    world().wantsState.waitingRefills[kAda] = 0;

    struct Row {
        const char* name;
        std::int16_t id;
        std::int16_t score, stage;
        std::pair<std::uint32_t, std::uint32_t> age;
        std::int32_t mood;
        std::array<std::int32_t, 16> motives;
        LotLife::WantSlots slots;
        bool refilling;
        std::size_t satisfied;
    };
    // Bo's age shows why the pair is 32 bits wide: 65535 + 1 has to give 65536 and not wrap to 0.
    const Row rows[] = {
        {"Ada",
         ada.id,
         -7,
         19,
         {6, 11},
         -100,
         {100, -33, 0, -100, 0, 0, 100, -100, 0, 0, 0, 0, 0, 12, 0, 0},
         {5, 2, 3},
         true,
         1},
        {"Bo, without a want record",
         bo.id,
         0,
         0,
         {65535, 65536},
         0,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -42, 0, 0},
         {4, 3, 1},
         false,
         0},
        {"the vase", vase.id, 0, 0, {0, 1}, 0, {}, {4, 3, 1}, false, 0},
        {"a missing Zora", kMissing, 0, 0, {0, 1}, 0, {}, {4, 3, 1}, false, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(life->aspirationScore(row.id), row.score) << row.name;
        EXPECT_EQ(life->lifeStage(row.id), row.stage) << row.name;
        EXPECT_EQ(life->ageProgress(row.id), row.age) << row.name;
        EXPECT_EQ(life->mood(row.id), row.mood) << row.name;
        EXPECT_EQ(life->motives(row.id), row.motives) << row.name;
        EXPECT_EQ(life->wantSlots(row.id), row.slots) << row.name;
        EXPECT_EQ(life->wantsRefilling(row.id), row.refilling) << row.name;
        EXPECT_EQ(life->satisfiedWantPlaces(row.id).size(), row.satisfied) << row.name;
    }
    EXPECT_EQ(life->satisfiedWantPlaces(ada.id).at(1001), 2);

    // aspiration() takes no id and answers for the selected person. Selecting an id that nobody
    // has must therefore give 0 and not the 3 of the person selected before.
    life->select(ada.id);
    EXPECT_EQ(life->aspiration(), 3);
    life->select(kMissing);
    EXPECT_EQ(life->aspiration(), 0);

    // An assertion, because the next line indexes into the result.
    ASSERT_EQ(life->personData(ada.id).size(), 256u);
    EXPECT_EQ(life->personData(ada.id)[46], 3);
    EXPECT_EQ(life->personData(vase.id).size(), 256u);
    EXPECT_EQ(life->personData(vase.id)[46], 0);
    // Absent differs from zeroed here: the vase above still has 256 zeros to read, a missing Zora
    // has no data at all.
    EXPECT_EQ(life->personData(kMissing).data(), nullptr);
    EXPECT_TRUE(life->personData(kMissing).empty());

    // The wants are the world's own list; a missing Zora, an object and a person of no neighbor share one empty list.
    wrn::sim::SimObject& stranger = facts::addObject(*life, kCyGuid);
    EXPECT_EQ(&life->wants(ada.id), &world().neighborWants(kAda));
    EXPECT_EQ(&life->fears(ada.id), &world().neighborFears(kAda));
    // Addresses are compared below, since two separate empty lists would be equal in content.
    // Fears have to give this same list too.
    const std::vector<Want>& none = life->wants(kMissing);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(&life->wants(vase.id), &none);
    EXPECT_EQ(&life->wants(stranger.id), &none);
    EXPECT_EQ(&life->fears(kMissing), &none);
}

// Adds one person with wants and fears to hold. A hold lives in two places that have to agree: bit
// 0 in the world's want or fear, and an entry in the queue kept for the neighbor, oldest first, as
// {0, id} for a want and {1, id} for a fear.
class ZoraHolds : public ZoraFacts {
protected:
    void SetUp() override {
        ZoraFacts::SetUp();
        ada = facts::addObject(*life, kAdaGuid).id;
        facts::addNeighbor(*life, kAda, kAdaGuid, personData({}));
        startOver();
    }

    // Nothing held, no hold limit.
    void startOver() {
        // Both lists end in an empty slot, at want index 3 and fear index 2, which a toggle must
        // refuse.
        world().neighborWants(kAda) = {want(11), want(12), want(13), want(0)};
        world().neighborFears(kAda) = {want(21), want(22), want(0)};
        // Without this record the number of holds falls back to one, as the row without a want
        // record shows further down.
        world().ownNeighborhood().wantSlots.erase(kAda);
        // A missing queue is rebuilt from the held flags, so clearing it also drops the order left
        // by an earlier row.
        life->holds.clear();
    }

    // The third number is the hold limit; 4 and 3 equal the fallback values of the other two.
    void limit(std::int32_t holds) { world().ownNeighborhood().wantSlots[kAda] = {4, 3, holds}; }
    // Toggles by place in the list, not by want id, and returns the messages logged for it. Only
    // the call itself runs under the capture.
    std::vector<std::string> toggled(std::uint64_t index, bool fear) {
        testing::internal::CaptureStdout();
        life->toggleHold(ada, index, fear);
        return loggedLines(testing::internal::GetCapturedStdout());
    }
    std::vector<bool> wantsHeld() { return heldFlags(world().neighborWants(kAda)); }
    std::vector<bool> fearsHeld() { return heldFlags(world().neighborFears(kAda)); }
    // Returns a copy, and operator[] adds an empty queue when Ada has none. A check that no queue
    // was made must therefore look at life->holds itself.
    std::deque<LotLife::Hold> queue() { return life->holds[kAda]; }

    std::int16_t ada = 0;
};

using Queue = std::deque<LotLife::Hold>;
using Lines = std::vector<std::string>;

TEST_F(ZoraHolds, holdingAWantPastTheLimitReleasesTheOldestAndTogglingAHeldOneReleasesOnlyIt) {
    limit(2);
    EXPECT_EQ(toggled(0, false), Lines{"step: held a want"});
    EXPECT_EQ(toggled(1, false), Lines{"step: held a want"});
    // The queue has 11 and 12, so 13 makes three and 11, the oldest, goes. Its release is logged
    // before the new hold.
    EXPECT_EQ(toggled(2, false), (Lines{"step: released the oldest hold", "step: held a want"}));
    EXPECT_EQ(wantsHeld(), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(queue(), (Queue{{0, 12}, {0, 13}}));

    // Want 12 is held, so this toggle lets it go. It works on the entry with that id and not on an
    // end of the queue, so 13 stays.
    EXPECT_EQ(toggled(1, false), Lines{"step: released a want"});
    EXPECT_EQ(wantsHeld(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(queue(), (Queue{{0, 13}}));

    // Wants and fears share one queue and one limit. Fear 21 joins want 13 and fills the limit of
    // 2; its release makes room for fear 22, so 13 doesn't have to go.
    EXPECT_EQ(toggled(0, true), Lines{"step: held a fear"});
    EXPECT_EQ(toggled(0, true), Lines{"step: released a fear"});
    EXPECT_EQ(toggled(1, true), Lines{"step: held a fear"});
    EXPECT_EQ(fearsHeld(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(queue(), (Queue{{0, 13}, {1, 22}}));
}

TEST_F(ZoraHolds, anEmptySlotAnIndexPastTheListOrAnotherObjectChangesNothing) {
    const std::int16_t vase = facts::addObject(*life, kVaseGuid).id;
    const std::int16_t stranger = facts::addObject(*life, kCyGuid).id;
    struct Row {
        const char* name;
        std::int16_t id;
        std::uint64_t index;
        bool fear;
    };
    // There are four want slots, so index 4 is the first one past them. The largest 64-bit index
    // would turn into -1 if it were narrowed to a signed number before the bounds check.
    const Row rows[] = {
        {"want id 0", ada, 3, false},           {"fear id 0", ada, 2, true},
        {"past the wants", ada, 4, false},      {"far past the fears", ada, ~std::uint64_t{0}, true},
        {"the vase", vase, 0, false},           {"a person of no neighbor", stranger, 0, false},
        {"a missing Zora", kMissing, 0, false},
    };
    for (const Row& row : rows) {
        testing::internal::CaptureStdout();
        life->toggleHold(row.id, row.index, row.fear);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << row.name;
    }
    EXPECT_EQ(wantsHeld(), std::vector<bool>(4, false));
    EXPECT_EQ(fearsHeld(), std::vector<bool>(3, false));
    // Read from the map itself, since a refused toggle may not even leave an empty queue behind
    // for the neighbor.
    EXPECT_TRUE(life->holds.empty());
}

TEST_F(ZoraHolds, theQueueStartsFromTheHeldWantsThenTheHeldFearsAndDropsHoldsLetGoElsewhere) {
    limit(2);
    // The flags are set out of list order, with a fear between the wants, so the queue's order can
    // only come from the lists. No toggle has run yet, so the first one below has to build the
    // queue from these flags.
    world().neighborWants(kAda)[2].closingByte = 1;
    world().neighborFears(kAda)[0].closingByte = 1;
    world().neighborWants(kAda)[1].closingByte = 1;
    // Made in list order, wants first: 12, 13, then fear 21; holding 11 lets the two oldest go.
    EXPECT_EQ(toggled(0, false),
              (Lines{"step: released the oldest hold", "step: released the oldest hold", "step: held a want"}));
    EXPECT_EQ(wantsHeld(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(fearsHeld(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(queue(), (Queue{{1, 21}, {0, 11}}));

    // Behaviour lets the fear go; the next toggle drops its hold without counting it against the limit.
    world().neighborFears(kAda)[0].closingByte = 0;
    // Were fear 21 still counted, 21, 11 and 12 would exceed the limit of 2 and a release would be
    // logged as well.
    EXPECT_EQ(toggled(1, false), Lines{"step: held a want"});
    EXPECT_EQ(queue(), (Queue{{0, 11}, {0, 12}}));
}

TEST_F(ZoraHolds, aLimitOfNoneOrBelowLetsTheNewHoldGoAtOnce) {
    struct Row {
        const char* name;
        std::optional<std::int32_t> limit;
        Lines lines;
        Queue queue;
    };
    // With a limit of 0 the new hold is itself the oldest entry, so it is released at once; the
    // hold is logged all the same and the queue ends empty. Limits below 0 act like 0, down to the
    // lowest 32-bit number, from which nothing can be subtracted without overflow.
    const Row rows[] = {
        {"no want record: one hold", std::nullopt, {"step: held a want"}, {{0, 11}}},
        {"limit 0", 0, {"step: released the oldest hold", "step: held a want"}, {}},
        {"limit -1", -1, {"step: released the oldest hold", "step: held a want"}, {}},
        {"the lowest limit",
         std::numeric_limits<std::int32_t>::min(),
         {"step: released the oldest hold", "step: held a want"},
         {}},
    };
    for (const Row& row : rows) {
        // Needed for each row: want 11 is still held after the first one, and toggling it again
        // would release it.
        startOver();
        if (row.limit) limit(*row.limit);
        EXPECT_EQ(toggled(0, false), row.lines) << row.name;
        // The flag in the world has to agree with the queue, so want 11 is flagged just when its
        // hold stayed.
        EXPECT_EQ(wantsHeld()[0], !row.queue.empty()) << row.name;
        EXPECT_EQ(queue(), row.queue) << row.name;
    }
}

TEST_F(ZoraFacts, namesComeFromTheCatalogTextsAndTheNamesGivenOnThisLot) {
    wrn::sim::SimObject& ada = facts::addObject(*life, kAdaGuid);
    (*ada.personData)[230] = 4;
    facts::addNeighbor(*life, kAda, kAdaGuid, personData({{kFemale, 0}}));
    facts::addNeighbor(*life, kBo, kBoGuid, personData({{kFemale, 1}}));
    // The lot's copies say the opposite: only Ada's counts, as only Ada is on the lot.
    (*world().neighborPersonData(kAda))[kFemale] = 1;
    (*world().neighborPersonData(kBo))[kFemale] = 0;
    wrn::sim::SimObject& vase = facts::addObject(*life, kVaseGuid);
    (*vase.personData)[230] = 9;
    const wrn::sim::SimObject& stranger = facts::addObject(*life, kCyGuid);

    using Name = LotLife::NeighborName;
    // The last member is true for both, from the lot's copy for Ada and from the neighborhood's
    // record for Bo. Each has the opposite value in the other place, so reading the wrong one
    // would give false.
    EXPECT_EQ(life->neighborName(kAda), (Name{"Ada", "Lovelace", true}));
    EXPECT_EQ(life->neighborName(kBo), (Name{"Bo", "Rivers", true}));
    // An unknown neighbor gives no name at all, whereas zoraName below gives an empty one for a
    // missing object.
    EXPECT_EQ(life->neighborName(kMissing), std::nullopt);
    // A name given on this lot replaces only its own half; the other half still comes from the
    // catalog.
    world().setNeighborSurname(kAda, "Byron");
    world().setNeighborFirstName(kBo, "Beau");
    EXPECT_EQ(life->neighborName(kAda), (Name{"Ada", "Byron", true}));
    EXPECT_EQ(life->neighborName(kBo), (Name{"Beau", "Rivers", true}));

    using ZoraName = LotLife::ZoraName;
    // The surname is reached by way of the neighbor: Cy has "Moss" in the catalog but stands for
    // no neighbor, so it stays empty. Entry 230 of the person data becomes the last member, for
    // the vase as well as for a person.
    EXPECT_EQ(life->zoraName(ada.id), (ZoraName{"Ada", "Byron", 4}));
    EXPECT_EQ(life->zoraName(vase.id), (ZoraName{"Vase", "", 9}));
    EXPECT_EQ(life->zoraName(stranger.id), (ZoraName{"Cy", "", 0}));
    EXPECT_EQ(life->zoraName(kMissing), ZoraName{});

    // Asked by type GUID, so no object of the type has to exist. The placeholder in a memory's
    // text is not filled in here, and an unknown type gives an empty name.
    EXPECT_EQ(life->objectName(kVaseGuid), "Vase");
    EXPECT_EQ(life->objectName(kMemoryGuid), "Met $Subject.");
    EXPECT_EQ(life->objectName(0x5AFAC7FF), "");
}

TEST_F(ZoraFacts, inventoryQueriesReadTheZorasOwnTokensSingleOnesFirst) {
    const std::int16_t ada = facts::addObject(*life, kAdaGuid).id;
    const std::int16_t vase = facts::addObject(*life, kVaseGuid).id;
    facts::addNeighbor(*life, kAda, kAdaGuid, personData({}));
    // Bound by reference, so the tokens set below go into the world's own inventory and
    // ownInventory can be compared by address.
    wrn::sim::Inventory& inventory = *world().inventory(wrn::sim::inventory_kind::kNeighbor, kAda);
    constexpr std::uint32_t kA = 0xA, kB = 0xB, kC = 0xC, kValued = 0xD, kCounted = 0xE;
    // Only tokens made with bit 0 in their second argument are listed as objects: 0x9 and 1 count,
    // 2 doesn't. So kC and kValued are left out, kB counts three times and kA twice. The null
    // entry has to be skipped.
    inventory.singularTokens = {facts::token(kB, 0x9, {}),        facts::token(kA, 1, {}), nullptr,
                                facts::token(kC, 2, {}),          facts::token(kB, 1, {}), facts::token(kValued, 2, {}),
                                facts::token(kValued, 2, {7, 8}), facts::token(kA, 1, {}), facts::token(kB, 1, {})};
    // Single tokens are searched first, so the 99 of the counted kValued token isn't reached.
    // Values are read as unsigned 16-bit numbers, which makes -5 into 65536 - 5 = 65531.
    inventory.countedTokens = {nullptr, facts::token(kValued, 0, {99}), facts::token(kCounted, 0, {-5, 6})};

    EXPECT_EQ(life->ownInventory(ada), &inventory);
    EXPECT_EQ(life->inventoryObjects(ada), (std::vector<LotLife::InventoryObject>{{kB, 3}, {kA, 2}}));
    EXPECT_EQ(life->inventoryValue(ada, kValued), 7); // the first single token that has values
    EXPECT_EQ(life->inventoryValues(ada, kValued), std::vector<std::uint16_t>{}); // the first single token's
    EXPECT_EQ(life->inventoryValue(ada, kCounted), 65531);
    EXPECT_EQ(life->inventoryValues(ada, kCounted), (std::vector<std::uint16_t>{65531, 6}));
    // Both kA tokens are there but carry no values, which has to give no answer rather than 0.
    EXPECT_EQ(life->inventoryValue(ada, kA), std::nullopt);
    EXPECT_TRUE(life->hasCountedToken(ada, kCounted));
    EXPECT_FALSE(life->hasCountedToken(ada, kA));
    // Neither has an inventory: the vase stands for no neighbor, and the other id belongs to no
    // object.
    for (const std::int16_t other : {vase, kMissing}) {
        EXPECT_EQ(life->ownInventory(other), nullptr);
        EXPECT_TRUE(life->inventoryObjects(other).empty());
        EXPECT_EQ(life->inventoryValue(other, kValued), std::nullopt);
        EXPECT_TRUE(life->inventoryValues(other, kCounted).empty());
        EXPECT_FALSE(life->hasCountedToken(other, kCounted));
    }
}

TEST_F(ZoraFacts, relationshipsListKnownOthersWithTheirFactsFromTheLotOrTheNeighborhood) {
    wrn::sim::SimObject& ada = facts::addObject(*life, kAdaGuid);
    (*ada.personData)[61] = 1;
    // Bo stands on the lot and Cy doesn't, which decides where the facts about each are read.
    facts::addObject(*life, kBoGuid);
    facts::addNeighbor(*life, kAda, kAdaGuid, personData({}));
    // The record has 186 = 2 and age 51 for Bo, while the lot's copy set below has 0 and 30. The
    // expected 0 and 30 show that the copy wins for someone on the lot; Cy's 1 and 19 come from
    // the record.
    facts::addNeighbor(*life, kBo, kBoGuid, personData({{186, 2}, {kAge, 51}}));
    facts::addNeighbor(*life, kCy, kCyGuid, personData({{186, 1}, {kAge, 19}, {kFemale, 1}, {68, 3}}));
    *world().neighborPersonData(kBo) = personData({{kAge, 30}, {68, 2}});
    // The family lists its members by GUID, not by neighbor id.
    world().ownNeighborhood().familyMembers[wrn::test::sample::kFamily].push_back(kBoGuid);
    // Stored, but a person is not listed among their own relationships.
    world().neighborRelationship(kAda, kAda) = {1, 1, 1};
    world().neighborRelationship(kAda, kBo) = {10, 20, -30, 1, 0, 0, 0, 0, 0, 3};
    // Only one value is given, yet a listed relationship has three, so this becomes {5, 0, 0}.
    world().neighborRelationship(kAda, kCy) = {5};
    world().neighborRelationship(kAda, 999) = {7, 7, 7}; // no such neighbor
    world().neighborRelationship(kBo, kCy) = {9};        // not Ada's

    using Row = LotLife::Relationship;
    EXPECT_EQ(life->relationships(ada.id),
              (std::vector<Row>{{kBo, {10, 20, -30}, true, true, 0, 30, false, false, true, true},
                                {kCy, {5, 0, 0}, false, false, 1, 19, true, true, false, false}}));
    (*ada.personData)[61] = 0;
    // Entry 61 of Ada's person data switches the whole list: at 0 it is empty, though the
    // relationships are still stored.
    EXPECT_TRUE(life->relationships(ada.id).empty());
    EXPECT_TRUE(life->relationships(kMissing).empty());
}

TEST_F(ZoraFacts, memoriesGoNewestFirstWithTheSubjectsNameInBothTexts) {
    const std::int16_t ada = facts::addObject(*life, kAdaGuid).id;
    facts::addNeighbor(*life, kAda, kAdaGuid, personData({}));
    // Entry 65 set to 1 makes a memory of Bo use the texts at 0x121, one above the memory type's
    // own 0x120.
    facts::addNeighbor(*life, kBo, kBoGuid, personData({{kFemale, 1}}));
    facts::addNeighbor(*life, kCy, kCyGuid, personData({}));
    wrn::sim::Inventory& inventory = *world().inventory(wrn::sim::inventory_kind::kNeighbor, kAda);
    // Flags of 1 are not enough for a memory, even with the right type and subject.
    std::shared_ptr<wrn::sim::InventoryToken> onlyOneBit = facts::memoryToken(kMemoryGuid, kBoGuid);
    onlyOneBit->flags = 1;
    // Four of the eight entries are to be shown, from last to first. Left out are the third, made
    // with the extra 11, the one of the vase's type, the one with flags 1 and the null.
    inventory.singularTokens = {facts::memoryToken(kMemoryGuid, kBoGuid, 7),
                                facts::memoryToken(kMemoryGuid, kVaseGuid, 4),
                                facts::memoryToken(kMemoryGuid, kBoGuid, 7, 11),
                                facts::memoryToken(kVaseGuid, kBoGuid, 7),
                                onlyOneBit,
                                nullptr,
                                facts::memoryToken(kMemoryGuid, kCyGuid, 0),
                                facts::memoryToken(kMemoryGuid, 0x5AFAC7FF, 6)};

    using Memory = LotLife::Memory;
    // Every $Subject in a text is replaced: by a person's full name, by an object's name or, for
    // an unknown GUID, by nothing, which leaves "Met ." with its space. Only a subject who is a
    // neighbor gives a neighbor id; the others have 0.
    EXPECT_EQ(
        life->memories(ada),
        (std::vector<Memory>{
            {kMemoryGuid, 0x5AFAC7FF, false, "Met .", " and  talked.", "", 0, kMemoryGuid},
            {kMemoryGuid, kCyGuid, true, "Met Cy Moss.", "Cy Moss and Cy Moss talked.", "Cy Moss", kCy, kMemoryGuid},
            {kMemoryGuid, kVaseGuid, false, "Met Vase.", "Vase and Vase talked.", "Vase", 0, kMemoryGuid},
            // A female subject's texts, but her second one is empty.
            {kMemoryGuid, kBoGuid, true, "Met her, Bo Rivers.", "Bo Rivers and Bo Rivers talked.", "Bo Rivers", kBo,
             kMemoryGuid}}));
    EXPECT_TRUE(life->memories(kMissing).empty());
}

class ZoraPortraits : public ZoraFacts {
protected:
    // Returns the path, which is also the key under which LotLife keeps the file's pictures.
    // Writing the same name again replaces the file and gives it a new write time.
    std::filesystem::path characterFile(const std::string& name, const wrn::test::CodePackageBuilder& package) {
        const std::filesystem::path file = folder / name;
        package.write(file);
        return file;
    }
};

TEST_F(ZoraPortraits, aPlayedZorasPortraitIsThePictureOfItsAgeNoLargerThan1024) {
    constexpr std::uint32_t kLargeGroup = 0x7FFAC7A0;
    constexpr std::uint32_t kLargeGuid = 0x5AFAC7A0;
    // This type has a group of its own because a portrait is looked up in the group of the
    // person's type.
    facts::addType(*life, kLargeGuid, kLargeGroup, facts::kPersonKind, kAdaTexts);
    wrn::test::CodePackageBuilder pictures;
    // The widths lie on both sides of the limit: 1024 is still shown, and 1025 gives no portrait
    // rather than a smaller one.
    pictures.picture(kFactsGroup, kGrownUpPicture, facts::picture(1024, 2))
        .picture(kLargeGroup, kGrownUpPicture, facts::picture(1025, 2));
    facts::addPackage(*life, pictures, folder / "pictures.package");
    wrn::sim::SimObject& grownUp = facts::addObject(*life, kAdaGuid);
    wrn::sim::SimObject& large = facts::addObject(*life, kLargeGuid);
    wrn::sim::SimObject& child = facts::addObject(*life, kAdaGuid);
    (*grownUp.personData)[kAge] = kGrownUp;
    (*large.personData)[kAge] = kGrownUp;
    (*child.personData)[kAge] = 3; // picture 2, which the group lacks

    const std::optional<wrn::tga::Pixels> shown = life->portrait(grownUp.id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 1024u);
    EXPECT_EQ(shown->height, 2u);
    EXPECT_EQ(life->portrait(large.id), std::nullopt);
    EXPECT_EQ(life->portrait(child.id), std::nullopt);
    (*child.personData)[kAge] = 7; // an age without a portrait
    EXPECT_EQ(life->portrait(child.id), std::nullopt);
    EXPECT_EQ(life->portrait(kMissing), std::nullopt);
}

TEST_F(ZoraPortraits, aCharacterFilesPicturesAreReadAgainOnlyWhenItsWriteTimeChanges) {
    facts::addNeighbor(*life, kAda, kAdaGuid, personData({{kAge, kGrownUp}}));
    // An empty list, not a zeroed record, so there is no age to choose a picture by.
    facts::addNeighbor(*life, kBo, kBoGuid, {});
    const std::filesystem::path file =
        characterFile("ada.package", wrn::test::CodePackageBuilder{}
                                         .picture(0xFFFFFFFF, 2, facts::picture(2, 2))
                                         .picture(0xFFFFFFFF, kGrownUpPicture, facts::picture(2, 2)));
    life->simulation->addCharacterFile(kAda, file);
    life->simulation->addCharacterFile(kBo, file);

    using File = LotLife::PortraitFile;
    // The answer names the file and the picture number and carries no pixels.
    EXPECT_EQ(life->neighborPortrait(kAda), (File{file, kGrownUpPicture}));
    // All pictures in the file are noted, not just the one for the age asked about.
    EXPECT_EQ(life->characterFilePictures.at(file).second, (std::set<std::uint32_t>{2, kGrownUpPicture}));

    // Rewritten at the same time, the file is not read again; at a new time it is.
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(file);
    characterFile("ada.package", wrn::test::CodePackageBuilder{}.picture(0xFFFFFFFF, 2, facts::picture(2, 2)));
    // Rewriting moved the write time, so it is put back by hand to make the file look unchanged.
    std::filesystem::last_write_time(file, written);
    // Picture 8 is gone from the file by now, so getting it as the answer proves that the kept
    // list was used.
    EXPECT_EQ(life->neighborPortrait(kAda), (File{file, kGrownUpPicture}));
    // Set by hand and by whole seconds, so the change doesn't hang on the clock or on how finely
    // the file system keeps time.
    std::filesystem::last_write_time(file, written + std::chrono::seconds(10));
    EXPECT_EQ(life->neighborPortrait(kAda), std::nullopt);
    EXPECT_EQ(life->characterFilePictures.at(file).second, std::set<std::uint32_t>{2});

    EXPECT_EQ(life->neighborPortrait(kBo), std::nullopt); // no saved person data
    EXPECT_EQ(life->neighborPortrait(kMissing), std::nullopt);
    facts::addNeighbor(*life, kCy, kCyGuid, personData({{kAge, kGrownUp}}));
    EXPECT_EQ(life->neighborPortrait(kCy), std::nullopt); // no character file
}

TEST_F(ZoraPortraits, aCharacterFileThatCantBeReadHasNoPicturesAndIsWarnedOfOnce) {
    facts::addNeighbor(*life, kAda, kAdaGuid, personData({{kAge, kGrownUp}}));
    const std::filesystem::path file = folder / "text.package";
    wrn::test::writeFile(file, wrn::test::bytesOf("not a package"));
    life->simulation->addCharacterFile(kAda, file);
    const std::string warned = wrn::test::warned([&] {
        EXPECT_EQ(life->neighborPortrait(kAda), std::nullopt);
        // The new write time calls for a second read, which fails again but may not warn again.
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
        EXPECT_EQ(life->neighborPortrait(kAda), std::nullopt);
    });
    EXPECT_EQ(wrn::test::occurrences(warned, "portraits: a character file that can't be read has none: "), 1u)
        << warned;
    // The failure is kept as an empty list of pictures, as for a file that has none.
    EXPECT_TRUE(life->characterFilePictures.at(file).second.empty());
}

TEST_F(ZoraPortraits, aNeighborsPortraitWithoutACharacterFileIsDecodedOnceAndKeepsTheAssetsCharacter) {
    constexpr std::uint32_t kNpcGroup = 0x7FFAC7B0, kLateGroup = 0x7FFAC7B1, kDamagedGroup = 0x7FFAC7B2;
    constexpr std::uint32_t kNpcGuid = 0x5AFAC7B0, kLateGuid = 0x5AFAC7B1, kDamagedGuid = 0x5AFAC7B2;
    // npc has a good picture, late has none yet, damaged has one that can't be decoded, and
    // withFile has a character file, which rules npcPortrait out.
    const std::int16_t npc = 201, late = 202, damaged = 203, withFile = 204;
    facts::addType(*life, kNpcGuid, kNpcGroup, facts::kPersonKind, kAdaTexts);
    facts::addType(*life, kLateGuid, kLateGroup, facts::kPersonKind, kAdaTexts);
    facts::addType(*life, kDamagedGuid, kDamagedGroup, facts::kPersonKind, kAdaTexts);
    for (const auto& [id, guid] : std::initializer_list<std::pair<std::int16_t, std::uint32_t>>{
             {npc, kNpcGuid}, {late, kLateGuid}, {damaged, kDamagedGuid}, {withFile, kAdaGuid}})
        facts::addNeighbor(*life, id, guid, personData({{kAge, kGrownUp}}));
    // The package that SetUp wrote will do, as it is only the presence of a character file that
    // matters here.
    life->simulation->addCharacterFile(withFile, folder / "texts.package");
    wrn::test::CodePackageBuilder pictures;
    pictures.picture(kNpcGroup, kGrownUpPicture, facts::picture(3, 2))
        .picture(kDamagedGroup, kGrownUpPicture, facts::picture(3, 2))
        .damaged(wrn::test::Damage::BadCompression);
    facts::addPackage(*life, pictures, folder / "npc.package", true);

    // The assets belong to the whole suite, so both values are put back at the end of the test.
    const std::optional<std::uint32_t> before = life->assets.characterGroup;
    const std::optional<std::uint32_t> sceneBefore = life->assets.sceneCharacterGroup;
    // One field gets a value and the other none, so a group left behind in either by a decode
    // would show below.
    life->assets.characterGroup = 0x7F00CAFE;
    life->assets.sceneCharacterGroup.reset();
    const std::optional<wrn::tga::Pixels> shown = life->npcPortrait(npc);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 3u);
    EXPECT_EQ(life->npcPortrait(late), std::nullopt);
    EXPECT_EQ(life->npcPortrait(damaged), std::nullopt);
    EXPECT_EQ(life->assets.characterGroup, 0x7F00CAFEu);
    EXPECT_EQ(life->assets.sceneCharacterGroup, std::nullopt);
    EXPECT_EQ(life->npcPortrait(withFile), std::nullopt);
    EXPECT_FALSE(life->npcPortraits.contains(withFile));

    // Each answer is kept: a picture that comes later is not read, nor is a kept one read again.
    wrn::test::CodePackageBuilder later;
    later.picture(kLateGroup, kGrownUpPicture, facts::picture(3, 2));
    facts::addPackage(*life, later, folder / "later.package", true);
    EXPECT_EQ(life->npcPortrait(late), std::nullopt);
    // The entries are npc, late and damaged: the two failures are kept as well as the picture.
    EXPECT_EQ(life->npcPortraits.size(), 3u);
    // The kept picture is altered so it can be told from a fresh decode, which would be 3 wide.
    life->npcPortraits[npc]->width = 99;
    EXPECT_EQ(life->npcPortrait(npc)->width, 99u);
    life->assets.characterGroup = before;
    life->assets.sceneCharacterGroup = sceneBefore;
}

} // namespace
} // namespace app
