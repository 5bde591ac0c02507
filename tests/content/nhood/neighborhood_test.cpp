/*
 * Tests loadNeighborhood by writing packages to a temporary save folder, loading them and
 * comparing the Neighborhood that comes back. Small builders make the bytes of one record kind
 * each, a LotPackageBuilder files those bytes under a type and an instance number, and
 * SaveFolder::load writes the main package and reads it. Other files that the load is to find must
 * be on disk before that call. The tests go from good records through failing and repeated ones to
 * lot descriptions, lot file names and further packages beside the main one.
 */
#include "content/nhood/neighborhood.h"

#include "content/nhood/neighborhood_fixture.h"

#include "formats/code/propset.h"
#include "formats/lot/lot_counters.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/srel.h"
#include "support/byte_builder.h"
#include "support/failure.h"
#include "support/lot_package_builder.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using namespace nhoodfixture;
using test::ByteBuilder;
using test::LotPackageBuilder;
using Tenant = nhood::LotDescription::Tenant;
using Shape = Neighborhood::LotShape;

// The reader's message for a record that ends too early. A problem line is a prefix naming the
// record plus this text, as in "lot 3: " + kEnd, so a change of the reader's wording is made here
// once.
const std::string kEnd = "BinaryReader: unexpected end of data";

// The neighborhood folder Oak in a save folder of its own.
class SaveFolder {
public:
    // The folder name is also the prefix of the file names: tests put "Oak_..." files here to have
    // them found and "Elm_..." files to have them passed over.
    fs::path folder() const { return temp / "Neighborhoods" / "Oak"; }
    fs::path package() const { return folder() / "Oak_Neighborhood.package"; }
    Neighborhood load(const LotPackageBuilder& records) const {
        write(records, package());
        return loadNeighborhood(package());
    }

private:
    test::TempFolder temp;
};

// Sets two person data values far apart, one of them negative, so that a reader that stops early
// or loses the sign is noticed. The number goes into the record itself; the instance number is
// given separately where the record is added.
Bytes zora(std::int16_t number, std::uint32_t zoraId, std::vector<std::uint32_t> others) {
    sdsc::Record record;
    record.personData[0] = 11;
    record.personData[230] = -5;
    record.neighborId = number;
    record.zoraId = zoraId;
    record.list = std::move(others);
    return sdsc::writeRecord(record);
}

// Version 40 without person data: a layout that only the plain reader takes.
Bytes olderZora(std::uint32_t zoraId) { return ByteBuilder{}.u32(40).u32(0).u16(0).u32(zoraId).bytes; }

// The record holds no family number, so the key a test looks up, such as 0x80000001, can come only
// from the instance number.
Bytes family(std::int32_t funds) {
    fami::Family record;
    record.funds = funds;
    record.members = {3};
    return fami::write(record);
}

Bytes ties(const std::vector<famt::ZoraTies>& zora) {
    famt::FamilyTies record;
    record.zora = zora;
    return famt::write(record);
}

// Takes unsigned values although the loaded ones are signed: 0xFFFFFFFF goes in and -1 is expected
// back.
Bytes relationship(const std::vector<std::uint32_t>& values) { return srel::writeRecord({values}); }

Bytes wants(std::uint32_t wantSlots) {
    swaf::Record record;
    record.wantSlots = wantSlots;
    return swaf::writeRecord(record);
}

Bytes genes(const std::string& hair) {
    propset::Property property;
    property.type = propset::AnyString;
    property.key = "hair";
    property.text = hair;
    return propset::writeBinary({property});
}

Bytes neighborhoodRecord(const std::string& text) {
    ngbh::Record record;
    record.text = text;
    return ngbh::writeRecord(record);
}

// The name is stored with its length in front. The failing case for data tables uses the same
// first three words, then a length of 1 with no byte after it, which the reader reports as "bad
// count 1".
Bytes dataTables(const std::string& name) { return ByteBuilder{}.u32(7).u32(1).u32(3).text32(name).u32(0).bytes; }

// Writes a leading 2 and then eleven rising values, so each field has a value of its own. With
// season 100 the first field is 100 and the last, pondFrozenState, is 110; a field read from the
// wrong place would show another number.
Bytes weatherRecord(std::uint32_t season) {
    ByteBuilder record;
    record.u32(2);
    for (std::uint32_t value = 0; value < 11; ++value)
        record.u32(season + value);
    return record.bytes;
}

