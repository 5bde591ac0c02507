/*
 * Checks how saved simulator state is read across versions and written back as version 216. The
 * builders lay out a 64-byte header, magic, version, a reserved word, as many globals as the
 * version saves and then the rest of the record. parse reads the globals and, from version 212,
 * one more value if it is present; readLotValue picks out the figures that lotValue adds up.
 * readRecord accepts a whole record only, fills in what older versions lack, and passes it to
 * writeRecord.
 */
#include "formats/nhood/simi.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn::simi {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BuildRecordBuilder;
using test::failureOf;

// Header, magic, version, reserved word and the version's globals, global i holding 100 + i.
BuildRecordBuilder simiHead(std::uint32_t version) {
    BuildRecordBuilder record;
    record.prefix(0x11).u32(kMagic).u32(version).u32(0);
    // Since a value names its own index, a misplaced read shows at once: global 21 holds 121.
    for (int i = 0; i < savedGlobalCount(version); ++i)
        record.u16(static_cast<std::uint16_t>(100 + i));
    return record;
}

// The rest of a whole record: raw bytes, the two values, the lot values and six blocks of `blockKind`.
BuildRecordBuilder wholeRecord(std::uint32_t version, std::uint32_t blockKind = 2) {
    BuildRecordBuilder record = simiHead(version);
    for (int i = 0; i < 10; ++i)
        record.u8(static_cast<std::uint8_t>(i));
    record.u32(0x5000).u32(0x6000);
    // Records before 173 store four lot values, and the one they lack is the fourth of five, not
    // the last.
    int lotValues = version >= 173 ? 5 : 4;
    for (int i = 0; i < lotValues; ++i)
        record.u32(static_cast<std::uint32_t>(i + 1));
    for (int block = 0; block < 6; ++block) {
        record.u32(blockKind);
        // A block of kind 1 has 32 bytes and the other kind used here has 40, each byte holding
        // the block's index. The kind word comes before them.
        for (std::uint32_t i = 0; i < (blockKind == 1 ? 32u : 40u); ++i)
            record.u8(static_cast<std::uint8_t>(block));
    }
    return record;
}

TEST(Simi, countsTheGlobalsEachVersionSaves) {
    struct Row {
        // Rows come in pairs around many steps, such as 17 and 18 or 211 and 212, so a limit that
        // is off by one fails. From 212 on the count stays at 60.
        unsigned version;
        int globals;
    } rows[] = {{0, 0},    {17, 0},   {18, 32},  {63, 32},  {64, 33},  {124, 37}, {125, 40}, {139, 40},
                {140, 43}, {145, 45}, {146, 46}, {160, 46}, {161, 50}, {170, 53}, {174, 54}, {175, 55},
                {196, 55}, {197, 56}, {202, 57}, {203, 58}, {211, 58}, {212, 60}, {216, 60}, {4000, 60}};
    for (const Row& row : rows)
        EXPECT_EQ(savedGlobalCount(row.version), row.globals) << row.version;
}

