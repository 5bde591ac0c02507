/*
 * Checks what an index code source answers when it reads resources: the values, what it keeps, and
 * what it writes to stderr. Each test packs resources with a package builder, adds them to a
 * CodeIndex and calls a source built over it, often inside a stderr capture. The rules for
 * unreadable resources differ between methods: some warn once, some at each call, image() says
 * nothing and everyGroupResource() throws. Order matters in several tests, since answers, misses
 * and failures can be kept from earlier calls.
 */
#include "sim/core/index_code_source.h"

#include "sim/core/code_index_fixture.h"
#include "support/tga_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace wrn::sim {
namespace {

using test::CodePackageBuilder;
using test::Damage;
using test::definitionWords;
using testing::CodeIndex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::linesWith;

constexpr std::uint32_t kReadsGroup = 0x7F000201;
constexpr std::uint32_t kPerson = 0x7F000202;   // a person whose template's group is kTemplate
constexpr std::uint32_t kTemplate = 0x7F000203; // the group of the type 0x2203

// The check is a function because the methods answer in different types: shared pointers, plain
// pointers and optionals. It gives true when the answer is empty, so one loop can treat them
// alike.
struct FailureCase {
    const char* what;
    std::function<bool(IndexCodeSource&)> answersEmpty;
    // Matched as part of the written line, so the wording after it isn't pinned.
    const char* line;
};

TEST(IndexCodeSourceReads, unreadableResourceIsLoggedOnceAndAnswersEmpty) {
    CodeIndex code;
    // damaged() applies to the resource added just before it, so tree 0x1001 stays readable and
    // 0x1002 doesn't. The person has no code of its own; its template guid 0x2203 leads to
    // kTemplate, whose id the first warning must name.
    code.add(CodePackageBuilder()
                 .objd(kPerson, 0x80, definitionWords(0x2202, 72, {{9, 2}, {70, 0x2203}}))
                 .objd(kTemplate, 1, definitionWords(0x2203, 16))
                 .bhav(kTemplate, 0x1001, {})
                 .bhav(kTemplate, 0x1002, {})
                 .damaged()
                 .bcon(kTemplate, 0x1003, {})
                 .damaged()
                 .objf(kTemplate, 0x80, {})
                 .damaged()
                 .ttab(kReadsGroup, 0x10, {})
                 .damaged()
                 .ageData(kReadsGroup, {{"age", "adult"}})
                 .damaged()
                 .strings(test::codetype::kStr, kReadsGroup, 0x20, {{1, "text", ""}})
                 .damaged()
                 .strings(test::codetype::kCtss, kReadsGroup, 0x21, {{1, "text", ""}})
                 .damaged(Damage::BadCompression));
    // Texts and descriptions ask for the same table 0x20, yet each must write a line of its own at
    // its first call: the failure is remembered per kind of request.
    const FailureCase cases[] = {
        {"a tree, under its private code group", [](auto& s) { return !s.behavior(kPerson, 0x1002); },
         "tree 0x7F000203 0x1002 can't be read: BinaryReader"},
        {"an interaction table", [](auto& s) { return !s.interactionTable(kReadsGroup, 0x10); },
         "interaction table 0x7F000201 0x0010 can't be read: BinaryReader"},
        {"constants, under the private code group", [](auto& s) { return !s.constants(kPerson, 0x1003); },
         "constants 0x7F000203 0x1003 can't be read: BinaryReader"},
        {"object functions, by the type's instance", [](auto& s) { return !s.objectFunctions(*s.objectType(0x2202)); },
         "object functions 0x7F000203 0x0080 can't be read: BinaryReader"},
        {"age data", [](auto& s) { return !s.ageData(kReadsGroup); },
         "age data 0x7F000201 can't be read: BinaryReader"},
        {"texts", [](auto& s) { return !s.string(kReadsGroup, 0x20, 0); },
         "strings 0x53545223 0x7F000201 0x0020 can't be read: BinaryReader"},
        {"descriptions", [](auto& s) { return !s.stringDescription(kReadsGroup, 0x20, 0); },
         "strings 0x53545223 0x7F000201 0x0020 can't be read: BinaryReader"},
        {"catalog texts whose package can't be read", [](auto& s) { return !s.catalogString(kReadsGroup, 0x21, 0); },
         "strings 0x43545353 0x7F000201 0x0021 can't be read: "},
    };
    IndexCodeSource source(code.index);
    // Proves that the way from the person to the template's group works, so the empty answers
    // below come from damage and not from a lookup in the wrong group.
    ASSERT_TRUE(source.behavior(kPerson, 0x1001));
    for (const FailureCase& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(c.answersEmpty(source)) << c.what;
        std::string first = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(linesWith(first, c.line), 1) << c.what << ": " << first;
        EXPECT_EQ(linesWith(first, "warning: "), 1) << c.what << ": " << first;
        ::testing::internal::CaptureStderr();
        // The same request again: the failure is kept, so the answer stays empty and nothing is
        // written.
        EXPECT_TRUE(c.answersEmpty(source)) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what;
    }
}

TEST(IndexCodeSourceReads, missingResourcesAnswerEmptyWithoutALine) {
    CodeIndex code;
    // The type is needed so that objectType(0x2301) below gives something to dereference; nothing
    // else is stored.
    code.add(CodePackageBuilder().objd(kReadsGroup, 1, definitionWords(0x2301, 16)));
    IndexCodeSource source(code.index);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(source.behavior(kReadsGroup, 1));
    EXPECT_FALSE(source.interactionTable(kReadsGroup, 1));
    EXPECT_FALSE(source.constants(kReadsGroup, 1));
    EXPECT_FALSE(source.objectFunctions(*source.objectType(0x2301)));
    EXPECT_FALSE(source.ageData(kReadsGroup));
    EXPECT_FALSE(source.string(kReadsGroup, 1, 0));
    EXPECT_FALSE(source.characterResource(test::codetype::kAgeData, kReadsGroup));
    EXPECT_TRUE(source.groupResources(test::codetype::kBhav, kReadsGroup).empty());
    EXPECT_FALSE(source.image(kReadsGroup, 1, 1024));
    EXPECT_FALSE(source.behaviorByName(kReadsGroup, "tree"));
    EXPECT_FALSE(source.tunings());
    EXPECT_TRUE(source.globalSlots().empty());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(IndexCodeSourceReads, cachedAnswersAreTheSameObjects) {
    CodeIndex code;
    code.add(CodePackageBuilder()
                 .bhav(kReadsGroup, 1, {.name = "tree"})
                 .ttab(kReadsGroup, 1, {})
                 .bcon(kReadsGroup, 1, {.values = {4, -4}})
                 .ageData(kReadsGroup, {{"age", "adult"}}));
    IndexCodeSource source(code.index);
    // Compares shared pointers, so equality means the same object and not equal content: a tree
    // parsed again at the second call would fail.
    EXPECT_EQ(source.behavior(kReadsGroup, 1), source.behavior(kReadsGroup, 1));
    EXPECT_EQ(source.interactionTable(kReadsGroup, 1), source.interactionTable(kReadsGroup, 1));
    ASSERT_TRUE(source.constants(kReadsGroup, 1));
    EXPECT_EQ(source.constants(kReadsGroup, 1), source.constants(kReadsGroup, 1));
    EXPECT_THAT(*source.constants(kReadsGroup, 1), ElementsAre(4, -4));
    EXPECT_EQ(source.ageData(kReadsGroup), source.ageData(kReadsGroup));
}

TEST(IndexCodeSourceReads, textsAreTheLanguageOneEntriesInTableOrder) {
    CodeIndex code;
    // Table 0x20 exists in three types under one group, so each method must pick its own type. In
    // the first, entries of language 0 and 2 surround those of language 1, which alone are
    // counted: index 0 is "one", although it is the second entry stored.
    code.add(CodePackageBuilder()
                 .strings(test::codetype::kStr, kReadsGroup, 0x20,
                          {{0, "null", ""}, {1, "one", "first"}, {1, "two", "second"}, {2, "zwei", "zweite"}})
                 .strings(test::codetype::kStr, kReadsGroup, 0x21, {{2, "nur", ""}, {3, "trois", ""}})
                 .strings(test::codetype::kCtss, kReadsGroup, 0x20, {{1, "catalog", ""}})
                 .strings(test::codetype::kTtas, kReadsGroup, 0x20, {{0, "x", ""}, {1, "interaction", ""}}));
    IndexCodeSource source(code.index);
    EXPECT_EQ(source.string(kReadsGroup, 0x20, 0), "one");
    EXPECT_EQ(source.string(kReadsGroup, 0x20, 1), "two");
    EXPECT_EQ(source.string(kReadsGroup, 0x20, 2), std::nullopt);
    EXPECT_EQ(source.stringDescription(kReadsGroup, 0x20, 0), "first");
    EXPECT_EQ(source.stringDescription(kReadsGroup, 0x20, 1), "second");
    // A table without language 1 entries gives nothing at these indexes; other languages don't
    // fill in.
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_EQ(source.string(kReadsGroup, 0x21, index), std::nullopt);
    EXPECT_EQ(source.catalogString(kReadsGroup, 0x20, 0), "catalog");
    EXPECT_EQ(source.catalogString(kReadsGroup, 0x20, 1), std::nullopt);
    EXPECT_EQ(source.interactionString(kReadsGroup, 0x20, 0), "interaction");
    EXPECT_THAT(source.strings(test::codetype::kStr, kReadsGroup, 0x20, false), ElementsAre("one", "two"));
}

TEST(IndexCodeSourceReads, textTablesAnswerOnlyTextRequestsTheIndexMisses) {
    CodeIndex code;
    code.add(CodePackageBuilder().strings(test::codetype::kStr, kReadsGroup, 0x20, {{1, "from the index", ""}}));
    IndexCodeSource source(code.index);
    EXPECT_EQ(source.string(kReadsGroup, 0x30, 0), std::nullopt); // asked before textTables is set
    std::vector<std::pair<std::uint32_t, std::uint16_t>> asked;
    // Records what it is asked, so the last line can check which requests got this far.
    source.textTables = [&](std::uint32_t group, std::uint16_t id) {
        asked.emplace_back(group, id);
        return std::vector<std::string>{"supplied"};
    };
    // The miss was kept: the same request still finds nothing now that textTables is set, and the
    // callback isn't asked for it.
    EXPECT_EQ(source.string(kReadsGroup, 0x30, 0), std::nullopt);
    EXPECT_EQ(source.string(kReadsGroup, 0x31, 0), "supplied");
    // The supplied table has one text, so index 1 is empty. The callback isn't asked again, as
    // `asked` holds 0x31 once.
    EXPECT_EQ(source.string(kReadsGroup, 0x31, 1), std::nullopt);
    EXPECT_EQ(source.string(kReadsGroup, 0x20, 0), "from the index");
    // Descriptions and catalog texts aren't handed to textTables, so 0x32 and 0x33 don't show up
    // in `asked`.
    EXPECT_EQ(source.stringDescription(kReadsGroup, 0x32, 0), std::nullopt);
    EXPECT_EQ(source.catalogString(kReadsGroup, 0x33, 0), std::nullopt);
    EXPECT_THAT(asked, ElementsAre(std::pair<std::uint32_t, std::uint16_t>{kReadsGroup, 0x31}));
}

TEST(IndexCodeSourceReads, behaviorByNameAnswersTheLowerIdInThePrivateCodeGroup) {
    constexpr std::uint32_t kOther = 0x7F000204;
    CodeIndex code;
    // The higher of the two ids named "twice" is stored first, so an answer by storage order would
    // be 0x1005. The instance 0x10002 is wider than 16 bits; cut down, it would be taken for tree
    // 2.
    code.add(CodePackageBuilder()
                 .objd(kPerson, 0x80, definitionWords(0x2202, 72, {{9, 2}, {70, 0x2203}}))
                 .objd(kTemplate, 1, definitionWords(0x2203, 16))
                 .bhav(kTemplate, 0x1005, {.name = "twice"})
                 .bhav(kTemplate, 0x1003, {.name = "twice"})
                 .bhav(kTemplate, 0x1004, {.name = "once"})
                 .bhav(kTemplate, 0x1006, {.name = "broken"})
                 .damaged()
                 .bhav(kOther, 0x1001, {.name = "elsewhere"})
                 .raw({test::codetype::kBhav, kOther, 0x10002, 0}, test::bhavResource({.name = "wide"}).bytes));
    IndexCodeSource source(code.index);
    ::testing::internal::CaptureStderr();
    // The damaged tree 0x1006 is in the searched group, so the first search runs inside a capture
    // that keeps any warning out of the test output.
    EXPECT_EQ(source.behaviorByName(kTemplate, "twice"), 0x1003);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(source.behaviorByName(kPerson, "twice"), 0x1003);
    EXPECT_EQ(source.behaviorByName(kPerson, "once"), 0x1004);
    // Names are searched in the private code group alone, here kTemplate, so a tree of kOther
    // isn't found.
    EXPECT_EQ(source.behaviorByName(kPerson, "elsewhere"), std::nullopt);
    EXPECT_EQ(source.behaviorByName(kOther, "elsewhere"), 0x1001);
    EXPECT_EQ(source.behaviorByName(kOther, "wide"), std::nullopt); // no 16-bit id finds it
    EXPECT_EQ(source.behaviorByName(kTemplate, "Twice"), std::nullopt);
    // A tree that can't be read has no name to be found by.
    EXPECT_EQ(source.behaviorByName(kTemplate, "broken"), std::nullopt);
}

TEST(IndexCodeSourceReads, imageHandsMaxSideOnAndFailsSilently) {
    test::TgaHead head;
    head.width = 4;
    head.height = 3;
    // Three bytes for each of the 4 x 3 pixels, 36 in all; the decoded image has four per pixel,
    // 48.
    std::vector<std::uint8_t> pixels(4 * 3 * 3, 0x40);
    std::vector<std::uint8_t> picture = test::tgaFile(head, pixels);
    CodeIndex code;
    code.add(CodePackageBuilder()
                 .picture(kReadsGroup, 1, picture)
                 .picture(kReadsGroup, 2, picture)
                 .damaged()
                 .picture(kReadsGroup, 3, picture)
                 .damaged(Damage::BadCompression));
    IndexCodeSource source(code.index);
    ::testing::internal::CaptureStderr();
    std::optional<tga::Pixels> image = source.image(kReadsGroup, 1, 4);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4u);
    EXPECT_EQ(image->height, 3u);
    EXPECT_EQ(image->rgba.size(), 4u * 3u * 4u);
    // The limit includes its own value: width 4 passes a limit of 4 above and fails one of 3. The
    // picture is refused, not scaled down.
    EXPECT_FALSE(source.image(kReadsGroup, 1, 3));
    EXPECT_FALSE(source.image(kReadsGroup, 2, 1024));
    EXPECT_FALSE(source.image(kReadsGroup, 3, 1024));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(IndexCodeSourceReads, ageDataIsThePropertyMapOfInstanceOneKeptPerGroup) {
    constexpr std::uint32_t kOther = 0x7F000204;
    CodeIndex code;
    // "age" is stored twice and the later "elder" wins. kPerson has age data under instance 2
    // alone, which isn't looked at.
    code.add(CodePackageBuilder()
                 .ageData(kReadsGroup, {{"age", "adult"}, {"gender", "female"}, {"age", "elder"}})
                 .ageData(kOther, {{"age", "child"}})
                 .raw({test::codetype::kAgeData, kPerson, 2, 0}, test::propertySet({{"age", "teen"}})));
    IndexCodeSource source(code.index);
    const propset::Map* ages = source.ageData(kReadsGroup);
    ASSERT_TRUE(ages);
    EXPECT_EQ(*ages, (propset::Map{{"age", "elder"}, {"gender", "female"}}));
    ASSERT_TRUE(source.ageData(kOther));
    EXPECT_EQ(source.ageData(kOther)->at("age"), "child");
    EXPECT_FALSE(source.ageData(kPerson));
}

TEST(IndexCodeSourceReads, groupResourcesAreSortedByInstanceAndLeaveOutUnreadableOnes) {
    constexpr std::uint32_t kType = 0x12340000;
    // Eight copies of one byte, so the content tells which resource was read.
    auto bytes = [](std::uint8_t value) { return std::vector<std::uint8_t>(8, value); };
    CodeIndex code;
    // Stored as 5, 2, 7, 9 with 7 damaged, so the answer must be 2, 5, 9. The type next to kType
    // and the group kPerson hold resources too, which mustn't slip in.
    code.add(CodePackageBuilder()
                 .raw({kType, kReadsGroup, 5, 0}, bytes(5))
                 .raw({kType, kReadsGroup, 2, 0}, bytes(2))
                 .raw({kType, kReadsGroup, 7, 0}, bytes(7))
                 .damaged(Damage::BadCompression)
                 .raw({kType, kReadsGroup, 9, 0}, bytes(9))
                 .raw({kType + 1, kReadsGroup, 1, 0}, bytes(1))
                 .raw({kType, kPerson, 1, 0}, bytes(1))
                 .damaged(Damage::BadCompression)
                 .raw({kType, kPerson, 3, 0}, bytes(3)));
    IndexCodeSource source(code.index);
    // Runs twice because failures aren't remembered here: the second call writes the warning
    // again, unlike the trees and tables above.
    for (int call = 0; call < 2; ++call) {
        ::testing::internal::CaptureStderr();
        std::vector<GroupResource> resources = source.groupResources(kType, kReadsGroup);
        std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(resources.size(), 3u);
        EXPECT_EQ(resources[0], GroupResource(2, bytes(2)));
        EXPECT_EQ(resources[1], GroupResource(5, bytes(5)));
        EXPECT_EQ(resources[2], GroupResource(9, bytes(9)));
        EXPECT_EQ(linesWith(log, "resource 0x12340000 of 0x7F000201 can't be read: "), 1) << log;

        // Instance 1 of a type in a group, logged at every call when it can't be read.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(source.characterResource(kType + 1, kReadsGroup), bytes(1));
        // Instance 3 of this group is readable, but it doesn't stand in for the damaged instance
        // 1.
        EXPECT_FALSE(source.characterResource(kType, kPerson));
        log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(linesWith(log, "resource 0x12340000 of 0x7F000202 can't be read: "), 1) << log;
    }
}

TEST(IndexCodeSourceReads, everyGroupResourceIsInIndexOrderAndLetsAReadErrorThrough) {
    CodeIndex code;
    // Neither the types (0x30, 0x10) nor the instances (5, 2) are stored in rising order, so a
    // sorted answer would show.
    code.add(CodePackageBuilder()
                 .raw({0x30, kReadsGroup, 5, 0}, {5})
                 .raw({0x10, kReadsGroup, 2, 0}, {2})
                 .raw({0x20, kPerson, 1, 0}, {1})
                 .raw({0x20, kTemplate, 1, 0}, std::vector<std::uint8_t>(64, 1))
                 .damaged(Damage::BadCompression));
    IndexCodeSource source(code.index);
    std::vector<KeyedResource> resources = source.everyGroupResource(kReadsGroup);
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].first, (dbpf::ResourceKey{0x30, kReadsGroup, 5, 0}));
    EXPECT_EQ(resources[0].second, std::vector<std::uint8_t>{5});
    EXPECT_EQ(resources[1].first, (dbpf::ResourceKey{0x10, kReadsGroup, 2, 0}));
    // groupResources leaves an unreadable resource out, while this method throws, so its callers
    // must expect the error.
    EXPECT_THROW(source.everyGroupResource(kTemplate), std::runtime_error);
}

