/*
 * Restores archived objects into a small World, makes objects outside the lot, and checks their
 * ids, references, facings and start-up as well as what gets left out. The fixture registers types
 * whose object function 2 is a probe. A test puts bytes into the archives map, which the World's
 * callback reads during restore, and then looks the objects up by their new ids. These count from
 * 1 in archive order as long as the World starts empty. Restoring and creating both answer the id
 * of the first object made, or 0 when there is none.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/primitives/objects/new_objects.h"
#include "sim/vm/vm_fixture.h"
#include "support/archive_builder.h"
#include "support/fake_object_services.h"
#include "support/object_definition_builder.h"
#include "support/primitive_harness.h"
#include "support/probe_primitive.h"

namespace wrn::test {
namespace {

using Execution = sim::vm_detail::Execution;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kGroup = PrimitiveHarness::kCodeGroup;
constexpr std::uint32_t kLeadGuid = 0x500; // a two-part object
constexpr std::uint32_t kFirstPartGuid = 0x501;
constexpr std::uint32_t kSecondPartGuid = 0x502;
// Its type is marked as a lead, but the code lists no parts for it, so there is nothing to make.
constexpr std::uint32_t kPartlessLeadGuid = 0x510;
constexpr std::uint32_t kPlainGuid = 0x600;
constexpr std::uint32_t kPersonGuid = 0x800;
constexpr std::uint32_t kTemplateGuid = 0x900;
// No test adds a type for this GUID.
constexpr std::uint32_t kMissingGuid = 0x999;
constexpr std::uint16_t kMainTree = 0x1002;
constexpr std::uint16_t kRestoredTree = 0x1005; // object function 2
constexpr std::uint16_t kIdChangeTree = 0x1009;
// This word of the definition arrives in object data 41 of an object made off the lot.
constexpr std::uint16_t kValueWord = 18;
constexpr std::size_t kFlagsData = 8;
constexpr std::size_t kValueData = 41;
constexpr std::size_t kTargetSlotCountData = 55;
constexpr std::size_t kTextCountData = 79;
constexpr std::uint32_t kArchiveId = 5;
// Handed to restoreArchive and expected back unchanged as the parameters of each function 2.
const std::vector<std::int16_t> kArguments{1, 3, 7, 2};

// A multi-tile word of 1 with sub index 0xFFFF makes a lead, the same word with sub index 0 or 1 a
// part, and a multi-tile word of 0 a plain object. The default of 80 words is long enough for
// words 70 and 71, which the template test writes.
sim::ObjectType typeOf(std::uint32_t guid, std::uint16_t kind = 4, std::uint16_t multiTile = 0,
                       std::uint16_t subIndex = 0, std::size_t words = 80) {
    sim::ObjectType type;
    type.group = kGroup;
    // The low half of the GUID doubles as the instance. Types added to this one group need
    // different low halves, or they would share a function list.
    type.instance = static_cast<std::uint16_t>(guid);
    type.definition = definitionOf({{objd_word::kKind, kind},
                                    {objd_word::kMultiTileMaster, multiTile},
                                    {objd_word::kSubIndex, subIndex},
                                    {objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                    {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)},
                                    {kValueWord, 250}},
                                   words);
    return type;
}

// Every type has a main tree and an object function 2 that notes who ran it with which arguments.
class ArchivedObjects : public ::testing::Test {
protected:
    ArchivedObjects() {
        services.install(lot.vm);
        probe.install(lot.vm, kProbeOpcode);
        // Keeps the runs in order, so a test can check who ran, in which order, and that nothing
        // ran.
        probe.body = [this](Execution& run, sim::Frame& frame) { ran.emplace_back(run.meOrNull->id, frame.params); };
        for (std::uint32_t guid : {kLeadGuid, kPartlessLeadGuid})
            addType(typeOf(guid, 4, 1, 0xFFFF));
        addType(typeOf(kFirstPartGuid, 4, 1, 0));
        addType(typeOf(kSecondPartGuid, 4, 1, 1));
        addType(typeOf(kPlainGuid));
        // parts goes from a lead to its parts in the order they are made, and masters goes back
        // from each part to its lead.
        lot.code.parts[kLeadGuid] = {kFirstPartGuid, kSecondPartGuid};
        lot.code.masters[kFirstPartGuid] = kLeadGuid;
        lot.code.masters[kSecondPartGuid] = kLeadGuid;
        lot.code.addBehavior(kGroup, kMainTree, tree("main", {node(kTrueOpcode)}));
        lot.code.addBehavior(kGroup, kRestoredTree, tree("restored", {node(kProbeOpcode)}, 4));
        // Looks the id up at the time of the call, so a test can fill archives after the
        // constructor has run.
        lot.world.objectArchive = [this](std::uint32_t id) -> std::optional<Bytes> {
            auto found = archives.find(id);
            if (found == archives.end()) return std::nullopt;
            return found->second;
        };
    }

    void addType(sim::ObjectType type) {
        // Entry 1 is the main tree and entry 2 the tree run after a restore. Adding a type sets
        // this list, so a test that wants it empty must clear it afterwards.
        lot.code.functions[sim::codeKey(kGroup, type.instance)] = {{0, 0}, {0, kMainTree}, {0, kRestoredTree}};
        lot.code.addType(std::move(type));
    }

    // A stop fails the test here, so refused archives have to come back as the value 0 and not as
    // an error.
    std::int16_t restore(std::uint32_t id) {
        StepAnswer answer =
            lot.attempt([&](Execution& run, StepAnswer& into) { into.value = run.restoreArchive(id, kArguments); });
        EXPECT_FALSE(answer.stopped) << answer.message;
        return answer.value;
    }

    std::int16_t createOutOfWorld(std::uint32_t guid) {
        StepAnswer answer =
            lot.attempt([&](Execution& run, StepAnswer& into) { into.value = run.createOutOfWorld(guid); });
        EXPECT_FALSE(answer.stopped) << answer.message;
        return answer.value;
    }

    std::vector<std::uint32_t> guidsOf(const std::vector<sim::SimObject*>& made) {
        std::vector<std::uint32_t> guids;
        for (const sim::SimObject* object : made)
            guids.push_back(sim::guidOf(*object));
        return guids;
    }

    PrimitiveHarness lot;
    FakeObjectServices services;
    ProbePrimitive probe;
    std::map<std::uint32_t, Bytes> archives;
    std::vector<std::pair<std::int16_t, std::vector<std::int16_t>>> ran; // function 2's runs: me, arguments
};

struct PartsCase {
    const char* name;
    // Passed to makeArchived as it is, so a row can use a type that differs from the one added
    // under the same GUID.
    sim::ObjectType type;
    std::vector<std::uint32_t> made;
};

class ArchivedParts : public ArchivedObjects, public ::testing::WithParamInterface<PartsCase> {};

TEST_P(ArchivedParts, AreTheLeadsPartsOrTheTypeItself) {
    const PartsCase& c = GetParam();
    EXPECT_EQ(guidsOf(sim::vm_detail::makeArchived(lot.world, lot.code, c.type)), c.made) << c.name;
}

// The sub index decides and not the GUID: kLeadGuid with sub index 0 makes itself, although parts
// are listed for that GUID. A lead never stands for itself, so without parts the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Types, ArchivedParts,
    ::testing::Values(
        PartsCase{"a lead makes its parts", typeOf(kLeadGuid, 4, 1, 0xFFFF), {kFirstPartGuid, kSecondPartGuid}},
        PartsCase{"a lead without parts makes none", typeOf(kPartlessLeadGuid, 4, 1, 0xFFFF), {}},
        PartsCase{"a plain type makes itself", typeOf(kPlainGuid), {kPlainGuid}},
        PartsCase{"a part makes itself", typeOf(kLeadGuid, 4, 1, 0), {kLeadGuid}},
        // Word 11 lies past a definition of 11 words: no lead (and no GUID either).
        PartsCase{"a short definition makes itself", typeOf(kLeadGuid, 4, 1, 0xFFFF, 11), {0}}));

TEST_F(ArchivedObjects, APersonPartTakesItsTemplatesLargerSlotCount) {
    sim::ObjectType person = typeOf(kPersonGuid, sim::kPersonKind);
    person.containerSlotCount = 2;
    // Words 70 and 71 are the low and high half of the template's GUID; both 0 means no template.
    person.definition.words[70] = static_cast<std::uint16_t>(kTemplateGuid);
    person.definition.words[71] = 0;
    sim::ObjectType model = typeOf(kTemplateGuid, sim::kPersonKind);
    model.containerSlotCount = 5;
    // The template is found through the code by its GUID, so it must be added. The person is
    // passed in directly and needn't be.
    lot.code.addType(model);
    std::vector<sim::SimObject*> made = sim::vm_detail::makeArchived(lot.world, lot.code, person);
    ASSERT_EQ(made.size(), 1u);
    // The person type has 2 slots and the template 5, and the object gets 5. Without the template,
    // below, it falls back to its own 2.
    EXPECT_EQ(made[0]->slotContents.size(), 5u);
    person.definition.words[70] = 0; // no template
    made = sim::vm_detail::makeArchived(lot.world, lot.code, person);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->slotContents.size(), 2u);
}

struct CountCase {
    const char* name;
    std::size_t targetSlots;
    // Text list 256 supplies the count that ends up in object data 79.
    std::size_t texts; // of the semi-global group's list 256
    bool ownGroup;     // the type's group is its own semi-global group
    std::int16_t slotCount;
    std::int16_t textCount;
};

class ArchivedCounts : public ArchivedObjects, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ArchivedCounts, CountTargetSlotsAndSemiGlobalTexts) {
    const CountCase& c = GetParam();
    sim::ObjectType type = typeOf(kPlainGuid);
    type.targetSlots.resize(c.targetSlots);
    // Maps the group to itself, the case in which the text count must be 0.
    if (c.ownGroup) lot.code.semiGlobalGroups[kGroup] = kGroup;
    lot.code.texts[{PrimitiveHarness::kSemiGlobalGroup, 256}] = std::vector<std::string>(c.texts, "text");
    std::vector<sim::SimObject*> made = sim::vm_detail::makeArchived(lot.world, lot.code, type);
    ASSERT_EQ(made.size(), 1u) << c.name;
    EXPECT_EQ(made[0]->objectData[kTargetSlotCountData], c.slotCount) << c.name;
    EXPECT_EQ(made[0]->objectData[kTextCountData], c.textCount) << c.name;
}

// 40000 doesn't fit a std::int16_t and would wrap to 40000 - 65536 = -25536 if it were just
// narrowed, so both counts are held at 32767.
INSTANTIATE_TEST_SUITE_P(Counts, ArchivedCounts,
                         ::testing::Values(CountCase{"slots and texts", 3, 4, false, 3, 4},
                                           CountCase{"its own group counts no texts", 3, 4, true, 3, 0},
                                           CountCase{"both stop at 32767", 40000, 40000, false, 32767, 32767}));

struct RefusedCase {
    const char* name;
    std::uint32_t id;
    std::optional<Bytes> bytes; // under the id; none: the archive is missing
    bool callback;
    // The warning is expected when the archive was read but its first object can't be made; an
    // absent, unreadable or empty archive is refused without it.
    bool warns;
};

class RefusedArchives : public ArchivedObjects, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedArchives, RestoreNothing) {
    const RefusedCase& c = GetParam();
    // The bytes go under kArchiveId even when the row asks for another id, as the row for id 0
    // does.
    if (c.bytes) archives[kArchiveId] = *c.bytes;
    if (!c.callback) lot.world.objectArchive = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(restore(c.id), 0) << c.name;
    const std::string log = testing::internal::GetCapturedStderr();
    // Nothing may be left behind, not even a later object of the archive that could have been
    // made.
    EXPECT_TRUE(lot.world.objects.empty()) << c.name;
    const std::string warning = "simulation: an archived object whose type is missing or has no lead part is left out";
    EXPECT_EQ(log.find(warning) != std::string::npos, c.warns) << c.name << ": " << log;
}

const Bytes kPlainArchive = archiveBytes({archivedObject(kPlainGuid, {archivedPart(10)})});

// The last two rows put a good plain object second. The first object decides: when it can't be
// made, the whole archive is refused.
INSTANTIATE_TEST_SUITE_P(
    Archives, RefusedArchives,
    ::testing::Values(RefusedCase{"archive id 0", 0, kPlainArchive, true, false},
                      RefusedCase{"no archive callback", kArchiveId, kPlainArchive, false, false},
                      RefusedCase{"no bytes for the id", kArchiveId, std::nullopt, true, false},
                      RefusedCase{"bytes the reader refuses", kArchiveId, Bytes{4, 0, 0, 0, 1}, true, false},
                      RefusedCase{"no objects", kArchiveId, archiveBytes({}), true, false},
                      RefusedCase{"the first object's type is missing", kArchiveId,
                                  archiveBytes({archivedObject(kMissingGuid, {archivedPart(10)}),
                                                archivedObject(kPlainGuid, {archivedPart(11)})}),
                                  true, true},
                      RefusedCase{"the first object's lead has no parts", kArchiveId,
                                  archiveBytes({archivedObject(kPartlessLeadGuid, {archivedPart(10)}),
                                                archivedObject(kPlainGuid, {archivedPart(11)})}),
                                  true, true}));

// Past the first object a missing type costs just that object. Of three archived objects the first
// and third are made, and the answer is still the first one's id.
TEST_F(ArchivedObjects, ALaterObjectOfAMissingTypeIsSkipped) {
    archives[kArchiveId] =
        archiveBytes({archivedObject(kPlainGuid, {archivedPart(10)}), archivedObject(kMissingGuid, {archivedPart(11)}),
                      archivedObject(kPlainGuid, {archivedPart(12)})});
    testing::internal::CaptureStderr();
    EXPECT_EQ(restore(kArchiveId), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("an archived object whose type is missing"), std::string::npos) << log;
    EXPECT_EQ(lot.world.objects.size(), 2u);
}

// A two-part object whose lead faces 6 and holds its second part (facing 7) and a plain object (facing 5); the
// second part holds the lead. Old ids 40, 41 and 50; 99 and 77 name nothing restored.
Bytes tableWithPlate() {
    // The slots name the second part, the plate, an id that isn't in the archive, and an empty
    // slot, one of each case the id change has to handle.
    xobj::SavedObject lead = archivedPart(40, {41, 50, 99, 0});
    lead.data[sim::object_data::kDirection] = 6;
    // Entry 90 refers to the second part and entry 95 to nothing restored, so the first must
    // follow its object to the new id and the second must become 0.
    lead.data[90] = 41;
    lead.data[95] = 77;
    // Restoring clears the bits 0x0120, and this value has both of them set besides bit 0, which
    // must survive.
    lead.data[kFlagsData] = 0x0121;
    // The second part holds the lead that holds it, a loop that the turning of held objects must
    // not follow twice.
    xobj::SavedObject part = archivedPart(41, {40});
    part.data[sim::object_data::kDirection] = 7;
    part.data[sim::object_data::kContainer] = 40;
    xobj::SavedObject plate = archivedPart(50);
    plate.data[sim::object_data::kDirection] = 5;
    return archiveBytes({archivedObject(kLeadGuid, {lead, part}), archivedObject(kPlainGuid, {plate})});
}

// The old ids 40, 41 and 50 become 1, 2 and 3, and what refers to them has to follow.
TEST_F(ArchivedObjects, ARestoredGroupTakesItsNewIds) {
    archives[kArchiveId] = tableWithPlate();
    ASSERT_EQ(restore(kArchiveId), 1);
    const sim::SimObject& lead = *lot.world.find(1);
    const sim::SimObject& part = *lot.world.find(2);
    const sim::SimObject& plate = *lot.world.find(3);
    // The archive names the lead's GUID, but what gets made are its parts, so the first object has
    // the first part's GUID.
    EXPECT_EQ(sim::guidOf(lead), kFirstPartGuid);
    EXPECT_EQ(sim::guidOf(part), kSecondPartGuid);
    EXPECT_EQ(sim::guidOf(plate), kPlainGuid);
    for (const sim::SimObject* each : {&lead, &part, &plate}) {
        EXPECT_EQ(each->objectData[sim::object_data::kOwnId], each->id);
        // These entries don't keep their saved values; a restored object starts with 0 in them.
        EXPECT_EQ(each->objectData[25], 0);
        EXPECT_EQ(each->objectData[sim::object_data::kUseCount], 0);
    }
    EXPECT_EQ(lead.objectData[sim::object_data::kGroup], 1);
    EXPECT_EQ(part.objectData[sim::object_data::kGroup], 1);
    EXPECT_EQ(plate.objectData[sim::object_data::kGroup], 3); // a group of one leads itself
    // The slots {41, 50, 99, 0} become {2, 3, 0, 0}: the unknown 99 empties its slot but doesn't
    // shorten the list.
    EXPECT_EQ(lead.slotContents, (std::vector<std::int16_t>{2, 3, 0, 0}));
    EXPECT_EQ(part.slotContents, (std::vector<std::int16_t>{1}));
    EXPECT_EQ(lead.objectData[90], 2);
    EXPECT_EQ(lead.objectData[95], 0);
    EXPECT_EQ(part.objectData[sim::object_data::kContainer], 1);
    EXPECT_EQ(plate.objectData[sim::object_data::kContainer], 0); // 102 named nothing restored
    EXPECT_EQ(plate.objectData[90], 0);
    // The saved state is theirs: the sample's attributes and token.
    EXPECT_EQ(plate.attributes, (std::vector<std::int16_t>{-1, 2, 0x7FFF}));
    // Token GUIDs are not object ids, so the id change leaves this one alone.
    EXPECT_EQ(plate.currentToken.guid, 0xC0FFEE01u);
}

TEST_F(ArchivedObjects, RestoredObjectsStandOffTheLotWithTheirMainTreesAndRunFunctionTwo) {
    archives[kArchiveId] = tableWithPlate();
    ASSERT_EQ(restore(kArchiveId), 1);
    const sim::SimObject& lead = *lot.world.find(1);
    EXPECT_EQ(lead.objectData[sim::object_data::kContainer], 0);
    EXPECT_EQ(lead.objectData[sim::object_data::kContainerSlot], -1);
    // 0x0121 without the bits 0x0120 leaves 0x0001.
    EXPECT_EQ(lead.objectData[kFlagsData], 0x0001);
    EXPECT_EQ(lot.world.find(2)->objectData[sim::object_data::kContainerSlot], 103); // only the first lead leaves
    for (std::int16_t id : {1, 2, 3}) {
        const sim::SimObject& each = *lot.world.find(id);
        EXPECT_EQ(each.objectData[sim::object_data::kRoom], -1);
        EXPECT_EQ(each.x, -65536);
        EXPECT_EQ(each.y, -65536);
        EXPECT_EQ(each.level, 1);
        EXPECT_FALSE(each.onGrid);
        // One frame with the main tree: function 2 has already run and left nothing on the
        // object's own thread.
        ASSERT_EQ(each.thread.frames.size(), 1u) << id;
        EXPECT_EQ(each.thread.frames.back().treeId, kMainTree);
    }
    // The sample's 108 is 0x6C; clearing 0x20 gives 0x4C, which is 76. The other cleared bit,
    // 0x0100, wasn't set.
    EXPECT_EQ(lot.world.find(2)->objectData[kFlagsData], 108 & 0xFEDF);
    // Function 2 runs once for each object made, second parts and held objects included, in the
    // order of the new ids.
    const std::vector<std::pair<std::int16_t, std::vector<std::int16_t>>> expected{
        {1, kArguments}, {2, kArguments}, {3, kArguments}};
    EXPECT_EQ(ran, expected);
}

// The first lead is turned to face 0 and the rest turn by the same amount, modulo 8. From 6 that
// is 2 steps, so 7 becomes 9 - 8 = 1 and 5 becomes 7. Turning the second part twice would give 3.
TEST_F(ArchivedObjects, FacingsTurnWithTheFirstLead) {
    archives[kArchiveId] = tableWithPlate();
    ASSERT_EQ(restore(kArchiveId), 1);
    EXPECT_EQ(lot.world.find(1)->objectData[sim::object_data::kDirection], 0);
    // The second part turns once, though the lead holds it too.
    EXPECT_EQ(lot.world.find(2)->objectData[sim::object_data::kDirection], 1);
    EXPECT_EQ(lot.world.find(3)->objectData[sim::object_data::kDirection], 7); // held by the lead
}

TEST_F(ArchivedObjects, RestoreWarnsOfTheIdChangeTreeAndOfSavedStateProblemsOnce) {
    // The tree is looked up by this name within the object's group, so registering it here is what
    // brings on the warning.
    lot.code.treeIds[{kGroup, "CT - Handle Object ID Change"}] = kIdChangeTree;
    lot.code.addBehavior(kGroup, kIdChangeTree, tree("id change", {node(kProbeOpcode)}));
    // Without functions on either part, an entry in ran could come only from the id change tree.
    lot.code.functions[sim::codeKey(kGroup, kFirstPartGuid)] = {};
    lot.code.functions[sim::codeKey(kGroup, kSecondPartGuid)] = {};
    xobj::SavedObject crowded = archivedPart(40);
    // One list entry too many for each of the two parts, so both would warn if the warning weren't
    // given once.
    crowded.semiAttributes.assign(65, 1);
    archives[kArchiveId] = archiveBytes({archivedObject(kLeadGuid, {crowded, crowded})});
    testing::internal::CaptureStderr();
    ASSERT_EQ(restore(kArchiveId), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    for (const std::string warning :
         {"simulation: a restored object's \"CT - Handle Object ID Change\" isn't run yet",
          "simulation: an archived object: more saved semi-attributes than the engine keeps"}) {
        // A second search from just after the first hit must find nothing, which proves the single
        // warning.
        const std::size_t first = log.find(warning);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    }
    EXPECT_TRUE(ran.empty()); // neither the id change tree nor a function 2 ran
}

struct OutOfWorldCase {
    const char* name;
    std::uint32_t guid;
};

class NotMadeOffTheLot : public ArchivedObjects, public ::testing::WithParamInterface<OutOfWorldCase> {};

TEST_P(NotMadeOffTheLot, GiveZero) {
    const OutOfWorldCase& c = GetParam();
    // These types exist, so a 0 for them comes from their kind and not from a failed lookup.
    addType(typeOf(0x802, sim::kPersonKind));
    addType(typeOf(0x816, 16));
    addType(typeOf(0x817, 17));
    EXPECT_EQ(createOutOfWorld(c.guid), 0) << c.name;
    EXPECT_TRUE(lot.world.objects.empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Types, NotMadeOffTheLot,
                         ::testing::Values(OutOfWorldCase{"no type", kMissingGuid}, OutOfWorldCase{"a person", 0x802},
                                           OutOfWorldCase{"kind 16", 0x816}, OutOfWorldCase{"kind 17", 0x817},
                                           OutOfWorldCase{"a lead without parts", kPartlessLeadGuid}));

// An object made off the lot takes its birth date from the globals, stands in room -1 and gets its
// value from the definition. The services reset it before they finish it.
TEST_F(ArchivedObjects, OneObjectMadeOffTheLotIsStampedStartedAndValued) {
    lot.vm.globals[8] = 1999; // year
    lot.vm.globals[7] = 4;    // month
    ASSERT_EQ(createOutOfWorld(kPlainGuid), 1);
    const sim::SimObject& made = *lot.world.find(1);
    EXPECT_EQ(made.birth.year, 1999);
    EXPECT_EQ(made.birth.month, 4);
    EXPECT_EQ(made.objectData[sim::object_data::kRoom], -1);
    EXPECT_EQ(made.objectData[sim::object_data::kGroup], 1); // its own, as the World made it
    EXPECT_EQ(made.objectData[kValueData], 250);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset 1", "finish 1"}));
}

// Both parts belong to group 1, the first part's id, but the value goes to the first part alone,
// so the pair isn't valued twice.
TEST_F(ArchivedObjects, PartsMadeOffTheLotShareTheirLeadAndStartTogether) {
    lot.vm.globals[8] = 2001;
    ASSERT_EQ(createOutOfWorld(kLeadGuid), 1);
    for (std::int16_t id : {1, 2}) {
        const sim::SimObject& part = *lot.world.find(id);
        EXPECT_EQ(part.birth.year, 2001);
        EXPECT_EQ(part.objectData[sim::object_data::kRoom], -1);
        EXPECT_EQ(part.objectData[sim::object_data::kGroup], 1);
    }
    EXPECT_EQ(lot.world.find(1)->objectData[kValueData], 250); // the lead type's word 18
    EXPECT_EQ(lot.world.find(2)->objectData[kValueData], 0);
    // All parts are reset before the first one is finished, so no part is finished while another
    // still waits for its reset.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset 1", "reset 2", "finish 1", "finish 2"}));
}

TEST_F(ArchivedObjects, RunningOutOfIdsLeavesTheObjectOut) {
    // Two ids free: a plain object fits, a two-part one after it doesn't.
    while (lot.world.highestId < sim::World::kHighestId - 2)
        lot.world.create(0, definitionOf({{objd_word::kKind, 4}}, 16), 0);
    // The plain object takes kHighestId - 1 and the first part kHighestId, which leaves no id for
    // the second part.
    archives[kArchiveId] = archiveBytes({archivedObject(kPlainGuid, {archivedPart(10)}),
                                         archivedObject(kLeadGuid, {archivedPart(11), archivedPart(12)})});
    testing::internal::CaptureStderr();
    // The plain object came first and was made, so its id is still the answer even though the
    // two-part object is dropped.
    EXPECT_EQ(restore(kArchiveId), sim::World::kHighestId - 1);
    // Running out of ids is logged with the same warning as a missing type.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("an archived object whose type is missing"),
              std::string::npos);
    // The first part made for the two-part object waits for the purge, removed.
    EXPECT_TRUE(lot.world.findIncludingRemoved(sim::World::kHighestId)->removed);
    // A removed object keeps its id until the purge, so there is no id left to make even the first
    // part.
    EXPECT_EQ(createOutOfWorld(kLeadGuid), 0);
    // Frees kHighestId, so the next restore gets as far as the first part and fails at the second.
    lot.world.purge();
    archives[kArchiveId] = archiveBytes({archivedObject(kLeadGuid, {archivedPart(11), archivedPart(12)})});
    EXPECT_EQ(restore(kArchiveId), 0);
    // With the two-part object first in the archive the restore answers 0, and find doesn't give
    // back the part that was made and removed.
    EXPECT_EQ(lot.world.find(sim::World::kHighestId), nullptr);
}

} // namespace
} // namespace wrn::test