// Drops bytes from the end. `drop` must not exceed the size, or the unsigned subtraction wraps and
// resize asks for a huge buffer.
Bytes cut(Bytes bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

TEST(Simi, readsTheSavedGlobals) {
    // Version 17 saves no globals and parse leaves them all at zero, global 57 included.
    // readRecord differs here: it sets that one to 1 for old records.
    SimulatorState old = parse(simiHead(17).bytes());
    for (std::int16_t global : old.globals)
        EXPECT_EQ(global, 0);
    SimulatorState state = parse(simiHead(18).bytes());
    EXPECT_EQ(state.version, 18u);
    EXPECT_EQ(state.globals[0], 100);
    EXPECT_EQ(state.globals[31], 131);
    EXPECT_EQ(state.globals[32], 0);
    EXPECT_FALSE(state.simulatorValue);

    EXPECT_EQ(failureOf([] { parse(cut(simiHead(18).bytes(), 1)); }), "BinaryReader: unexpected end of data");
    EXPECT_EQ(failureOf([] { parse(Bytes(63, 0)); }), "BinaryReader: unexpected end of data");
    Bytes wrongMagic = BuildRecordBuilder().prefix().u32(0x494D4953).u32(18).u32(0).bytes();
    EXPECT_EQ(failureOf([&] { parse(wrongMagic); }), "SIMI: no magic");
}

TEST(Simi, readsTheSimulatorValueOnlyWhenItIsThere) {
    // Ten raw bytes stand between the globals and the value, so the value needs 14 bytes after the
    // globals. With 13 it is reported as absent and not as an error.
    Bytes thirteen = simiHead(212).zeros(10).u8s({0xEF, 0xBE, 0xAD}).bytes();
    EXPECT_FALSE(parse(thirteen).simulatorValue);
    Bytes fourteen = simiHead(212).zeros(10).u32(0xDEADBEEF).bytes();
    EXPECT_EQ(parse(fourteen).simulatorValue, 0xDEADBEEFu);
    EXPECT_FALSE(parse(simiHead(211).zeros(10).u32(1).bytes()).simulatorValue) << "older versions have none";
}

TEST(Simi, addsUpTheLotValue) {
    // 100 + 50 + four fifths of 1000 is 950. With the flag set the result is 900, the same sum
    // without the 50.
    EXPECT_EQ(lotValue({100, 50, 0, 1000, 0}, false), 950);
    EXPECT_EQ(lotValue({100, 50, 0, 1000, 0}, true), 900);
    EXPECT_EQ(lotValue({0, 0, 0, -3, 0}, false), -2) << "four fifths truncate toward zero";
    // Sums outside the 32-bit range stop at its ends and do not wrap. The lowest value is written
    // as -0x7FFFFFFF - 1 because the literal 0x80000000 is unsigned.
    EXPECT_EQ(lotValue({0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 0}, false), 0x7FFFFFFF);
    EXPECT_EQ(lotValue({-0x7FFFFFFF, -0x7FFFFFFF, 0, 0, 0}, false), -0x7FFFFFFF - 1);
    EXPECT_EQ(lotValue({1, 2, 3, 0, 0}, false), 6);
}

TEST(Simi, readsTheLotValueOfEachLayout) {
    auto current = readLotValue(wholeRecord(216).bytes());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->global21, 121);
    EXPECT_EQ(current->first, 2) << "the first lot value slot is passed over";
    EXPECT_EQ(current->second, 3);
    EXPECT_EQ(current->third, 4);
    EXPECT_EQ(current->fourth, 5);

    auto old = readLotValue(wholeRecord(150).bytes());
    ASSERT_TRUE(old);
    EXPECT_EQ(old->first, 2);
    EXPECT_EQ(old->second, 3);
    EXPECT_EQ(old->third, 0);
    EXPECT_EQ(old->fourth, 4);

    // The 34 bytes are 10 raw, 8 for the two values and 16 for four lot values; with five lot
    // values it is 38, as used for version 216 below. The blocks that follow in a whole record are
    // not needed to read the lot value.
    Bytes exact = simiHead(150).zeros(34).bytes(); // 2 * 46 + 110 bytes
    EXPECT_TRUE(readLotValue(exact));
    EXPECT_FALSE(readLotValue(cut(exact, 1)));
    EXPECT_FALSE(readLotValue(cut(simiHead(216).zeros(38).bytes(), 1)));
    // There is data enough here, so the length is not why version 36 gives no lot value.
    EXPECT_FALSE(readLotValue(simiHead(36).zeros(200).bytes()));
    EXPECT_FALSE(readLotValue(Bytes(75, 0)));
    Bytes wrongMagic = wholeRecord(216).bytes();
    // The magic starts right after the 64-byte header.
    wrongMagic[64] ^= 1;
    EXPECT_FALSE(readLotValue(wrongMagic));
}

TEST(Simi, writesAWholeRecordBackAsVersion216) {
    Bytes current = wholeRecord(216).bytes();
    auto record = readRecord(current);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->header[0], 0x11);
    EXPECT_EQ(record->simulatorValue, 0x5000u);
    EXPECT_EQ(writeRecord(*record), current);

    // Version 150 saves 46 globals, four lot values and, here, blocks of kind 1, so reading it has
    // to fill gaps in all three.
    auto old = readRecord(wholeRecord(150, 1).bytes());
    ASSERT_TRUE(old);
    EXPECT_EQ(old->globals[45], 145);
    EXPECT_EQ(old->globals[46], 0);
    EXPECT_EQ(old->globals[57], 1) << "records before 203 don't store global 57";
    EXPECT_EQ(old->lotValues, (std::array<std::uint32_t, 5>{1, 2, 3, 0, 4}));
    Bytes written = writeRecord(*old);
    auto back = readRecord(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(parse(written).version, 216u);
    EXPECT_EQ(back->globals, old->globals);
    for (const Block& block : back->blocks) {
        EXPECT_EQ(block.kind, 2u);
        // The block's own 32 bytes survive the change to kind 2: the last still equals the first.
        EXPECT_EQ(block.bytes[31], block.bytes[0]);
        for (int i = 32; i < 40; ++i)
            EXPECT_EQ(block.bytes[i], 0) << "a kind-1 block gains 8 zero bytes";
    }
    // Once upgraded, the record has the length of one built as version 216, since its globals, lot
    // values and blocks all have the new sizes.
    EXPECT_EQ(written.size(), current.size());
}

TEST(Simi, keepsOnlyRecordsItCanWriteBack) {
    Bytes kind3 = wholeRecord(216).bytes();
    // The last block takes 44 bytes, a 4-byte kind and 40 bytes of data, so this is the low byte
    // of its kind.
    kind3[kind3.size() - 44] = 3;
    Bytes reserved = wholeRecord(216).bytes();
    // The reserved word is at 72: 64 bytes of header, then magic and version at 4 bytes each.
    reserved[72] = 1;
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"version 147", wholeRecord(147).bytes()},
        {"version 217", wholeRecord(217).bytes()},
        {"reserved word 1", reserved},
        {"block of kind 3", kind3},
        {"a byte left over", wholeRecord(216).u8(0).bytes()},
        {"cut short", cut(wholeRecord(216).bytes(), 1)},
        {"shorter than its header", Bytes(63, 0)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(readRecord(c.bytes)) << c.name;
}

} // namespace
} // namespace wrn::simi
