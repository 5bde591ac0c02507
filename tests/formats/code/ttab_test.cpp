/*
 * Checks the interaction table parser against byte files, two written largely by hand and most
 * others assembled by a builder from a spec. The first two tests compare the builder's output with
 * hand-written bytes before parsing, which ties the builder the later tests lean on to a
 * spelled-out layout. The parameterised suite then walks the versions where fields appear or group
 * layouts change, and the remaining parser tests cover header forms, count limits, the trailer and
 * short data. Refusals are compared by message text, so the reason for a failure matters too.
 * Lookup by number runs on tables made in memory.
 */
#include "formats/code/ttab.h"

#include "support/failure.h"
#include "support/object_code_builder.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::ttab {
namespace {

using test::Bytes;
using test::failureOf;
using test::fromHex;
using test::TtabGroup;
using test::TtabHeader;
using test::TtabInteractionSpec;
using test::TtabSpec;

// Arguments run minimum, delta, type, as in the brace lists of the specs. The bytes need not
// follow that order: the version 0x54 fixture stores the type first, so its 0500 6400 c800 is
// checked as (100, 200, 5).
void expectEffect(const MotiveEffect& effect, std::int16_t minimum, std::int16_t delta, std::int16_t type) {
    EXPECT_EQ(effect.minimum, minimum);
    EXPECT_EQ(effect.delta, delta);
    EXPECT_EQ(effect.personalityType, type);
}

TEST(Ttab, readsTheHandWrittenClassicFixture) {
    // Values are little-endian: 4500 is version 0x45 and fbff is -5. The seven group counts stand
    // before the flags while the entries come last, so the parser has to hold on to the counts
    // until the fixed fields are read. Only the first count is 1, which leaves a single entry at
    // the end.
    Bytes file = test::namedHex("t", "0100 4500 a5"                        // count, version 0x45, skipped byte
                                     "0101 0202"                           // action and check tree
                                     "01000000 00000000 00000000 00000000" // seven group counts
                                     "00000000 00000000 00000000"
                                     "51000000 03000000 00000000 0000803f" // flags, number, attenuation code and value
                                     "32000000 ffffffff ffff"              // autonomy, joining index, display type
                                     "6400 fbff 0200");                    // minimum, delta, personality type
    // Gives one group where the layout has seven, so the comparison below also requires the
    // builder to write the other six counts as 0.
    TtabSpec spec{.name = "t",
                  .header = TtabHeader::Classic,
                  .version = 0x45,
                  .interactions = {{.actionTree = 0x0101,
                                    .checkTree = 0x0202,
                                    .storedFlags = 0x51,
                                    .number = 3,
                                    .attenuationValue = 1.0f,
                                    .autonomy = 50,
                                    .joiningIndex = 0xFFFFFFFF,
                                    .displayType = -1,
                                    .groups = {{{100, -5, 2}}}}}};
    // Pins the builder to the hand-written bytes. A mismatch ends the test here, before any parse
    // result is judged.
    ASSERT_EQ(test::ttabResource(spec).bytes, file);

    InteractionTable table = parse(file);
    EXPECT_EQ(table.name, "t");
    EXPECT_EQ(table.version, 0x45u);
    ASSERT_EQ(table.interactions.size(), 1u);
    const Interaction& interaction = table.interactions[0];
    EXPECT_EQ(interaction.actionTree, 0x0101);
    EXPECT_EQ(interaction.checkTree, 0x0202);
    // Below version 0x52 the flags are not passed on as stored: 0x51 is 0101 0001 in binary and
    // comes out as 0000 0001, with bits 0x40 and 0x10 no longer set.
    EXPECT_EQ(interaction.flags, 0x01u);
    EXPECT_EQ(interaction.number, 3u);
    EXPECT_EQ(interaction.attenuationValue, 1.0f);
    EXPECT_EQ(interaction.autonomy, 50u);
    EXPECT_EQ(interaction.displayType, -1);
    // Version 0x45 stores neither this field, which starts at 0x46, nor the repeat multiplier,
    // which starts at 0x4A. Both values are the parser's defaults, and they are not zero.
    EXPECT_EQ(interaction.facialAnimation, 3u);
    EXPECT_EQ(interaction.repeatMultiplier, 0.5f);
    // Empty groups are kept, so an index into the effects stays the group's position in the file.
    ASSERT_EQ(interaction.motiveEffects.size(), 7u);
    ASSERT_EQ(interaction.motiveEffects[0].size(), 1u);
    expectEffect(interaction.motiveEffects[0][0], 100, -5, 2);
    EXPECT_TRUE(interaction.petMotiveEffects.empty());
    EXPECT_TRUE(table.trailerText.empty());
    EXPECT_EQ(table.trailingBytes, 0u);
}

TEST(Ttab, readsTheHandWrittenCountedGroupFixture) {
    // Here the group data follows the fixed fields and carries its own counts: one group, one
    // entry, then the entry. Pet effects nest one level deeper, with a count each for groups,
    // motives and entries.
    Bytes file =
        test::namedHex("", "ffff ffff 54000000 a5a5a5a5 0100"            // extended header, version 0x54, count 1
                           "0700 0000"                                   // action and check tree
                           "00000000 09000000 00000000 00000000"         // flags, number, attenuation code and value
                           "00000000 00000000 0000"                      // autonomy, joining index, display type
                           "00000000 00000000 00000000 00000000"         // facial, repeat, object type, model table
                           "01000000 01000000 0500 6400 c800"            // one group of one entry: type 5, 100, 200
                           "01000000 01000000 01000000 0100 0200 0300"); // one pet group, one motive, one entry
    // Header form and version are left out, so the comparison also pins the builder's defaults,
    // the extended header and version 0x54. Later tests depend on them: the trailer refusals need
    // the extended form without naming it.
    TtabSpec spec{
        .name = "",
        .interactions = {{.actionTree = 7, .number = 9, .groups = {{{100, 200, 5}}}, .petGroups = {{{{2, 3, 1}}}}}}};
    ASSERT_EQ(test::ttabResource(spec).bytes, file);

    InteractionTable table = parse(file);
    EXPECT_EQ(table.version, 0x54u);
    const Interaction& interaction = table.interactions.at(0);
    EXPECT_EQ(interaction.flags, 0u) << "flags from version 0x52 on are taken as stored";
    ASSERT_EQ(interaction.motiveEffects.size(), 1u);
    expectEffect(interaction.motiveEffects[0].at(0), 100, 200, 5);
    ASSERT_EQ(interaction.petMotiveEffects.size(), 1u);
    ASSERT_EQ(interaction.petMotiveEffects[0].size(), 1u);
    // Pet effects are indexed by group, then motive, then entry.
    expectEffect(interaction.petMotiveEffects[0][0].at(0), 2, 3, 1);
}

struct VersionCase {
    TtabHeader header;
    std::uint32_t version;
};

class TtabVersion : public testing::TestWithParam<VersionCase> {};

// Every field stored with a value unlike its default, so what a version lacks shows as the default.
TEST_P(TtabVersion, readsTheFieldsItsVersionStoresAndDefaultsTheRest) {
    auto [header, v] = GetParam();
    // The two groups differ in length and the second pet motive is empty, so swapped groups or
    // counts applied to the wrong list show up in the sizes.
    TtabInteractionSpec stored{.actionTree = 11,
                               .checkTree = 12,
                               .storedFlags = 0x0000F0F0,
                               .number = 13,
                               .attenuationCode = 14,
                               .attenuationValue = 2.5f,
                               .autonomy = 15,
                               .joiningIndex = 16,
                               .displayType = -17,
                               .facialAnimation = 18,
                               .repeatMultiplier = 0.25f,
                               .objectType = 19,
                               .modelTable = 20,
                               .groups = {{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}}},
                               .petGroups = {{{{10, 11, 12}}, {}}}};
    TtabInteractionSpec second = stored;
    // Reading a field too wide, too narrow or in the wrong version would shift whatever follows,
    // so a second interaction with its own number is placed right behind the first.
    second.number = 99;
    Bytes file = test::ttabResource({.header = header, .version = v, .interactions = {stored, second}}).bytes;

