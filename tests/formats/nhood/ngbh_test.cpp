/*
 * Checks the two ways of reading an NGBH record, and the game-wide inventory beside it. parse
 * accepts many versions and adjusts what it reads: it fills up counted tokens, keeps one inventory
 * per owner and counts leftover bytes. readRecord takes whole version 203 records as they stand,
 * or gives an empty result, so that writeRecord can return the same bytes. The builders tokenAt,
 * inventoryAt and record must be given the same version, since each decides by it which fields to
 * write.
 */
#include "formats/nhood/ngbh.h"

#include "support/byte_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::failureOf;

using Out = test::ByteBuilder;

// A token in the layout of `version`: id, value1, then the fields that version stores, then the properties.
Bytes tokenAt(std::uint32_t version, std::uint32_t id, std::vector<std::int16_t> properties) {
    Out out;
    out.u32(id).u16(0xFFFE);
    // The steps aren't in order of version: the field from 180 comes after the one from 194. A
    // token of version 203 takes 18 bytes and 2 more for each property.
    if (version >= 194) out.u16(2);
    if (version >= 180) out.u32(3);
    if (version >= 203) out.u16(4);
    out.u32(static_cast<std::uint32_t>(properties.size()));
    for (std::int16_t value : properties)
        out.u16(static_cast<std::uint16_t>(value));
    return out.bytes;
}

struct StoredInventory {
    std::vector<Bytes> counted;
    std::vector<Bytes> singular;
};

void inventoryAt(Out& out, std::uint32_t version, const StoredInventory& inventory) {
    // An inventory has a version number of its own from record version 190 on; it stays 190 in
    // later records.
    if (version >= 190) out.u32(190);
    out.u32(static_cast<std::uint32_t>(inventory.counted.size()));
    for (const Bytes& token : inventory.counted)
        out.raw(token);
    out.u32(static_cast<std::uint32_t>(inventory.singular.size()));
    for (const Bytes& token : inventory.singular)
        out.raw(token);
}

using Keyed = std::vector<std::pair<std::uint32_t, StoredInventory>>;

// An NGBH record in the layout of `version`, with the given inventories where the version has them.
Bytes record(std::uint32_t version, const StoredInventory& own = {}, const Keyed& first = {}, const Keyed& third = {}) {
    Out out;
    out.u32(ngbh::kResourceType).u32(version).u32(0x11);
    if (version > 106) out.u32(0x22).u32(0x33);
    if (version >= 110) out.u32(4).raw({'h', 'o', 'o', 'd'});
    // The values count up from 1, so the last one equals their number, 16 from version 20 on and 1
    // before. readsEachVersionBand uses this to check both at once.
    for (int at = 0; at < (version >= 20 ? 16 : 1); ++at)
        out.u16(static_cast<std::uint16_t>(at + 1));
    // Versions up to 101 end after the values, and inventories passed in for them are left out.
    if (version > 101) {
        inventoryAt(out, version, own);
        // There are three keyed lists and the second is written empty. The cast gives the null
        // pointer the type of its neighbours, without which the braces have no common type to loop
        // over.
        for (const Keyed* list : {&first, static_cast<const Keyed*>(nullptr), &third}) {
            Keyed none;
            const Keyed& entries = list ? *list : none;
            out.u32(static_cast<std::uint32_t>(entries.size()));
            for (const auto& [owner, inventory] : entries) {
                out.u32(owner);
                inventoryAt(out, version, inventory);
            }
        }
    }
    // The closing byte starts with version 111 and the closing value with 112, so the two steps
    // aren't the same.
    if (version > 110) out.u8(0x7E);
    if (version >= 112) out.u32(0x12345678);
    return out.bytes;
}

