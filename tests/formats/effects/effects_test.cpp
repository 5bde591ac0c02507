/*
 * Tests parse on whole files: the smallest one, refused input with its exact message, curve
 * headers, section layouts, masked flags, names and damaged bytes. Files come either from an
 * EffectsWriter driven by hand, where a test needs odd bytes, or from writeEffectsFile, where a
 * File is written and read back. The order is fixed: file version, thirteen kinds with their count
 * and blocks, section version, effects, names up to the end pair, then optional trailing lists.
 * The refused inputs break that order or its counts at one place each.
 */
#include "formats/effects/effects.h"

#include "support/effects_samples.h"
#include "support/effects_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace wrn::effects;
using wrn::test::EffectsLayout;
using wrn::test::effectsParseError;
using wrn::test::EffectsWriter;
using wrn::test::sampleEffectsFile;
using wrn::test::writeEffectsFile;

// The thirteen block counts of a file with no blocks, after its version.
void noBlocks(EffectsWriter& writer) {
    writer.u16(0);
    for (int kind = 0; kind < 13; ++kind)
        writer.u32(0);
}

void endPair(EffectsWriter& writer) {
    writer.text("end");
    // Both halves are needed to end the names: "end" with another index, or other text with this
    // one, is an ordinary name.
    writer.u32(0xFFFFFFFF);
}

std::vector<std::uint8_t> smallestFile() {
    EffectsWriter writer;
    noBlocks(writer);
    writer.u16(3); // section version
    writer.u32(0); // effects
    endPair(writer);
    return writer.out.bytes;
}

// A file whose only block is the one `block` writes, as block kind `kind`.
std::vector<std::uint8_t> fileWithBlock(int kind, const std::function<void(EffectsWriter&)>& block) {
    EffectsWriter writer;
    writer.u16(0);
    for (int each = 1; each <= 13; ++each) {
        writer.u32(each == kind ? 1 : 0);
        // The block goes between its own count and the count of the next kind. The callback has to
        // write the block's version first.
        if (each == kind) block(writer);
    }
    writer.u16(3);
    writer.u32(0);
    endPair(writer);
    return writer.out.bytes;
}

Component sampleComponent(std::int32_t block) {
    Component component;
    component.name = "part";
    component.kind = 1;
    component.flags = 0x20;
    component.block = block;
    component.scale = 1.5f;
    component.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    component.offset = {0.5f, -1, 2};
    component.detailFirst = 1;
    component.detailEnd = 3;
    component.values = {1, 2, 3, 4, 5, 6};
    // The state value and mask fit in 16 bits, so the same component survives the narrow section
    // layout unchanged.
    component.stateValue = 0x1234;
    component.stateMask = 0xFF00;
    component.choiceGroup = 2;
    component.choiceWeight = 32768;
    component.extra = 99;
    return component;
}

TEST(Effects, smallestFileIsEmpty) {
    File file = parse(smallestFile());
    for (std::uint32_t count : file.counts)
        EXPECT_EQ(count, 0u);
    EXPECT_TRUE(file.particles.empty());
    EXPECT_TRUE(file.effects.empty());
    EXPECT_TRUE(file.names.empty());
    // 1.0 is the standard default of an unordered map, so parse must leave it alone or set it
    // back.
    EXPECT_EQ(file.names.max_load_factor(), 1.0f);
}

struct BadInput {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string message;
};