    InteractionTable table = parse(file);
    EXPECT_EQ(table.version, v);
    ASSERT_EQ(table.interactions.size(), 2u);
    EXPECT_EQ(table.trailingBytes, 0u);
    const Interaction& read = table.interactions[0];
    EXPECT_EQ(table.interactions[1].number, 99u) << "the first interaction used up exactly its own bytes";
    EXPECT_EQ(read.actionTree, 11);
    EXPECT_EQ(read.checkTree, 12);
    // Below 0x52 the low byte F0, binary 1111 0000, becomes 1010 0000, which is A0. The high byte
    // F0 comes through unchanged.
    EXPECT_EQ(read.flags, v < 0x52 ? 0x0000F0A0u : 0x0000F0F0u);
    EXPECT_EQ(read.number, 13u);
    EXPECT_EQ(read.attenuationCode, 14u);
    EXPECT_EQ(read.attenuationValue, 2.5f);
    EXPECT_EQ(read.autonomy, 15u);
    EXPECT_EQ(read.joiningIndex, 16u);
    EXPECT_EQ(read.displayType, v >= 0x45 ? -17 : 0);
    EXPECT_EQ(read.facialAnimation, v >= 0x46 ? 18u : 3u);
    EXPECT_EQ(read.repeatMultiplier, v >= 0x4A ? 0.25f : 0.5f);
    EXPECT_EQ(read.objectType, v >= 0x4C ? 19u : 0u);
    EXPECT_EQ(read.modelTable, v >= 0x4C ? 20u : 0u);