TEST(Ngbh, readsEachVersionBand) {
    struct Case {
        std::uint32_t version;
        std::size_t values;
        std::string text;
    };
    for (const Case& each : {Case{19, 1, ""}, Case{20, 16, ""}, Case{101, 16, ""}, Case{106, 16, ""}, Case{107, 16, ""},
                             Case{110, 16, "hood"}, Case{111, 16, "hood"}, Case{112, 16, "hood"}, Case{190, 16, "hood"},
                             Case{203, 16, "hood"}}) {
        // The counted token already has two properties, so parse has none to add, and the keyed
        // inventory built from the same tokens must equal the record's own.
        StoredInventory own{{tokenAt(each.version, 7, {5, 6})}, {tokenAt(each.version, 8, {})}};
        Bytes bytes = record(each.version, own, {{3, own}});
        ngbh::Neighborhood hood = ngbh::parse(bytes);
        EXPECT_EQ(hood.version, each.version);
        EXPECT_EQ(hood.values.size(), each.values) << each.version;
        EXPECT_EQ(hood.values.back(), static_cast<std::int16_t>(each.values)) << each.version;
        EXPECT_EQ(hood.text, each.text) << each.version;
        EXPECT_EQ(hood.unreadBytes, 0u) << each.version;
        // The old versions store no inventory, so both must be empty and there are no tokens to
        // look at.
        if (each.version <= 101) {
            EXPECT_TRUE(hood.inventory.countedTokens.empty());
            EXPECT_TRUE(hood.firstKeyed.empty());
            continue;
        }
        // Inventories without a stored version report 0.
        EXPECT_EQ(hood.inventory.version, each.version >= 190 ? 190u : 0u) << each.version;
        ASSERT_EQ(hood.inventory.countedTokens.size(), 1u);
        xobj::Token token = hood.inventory.countedTokens[0];
        EXPECT_EQ(token.id, 7u);
        EXPECT_EQ(token.value2, each.version >= 194 ? 2 : 0) << each.version;
        EXPECT_EQ(token.value3, each.version >= 180 ? 3u : 0u) << each.version;
        EXPECT_EQ(token.properties, (std::vector<std::int16_t>{5, 6}));
        EXPECT_EQ(hood.firstKeyed.at(3), hood.inventory);
        EXPECT_TRUE(hood.secondKeyed.empty());
    }
}

TEST(Ngbh, version111EndsWithOneByteAndVersion112WithAValueToo) {
    Bytes v111 = record(111);
    Bytes v112 = record(112);
    EXPECT_EQ(v112.size(), v111.size() + 4);
    EXPECT_EQ(ngbh::parse(v111).unreadBytes, 0u);
    EXPECT_EQ(ngbh::parse(v112).unreadBytes, 0u);
    v112.push_back(0);
    EXPECT_EQ(ngbh::parse(v112).unreadBytes, 1u);
    // Without its closing byte, version 111 is cut short and refused, while the extra byte on
    // version 112 was just counted.
    v111.pop_back();
    EXPECT_EQ(failureOf([&] { ngbh::parse(v111); }), "BinaryReader: unexpected end of data");
}

TEST(Ngbh, parseGivesCountedTokensTwoPropertiesButKeepsSingularOnes) {
    // parse fills counted tokens up to two properties from the defaults 1 and 0: none becomes 1,
    // 0, and a single 5 becomes 5, 0. Three stay as they are, and a singular token may have none.
    StoredInventory own{{tokenAt(203, 1, {}), tokenAt(203, 2, {5}), tokenAt(203, 3, {1, 2, 3})}, {tokenAt(203, 4, {})}};
    Bytes bytes = record(203, own);
    ngbh::Neighborhood hood = ngbh::parse(bytes);
    EXPECT_EQ(hood.inventory.countedTokens[0].properties, (std::vector<std::int16_t>{1, 0}));
    EXPECT_EQ(hood.inventory.countedTokens[1].properties, (std::vector<std::int16_t>{5, 0}));
    EXPECT_EQ(hood.inventory.countedTokens[2].properties, (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_TRUE(hood.inventory.singularTokens[0].properties.empty());

    // readRecord adds nothing, because added properties would be written back and change the
    // bytes.
    std::optional<ngbh::Record> kept = ngbh::readRecord(bytes);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->inventory.countedTokens[0].properties.empty());
    EXPECT_EQ(kept->inventory.countedTokens[1].properties, std::vector<std::int16_t>{5});
}

TEST(Ngbh, parseKeepsTheLaterOfTwoOwnersAndTheRecordKeepsBoth) {
    StoredInventory earlier{{tokenAt(203, 1, {1, 1})}, {}};
    StoredInventory later{{tokenAt(203, 2, {2, 2})}, {}};
    // Owner 9 is stored twice. parse keys its inventories by owner, so one replaces the other,
    // whereas the record keeps a list in stored order and can write both again.
    Bytes bytes = record(203, {}, {{9, earlier}, {9, later}});
    ngbh::Neighborhood hood = ngbh::parse(bytes);
    ASSERT_EQ(hood.firstKeyed.size(), 1u);
    EXPECT_EQ(hood.firstKeyed.at(9).countedTokens[0].id, 2u);

    std::optional<ngbh::Record> kept = ngbh::readRecord(bytes);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->firstKeyed.size(), 2u);
    EXPECT_EQ(kept->firstKeyed[0].second.countedTokens[0].id, 1u);
    EXPECT_EQ(ngbh::writeRecord(*kept), bytes);
}