std::vector<BadInput> badInputs() {
    std::vector<BadInput> rows;
    rows.push_back({"oneByte", {0}, "BinaryReader: unexpected end of data"});
    rows.push_back({"onlyFileVersion", {0, 0}, "BinaryReader: unexpected end of data"});
    rows.push_back({"fileVersionOne", {1, 0}, "effects: unknown file version"});
    // The filler after the version gives the block some length. Without it an error about the
    // count or the end of the data could come before the one about the version. The same goes for
    // the version rows below.
    rows.push_back({"kind4Version2",
                    fileWithBlock(4,
                                  [](auto& w) {
                                      w.u16(2);
                                      w.filler(37);
                                  }),
                    "effects: block version 2"});
    rows.push_back({"particleVersion12",
                    fileWithBlock(1,
                                  [](auto& w) {
                                      // One above the highest particle version that is read, 11.
                                      w.u16(12);
                                      w.filler(400);
                                  }),
                    "effects: block version 12"});
    rows.push_back({"metaParticleVersion5",
                    fileWithBlock(2,
                                  [](auto& w) {
                                      // One above the highest meta-particle version, 4.
                                      w.u16(5);
                                      w.filler(400);
                                  }),
                    "effects: block version 5"});
    rows.push_back({"modelVersion0",
                    fileWithBlock(10,
                                  [](auto& w) {
                                      w.u16(0);
                                      w.filler(40);
                                  }),
                    "effects: block version 0"});
    rows.push_back({"modelNameTooLong",
                    fileWithBlock(10,
                                  [](auto& w) {
                                      w.u16(1);
                                      // One character over the limit; readsTheLongestText covers
                                      // 65536, which is accepted.
                                      w.text(std::string(65537, 'x'));
                                  }),
                    "effects: string too long"});
    rows.push_back({"sampledCurveLongerThanData",
                    fileWithBlock(11,
                                  [](auto& w) {
                                      w.u16(1);
                                      w.u8(0);
                                      w.u32(0);
                                      w.u32(0); // no points
                                      // A sampled curve of 256 values, which needs 1024 bytes. A
                                      // reader that took the low byte alone as the count would see
                                      // none and not fail here.
                                      w.u32(0x00000100);
                                      w.filler(40);
                                  }),
                    "BinaryReader: bad count 256"});
    rows.push_back({"decalPointsLongerThanData",
                    fileWithBlock(3,
                                  [](auto& w) {
                                      w.u16(1);
                                      w.u32(0);
                                      w.text("decal");
                                      w.filler(6);
                                      // Three empty curves, a zero header each, lead up to the
                                      // count of points.
                                      for (int curve = 0; curve < 3; ++curve)
                                          w.u32(0);
                                      w.u32(1000);
                                      w.filler(100);
                                  }),
                    "BinaryReader: bad count 1000"});
    {
        EffectsWriter writer;
        writer.u16(0);
        // The message names the count and not the end of the data, so the count is checked against
        // the bytes left before the blocks are read.
        writer.u32(70000); // particle blocks
        writer.filler(100);
        rows.push_back({"blockCountLongerThanData", writer.out.bytes, "BinaryReader: bad count 70000"});
    }
    {
        EffectsWriter writer;
        noBlocks(writer);
        writer.u16(3);
        writer.u32(5); // effects, each at least 28 bytes
        // One byte short of 5 * 28 = 140, so this finds a check that is off by one.
        writer.filler(139);
        rows.push_back({"effectCountLongerThanData", writer.out.bytes, "BinaryReader: bad count 5"});
    }
    {
        EffectsWriter writer;
        noBlocks(writer);
        writer.u16(3);
        writer.u32(1);
        // The part of an effect before its component count in section version 3. With the count
        // that makes 30 bytes; the minimum of 28 fits the narrow layout, which is two bytes
        // shorter.
        writer.filler(26);
        writer.u32(2); // components, each at least 104 bytes
        // Again one byte short, of 2 * 104 = 208.
        writer.filler(207);
        rows.push_back({"componentCountLongerThanData", writer.out.bytes, "BinaryReader: bad count 2"});
    }
    {
        EffectsWriter writer;
        noBlocks(writer);
        writer.u16(3);
        writer.u32(0);
        writer.text(std::string(65537, 'n'));
        writer.u32(0);
        endPair(writer);
        rows.push_back({"nameTooLong", writer.out.bytes, "effects: string too long"});
    }
    {
        std::vector<std::uint8_t> bytes = smallestFile();
        // Takes off the end pair's index and leaves its text, so the reader fails in the middle of
        // the pair.
        bytes.resize(bytes.size() - 4);
        rows.push_back({"noEndPair", bytes, "BinaryReader: unexpected end of data"});
    }
    {
        std::vector<std::uint8_t> bytes = smallestFile();
        // A file may stop right after the end pair, but once a byte follows, the reader expects
        // whole trailing lists.
        bytes.push_back(1); // a trailing list count cut short
        rows.push_back({"trailingListsCutShort", bytes, "BinaryReader: unexpected end of data"});
    }
    return rows;
}