// x serves as a mark by which the tests recognise a slot after filtering.
test::SlotEntrySpec routingSlotAt(std::uint16_t type, float x) {
    test::SlotEntrySpec entry;
    entry.type = type;
    entry.x = x;
    return entry;
}

TEST(IndexCodeSourceReads, tuningsAndGlobalSlotsAreReadOnce) {
    CodeIndex code;
    // Two tuning files set "first", and 1.5 from instance 2 counts, not 9.0 from instance 3. Of
    // the slots, with types 3, 0, 3 and 4, those of type 3 remain in stored order, at x 1.0 and
    // 3.0.
    code.add(CodePackageBuilder()
                 .fcns(kGlobalGroup, 2, {.values = {{"first", 1.5f}, {"second", -2.0f}}})
                 .fcns(kGlobalGroup, 3, {.values = {{"first", 9.0f}}})
                 .slot(kGlobalGroup, 0x64,
                       {.entries = {routingSlotAt(3, 1.0f), routingSlotAt(0, 2.0f), routingSlotAt(3, 3.0f),
                                    routingSlotAt(4, 4.0f)}}));
    IndexCodeSource source(code.index);
    const fcns::Tunings* tunings = source.tunings();
    ASSERT_TRUE(tunings);
    EXPECT_EQ(tunings->find("first"), 1.5f);
    EXPECT_EQ(source.tunings(), tunings);
    const std::vector<slot::Entry>& slots = source.globalSlots();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].x, 1.0f);
    EXPECT_EQ(slots[1].x, 3.0f);
    EXPECT_EQ(&source.globalSlots(), &slots);
}