TEST(Ngbh, recordWritesBackByteForByte) {
    StoredInventory own{{tokenAt(203, 1, {}), tokenAt(203, 2, {3})}, {tokenAt(203, 4, {7, 8, 9})}};
    // The two owners are the ends of the signed 16-bit range: 0xFFFF8000 is read as -32768. An
    // owner with an empty inventory has to survive as well.
    Bytes bytes = record(203, own, {{1, own}, {0xFFFF8000, {}}}, {{32767, own}});
    std::optional<ngbh::Record> kept = ngbh::readRecord(bytes);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->header, (std::array<std::uint32_t, 3>{0x11, 0x22, 0x33}));
    EXPECT_EQ(kept->text, "hood");
    EXPECT_EQ(kept->firstKeyed[1].first, -32768);
    EXPECT_EQ(kept->thirdKeyed[0].first, 32767);
    EXPECT_EQ(kept->endByte, 0x7E);
    EXPECT_EQ(kept->endValue, 0x12345678u);
    EXPECT_EQ(ngbh::writeRecord(*kept), bytes);
}

TEST(Ngbh, recordKeepsOnlyWholeVersion203Records) {
    Bytes good = record(203);
    Bytes badMagic = good;
    badMagic[0] ^= 1;
    Bytes extraByte = good;
    extraByte.push_back(0);
    Bytes cut(good.begin(), good.end() - 1);
    // 0x00008000 is 32768, one above the highest owner that's accepted.
    Bytes wideOwner = record(203, {}, {{0x00008000, {}}});
    Bytes hugeCount = good;
    // The counted-token count after magic, version, header, text and values.
    std::size_t countAt = 4 + 4 + 12 + 8 + 32 + 4;
    // Sets the top byte, which makes the count 0x7F000000 with hardly any data behind it.
    hugeCount[countAt + 3] = 0x7F;
    Bytes inventoryVersion = good;
    inventoryVersion[countAt - 4] = 189;
    struct Row {
        const char* name;
        Bytes bytes;
    };
    for (const Row& row : {Row{"version202", record(202)}, Row{"badMagic", badMagic}, Row{"extraByte", extraByte},
                           Row{"cut", cut}, Row{"ownerPast16Bits", wideOwner}, Row{"countPastData", hugeCount},
                           Row{"inventoryVersion189", inventoryVersion}})
        EXPECT_FALSE(ngbh::readRecord(row.bytes)) << row.name;
    // parse is the lenient one: it counts the extra byte and reads on past a wrong magic, both of
    // which readRecord refuses.
    EXPECT_EQ(ngbh::parse(extraByte).unreadBytes, 1u);
    EXPECT_EQ(ngbh::parse(badMagic).version, 203u);
}

TEST(Ngbh, parseRefusesCountsPastItsLimit) {
    Bytes bytes = record(203);
    std::size_t countAt = 4 + 4 + 12 + 8 + 32 + 4;
    auto withCount = [&](std::uint32_t value) {
        // With no data behind the count, the message shows which check came first: a count over
        // the limit is refused for its size, and one within it fails on the first token.
        Bytes changed(bytes.begin(), bytes.begin() + countAt + 4); // nothing after the count
        for (int i = 0; i < 4; ++i)
            changed[countAt + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return failureOf([&] { ngbh::parse(changed); });
    };
    EXPECT_EQ(withCount(100001), "ngbh: bad count 100001");
    // The count is taken as signed, so the highest value appears as -1 and is refused too.
    EXPECT_EQ(withCount(0xFFFFFFFF), "ngbh: bad count -1");
    // 100000 is the highest count that passes the limit.
    EXPECT_EQ(withCount(100000), "BinaryReader: unexpected end of data");
}

TEST(Ngbh, gameWideInventoryRoundTrips) {
    ngbh::Inventory inventory;
    // Different numbers in each field would show two of them swapped. The second token has no
    // properties and must come back without any, unlike a counted token read by parse.
    inventory.countedTokens = {{1, 2, 3, 4, 5, {6, 7}}, {9, 0, 0, 0, 0, {}}};
    inventory.singularTokens = {{10, -1, -2, 0xFFFFFFFF, -4, {1}}};
    Bytes bytes = ngbh::writeGameWideRecord(inventory);
    std::optional<ngbh::Inventory> read = ngbh::readGameWideRecord(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, 190u);
    // The inventory is written with version 190, so the expected one gets that number before the
    // two are compared.
    inventory.version = 190;
    EXPECT_EQ(*read, inventory);

    Bytes extra = bytes;
    extra.push_back(0);
    Bytes version215 = bytes;
    // The record's own version is in the first word and the inventory's in the second. Each must
    // match exactly, and a record that is a byte too long or too short is refused as well.
    version215[0] = 215;
    Bytes inventoryVersion = bytes;
    inventoryVersion[4] = 191;
    Bytes cut(bytes.begin(), bytes.end() - 1);
    for (const Bytes& bad : {extra, version215, inventoryVersion, cut})
        EXPECT_FALSE(ngbh::readGameWideRecord(bad));
}

} // namespace
} // namespace wrn