// GoogleTest finds this through the type's namespace and prints the name in place of the raw
// bytes.
void PrintTo(const BadInput& row, std::ostream* out) { *out << row.name; }

class EffectsBadInput : public testing::TestWithParam<BadInput> {};

// An empty string would mean that the file was read without error.
TEST_P(EffectsBadInput, failsWithItsMessage) { EXPECT_EQ(effectsParseError(GetParam().bytes), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(Effects, EffectsBadInput, testing::ValuesIn(badInputs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Effects, readsTheLongestText) {
    // The longest length allowed, one less than in the modelNameTooLong row.
    std::string name(65536, 'm');
    auto bytes = fileWithBlock(10, [&](EffectsWriter& writer) { writer.model(ModelBlock{name, 1, {1, 1, 1, 1}}); });
    File file = parse(bytes);
    ASSERT_EQ(file.modelBlocks.size(), 1u);
    EXPECT_EQ(file.modelBlocks[0].name, name);
}

// Screen blocks hold one curve and then two plain values: `first` shows where the reader went on after it.
struct CurveCase {
    const char* name;
    std::vector<std::uint32_t> stored; // the curve's header, then the words up to and including the two values
    Curve expected;
    std::uint32_t first;
};

void PrintTo(const CurveCase& row, std::ostream* out) { *out << row.name; }

class EffectsCurve : public testing::TestWithParam<CurveCase> {};

TEST_P(EffectsCurve, readsWithItsPaddingAndSkipping) {
    const CurveCase& row = GetParam();
    auto bytes = fileWithBlock(11, [&](EffectsWriter& writer) {
        writer.u16(1);
        writer.u8(5);
        writer.u32(1);
        writer.u32(0); // no points
        // The words go out as they are, header included. If the reader takes a wrong number of
        // them for the curve, first gets another word and the text after it starts in the wrong
        // place.
        for (std::uint32_t word : row.stored)
            writer.u32(word);
        writer.text("screen");
    });
    File file = parse(bytes);
    ASSERT_EQ(file.screens.size(), 1u);
    EXPECT_EQ(file.screens[0].curve, row.expected);
    EXPECT_EQ(file.screens[0].first, row.first);
    EXPECT_EQ(file.screens[0].name, "screen");
}

// Turns a float into its stored word, the other way round from the function of this name in the
// particle fixtures.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The top byte of the header picks the form, 00 for sampled and 81 for sine, and the low part is
// the count. A sine takes at most four values: with a count of 6 the word after the fourth, 55, is
// already the next field. Fewer are filled up with zeros. With any other top byte, as in
// 0x42000003, the count is ignored and the next word, 22, is read as first.
INSTANTIATE_TEST_SUITE_P(
    Effects, EffectsCurve,
    testing::Values(CurveCase{"sampled", {0x00000002, bits(1), bits(2), 77, 0}, Curve{{1, 2}, false}, 77},
                    CurveCase{"sineOfSixReadsFour",
                              {0x81000006, bits(1), bits(2), bits(3), bits(4), 55, 66},
                              Curve{{1, 2, 3, 4}, true},
                              55},
                    CurveCase{
                        "sineOfTwoPadsWithZeros", {0x81000002, bits(1), bits(2), 44, 0}, Curve{{1, 2, 0, 0}, true}, 44},
                    CurveCase{"sineOfNoneIsZeros", {0x81000000, 33, 0}, Curve{{0, 0, 0, 0}, true}, 33},
                    CurveCase{"otherTypeIsTheHeaderAlone", {0x42000003, 22, 0}, Curve{}, 22}),
    [](const auto& info) { return std::string(info.param.name); });

// Section version 2 stores an effect's extra and a component's state value and mask in 16 bits.
class EffectsSection : public testing::TestWithParam<std::uint16_t> {};

TEST_P(EffectsSection, readsItsComponentLayout) {
    File written;
    // 0x1FFFF sets the flag bits that parse keeps. 0xBEEF just fits 16 bits with the top one set,
    // so a narrow read that extended the sign would change it. The second component has no block,
    // and its -1 must come back as -1.
    written.effects.push_back({0x1FFFF, 4, 0xBEEF, {sampleComponent(3), sampleComponent(-1)}});
    auto bytes = writeEffectsFile(written, {.sectionVersion = GetParam()});
    File file = parse(bytes);
    ASSERT_EQ(file.effects.size(), 1u);
    EXPECT_EQ(file.effects[0], written.effects[0]);
    EXPECT_EQ(file.effects[0].components[1].block, -1);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectsSection, testing::Values(1, 2, 3, 4));

TEST(Effects, narrowSectionLayoutIsSixBytesShorterPerEffectAndComponent) {
    File written;
    written.effects.push_back({0, 1, 0, {sampleComponent(0)}});
    written.effects.push_back({0, 1, 0, {sampleComponent(0), sampleComponent(1)}});
    auto wide = writeEffectsFile(written, {.sectionVersion = 3});
    auto narrow = writeEffectsFile(written, {.sectionVersion = 2});
    // Two effects lose 2 bytes each for the extra, and three components lose 4 each for the state
    // value and mask: 4 + 12 = 16. Using two and three keeps the two savings apart.
    EXPECT_EQ(wide.size() - narrow.size(), 2 * 2 + 3 * 4u);
    EXPECT_EQ(parse(narrow).effects, parse(wide).effects);
}

TEST(Effects, keepsOnlyTheRetainedBitsOfFlags) {
    File written;
    // Writes all ones, so what comes back is the reader's mask: 7 bits for decals, 4 for
    // sequences, 18 for cameras, 2 for the screen mode and 17 for effects.
    written.decals.push_back({0xFFFFFFFF, "decal", 1, 2, 3, {}, {}, {}, {}, {}, {}});
    written.sequences.push_back({{}, 0xFF});
    written.cameras.push_back({0xFFFFFFFF, 5, {}, "camera"});
    written.screens.push_back({7, 0xFFFFFFFF, {}, {}, 1, 2, "screen"});
    written.effects.push_back({0xFFFFFFFF, 1, 2, {}});
    File file = parse(writeEffectsFile(written));
    EXPECT_EQ(file.decals[0].flags, 0x7Fu);
    EXPECT_EQ(file.sequences[0].flags, 0xFu);
    EXPECT_EQ(file.cameras[0].flags, 0x3FFFFu);
    EXPECT_EQ(file.screens[0].mode, 3u);
    EXPECT_EQ(file.effects[0].flags, 0x1FFFFu);
}

TEST(Effects, readsEveryBlockKindAndCountsThePassedOverOnes) {
    File written = sampleEffectsFile(3);
    File file = parse(writeEffectsFile(written, {.trailingLists = true}));
    // counts covers kinds whose blocks are read past and not kept, so it is the one trace of them
    // in the result.
    EXPECT_EQ(file.counts, written.counts);
    EXPECT_EQ(file.particles, written.particles);
    EXPECT_EQ(file.metaParticles, written.metaParticles);
    EXPECT_EQ(file.decals, written.decals);
    EXPECT_EQ(file.sequences, written.sequences);
    EXPECT_EQ(file.cameras, written.cameras);
    EXPECT_EQ(file.modelBlocks, written.modelBlocks);
    EXPECT_EQ(file.screens, written.screens);
    EXPECT_EQ(file.effects, written.effects);
}

TEST(Effects, ignoresBytesAfterTheTrailingLists) {
    auto bytes = writeEffectsFile(sampleEffectsFile(1), {.trailingLists = true});
    // These bytes are ignored because the trailing lists are there. Directly after the end pair
    // they would be taken for the start of a list, as in the trailingListsCutShort row.
    bytes.insert(bytes.end(), {1, 2, 3});
    EXPECT_EQ(parse(bytes).effects.size(), 1u);
}

TEST(Effects, matchesNamesAsStoredExceptTheExactEndPair) {
    File written;
    for (int effect = 0; effect < 8; ++effect)
        written.effects.push_back({});
    EffectsLayout layout;
    // The first two rows each match half of the end pair and so stay names. The split literal
    // keeps the F of "Fx" out of the hex escape before it.
    layout.names = {{"END", 0xFFFFFFFF},
                    {"end", 5},
                    {"Fire", 3},
                    {"fire", 7},
                    {"FIRE", 3},
                    {"\xC4"
                     "Fx",
                     1}};
    File file = parse(writeEffectsFile(written, layout));
    using testing::ElementsAre;
    // parse keeps an index that no effect has, here 0xFFFFFFFF among eight effects. Dropping such
    // indices is left to merge, and find passes over them.
    EXPECT_THAT(file.names["end"], ElementsAre(0xFFFFFFFF, 5));
    // Spellings that differ in case share one list, in stored order, with the repeated 3 kept.
    EXPECT_THAT(file.names["fire"], ElementsAre(3, 7, 3));
    EXPECT_THAT(file.names["\xC4"
                           "fx"],
                ElementsAre(1));
    EXPECT_EQ(file.names.size(), 3u);
}

// Any damage gives one of the reader's own messages, never a crash or a stray exception.
bool isKnownMessage(const std::string& message) {
    // Messages without a number must match in full. The ones that end in a version or count are
    // matched by their start below.
    static const std::set<std::string> fixed = {"BinaryReader: unexpected end of data", "effects: unknown file version",
                                                "effects: string too long"};
    return fixed.contains(message) || message.starts_with("effects: block version ") ||
           message.starts_with("BinaryReader: bad count ");
}

TEST(Effects, truncationsFailOnlyWithItsMessages) {
    // The newest particle layout and the trailing lists bring in as many lists and texts as
    // possible to cut through.
    auto bytes = writeEffectsFile(sampleEffectsFile(2), {.particleVersion = 11, .trailingLists = true});
    // Tries each length from nothing to one byte short. The whole file is checked after the loop,
    // so a broken sample can't pass for a cut one.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        std::string message = effectsParseError(cut);
        // A cut inside the trailing lists can still leave a whole file before them.
        if (message.empty()) continue;
        ASSERT_TRUE(isKnownMessage(message)) << "cut at " << size << ": " << message;
    }
    EXPECT_EQ(effectsParseError(bytes), "");
}

TEST(Effects, bitFlipsFailOnlyWithItsMessages) {
    // The first pair uses the single attractor forms and the second the attractor lists, so both
    // ways of reading get damaged.
    for (auto [particleVersion, metaVersion] : {std::pair<std::uint16_t, std::uint16_t>{4, 3}, {11, 4}}) {
        auto bytes = writeEffectsFile(sampleEffectsFile(2),
                                      {.particleVersion = particleVersion, .metaParticleVersion = metaVersion});
        for (std::size_t index = 0; index < bytes.size(); ++index) {
            auto flipped = bytes;
            // Flips one bit per byte. As 5 and 8 share no factor, eight bytes in a row go through
            // bits 0, 5, 2, 7, 4, 1, 6 and 3, which touches each bit place without eight runs over
            // the file.
            flipped[index] ^= static_cast<std::uint8_t>(1u << (index * 5 % 8));
            std::string message = effectsParseError(flipped);
            // No message is fine too, since a flip inside a plain value still leaves a readable
            // file.
            ASSERT_TRUE(message.empty() || isKnownMessage(message)) << "flip at " << index << ": " << message;
        }
    }
}

} // namespace