TEST(IndexCodeSourceReads, missingTuningsAndSlotsStayMissing) {
    CodeIndex code;
    code.add(CodePackageBuilder().bhav(kReadsGroup, 1, {}));
    IndexCodeSource source(code.index);
    EXPECT_FALSE(source.tunings());
    EXPECT_TRUE(source.globalSlots().empty());
    // The resources appear after the first calls. The source has kept the answer that there are
    // none, so tunings and slots must be in the index before they are first asked for.
    code.add(CodePackageBuilder()
                 .fcns(kGlobalGroup, 2, {.values = {{"first", 1.5f}}})
                 .slot(kGlobalGroup, 0x64, {.entries = {routingSlotAt(3, 1.0f)}}));
    EXPECT_FALSE(source.tunings());
    EXPECT_TRUE(source.globalSlots().empty());
}

TEST(IndexCodeSourceReads, damagedTuningsAndSlotsWarnOnceAndStayMissing) {
    CodeIndex code;
    code.add(CodePackageBuilder()
                 .fcns(kGlobalGroup, 2, {.values = {{"first", 1.5f}}})
                 .damaged()
                 .slot(kGlobalGroup, 0x64, {.entries = {routingSlotAt(3, 1.0f)}})
                 .damaged());
    IndexCodeSource source(code.index);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(source.tunings());
    EXPECT_FALSE(source.tunings());
    EXPECT_TRUE(source.globalSlots().empty());
    EXPECT_TRUE(source.globalSlots().empty());
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesWith(log, "autonomy: the tuning file can't be read: BinaryReader"), 1) << log;
    EXPECT_EQ(linesWith(log, "objects: the global slots can't be read: "), 1) << log;
    // A second source over the same index reads again, and the warnings stay said once.
    IndexCodeSource again(code.index);
    ::testing::internal::CaptureStderr();
    // The empty answers show that the resources are still unreadable, so the silence comes from a
    // warning already given, not from a successful read.
    EXPECT_FALSE(again.tunings());
    EXPECT_TRUE(again.globalSlots().empty());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace wrn::sim
