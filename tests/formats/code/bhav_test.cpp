/*
 * Checks the parsers of behaviour trees and of constant tables against bytes made by the test
 * builders. In each half a hand-written hex fixture first ties the builder to literal bytes; the
 * later tests then vary a spec and look at what parse returns or which message it fails with.
 * Parsing a tree also upgrades its operands, so the nodes that come back can hold a newer layout
 * and version than the stored bytes. The upgrade rules are therefore tested twice, directly on
 * single instructions and through parse.
 */
#include "formats/code/bcon.h"
#include "formats/code/bhav.h"

#include "support/failure.h"
#include "support/object_code_builder.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::bhav {
namespace {

using test::BhavNode;
using test::BhavSpec;
using test::Bytes;
using test::failureOf;
using test::fromHex;
using Operands = std::array<std::uint8_t, 16>;

// Hex for fewer than 16 bytes leaves the rest zero. It must not give more than 16, since the copy
// doesn't check the array's end.
Operands operandsOf(std::string_view hex) {
    Bytes bytes = fromHex(hex);
    Operands operands{};
    std::copy(bytes.begin(), bytes.end(), operands.begin());
    return operands;
}

TEST(Bhav, readsTheHandWrittenFixture) {
    Bytes file =
        test::namedHex("ab", "0080 0100 01 02 03 04 04030201" // format, count, type, args, locals, flag, version
                             "0200 01 fe 1112131415161718"    // opcode, targets, 8 operand bytes
                             "aa");                           // trailing
    BhavSpec spec{
        .name = "ab",
        .format = 0x8000,
        .type = 1,
        .argumentCount = 2,
        .localCount = 3,
        .headerFlag = 4,
        .treeVersion = 0x01020304,
        .nodes = {{.opcode = 2, .trueTarget = 1, .falseTarget = 0xFE, .operands = operandsOf("1112131415161718")}},
        .trailing = {0xAA}};
    ASSERT_EQ(test::bhavResource(spec).bytes, file);

    Behavior tree = parse(file);
    EXPECT_EQ(tree.name, "ab");
    EXPECT_EQ(tree.format, 0x8000);
    EXPECT_EQ(tree.type, 1);
    EXPECT_EQ(tree.argumentCount, 2);
    EXPECT_EQ(tree.localCount, 3);
    EXPECT_EQ(tree.headerFlag, 4);
    EXPECT_EQ(tree.treeVersion, 0x01020304u);
    EXPECT_EQ(tree.cacheFlags, 0);
    ASSERT_EQ(tree.instructions.size(), 1u);
    const Instruction& node = tree.instructions[0];
    EXPECT_EQ(node.opcode, 2);
    EXPECT_EQ(node.trueTarget, 1);
    // The file stores this target as the single byte FE; parse widens it to the two-byte constant.
    EXPECT_EQ(node.falseTarget, kReturnTrue);
    EXPECT_EQ(node.nodeVersion, 0);
    EXPECT_EQ(node.operands, operandsOf("1112131415161718 0000000000000000"));
    EXPECT_EQ(tree.trailingBytes, 1u);
}

TEST(Bhav, keepsAllSixtyFourNameBytesWhenNoneIsZero) {
    BhavSpec spec{.name = std::string(64, 'n')};
    EXPECT_EQ(parse(test::bhavResource(spec).bytes).name, std::string(64, 'n'));
}

class BhavFormat : public testing::TestWithParam<std::uint16_t> {};

// The sizes follow from the fields. Up to 0x8002 an instruction is a 2-byte opcode, two 1-byte
// targets and 8 operand bytes, 12 in all. 0x8003 stores 16 operand bytes (20), 0x8005 adds the
// node version (21), and 0x8007 widens both targets to two bytes (23).
TEST_P(BhavFormat, readsHeaderAndInstructionsWithTheFormatsInstructionSize) {
    std::uint16_t format = GetParam();
    std::size_t size = format < 0x8003 ? 12 : format < 0x8005 ? 20 : format < 0x8007 ? 21 : 23;
    EXPECT_EQ(instructionSize(format), size);

    Operands stored = operandsOf("0102030405060708090a0b0c0d0e0f10");
    // Neither opcode used here has its operands changed by the upgrade, so they must come back as
    // stored.
    BhavSpec spec{.format = format,
                  .type = 7,
                  .argumentCount = 5,
                  .localCount = 6,
                  .headerFlag = 1,
                  .treeVersion = 0xDEADBEEF,
                  .cacheFlags = 0x5A,
                  .nodes = {{.opcode = 2, .trueTarget = 1, .falseTarget = 0, .nodeVersion = 9, .operands = stored},
                            {.opcode = 3, .trueTarget = 0, .falseTarget = 1, .nodeVersion = 9, .operands = stored}},
                  .trailing = {1, 2, 3}};
    Bytes file = test::bhavResource(spec).bytes;
    // The 76 bytes are 64 of name, 2 of format, 2 of count, four 1-byte fields and 4 of tree
    // version. Format 0x8009 adds one byte of cache flags.
    std::size_t header = format == 0x8009 ? 77 : 76;
    ASSERT_EQ(file.size(), header + 2 * size + 3);

    Behavior tree = parse(file);
    EXPECT_EQ(tree.format, format);
    EXPECT_EQ(tree.type, 7);
    EXPECT_EQ(tree.argumentCount, 5);
    EXPECT_EQ(tree.localCount, 6);
    EXPECT_EQ(tree.treeVersion, 0xDEADBEEFu);
    EXPECT_EQ(tree.cacheFlags, format == 0x8009 ? 0x5A : 0);
    ASSERT_EQ(tree.instructions.size(), 2u);
    // The second node is checked because a wrong instruction size would shift it while the first
    // still read correctly.
    const Instruction& second = tree.instructions[1];
    EXPECT_EQ(second.opcode, 3);
    EXPECT_EQ(second.falseTarget, 1);
    EXPECT_EQ(second.nodeVersion, format >= 0x8005 ? 9 : 0);
    Operands expected = stored;
    // The early formats store only eight operand bytes, and parse must leave the other eight zero.
    if (format < 0x8003) std::fill(expected.begin() + 8, expected.end(), 0);
    EXPECT_EQ(second.operands, expected);
    EXPECT_EQ(tree.trailingBytes, 3u);
}

// The end of the range is excluded, so the suite covers 0x8000 to 0x8009, named format0 to
// format9.
INSTANTIATE_TEST_SUITE_P(EveryFormat, BhavFormat, testing::Range<std::uint16_t>(0x8000, 0x800A),
                         [](const auto& info) { return "format" + std::to_string(info.param - 0x8000); });

// Before format 0x8007 a target is one byte, and 253, 254 and 255 stand for the three exits, so
// 252 is the last plain node index. From 0x8007 on nothing is translated: a stored 253 stays 253,
// and the exits are stored as their two-byte constants.
TEST(Bhav, widensOneByteTargetsAndTakesTwoByteTargetsAsStored) {
    struct Case {
        std::uint16_t format;
        std::uint16_t stored;
        std::uint16_t read;
    };
    for (Case c : {Case{0x8000, 0, 0}, Case{0x8000, 252, 252}, Case{0x8000, 253, kErrorExit},
                   Case{0x8003, 254, kReturnTrue}, Case{0x8006, 255, kReturnFalse},
                   Case{0x8007, kReturnTrue, kReturnTrue}, Case{0x8008, 253, 253}, Case{0x8009, 300, 300}}) {
        BhavSpec spec{.format = c.format, .nodes = {{.opcode = 2, .trueTarget = c.stored, .falseTarget = c.stored}}};
        Behavior tree = parse(test::bhavResource(spec).bytes);
        EXPECT_EQ(tree.instructions[0].trueTarget, c.read) << c.format << " " << c.stored;
        EXPECT_EQ(tree.instructions[0].falseTarget, c.read) << c.format << " " << c.stored;
    }
}

TEST(Bhav, upgradesNodesOfShortOperandFormats) {
    // Opcode 22 at node version 0 moves byte 8, which format 0x8002 doesn't store, so it arrives as zero.
    BhavSpec spec{.format = 0x8002, .nodes = {{.opcode = 22, .operands = operandsOf("0102030405060708")}}};
    Behavior tree = parse(test::bhavResource(spec).bytes);
    EXPECT_EQ(tree.instructions[0].nodeVersion, 1);
    // The upgrade clears bytes 6 to 9, which drops the stored 07 and 08, and fills byte 10 from
    // old byte 8.
    EXPECT_EQ(tree.instructions[0].operands, operandsOf("010203040506 00000000 00 0000000000"));
}

// Every byte distinct, low nibble set, so both moved bytes and cleared bits show.
constexpr const char* kPattern = "0f1f2f3f4f5f6f7f8f9fafbfcfdfefff";

// One upgrade: an instruction's operands at a given node version, and the operands and version
// expected afterwards.
struct UpgradeRow {
    const char* name;
    std::uint16_t opcode;
    std::uint8_t version;
    const char* before;
    const char* after;
    // An opcode without a rule keeps its version, and so does one already past the newest known:
    // opcode 16 stays at 7.
    std::uint8_t newVersion;
};

// Upgrades run on from the stored version, so older rows show more changes. For opcode 50, byte 3
// goes from 3f to 1f at version 3, to 0f at version 2 and to 0e at version 0; versions 0 and 1
// also move byte 4 to byte 14. Opcode 51 shows that order matters: version 0 first shifts bits of
// byte 0, and only then is byte 9 set to 0c if bit 0x08 is clear. In op51v0ShiftSetsBit 04 has
// become 08 by then, so byte 9 keeps 99.
const UpgradeRow kUpgradeRows[] = {
    {"op16v0", 16, 0, kPattern, "0f1f2f3f4f5f6f7f8f9fafbf00000000", 1},
    {"op16v1", 16, 1, kPattern, kPattern, 1},
    {"op22v0", 22, 0, kPattern, "0f1f2f3f4f5f000000008fbfcfdfefff", 1},
    {"op25v0", 25, 0, kPattern, "0f1f2f3f475f6f7f8f9fafbfcfdfefff", 1},
    {"op31v0", 31, 0, kPattern, "0f1f2f3f4f5f6f7f8c00000000dfefff", 1},
    {"op36v0", 36, 0, kPattern, "0f1f003f4f5f6f7f8f9fafbfcf2f00ff", 1},
    {"op45v0", 45, 0, kPattern, "0f1f2f3f4f000000007f8f9fafbfefff", 1},
    {"op46v0", 46, 0, kPattern, "0f1f2f3f4f5f000000008f9fcfdfefff", 1},
    {"op50v0", 50, 0, kPattern, "0f1f2f0e005f6f7f8f9fafbfcfdf4f00", 4},
    {"op50v1", 50, 1, kPattern, "0f1f2f0f005f6f7f8f9fafbfcfdf4f00", 4},
    {"op50v2", 50, 2, kPattern, "0f1f2f0f4f5f6f7f8f9fafbfcfdfefff", 4},
    {"op50v3", 50, 3, kPattern, "0f1f2f1f4f5f6f7f8f9fafbfcfdfefff", 4},
    {"op50v4", 50, 4, kPattern, kPattern, 4},
    {"op51v0", 51, 0, kPattern, "1b1f2f3f4f5f6f7f8f9fafbfcfdfefff", 2},
    {"op51v0ShiftSetsBit", 51, 0, "04000000000000000099000000000000", "08000000000000000099000000000000", 2},
    {"op51v0Byte9", 51, 0, "81000000000000000099000000000000", "810000000000000000 0c 000000000000", 2},
    {"op51v1", 51, 1, kPattern, kPattern, 2},
    {"op51v1BitClear", 51, 1, "07000000000000000099000000000000", "070000000000000000 0c 000000000000", 2},
    {"op51v2", 51, 2, "07000000000000000099000000000000", "07000000000000000099000000000000", 2},
    {"op107v0", 107, 0, kPattern, "0f1f2f3f4f5f6f7f8f9fafcf0000efff", 1},
    {"op109v0", 109, 0, kPattern, "0f1f2f3f4f5f6f7f8f9fafbfcfc3efff", 3},
    {"op109v1", 109, 1, kPattern, "0f1f2f3f4f5f6f7f8f9fafbfcfc7efff", 3},
    {"op109v2", 109, 2, kPattern, "0f1f2f3f4f5f6f7f8f9fafbfcfcfefff", 3},
    {"op109v3", 109, 3, kPattern, kPattern, 3},
    {"op110v0Negative", 110, 0, "00000000fdff00000000000000000000", "00000000ffff00000000000000000000", 1},
    {"op110v0Flagged", 110, 0, "080000002c0100000000000000000000", "08000000969600000000000000000002", 1},
    {"op110v1", 110, 1, "080000002c0100000000000000000000", "080000002c0100000000000000000000", 1},
    {"op113v0", 113, 0, kPattern, "0f1f2f3f4f5f6f000000009fcfdfefff", 1},
    {"treeCallV0", 256, 0, kPattern, "0f1f2f3f4f5f6f7f8f9fafbf01dfefff", 1},
    {"ownTreeCallV0", 0x1000, 0, kPattern, "0f1f2f3f4f5f6f7f8f9fafbf01dfefff", 1},
    {"semiGlobalCallV0", 0xFFFF, 0, kPattern, "0f1f2f3f4f5f6f7f8f9fafbf01dfefff", 1},
    {"treeCallV1", 256, 1, kPattern, kPattern, 1},
    {"unlistedPrimitive", 2, 0, kPattern, kPattern, 0},
    {"unlistedAtHighVersion", 16, 7, kPattern, kPattern, 7},
    // Opcode 26 by old byte 1 (o1) and byte 2 (o2, "set" when its bit 0x02 is).
    {"op26o1is0Set", 26, 0, "0000 02 33 44556677 8899aabbccddeeff", "0002 121f000a0000 446677 bbccddeeff", 1},
    {"op26o1is0Clear", 26, 0, "0000 05 33 44556677 8899aabbccddeeff", "0005 030b000a0000 446677 bbccddeeff", 1},
    {"op26o1is1Set", 26, 0, "0001 02 33 44556677 8899aabbccddeeff", "0002 0a0000121f00 446677 bbccddeeff", 1},
    {"op26o1is1Clear", 26, 0, "0001 0d 33 44556677 8899aabbccddeeff", "0005 0a0000030b00 446677 bbccddeeff", 1},
    {"op26o1is2", 26, 0, "0002 01 33 44556677 8899aabbccddeeff", "0001 0a0000193300 446677 bbccddeeff", 1},
    {"op26o1is3", 26, 0, "0003 0f 33 44556677 8899aabbccddeeff", "0007 1933000a0000 446677 bbccddeeff", 1},
    {"op26o1is4", 26, 0, "0004 02 33 44556677 8899aabbccddeeff", "0000 030b000a0000 446677 bbccddeeff", 1},
    {"op26o1HighBits", 26, 0, "000c 07 33 44556677 8899aabbccddeeff", "000d 030b000a0000 446677 bbccddeeff", 1},
    {"op26v1", 26, 1, kPattern, kPattern, 1},
};

class BhavUpgrade : public testing::TestWithParam<UpgradeRow> {};

TEST_P(BhavUpgrade, bringsTheOperandsToTheCurrentLayout) {
    const UpgradeRow& row = GetParam();
    Instruction node{.opcode = row.opcode, .nodeVersion = row.version, .operands = operandsOf(row.before)};
    // Opcode 26 changes the most. Old bytes 4, 6 and 7 move to bytes 8 to 10, and bytes 2 to 7
    // become two groups of three. With o1 at 0 and o2's bit set they are 12 1f 00 and 0a 00 00;
    // with o1 at 1 the same groups trade places. For o1 at 2 or 3 one group is 19 33 00, whose 33
    // is old byte 3.
    upgradeOperands(node);
    // Opcode 110 halves the 16-bit value in bytes 4 and 5 and stores the half in each of the two
    // bytes: 2c 01 is 300, giving 96 96. The half rounds toward zero, so fd ff, which is -3, gives
    // -1 twice, ff ff.
    EXPECT_EQ(node.operands, operandsOf(row.after));
    EXPECT_EQ(node.nodeVersion, row.newVersion);
}

INSTANTIATE_TEST_SUITE_P(EveryRule, BhavUpgrade, testing::ValuesIn(kUpgradeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Format 0x8006 stores node versions and all 16 operand bytes, so each node reaches the upgrade
// with its own starting version. Two opcodes at different versions show that the rule is chosen
// per node.
TEST(Bhav, parseUpgradesEveryInstruction) {
    BhavSpec spec{.format = 0x8006,
                  .nodes = {{.opcode = 50, .nodeVersion = 3, .operands = operandsOf(kPattern)},
                            {.opcode = 16, .nodeVersion = 0, .operands = operandsOf(kPattern)}}};
    Behavior tree = parse(test::bhavResource(spec).bytes);
    EXPECT_EQ(tree.instructions[0].operands, operandsOf("0f1f2f1f4f5f6f7f8f9fafbfcfdfefff"));
    EXPECT_EQ(tree.instructions[0].nodeVersion, 4);
    EXPECT_EQ(tree.instructions[1].operands, operandsOf("0f1f2f3f4f5f6f7f8f9fafbf00000000"));
    EXPECT_EQ(tree.instructions[1].nodeVersion, 1);
}

TEST(Bhav, emptyTreeCountsEveryByteAfterTheHeaderAsTrailing) {
    BhavSpec spec{.format = 0x8009, .trailing = Bytes(10, 0xEE)};
    Behavior tree = parse(test::bhavResource(spec).bytes);
    EXPECT_TRUE(tree.instructions.empty());
    EXPECT_EQ(tree.trailingBytes, 10u);
}

// Callers pass a size no larger than the data; a larger one would pad it with zeros.
Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(Bhav, refusesBadDataWithItsMessages) {
    const std::string end = "BinaryReader: unexpected end of data";
    Bytes twoNodes = test::bhavResource({.format = 0x8009, .nodes = {{}, {}}}).bytes;
    // Three instructions of 23 bytes need 69, one more than the 68 given.
    Bytes threeDeclared = test::bhavResource({.format = 0x8007, .count = 3, .trailing = Bytes(68, 0)}).bytes;
    // A cut inside the header fails with the reader's own message, while missing instruction bytes
    // are reported with the declared count. The cut at 72 falls before the tree version and the
    // one at 76 just after it, where 0x8009 expects its cache flags.
    const test::BadInput rows[] = {
        {"shorter than the name", Bytes(63, 0), end},
        {"only the name", Bytes(64, 0), end},
        {"stops before the tree version", truncated(twoNodes, 72), end},
        {"stops before the cache flags", truncated(twoNodes, 76), end},
        {"format below the range", test::bhavResource({.format = 0x7FFF}).bytes, "BHAV: unknown format 0x7FFF"},
        {"format above the range", test::bhavResource({.format = 0x800A}).bytes, "BHAV: unknown format 0x800A"},
        {"format far above", test::bhavResource({.format = 0x8010}).bytes, "BHAV: unknown format 0x8010"},
        {"three declared, room for two", threeDeclared, "BHAV: data too short for 3 instructions"},
        {"one byte short", truncated(twoNodes, twoNodes.size() - 1), "BHAV: data too short for 2 instructions"},
        {"largest count", test::bhavResource({.format = 0x8000, .nodes = {{}}, .count = 0xFFFF}).bytes,
         "BHAV: data too short for 65535 instructions"},
    };
    for (const test::BadInput& row : rows)
        EXPECT_EQ(failureOf([&] { parse(row.bytes); }), row.message) << row.name;
}

// The cases sit on both sides of each boundary: 256, 4096 and 8192 are the first opcodes of kinds
// 1, 2 and 3.
TEST(Bhav, classifiesOpcodes) {
    struct Case {
        std::uint16_t opcode;
        int kind;
    };
    for (Case c : {Case{0, 0}, Case{255, 0}, Case{256, 1}, Case{4095, 1}, Case{4096, 2}, Case{8191, 2}, Case{8192, 3},
                   Case{0xFFFF, 3}})
        EXPECT_EQ(opcodeKind(c.opcode), c.kind) << c.opcode;
}

// The first eight operand bytes are packed with byte 0 lowest, except that byte 4 comes out as 0
// or 1: the 05 of the first case arrives as 01. The last case shows that bytes 8 to 15 have no
// influence.
TEST(Bhav, packsExpressionOperands) {
    struct Case {
        const char* operands;
        std::uint64_t packed;
    };
    for (Case c : {Case{"0100020005030709", 0x0907030100020001ull}, Case{"ffffffff00ffffff", 0xFFFFFF00FFFFFFFFull},
                   Case{"0000000001000000 ffffffffffffffff", 0x0000000100000000ull}}) {
        Instruction node{.operands = operandsOf(c.operands)};
        EXPECT_EQ(decodeExpression(node), c.packed) << c.operands;
    }
}

} // namespace
} // namespace wrn::bhav

namespace wrn::bcon {
namespace {

using test::Bytes;
using test::failureOf;

TEST(Bcon, readsTheHandWrittenFixture) {
    Bytes file = test::namedHex("k", "0280 0100 ffff"); // count word 0x8002: flag and two values
    ASSERT_EQ(test::bconResource({.name = "k", .flag = true, .values = {1, -1}}).bytes, file);

    Constants constants = parse(file);
    EXPECT_EQ(constants.name, "k");
    // The flag is the top bit of the count word, kept as it stands in the high byte; the lower 15
    // bits are the count, here 2.
    EXPECT_EQ(constants.flag, 0x80);
    EXPECT_EQ(constants.values, (std::vector<std::int16_t>{1, -1}));
}

TEST(Bcon, readsTablesWithAndWithoutTheFlag) {
    Constants plain = parse(test::bconResource({.values = {-32768, 0, 32767}}).bytes);
    EXPECT_EQ(plain.flag, 0);
    EXPECT_EQ(plain.values, (std::vector<std::int16_t>{-32768, 0, 32767}));
    // An empty flagged table has the count word 0x8000, which must not be taken for 32768 values.
    Constants empty = parse(test::bconResource({.flag = true}).bytes);
    EXPECT_EQ(empty.flag, 0x80);
    EXPECT_TRUE(empty.values.empty());
}

// The first two inputs end before the count word and in the middle of it. The other two declare
// more values than follow: three with two present, and the largest 15-bit count with none.
TEST(Bcon, refusesShortData) {
    const std::string end = "BinaryReader: unexpected end of data";
    Bytes pastTheData = test::bconResource({.values = {1, 2}, .count = 3}).bytes;
    Bytes largest = test::bconResource({.flag = true, .count = 0x7FFF}).bytes;
    for (const Bytes& bytes : {Bytes(64, 0), Bytes(65, 0), pastTheData, largest})
        EXPECT_EQ(failureOf([&] { parse(bytes); }), end) << bytes.size();
}

} // namespace
} // namespace wrn::bcon