    // Up to 0x53 the version fixes the number of groups: one below 0x44, then seven, then eleven
    // at 0x53 alone. At 0x43 the spec's second group is therefore absent, and at 0x53 groups 2 to
    // 10 are empty. At 0x54 and later the file states its own count, here the two groups of the
    // spec.
    std::size_t groups = v < 0x44 ? 1 : v < 0x53 ? 7 : v == 0x53 ? 11 : 2;
    ASSERT_EQ(read.motiveEffects.size(), groups);
    ASSERT_EQ(read.motiveEffects[0].size(), 2u);
    expectEffect(read.motiveEffects[0][1], 4, 5, 6);
    if (groups > 1) {
        ASSERT_EQ(read.motiveEffects[1].size(), 1u);
        expectEffect(read.motiveEffects[1][0], 7, 8, 9);
        for (std::size_t g = 2; g < groups; ++g)
            EXPECT_TRUE(read.motiveEffects[g].empty()) << g;
    }
    if (v >= 0x54) {
        ASSERT_EQ(read.petMotiveEffects.size(), 1u);
        ASSERT_EQ(read.petMotiveEffects[0].size(), 2u);
        expectEffect(read.petMotiveEffects[0][0].at(0), 10, 11, 12);
        EXPECT_TRUE(read.petMotiveEffects[0][1].empty());
    } else {
        EXPECT_TRUE(read.petMotiveEffects.empty());
    }
}

// Versions come in pairs around each change of layout, such as 0x45 and 0x46 for facial animation
// or 0x4B and 0x4C for object type and model table. When a threshold moves, both neighbours belong
// in this list. Fifteen versions under two headers plus the extra one give 31 cases.
std::vector<VersionCase> versionCases() {
    std::vector<VersionCase> cases;
    for (std::uint32_t v :
         {8u, 9u, 0x43u, 0x44u, 0x45u, 0x46u, 0x49u, 0x4Au, 0x4Bu, 0x4Cu, 0x51u, 0x52u, 0x53u, 0x54u, 0x60u})
        for (TtabHeader header : {TtabHeader::Classic, TtabHeader::Extended})
            cases.push_back({header, v});
    cases.push_back({TtabHeader::Extended, 5}); // the extended header refuses no version
    return cases;
}

// The version is printed in decimal, so a failure in extendedV84 concerns version 0x54. GoogleTest
// needs these names to be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(EveryLayout, TtabVersion, testing::ValuesIn(versionCases()), [](const auto& info) {
    return std::string(info.param.header == TtabHeader::Classic ? "classic" : "extended") + "V" +
           std::to_string(info.param.version);
});