// Lengthens a valid record with bytes its reader has no use for, to reach the counters of records
// with extra bytes.
Bytes plus(Bytes bytes, std::vector<std::uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

// The base for the lot tests. Nearly every number differs from the others, so two fields that are
// swapped while reading give a wrong result; the side 2 and the turn 3 in particular must stay
// apart.
nhood::LotDescriptionRecord sampleLot() {
    nhood::LotDescriptionRecord lot;
    lot.info.width = 3;
    lot.info.depth = 4;
    lot.info.lotType = 8;
    lot.info.roads = 5;
    lot.info.baseRotation = 2; // the side byte
    lot.info.infoWord = 0x1F;  // the flags, without the beach lot bit
    lot.x = 40;
    lot.y = 50;
    lot.rotation = 3; // the turn
    lot.owner = 0x4444;
    lot.apartmentBase = 12;
    lot.tenants = {{20, 30, 4, 5}};
    lot.roomLights = {{2, 40}, {5, 60}};
    return lot;
}

Bytes lotBytes(const nhood::LotDescriptionRecord& lot) { return nhood::writeLotDescriptionRecord(lot); }

// Starts from a fresh sampleLot on each call, so a change made for one case can't leak into the
// next.
Bytes lotWith(const std::function<void(nhood::LotDescriptionRecord&)>& change) {
    nhood::LotDescriptionRecord lot = sampleLot();
    change(lot);
    return lotBytes(lot);
}

// A version-13 description: no owner, base lot, tenants or room lights.
Bytes olderLot(std::uint32_t flags, std::uint8_t side) {
    // The fields are written by hand in the order the reader takes them, so neither their order
    // nor their widths can change. Width 6, depth 7, x 8, y 9 and turn 1 come back in the expected
    // Shape, and the lot number 77 inside the record isn't the key: the tests find the lot under
    // its instance number 21.
    return ByteBuilder{}
        .u16(13)
        .u16(5)
        .u32(6)        // width
        .u32(7)        // depth
        .u8(1)         // kind
        .u8(0)         // roads
        .u8(side)      // side
        .u32(flags)    // flags
        .u32(0)        // an empty list
        .u32(8)        // x
        .u32(9)        // y
        .u32(0)        // elevation
        .u32(77)       // lot number
        .u8(1)         // turn
        .text32("old") // extra text
        .u8(0)
        .bytes;
}

// Instance numbers are chosen to show how keys are made. Neighbors, wants and genes use the low 16
// bits as a signed number: 0xABCDFFFE becomes -2 and 0x10004 becomes 4. A relationship uses both
// halves: 0x00050003 becomes {5, 3} and 0xFFFF0002 becomes {-1, 2}. The last record has a type the
// load doesn't take, and it must leave no trace, not even a problem line.
TEST(Neighborhood, readsEveryRecordKindIntoItsMember) {
    SaveFolder save;
    // Kept in a variable because its ties are both written to the package and compared with the
    // loaded ones.
    famt::ZoraTies three{3, 0, {{1, 4}, {2, 5}}};
    Neighborhood hood = save.load(LotPackageBuilder{}
                                      .raw(sdsc::kResourceType, 3, zora(3, 0x1234, {7, 8}))
                                      .raw(sdsc::kResourceType, 0xABCDFFFE, olderZora(99))
                                      .raw(fami::kResourceType, 0x80000001, family(500))
                                      .raw(famt::kResourceType, 1, ties({three, {-4, 0, {}}}))
                                      .raw(srel::kResourceType, 0x00050003, relationship({1, 0xFFFFFFFF}))
                                      .raw(srel::kResourceType, 0xFFFF0002, plus(relationship({9}), {0}))
                                      .raw(swaf::kResourceType, 3, wants(4))
                                      .raw(swaf::kResourceType, 0x10004, plus(wants(5), {1, 2}))
                                      .raw(0xEBFEE33F, 3, genes("brown"))
                                      .raw(ngbh::kResourceType, 1, neighborhoodRecord("hood"))
                                      .raw(datatables::kResourceType, 3, dataTables("speeds"))
                                      .raw(nhoodid::kResourceType, 1, idRecord(0x55, "Oak"))
                                      .raw(lotrecords::kNeighborCounterType, 1, lotrecords::writeShortRecord(42))
                                      .raw(weather::kResourceType, 1, weatherRecord(100))
                                      .raw(0x12345678, 3, {1, 2, 3}));

    // Extra bytes after a relationship or wants record and the older neighbor layout are accepted,
    // so none of them may add a line here.
    EXPECT_EQ(hood.problems, std::vector<std::string>{});
    EXPECT_EQ(hood.neighborIds, (std::set<std::int16_t>{-2, 3}));
    ASSERT_EQ(hood.neighbors.size(), 2u);
    const Neighbor& kept = hood.neighbors.at(3);
    EXPECT_EQ(kept.zoraId, 0x1234);
    ASSERT_EQ(kept.personData.size(), sdsc::kWrittenDataCount);
    EXPECT_EQ(kept.personData[0], 11);
    EXPECT_EQ(kept.personData[230], -5);
    EXPECT_EQ(kept.relationshipZora, (std::vector<std::uint32_t>{7, 8}));
    // This record takes the path of the plain reader, which yields the zoraId but no person data
    // or list. Code that uses a Neighbor therefore has to expect an empty personData and can't
    // index it unchecked.
    const Neighbor& older = hood.neighbors.at(-2);
    EXPECT_EQ(older.zoraId, 99);
    EXPECT_TRUE(older.personData.empty());
    EXPECT_TRUE(older.relationshipZora.empty());

    ASSERT_EQ(hood.families.size(), 1u);
    EXPECT_EQ(hood.families.at(0x80000001).funds, 500);
    EXPECT_EQ(hood.familyTies.size(), 2u);
    EXPECT_EQ(hood.familyTies.at(3), three.ties);
    // A zora without ties still gets an entry with an empty list; at would throw if the entry were
    // left out.
    EXPECT_TRUE(hood.familyTies.at(-4).empty());
    EXPECT_EQ(hood.relationships.size(), 2u);
    EXPECT_EQ(hood.relationships.at({5, 3}), (std::vector<std::int32_t>{1, -1}));
    EXPECT_EQ(hood.relationships.at({-1, 2}), (std::vector<std::int32_t>{9}));
    // One of the two relationships and one of the two wants records were lengthened with plus.
    // Their values are still loaded, and each kind has its own count.
    EXPECT_EQ(hood.relationshipsWithExtraBytes, 1u);
    EXPECT_EQ(hood.wantsAndFears.size(), 2u);
    EXPECT_EQ(hood.wantsAndFears.at(3).wantSlots, 4u);
    EXPECT_EQ(hood.wantsAndFears.at(4).wantSlots, 5u);
    EXPECT_EQ(hood.wantsWithExtraBytes, 1u);
    EXPECT_EQ(hood.dna, (std::map<std::int16_t, std::map<std::string, std::string>>{{3, {{"hair", "brown"}}}}));
    ASSERT_TRUE(hood.neighborhoodRecord);
    EXPECT_EQ(hood.neighborhoodRecord->text, "hood");
    ASSERT_EQ(hood.dataTables.size(), 1u);
    ASSERT_EQ(hood.dataTables.at(3).tables.size(), 1u);
    EXPECT_EQ(hood.dataTables.at(3).tables[0].name, "speeds");
    ASSERT_TRUE(hood.neighborhoodId);
    EXPECT_EQ(hood.neighborhoodId->id, 0x55u);
    EXPECT_EQ(hood.nextNeighborId, std::optional<std::uint16_t>(42));
    ASSERT_TRUE(hood.weather);
    EXPECT_EQ((*hood.weather)[weather::Weather::season], 100u);
    EXPECT_EQ((*hood.weather)[weather::Weather::pondFrozenState], 110u);
    // No lot description and no lot file was written, so the lot members stay empty even though
    // the package has an id record.
    EXPECT_TRUE(hood.lotShapes.empty());
    EXPECT_TRUE(hood.lotFiles.empty());
}

using Check = std::function<void(const Neighborhood&)>;

// One row of the table of failures. A problem that ends in ": " is only the start of the expected
// line, for a failure whose wording belongs to the decoder; other problems must match in full. The
// kept check runs on the loaded neighborhood and looks at what survived.
struct ProblemCase {
    const char* name;
    LotPackageBuilder records; // a good record, then one that fails on the same key
    std::string problem;
    Check kept;
};

// In most rows the bad record has the same key as a good one before it. This shows that a record
// is decoded completely before its result is stored: a failure may add a line but may not clear or
// half replace the earlier value. The builder's cut and badQfs act on the record added just before
// them.
TEST(Neighborhood, turnsEachRecordThatFailsIntoItsLineKeepingWhatEarlierRecordsGave) {
    const std::vector<ProblemCase> cases = {
        {"neighbor",
         LotPackageBuilder{}
             .raw(sdsc::kResourceType, 3, zora(3, 7, {}))
             .raw(sdsc::kResourceType, 3, ByteBuilder{}.u32(29).bytes)
             .raw(sdsc::kResourceType, 0x0001FFFF, ByteBuilder{}.u32(40).u32(0).bytes),
         "neighbor 3: sdsc: version too old",
         [](const Neighborhood& hood) {
             // The number -1 is listed although its record failed, since it comes from the
             // instance number 0x0001FFFF and not from the contents. So neighborIds can hold
             // numbers that neighbors has no entry for.
             EXPECT_EQ(hood.neighborIds, (std::set<std::int16_t>{-1, 3}));
             EXPECT_EQ(hood.neighbors.size(), 1u);
             EXPECT_EQ(hood.neighbors.at(3).zoraId, 7);
             // Both failing neighbor records are reported, in package order: the first is stopped
             // by its version 29, the second has the version 40 but ends too early for either
             // reader.
             EXPECT_EQ(hood.problems.at(1), "neighbor -1: " + kEnd);
         }},
        {"family",
         LotPackageBuilder{}
             .raw(fami::kResourceType, 0xFFFFFFF0, family(5))
             .raw(fami::kResourceType, 0xFFFFFFF0, family(6))
             .cut(20),
         "family 4294967280: " + kEnd,
         [](const Neighborhood& hood) { EXPECT_EQ(hood.families.at(0xFFFFFFF0).funds, 5); }},
        {"family ties",
         LotPackageBuilder{}
             .raw(famt::kResourceType, 1, ties({{3, 0, {{1, 4}}}}))
             .raw(famt::kResourceType, 2, ties({{3, 0, {}}, {4, 0, {}}}))
             .cut(20),
         "family ties: " + kEnd,
         [](const Neighborhood& hood) {
             // The cut record names zora 3 and 4. Neither reaches the map, not even a part that
             // could be read before the end: 4 is absent and 3 still has its earlier tie.
             EXPECT_EQ(hood.familyTies.size(), 1u);
             EXPECT_EQ(hood.familyTies.at(3), (std::vector<famt::Tie>{{1, 4}}));
         }},
        {"relationship",
         LotPackageBuilder{}
             .raw(srel::kResourceType, 0xFFFF0002, relationship({1}))
             .raw(srel::kResourceType, 0xFFFF0002, ByteBuilder{}.u32(9).u32(0).bytes),
         "relationship -1 -> 2: srel: unsupported version 9",
         [](const Neighborhood& hood) {
             EXPECT_EQ(hood.relationships.at({-1, 2}), std::vector<std::int32_t>{1});
         }},
        {"wants",
         LotPackageBuilder{}
             .raw(swaf::kResourceType, 5, wants(4))
             .raw(swaf::kResourceType, 5, ByteBuilder{}.u32(7).bytes),
         "wants of 5: swaf: unknown version",
         [](const Neighborhood& hood) { EXPECT_EQ(hood.wantsAndFears.at(5).wantSlots, 4u); }},
        {"genes", LotPackageBuilder{}.raw(0xEBFEE33F, 0x20006, genes("red")).raw(0xEBFEE33F, 6, genes("black")).cut(14),
         "DNA of 6: " + kEnd, [](const Neighborhood& hood) { EXPECT_EQ(hood.dna.at(6).at("hair"), "red"); }},
        {"neighborhood record",
         LotPackageBuilder{}
             .raw(ngbh::kResourceType, 1, neighborhoodRecord("first"))
             .raw(ngbh::kResourceType, 2, neighborhoodRecord("second"))
             .cut(30),
         "neighborhood record: " + kEnd,
         [](const Neighborhood& hood) { EXPECT_EQ(hood.neighborhoodRecord->text, "first"); }},
        {"data tables",
         LotPackageBuilder{}
             .raw(datatables::kResourceType, 8, dataTables("first"))
             .raw(datatables::kResourceType, 8, ByteBuilder{}.u32(7).u32(1).u32(3).u32(1).bytes),
         "data tables of 8: BinaryReader: bad count 1",
         [](const Neighborhood& hood) { EXPECT_EQ(hood.dataTables.at(8).tables.at(0).name, "first"); }},
        {"neighborhood id",
         LotPackageBuilder{}
             .raw(nhoodid::kResourceType, 1, idRecord(0x55))
             .raw(nhoodid::kResourceType, 1, idRecord(0x66))
             .cut(10),
         "neighborhood id: BinaryReader: bad count 4",
         [](const Neighborhood& hood) { EXPECT_EQ(hood.neighborhoodId->id, 0x55u); }},
        {"next neighbor id",
         LotPackageBuilder{}
             .raw(lotrecords::kNeighborCounterType, 1, lotrecords::writeShortRecord(42))
             .raw(lotrecords::kNeighborCounterType, 1, lotrecords::writeShortRecord(43))
             .badQfs(),
         "next neighbor id: ",
         [](const Neighborhood& hood) { EXPECT_EQ(hood.nextNeighborId, std::optional<std::uint16_t>(42)); }},
        {"weather",
         LotPackageBuilder{}
             .raw(weather::kResourceType, 1, weatherRecord(100))
             .raw(weather::kResourceType, 1, weatherRecord(200))
             .cut(20),
         "weather: " + kEnd,
         [](const Neighborhood& hood) { EXPECT_EQ((*hood.weather)[weather::Weather::season], 100u); }},
        {"lot", LotPackageBuilder{}.raw(nhood::kLotDescriptionType, 0xFFFFFFFF, lotBytes(sampleLot())).cut(10),
         "lot 4294967295: " + kEnd,
         [](const Neighborhood& hood) {
             // There is no earlier record in this row, so a lot that fails must not leave an entry
             // in any of these maps. Its line prints the instance number unsigned, as 4294967295,
             // while the maps use signed keys.
             EXPECT_TRUE(hood.lotKinds.empty());
             EXPECT_TRUE(hood.lotShapes.empty());
             EXPECT_TRUE(hood.lotApartments.empty());
         }},
    };
    for (const ProblemCase& each : cases) {
        SCOPED_TRACE(each.name);
        // Each row needs a new folder, so that no file of an earlier row is loaded again.
        SaveFolder save;
        Neighborhood hood = save.load(each.records);
        // Stops the test before problems[0] is read from an empty list.
        ASSERT_FALSE(hood.problems.empty());
        if (each.problem.ends_with(": ")) { // the decoder's own text follows
            EXPECT_THAT(hood.problems[0], testing::StartsWith(each.problem));
            // A line with nothing after the prefix would pass the check above, so the length shows
            // that a reason was added.
            EXPECT_GT(hood.problems[0].size(), each.problem.size());
        } else {
            EXPECT_EQ(hood.problems[0], each.problem);
        }
        each.kept(hood);
    }
}

// Records with one key are applied in package order and the last one stays. Id, weather and
// counter records count as one key whatever their instance number: the ids under 1 and 2 compete
// for the same member.
TEST(Neighborhood, letsALaterRecordReplaceAnEarlierOneOfItsKey) {
    SaveFolder save;
    Neighborhood hood = save.load(LotPackageBuilder{}
                                      .raw(fami::kResourceType, 9, family(1))
                                      .raw(fami::kResourceType, 9, family(2))
                                      .raw(famt::kResourceType, 1, ties({{3, 0, {{1, 4}}}, {4, 0, {{1, 3}}}}))
                                      .raw(famt::kResourceType, 2, ties({{3, 0, {{2, 6}}}}))
                                      .raw(srel::kResourceType, 0x00050003, relationship({1, 2}))
                                      .raw(srel::kResourceType, 0x00050003, relationship({3}))
                                      .raw(nhoodid::kResourceType, 1, idRecord(0x55))
                                      .raw(nhoodid::kResourceType, 2, idRecord(0x66))
                                      .raw(weather::kResourceType, 1, weatherRecord(100))
                                      .raw(weather::kResourceType, 2, weatherRecord(200))
                                      .raw(lotrecords::kNeighborCounterType, 1, lotrecords::writeShortRecord(42))
                                      .raw(lotrecords::kNeighborCounterType, 1, {1, 2, 3}));
    EXPECT_TRUE(hood.problems.empty());
    EXPECT_EQ(hood.families.at(9).funds, 2);
    // Ties are replaced for each zora and not for each record. The second record names only zora
    // 3, so 3 gets the new list while 4 keeps what the first record gave it.
    EXPECT_EQ(hood.familyTies.at(3), (std::vector<famt::Tie>{{2, 6}}));
    EXPECT_EQ(hood.familyTies.at(4), (std::vector<famt::Tie>{{1, 3}}));
    // The whole list is replaced: {1, 2} followed by {3} gives one value, not {3, 2}.
    EXPECT_EQ(hood.relationships.at({5, 3}), std::vector<std::int32_t>{3});
    EXPECT_EQ(hood.neighborhoodId->id, 0x66u);
    EXPECT_EQ((*hood.weather)[weather::Weather::season], 200u);
    EXPECT_EQ(hood.nextNeighborId, std::nullopt); // a form the short record reader doesn't know
}

// Loads one description at a time under lot 21 and checks every lot map for it. An empty baseLot
// or lights means that the map must have no entry for the lot, which differs from an entry with an
// empty value.
TEST(Neighborhood, addsALotsKindOwnerBaseLotLightsApartmentsAndShape) {
    struct Case {
        const char* name;
        Bytes description;
        std::uint8_t kind;
        std::int32_t owner;
        std::optional<std::int32_t> baseLot;
        std::optional<std::map<std::int16_t, std::int16_t>> lights;
        std::vector<Tenant> apartments;
        Shape shape;
    };
    using Lights = std::map<std::int16_t, std::int16_t>;
    // The third Shape value is the side again, but only for a beach lot, which is one with the bit
    // 0x80 in its flags. 0x80 with side 2 gives 2; 0x1F and 0x7F lack the bit and give nullopt,
    // while the last value stays 2 in all rows.
    const std::vector<Case> cases = {
        {"current",
         lotBytes(sampleLot()),
         8,
         0x4444,
         12,
         Lights{{2, 40}, {5, 60}},
         {{20, 30, 4, 5}},
         Shape{3, 4, std::nullopt, 40, 50, 3, 2}},
        {"beach lot",
         lotWith([](auto& lot) { lot.info.infoWord = 0x80; }),
         8,
         0x4444,
         12,
         Lights{{2, 40}, {5, 60}},
         {{20, 30, 4, 5}},
         Shape{3, 4, 2, 40, 50, 3, 2}},
        {"no base lot, lights or apartments",
         lotWith([](auto& lot) {
             // A base lot of 0 stands for none and adds no entry, and so does an empty list of
             // room lights. The owner 0xFFFFFFFF is kept and reads as -1.
             lot.apartmentBase = 0;
             lot.roomLights.clear();
             lot.tenants.clear();
             lot.owner = 0xFFFFFFFF;
         }),
         8,
         -1,
         std::nullopt,
         std::nullopt,
         {},
         Shape{3, 4, std::nullopt, 40, 50, 3, 2}},
        {"version 13", olderLot(0x80, 2), 1, 0, std::nullopt, std::nullopt, {}, Shape{6, 7, 2, 8, 9, 1, 2}},
        {"version 13 without the beach bit",
         olderLot(0x7F, 2),
         1,
         0,
         std::nullopt,
         std::nullopt,
         {},
         Shape{6, 7, std::nullopt, 8, 9, 1, 2}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        SaveFolder save;
        Neighborhood hood = save.load(LotPackageBuilder{}.raw(nhood::kLotDescriptionType, 21, each.description));
        EXPECT_TRUE(hood.problems.empty());
        EXPECT_EQ(hood.lotKinds, (std::map<std::int32_t, std::uint8_t>{{21, each.kind}}));
        EXPECT_EQ(hood.lotOwners, (std::map<std::int32_t, std::int32_t>{{21, each.owner}}));
        // Presence is compared first, because at throws for a key that isn't there.
        EXPECT_EQ(hood.lotBaseLots.contains(21), each.baseLot.has_value());
        if (each.baseLot) {
            EXPECT_EQ(hood.lotBaseLots.at(21), *each.baseLot);
        }
        EXPECT_EQ(hood.lotRoomLights.contains(21), each.lights.has_value());
        if (each.lights) {
            EXPECT_EQ(hood.lotRoomLights.at(21), *each.lights);
        }
        // Apartments are looked up with at in every case: a lot without tenants, or of a version
        // that has none, still gets an entry with an empty list.
        EXPECT_EQ(hood.lotApartments.at(21), each.apartments);
        EXPECT_EQ(hood.lotShapes.at(21), each.shape);
    }
}

// Two descriptions share the number 4. Kind and shape come from the later one, while tenants are
// added to the list in reading order, so a later description never takes away an apartment.
TEST(Neighborhood, collectsTheApartmentsOfEveryReadingOfALotAndKeepsTheLastShape) {
    SaveFolder save;
    Neighborhood hood = save.load(LotPackageBuilder{}
                                      .raw(nhood::kLotDescriptionType, 4, lotBytes(sampleLot()))
                                      .raw(nhood::kLotDescriptionType, 4, lotWith([](auto& lot) {
                                               lot.info.lotType = 9;
                                               lot.x = 60;
                                               lot.apartmentBase = 0;
                                               lot.tenants = {{21, 31, 6, 7}};
                                           })));
    EXPECT_EQ(hood.lotKinds.at(4), 9);
    EXPECT_EQ(hood.lotShapes.at(4).x, 60);
    EXPECT_EQ(hood.lotBaseLots.at(4), 12); // a base lot of 0 leaves the earlier one
    EXPECT_EQ(hood.lotApartments.at(4), (std::vector<Tenant>{{20, 30, 4, 5}, {21, 31, 6, 7}}));
}

TEST(Neighborhood, listsTheLotFilesOfItsLotsFolderByItsPrefix) {
    SaveFolder save;
    // Only names made of "Oak_", "Lot", digits and ".package" in that exact case count. Left out
    // are another extension, another prefix, a number that isn't digits, a name without the
    // underscore and an upper-case extension. Oak_Lot_Lot9 does count, as 9, because the digits
    // are taken after the last "_Lot".
    for (const char* name : {"Oak_Lot7.package", "Oak_Lot7.bak", "Elm_Lot8.package", "Oak_Lot12.package",
                             "Oak_Lotx.package", "OakLot5.package", "Oak_Lot3.PACKAGE", "Oak_Lot_Lot9.package"})
        test::writeFile(save.folder() / "Lots" / name, "x");
    Neighborhood hood = save.load(LotPackageBuilder{});
    EXPECT_EQ(hood.lotFiles, (std::set<std::int32_t>{7, 9, 12}));
    // A file name only shows that a lot file exists; shapes come from descriptions alone.
    EXPECT_TRUE(hood.lotShapes.empty());
}

TEST(Neighborhood, givesTheLotsOfEachPackageTheIdOfThatPackage) {
    SaveFolder save;
    const fs::path folder = save.folder();
    // Gives every description its own x, so that the x of a loaded shape tells which package it
    // came from. Lot 1 has x 1 in the main package and x 11 in Oak_Shore.
    auto lot = [](std::uint32_t x) { return lotWith([x](auto& each) { each.x = x; }); };
    // The id record stands after the lots, so a package's lots can be given their id only once the
    // whole package has been read.
    write(LotPackageBuilder{}
              .raw(nhood::kLotDescriptionType, 10, lot(10))
              .raw(nhood::kLotDescriptionType, 1, lot(11))
              .raw(nhoodid::kResourceType, 1, idRecord(0x66)),
          folder / "Oak_Shore.package");
    // Has no id record. Its lot 11 gets a shape but no neighborhood, and must not inherit the 0x55
    // of the main package.
    write(LotPackageBuilder{}.raw(nhood::kLotDescriptionType, 11, lot(12)), folder / "Oak_Beach.package");
    test::writeFile(folder / "Oak_Broken.package", "not a package");
    // The second id record is cut. The package then counts as having no id, although 0x77 was read
    // before, so lot 12 keeps its shape but has no neighborhood.
    write(LotPackageBuilder{}
              .raw(nhood::kLotDescriptionType, 12, lot(13))
              .raw(nhood::kLotDescriptionType, 13, lot(14))
              .cut(8)
              .raw(nhoodid::kResourceType, 1, idRecord(0x77))
              .raw(nhoodid::kResourceType, 2, idRecord(0x78))
              .cut(6),
          folder / "Oak_Cut.package");
    // The next two packages fail the name rule, one by its prefix and one by its ending, so lots
    // 14 and 15 must not appear at all.
    write(LotPackageBuilder{}.raw(nhood::kLotDescriptionType, 14, lot(15)), folder / "Elm_Other.package");
    write(LotPackageBuilder{}.raw(nhood::kLotDescriptionType, 15, lot(16)), folder / "Oak_Shore.package.bak");

    Neighborhood hood = save.load(LotPackageBuilder{}
                                      .raw(nhood::kLotDescriptionType, 1, lot(1))
                                      .raw(nhood::kLotDescriptionType, 2, lot(2))
                                      .raw(nhood::kLotDescriptionType, 3, lot(3))
                                      .cut(8)
                                      .raw(nhoodid::kResourceType, 1, idRecord(0x55)));

    // Lot 1 is described in two packages and gets 0x66, the id of the one read last, in step with
    // its shape.
    EXPECT_EQ(hood.lotNeighborhoods, (std::map<std::int32_t, std::int32_t>{{1, 0x66}, {2, 0x55}, {10, 0x66}}));
    std::vector<std::int32_t> lots;
    for (const auto& [number, shape] : hood.lotShapes)
        lots.push_back(number);
    // Lots 3 and 13 are missing because their descriptions were cut; the good lots beside them in
    // the same packages are kept.
    EXPECT_EQ(lots, (std::vector<std::int32_t>{1, 2, 10, 11, 12}));
    EXPECT_EQ(hood.lotShapes.at(1).x, 11); // the sub-neighborhood read after the main package
    // The lines have a fixed order: the main package first, then Oak_Broken before Oak_Cut. A
    // broken package beside the main one costs one line that starts with its file name and doesn't
    // stop the load.
    ASSERT_EQ(hood.problems.size(), 4u);
    EXPECT_EQ(hood.problems[0], "lot 3: " + kEnd);
    EXPECT_THAT(hood.problems[1], testing::StartsWith("Oak_Broken.package: DBPF: "));
    EXPECT_EQ(hood.problems[2], "lot 13: " + kEnd);
    EXPECT_EQ(hood.problems[3], "Oak_Cut.package: " + kEnd);
}

TEST(Neighborhood, givesNoLotItsNeighborhoodWithoutAnIdRecord) {
    SaveFolder save;
    Neighborhood hood = save.load(LotPackageBuilder{}.raw(nhood::kLotDescriptionType, 1, lotBytes(sampleLot())));
    EXPECT_TRUE(hood.lotShapes.contains(1));
    EXPECT_TRUE(hood.lotNeighborhoods.empty());
    EXPECT_TRUE(hood.problems.empty());
}

// Only the main package can make the load throw: first the file doesn't exist, then it is shorter
// than a header. Once it opens, bad records go into problems and the load returns normally.
TEST(Neighborhood, throwsOnlyForAPackageThatCantBeOpenedAndLogsNothing) {
    SaveFolder save;
    EXPECT_THAT(test::failureOf([&] { loadNeighborhood(save.package()); }), testing::StartsWith("DBPF: cannot open "));
    test::writeFile(save.package(), "not a package");
    EXPECT_EQ(test::failureOf([&] { loadNeighborhood(save.package()); }),
              "DBPF: file is smaller than the 96-byte header");

    // Capturing starts just before the load and ends right after it, so only output of the load is
    // seen. Both records fail on purpose, which is when something might be printed.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    Neighborhood hood = save.load(LotPackageBuilder{}
                                      .raw(sdsc::kResourceType, 3, ByteBuilder{}.u32(29).bytes)
                                      .raw(nhood::kLotDescriptionType, 1, {1, 2}));
    std::string logged = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    EXPECT_EQ(hood.problems.size(), 2u);
    EXPECT_EQ(logged, "");
}

} // namespace
} // namespace wrn::content
