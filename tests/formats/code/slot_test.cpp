/*
 * Checks how a slot table is read, which tables are refused and what the helpers derive from
 * entries. The first test compares bytes written by hand with the output of test::slotResource, so
 * the later tests can build their files with it and vary a few fields. Parsing depends on version
 * and entry size: an 80-byte header is followed by 78-byte entries with numbers scaled by version,
 * or by entries in a short form that give just their type. The last tests call the helpers
 * directly and need no file.
 */
#include "formats/code/slot.h"

#include "support/failure.h"
#include "support/object_code_builder.h"
#include "support/raw_package.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrn::slot {
namespace {

using test::Bytes;
using test::failureOf;
using test::SlotEntrySpec;
using test::SlotSpec;

TEST(Slot, readsTheHandWrittenFixture) {
    // 64 bytes of name and four words make the 80-byte header. The entry has a two-byte type and
    // 19 fields of four bytes, so it is 2 + 19 * 4 = 78 bytes long and its fields are not aligned
    // to four bytes.
    Bytes file =
        test::namedHex("slots", "544f4c53 47000000 33333333 01000000" // magic, version 0x47, skipped word, count
                                "0000 0000803f 00000040 00002040"     // type, x 1.0, y 2.0, height 2.5
                                "01000000 02000000 feffffff"          // distances 1, 2, -2
                                "ff000000 09000000"                   // route flags, stored9
                                "0000c03f 00000040 00004040"          // ranges 1.5, 2.0, 3.0
                                "0d000000 00000200 0000803e"          // stored13, target flags 0x20000, stored15 0.25
                                "03000000 11000000 00000041"          // container kind, stored17, stored18 8.0
                                "05000000 14000000");                 // bone, stored20
    SlotEntrySpec spec{.x = 1.0f,
                       .y = 2.0f,
                       .height = 2.5f,
                       .distance1 = 1,
                       .distance2 = 2,
                       .distance3 = -2,
                       .routeFlags = 0xFF,
                       .stored9 = 9,
                       .range1 = 1.5f,
                       .range2 = 2.0f,
                       .range3 = 3.0f,
                       .stored13 = 13,
                       .targetFlags = 0x20000,
                       .stored15 = 0.25f,
                       .containerKind = 3,
                       .stored17 = 17,
                       .stored18 = 8.0f,
                       .bone = 5,
                       .stored20 = 20};
    // Ties the builder to the bytes above. The other tests take their input from slotResource, so
    // a layout mistake shared by builder and parser would go unnoticed without this check.
    ASSERT_EQ(test::slotResource({.entries = {spec}}).bytes, file);

    Slots slots = parse(file);
    EXPECT_EQ(slots.version, 0x47u);
    ASSERT_EQ(slots.entries.size(), 1u);
    const Entry& entry = slots.entries[0];
    EXPECT_EQ(entry.type, 0);
    EXPECT_EQ(entry.x, 1.0f);
    EXPECT_EQ(entry.y, 2.0f);
    EXPECT_EQ(entry.height, 2.5f);
    EXPECT_EQ(entry.distance1, 1);
    EXPECT_EQ(entry.distance2, 2);
    EXPECT_EQ(entry.distance3, -2);
    EXPECT_EQ(entry.routeFlags, 0xFFu);
    EXPECT_EQ(entry.stored9, 9u);
    EXPECT_EQ(entry.range1, 1.5f);
    EXPECT_EQ(entry.range2, 2.0f);
    EXPECT_EQ(entry.range3, 3.0f);
    EXPECT_EQ(entry.stored13, 13u);
    EXPECT_EQ(entry.targetFlags, 0x20000u);
    EXPECT_EQ(entry.stored15, 0.25f);
    EXPECT_EQ(entry.containerKind, 3u);
    EXPECT_EQ(entry.stored17, 17u);
    EXPECT_EQ(entry.stored18, 8.0f);
    EXPECT_EQ(entry.bone, 5u);
    EXPECT_EQ(entry.stored20, 20u);
}

class SlotVersion : public testing::TestWithParam<std::uint32_t> {};

// Offsets are sixteenths before 0x47, ranges fixed-point before 0x43 and stored18 fixed-point before 0x47.
TEST_P(SlotVersion, readsTheFullFormWithItsVersionsScaling) {
    std::uint32_t v = GetParam();
    // Before 0x47 the stored x of 32.0 is read as 32 / 16 = 2.0 and y as -1.0, while height and
    // stored15 are plain floats in each version tested. The negative range needs a signed integer
    // in the fixed-point form: -0.5 is stored as -8.
    SlotEntrySpec spec{.type = 4,
                       .x = 32.0f,
                       .y = -16.0f,
                       .height = 3.0f,
                       .range1 = 1.5f,
                       .range2 = -0.5f,
                       .range3 = 1.0f,
                       .stored15 = 0.5f,
                       .stored18 = 2.25f,
                       .bone = 7};
    // The same entry is stored twice and the second one is checked, so a wrong entry size would
    // shift its fields and show up.
    Bytes file = test::slotResource({.version = v, .entries = {spec, spec}}).bytes;
    if (v < 0x43) {
        // Range1 lies 34 bytes into the first entry, after the 80-byte header. This confirms that
        // the builder stored an integer; otherwise the range checks below would not exercise the
        // conversion.
        ASSERT_EQ(test::getU32(file, 80 + 34), 24u) << "a range of 1.5 is stored as 24 sixteenths";
    }

    Slots slots = parse(file);
    ASSERT_EQ(slots.entries.size(), 2u);
    const Entry& entry = slots.entries[1];
    EXPECT_EQ(entry.type, 4);
    EXPECT_EQ(entry.x, v < 0x47 ? 2.0f : 32.0f);
    EXPECT_EQ(entry.y, v < 0x47 ? -1.0f : -16.0f);
    EXPECT_EQ(entry.height, 3.0f);
    EXPECT_EQ(entry.range1, 1.5f);
    EXPECT_EQ(entry.range2, -0.5f);
    EXPECT_EQ(entry.stored15, 0.5f);
    EXPECT_EQ(entry.stored18, 2.25f);
    EXPECT_EQ(entry.bone, 7u);
}

// 0x41 is the lowest version tested here that has the full form. 0x42 and 0x43 lie on either side
// of the change in ranges, 0x46 and 0x47 on either side of the change in offsets and stored18. The
// names use decimal, so 0x41 appears as v65.
INSTANTIATE_TEST_SUITE_P(FullForm, SlotVersion, testing::Values(0x41u, 0x42u, 0x43u, 0x46u, 0x47u),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

// The first case has the full entry size but too low a version; the 80-byte case has a high enough
// version but the wrong size. Either one is enough to leave the fields after the type at their
// defaults, even though the first file really stores x 5.0, range1 4.0 and bone 2.
TEST(Slot, readsOnlyTheTypeOfShortFormEntries) {
    SlotEntrySpec full{.type = 3, .x = 5.0f, .range1 = 4.0f, .bone = 2};
    Bytes withType{0x09, 0x00, 0xAB, 0xCD}; // four-byte entries
    struct Case {
        const char* name;
        SlotSpec spec;
        std::uint16_t type;
    } cases[] = {
        {"version 0x40 with 78-byte entries", {.version = 0x40, .entries = {full}}, 3},
        {"80-byte entries", {.version = 0x47, .rawEntries = {Bytes(80, 0x03)}}, 0x0303},
        {"four-byte entries", {.version = 0x47, .rawEntries = {withType, withType}}, 9},
        {"two-byte entries", {.version = 1, .rawEntries = {{0x02, 0x00}}}, 2},
    };
    const Entry defaults;
    for (const Case& c : cases) {
        Slots slots = parse(test::slotResource(c.spec).bytes);
        // The loop below would pass without checking anything if the table came back empty.
        ASSERT_FALSE(slots.entries.empty()) << c.name;
        for (const Entry& entry : slots.entries) {
            EXPECT_EQ(entry.type, c.type) << c.name;
            EXPECT_EQ(entry.x, defaults.x) << c.name;
            EXPECT_EQ(entry.range1, 1.0f) << c.name;
            EXPECT_EQ(entry.stored9, 0xFFFFFFFFu) << c.name;
            EXPECT_EQ(entry.stored15, 0.1875f) << c.name;
            EXPECT_EQ(entry.stored17, 0xFFFFFFFEu) << c.name;
            EXPECT_EQ(entry.stored18, 1.0f) << c.name;
            EXPECT_EQ(entry.bone, 0xFFFFFFFFu) << c.name;
            EXPECT_EQ(entry.stored20, 0xFFFFFFFFu) << c.name;
        }
    }
}

TEST(Slot, findsTheMagicEightBytesLater) {
    // With the magic at 72 instead of 64, the version, count and entries move by eight bytes as
    // well, so the header ends at 88.
    Slots slots =
        parse(test::slotResource({.magicAt = 72, .version = 0x46, .entries = {{.type = 1, .bone = 3}}}).bytes);
    EXPECT_EQ(slots.version, 0x46u);
    ASSERT_EQ(slots.entries.size(), 1u);
    EXPECT_EQ(slots.entries[0].type, 1);
    EXPECT_EQ(slots.entries[0].bone, 3u);
}

TEST(Slot, anEmptyTableKeepsItsVersion) {
    Bytes file = test::slotResource({.version = 0x22}).bytes;
    ASSERT_EQ(file.size(), 80u);
    Slots slots = parse(file);
    EXPECT_EQ(slots.version, 0x22u);
    EXPECT_TRUE(slots.entries.empty());
    // Three bytes follow the header, but the count is 0. They are ignored, and no entry size may
    // be worked out here, as that would divide by zero.
    Bytes withTail = test::slotResource({.version = 0x22, .rawEntries = {{1, 2, 3}}, .count = 0}).bytes;
    EXPECT_TRUE(parse(withTail).entries.empty());
}

// Takes the bytes by value, so the caller's valid table stays unchanged for the next row.
Bytes withWordAt(Bytes bytes, std::size_t at, std::uint32_t value) {
    test::putU32(bytes, at, value);
    return bytes;
}

TEST(Slot, refusesBadTables) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    Bytes valid = test::slotResource({.entries = {{}}}).bytes;
    // The entry size comes from the bytes after the header divided by the count. 3 * 78 is 234, so
    // 236 bytes leave a remainder of 2 and are refused instead of being cut down to 78 each.
    Bytes unequal = test::slotResource({.version = 0x46, .rawEntries = {Bytes(236, 0)}, .count = 3}).bytes;
    Bytes tooSmall = test::slotResource({.rawEntries = {{0, 0}}, .count = 3}).bytes;
    // The cut lengths lie one byte below a limit: 79 for a header of 80, and 87 where a magic at
    // 72 would need 88. The row with 4097 entries has no entry bytes and still reports the count,
    // so that check comes before the size check. Each NaN is placed in a version that stores the
    // field as a float, such as range3 from 0x43 on and stored18 in 0x47.
    const test::BadInput rows[] = {
        {"shorter than a header", Bytes(valid.begin(), valid.begin() + 79), "slot: bad magic"},
        {"no magic, too short for the later one", withWordAt(Bytes(valid.begin(), valid.begin() + 87), 64, 0),
         "slot: bad magic"},
        {"no magic at either offset", withWordAt(valid, 64, 0), "slot: bad magic"},
        {"version 0", test::slotResource({.version = 0}).bytes, "slot: unsupported version"},
        {"version 0x48", test::slotResource({.version = 0x48}).bytes, "slot: unsupported version"},
        {"4097 entries", test::slotResource({.count = 4097}).bytes, "slot: too many entries"},
        {"236 bytes for 3 entries", unequal, "slot: entries of unequal size"},
        {"entries below two bytes", tooSmall, "slot: entries of unequal size"},
        {"entries but no bytes", test::slotResource({.count = 1}).bytes, "slot: entries of unequal size"},
        {"NaN height, old version", test::slotResource({.version = 0x41, .entries = {{.height = nan}}}).bytes,
         "slot: bad number"},
        {"infinite x", test::slotResource({.entries = {{.x = infinity}}}).bytes, "slot: bad number"},
        {"NaN y", test::slotResource({.entries = {{.y = nan}}}).bytes, "slot: bad number"},
        {"NaN float range", test::slotResource({.version = 0x43, .entries = {{.range3 = nan}}}).bytes,
         "slot: bad number"},
        {"NaN stored15", test::slotResource({.entries = {{.stored15 = -nan}}}).bytes, "slot: bad number"},
        {"NaN stored18", test::slotResource({.version = 0x47, .entries = {{.stored18 = nan}}}).bytes,
         "slot: bad number"},
    };
    for (const test::BadInput& row : rows)
        EXPECT_EQ(failureOf([&] { parse(row.bytes); }), row.message) << row.name;
}

TEST(Slot, fixedPointFieldsAreNeverRefusedAsNumbers) {
    // The bits of a NaN, where a version stores an integer count of sixteenths.
    Bytes file = test::slotResource({.version = 0x42, .entries = {{}}}).bytes;
    // The size of the header, so the offsets 34 and 66 below count from the start of the first
    // entry.
    std::size_t entry = 80;
    test::putU32(file, entry + 34, 0x7FC00000); // range1
    test::putU32(file, entry + 66, 0x7FC00000); // stored18
    Slots slots = parse(file);
    // Read as an integer, the word is 2143289344, and a sixteenth of it is 133955584. Both fit a
    // float exactly, so comparing for equality is sound.
    EXPECT_EQ(slots.entries.at(0).range1, static_cast<float>(0x7FC00000) / 16.0f);
    EXPECT_TRUE(std::isfinite(slots.entries[0].stored18));
}

TEST(Slot, settlesContainerSlots) {
    struct Case {
        std::uint32_t kind;
        float height;
        std::uint32_t settledKind;
        float settledHeight;
    };
    // Kind 0 is settled by its height: 0.0 makes it kind 1, and 3.0 makes it kind 5 with the
    // height kept. Kinds 1, 2, 3, 4 and 8 have a fixed height that replaces the stored one, so
    // kind 2 goes from 9.0 to 2.5. Kinds 5 and 9 pass through unchanged.
    for (Case c : {Case{0, 0.0f, 1, 0.0f}, Case{0, 3.0f, 5, 3.0f}, Case{1, 7.0f, 1, 0.0f}, Case{2, 9.0f, 2, 2.5f},
                   Case{3, 0.0f, 3, 4.15f}, Case{4, 0.0f, 4, 5.15f}, Case{8, 1.0f, 8, 4.15f}, Case{5, 6.0f, 5, 6.0f},
                   Case{9, 6.0f, 9, 6.0f}}) {
        Entry entry;
        entry.containerKind = c.kind;
        entry.height = c.height;
        settleContainerSlot(entry);
        EXPECT_EQ(entry.containerKind, c.settledKind) << c.kind << " " << c.height;
        EXPECT_EQ(entry.height, c.settledHeight) << c.kind << " " << c.height;
    }
}

TEST(Slot, givesEachContainerKindItsHeights) {
    struct Case {
        int kind;
        std::uint32_t mask;
    };
    // Kind n gives bit n - 1, so 12 gives 0x800 and 32 the top bit, but 13 gives the full mask. 0,
    // 33 and -1 give 0; shifting by n - 1 for them would be outside the 32 bits and undefined.
    for (Case c : {Case{13, 0xFFFFFFFF}, Case{1, 1}, Case{2, 2}, Case{12, 0x800}, Case{14, 0x2000},
                   Case{32, 0x80000000}, Case{0, 0}, Case{33, 0}, Case{-1, 0}})
        EXPECT_EQ(containerKindHeights(c.kind), c.mask) << c.kind;
}

TEST(Slot, countsContainerSlotsAndFindsTheirBones) {
    Slots slots;
    for (auto [type, bone] : {std::pair{3, 10u}, std::pair{0, 11u}, std::pair{1, 12u}, std::pair{0, 13u}}) {
        Entry entry;
        entry.type = static_cast<std::uint16_t>(type);
        entry.bone = bone;
        slots.entries.push_back(entry);
    }
    EXPECT_EQ(slots.containerCount(), 2u);
    // The index counts just the entries of type 0, so containerBone(1) is the bone of the fourth
    // entry, 13. Past the last one the result is 0xFFFFFFFF, the same value a default entry has as
    // its bone, so the bone alone doesn't tell the two apart.
    EXPECT_EQ(slots.containerBone(0), 11u);
    EXPECT_EQ(slots.containerBone(1), 13u);
    EXPECT_EQ(slots.containerBone(2), 0xFFFFFFFFu);
    EXPECT_EQ(Slots{}.containerCount(), 0u);
    EXPECT_EQ(Slots{}.containerBone(0), 0xFFFFFFFFu);
}

} // namespace
} // namespace wrn::slot