TEST(Ttab, skipsTheClassicHeadersByteOnlyFromVersion9) {
    // With nothing after the header, the skipped byte is the only difference between the two versions' reads.
    EXPECT_EQ(parse(test::namedHex("", "0000 0800 aabbcc")).trailingBytes, 3u);
    EXPECT_EQ(parse(test::namedHex("", "0000 0900 aabbcc")).trailingBytes, 2u);
    // The byte is required, not optional: a version 9 header that ends right after the version is
    // refused.
    EXPECT_EQ(failureOf([] { parse(test::namedHex("", "0000 0900")); }), "BinaryReader: unexpected end of data");
}

// Version 8 parses in the suite above, so 7 is the last one refused. The limit belongs to the
// classic header, since extended version 5 parses there.
TEST(Ttab, refusesClassicVersionsUpTo7) {
    for (std::uint16_t version = 0; version <= 7; ++version) {
        Bytes file = test::ttabResource({.header = TtabHeader::Classic, .version = version}).bytes;
        EXPECT_EQ(failureOf([&] { parse(file); }), "ttab: unknown version") << version;
    }
}

// One row per count the layout names: where it sits among the fixture's counts (the interaction count is 0).
struct CountRow {
    const char* name;
    std::uint32_t version;
    // Counts are numbered in file order. With one group, one entry, one pet group, one motive and
    // one pet entry at version 0x54, these are indexes 1 to 5 in that order.
    std::size_t countIndex;
};

