/*
 * Pairs small valid records with the readers that accept them and hands the list to two shared
 * damage checks. Each entry names a record, makes its bytes and reports as a bool whether a reader
 * took them; readers that throw go through parses, the others through has_value. Apart from the
 * data tables and the camera, the bytes come from the matching writers, so a change to a written
 * layout reaches these checks without edits here.
 */
#include "formats/lot/lot_counters.h"
#include "formats/nhood/data_tables.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhood_objects.h"
#include "formats/nhood/nhood_terrain.h"
#include "formats/nhood/simi.h"

#include "formats/record_damage.h"
#include "support/build_record_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

// Cut and corrupted neighborhood records, data tables and simulator records fail with the readers' own errors
// (or give nothing).
namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Span = std::span<const std::uint8_t>;
using test::DamagedReader;
using test::parses;

Bytes lotDescription() {
    nhood::LotDescriptionRecord record;
    record.info.name = "Corner";
    record.info.infoList = {1, 2};
    record.extraText = "x";
    record.tenants = {{1, 2, 3, 4}};
    // The rooms rise, as the search for the table from the end requires. The percentages are not
    // 0, because an entry for room 1 at 0 percent would read as a count of 1.
    record.roomLights = {{1, 50}, {3, 20}};
    return nhood::writeLotDescriptionRecord(record);
}

Bytes lotInfo() {
    nhood::LotInfoRecord info;
    info.name = "Corner";
    info.description = "desc";
    info.infoList = {7};
    return nhood::writeLotInfo(info);
}

// The list lengths agree with the two numbers before them: 2 by 2 gives four values and 3 by 1
// gives three.
Bytes terrain() { return nhood::writeTerrainRecord({1, 2, 3, "Temperate", 2, 2, {1, 2, 3, 4}, 3, 1, {5, 6, 7}}); }

Bytes objects() {
    nhood::ObjectsRecord record;
    record.plants.resize(1);
    record.roads.resize(1);
    // A road part is included so that damage can also fall on the part count and the words behind
    // it.
    record.roads[0].parts.resize(1);
    record.bridges.resize(1);
    record.decorations.resize(1);
    return nhood::writeObjectsRecord(record);
}

Bytes dataTables() {
    // These bytes are laid out by hand, so a change to the layout that datatables::parse expects
    // has to be repeated here.
    return test::BuildRecordBuilder()
        .u32(1)
        .u32(1)
        .u32(2)
        .countedText("tbl")
        .u32(2)
        .u8(4)
        .countedText("k")
        .u8(5)
        .u32(1)
        .u8(1)
        .u32(3)
        .u8(0)
        .u32(0)
        .u8(2)
        .u32(9)
        .u8(3)
        .u32(1)
        .bytes();
}

// The same bytes serve three readers: simi::parse, simi::readLotValue and simi::readRecord.
Bytes simiRecord() {
    simi::Record record;
    record.globals[21] = 5;
    record.lotValues = {1, 2, 3, 4, 5};
    return simi::writeRecord(record);
}

const std::vector<DamagedReader>& readers() {
    // The list is built on the first call and shared by both tests. Some records appear more than
    // once because their readers differ in strictness: a lot description cut inside its tenants
    // can still be parsed, for example, while the record reader needs the complete form.
    static const std::vector<DamagedReader> all = {
        {"DNA index",
         [] {
             return lotrecords::writeDnaIndex({1, 5, 9});
         },
         [](Span b) { return lotrecords::readDnaIndex(b).has_value(); }, true, 0},
        {"neighbor counter", [] { return lotrecords::writeShortRecord(7); },
         [](Span b) { return lotrecords::readShortRecord(b).has_value(); }, true, 0},
        {"archive counter", [] { return lotrecords::writeArchiveCounter(7); },
         [](Span b) { return lotrecords::readArchiveCounter(b).has_value(); }, true, 0},
        {"neighborhood info",
         [] {
             return lotrecords::writeNeighborhoodInfo({"a", 1, 2, "bc", 3, 4, 5, 6, {}});
         },
         [](Span b) { return lotrecords::readNeighborhoodInfo(b).has_value(); }, true, 0},
        {"data tables", dataTables, [](Span b) { return parses(datatables::parse, b); }, true, 0},
        {"simulator state", simiRecord, [](Span b) { return parses(simi::parse, b); }, false},
        {"lot value", simiRecord, [](Span b) { return simi::readLotValue(b).has_value(); }, false},
        {"simulator record", simiRecord, [](Span b) { return simi::readRecord(b).has_value(); }, true},
        {"lot description", lotDescription, [](Span b) { return parses(nhood::parseLotDescription, b); }, false, 0},
        {"lot description record", lotDescription,
         [](Span b) { return nhood::readLotDescriptionRecord(b).has_value(); }, true, 0},
        {"lot info", lotInfo, [](Span b) { return nhood::readLotInfo(b).has_value(); }, true, 0},
        {"terrain", terrain, [](Span b) { return parses(nhood::parseTerrain, b); }, true, 0},
        {"terrain record", terrain, [](Span b) { return nhood::readTerrainRecord(b).has_value(); }, true, 0},
        {"objects", objects, [](Span b) { return parses(nhood::parseObjects, b); }, true, 0},
        {"objects record", objects, [](Span b) { return nhood::readObjectsRecord(b).has_value(); }, true, 0},
        {"saved camera", [] { return Bytes(115, 0); }, [](Span b) { return nhood::parseSavedCamera(b).has_value(); },
         true, 0},
    };
    return all;
}

TEST(NeighborhoodRecordsMalformed, cutRecordsFailCleanly) { test::expectCutsFailCleanly(readers()); }

TEST(NeighborhoodRecordsMalformed, extremeWordsAnywhereFailCleanly) { test::expectExtremeWordsFailCleanly(readers()); }

} // namespace
} // namespace wrn