TEST(Ttab, refusesEveryCountAbove65536AsItIsRead) {
    TtabInteractionSpec interaction{.groups = {{{1, 2, 3}}}, .petGroups = {{{{4, 5, 6}}}}};
    for (CountRow row :
         {CountRow{"motive count", 0x43, 1}, CountRow{"first group count", 0x44, 1},
          CountRow{"seventh group count", 0x52, 7}, CountRow{"eleventh group count", 0x53, 11},
          CountRow{"group count", 0x54, 1}, CountRow{"entry count", 0x54, 2}, CountRow{"pet group count", 0x54, 3},
          CountRow{"pet motive count", 0x54, 4}, CountRow{"pet entry count", 0x54, 5}}) {
        // The file around the patched count stays tiny. A parser that began reading 65537 elements
        // before checking would report the end of the data, so the expected message shows that the
        // check comes first.
        test::CodeBytes fixture = test::ttabResource({.version = row.version, .interactions = {interaction}});
        ASSERT_LT(row.countIndex, fixture.counts.size()) << row.name;
        test::CodeBytes::Count count = fixture.counts[row.countIndex];
        // The loop below overwrites exactly four bytes. A narrower field would let it spill into
        // its neighbour.
        ASSERT_EQ(count.width, 4) << row.name;
        // 65537 is the first value past the limit. The other two are negative when taken as signed
        // 32-bit numbers, and a signed comparison would let them through.
        for (std::uint32_t value : {65537u, 0x80000000u, 0xFFFFFFFFu}) {
            Bytes bytes = fixture.bytes;
            // Lowest byte first: 65537 is written as 01 00 01 00.
            for (int i = 0; i < 4; ++i)
                bytes[count.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
            EXPECT_EQ(failureOf([&] { parse(bytes); }), "ttab: count too large") << row.name << " " << value;
        }
    }
}

// The limit is inclusive, which together with the refusal of 65537 fixes it from both sides.
TEST(Ttab, acceptsCountsOfExactly65536) {
    TtabInteractionSpec entries{.groups = {TtabGroup(65536, {1, 2, 3})}};
    InteractionTable table = parse(test::ttabResource({.version = 0x43, .interactions = {entries}}).bytes);
    ASSERT_EQ(table.interactions.at(0).motiveEffects.at(0).size(), 65536u);
    expectEffect(table.interactions[0].motiveEffects[0].back(), 1, 2, 3);

    // Each of these groups and motives is empty, so the file repeats zero counts and the limit is
    // reached on the group and pet motive counts instead of on entries.
    TtabInteractionSpec groups{.groups = std::vector<TtabGroup>(65536), .petGroups = {std::vector<TtabGroup>(65536)}};
    table = parse(test::ttabResource({.version = 0x54, .interactions = {groups}}).bytes);
    EXPECT_EQ(table.interactions.at(0).motiveEffects.size(), 65536u);
    EXPECT_EQ(table.interactions[0].petMotiveEffects.at(0).size(), 65536u);
}

TEST(Ttab, readsTheTrailerOfExtendedTablesFromVersion0x47) {
    // The rows distinguish two readings of the trailer. A first word equal to the number of bytes
    // after it makes those bytes the text: 3 before 616263 gives abc. Otherwise the trailer is
    // read again from its start as a length and text: 02000000 616263 has 3 bytes after the word,
    // not 2, so the byte 02 takes two zero bytes and leaves 00 616263, four bytes, as trailing.
    struct Row {
        const char* name;
        TtabHeader header;
        std::uint32_t version;
        const char* trailer;
        std::string text;
        std::size_t trailing;
    } rows[] = {
        {"zero count word", TtabHeader::Extended, 0x47, "00000000", "", 0},
        {"same in the classic form", TtabHeader::Classic, 0x47, "00000000", "", 4},
        {"before version 0x47", TtabHeader::Extended, 0x46, "00000000", "", 4},
        {"word counting the rest", TtabHeader::Extended, 0x54, "03000000 616263", "abc", 0},
        {"length-prefixed text", TtabHeader::Extended, 0x54, "03 78797a ffff", "xyz", 2},
        {"word not counting the rest", TtabHeader::Extended, 0x54, "02000000 616263", std::string(2, '\0'), 4},
    };
    for (const Row& row : rows) {
        Bytes file =
            test::ttabResource({.header = row.header, .version = row.version, .trailer = fromHex(row.trailer)}).bytes;
        InteractionTable table = parse(file);
        EXPECT_EQ(table.trailerText, row.text) << row.name;
        EXPECT_EQ(table.trailingBytes, row.trailing) << row.name;
    }
}

TEST(Ttab, refusesABrokenTrailerText) {
    auto withTrailer = [](const char* hex) {
        return test::ttabResource({.version = 0x47, .trailer = fromHex(hex)}).bytes;
    };
    // As a word the first four bytes do not match the single byte left, so the ff bytes are read
    // as a length and refused as such. In the next case the length 5 is acceptable, but only one
    // byte follows it.
    EXPECT_EQ(failureOf([&] { parse(withTrailer("ffffffffff")); }), "BinaryReader: bad string length");
    EXPECT_EQ(failureOf([&] { parse(withTrailer("05ab")); }), "BinaryReader: unexpected end of data");
}

TEST(Ttab, refusesShortData) {
    const std::string end = "BinaryReader: unexpected end of data";
    // Declares two interactions but holds one, so the data runs out at the second.
    Bytes twoDeclared = test::ttabResource({.interactions = {{}}, .count = 2}).bytes;
    for (const Bytes& bytes :
         {Bytes(63, 0), Bytes(66, 0), test::namedHex("", "ffff ffff 54000000 00000000"), twoDeclared})
        EXPECT_EQ(failureOf([&] { parse(bytes); }), end) << bytes.size();
}

// Numbers may repeat, and the first match in table order wins. The result points into the table
// itself, so it is only usable while the table lives and its interactions are not reallocated.
TEST(Ttab, findsTheFirstInteractionWithTheNumber) {
    InteractionTable table;
    table.interactions.resize(3);
    table.interactions[0].number = 4;
    table.interactions[1].number = 7;
    table.interactions[1].actionTree = 1;
    table.interactions[2].number = 7;
    table.interactions[2].actionTree = 2;
    EXPECT_EQ(find(table, 7), &table.interactions[1]);
    EXPECT_EQ(find(table, 4), &table.interactions[0]);
    EXPECT_EQ(find(table, 5), nullptr);
    EXPECT_EQ(find(InteractionTable{}, 0), nullptr);
}

} // namespace
} // namespace wrn::ttab
