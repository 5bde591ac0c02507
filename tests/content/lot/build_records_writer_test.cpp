/*
 * Checks that putBuildRecords carries a Lot's wall, pattern, fence post and grid data back into a
 * package image and disturbs nothing else. Each test builds a package in memory, takes an image
 * and a Lot from the same bytes, usually edits the Lot, then compares the image with bytes made by
 * the format writers. The cases cover records rewritten in place, records added at the end,
 * refusals that must leave the image untouched, and a full load, save and reload. Image resources
 * stand in the order the builder calls made them, so the tests address them by index.
 */
#include "content/lot/build_records_writer.h"

#include "content/lot/lot_problems.h"
#include "content/lot/lot_reader.h"
#include "formats/lot/lot_grid.h"
#include "formats/nhood/simi.h"
#include "formats/package/qfs.h"
#include "support/build_record_builder.h"
#include "support/cobject_builder.h"
#include "support/lot_compare.h"
#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wrn::content {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::LotPackageBuilder;
using test::sampleFlatGrid;
using test::sampleGrid;
using test::sampleWallGraph;
namespace lottype = test::lottype;

const std::string kWarning = "save: the lot's build data is kept as it was loaded: ";

// Both halves come from one package, so they agree until a test edits the lot; putBuildRecords
// then has to bring the image in line with it.
struct Saved {
    dbpf::PackageImage image;
    Lot lot;
};

// Reads the same buffer twice, once as raw resources and once as a parsed lot, so a difference
// found after a save comes from the edit or the writer and not from the input.
Saved load(const LotPackageBuilder& builder) {
    Bytes bytes = builder.build();
    dbpf::Package package(bytes);
    return {dbpf::readImage(bytes), loadLot(package)};
}

// The resource's bytes as a reader sees them.
Bytes plainBytes(const dbpf::StoredResource& stored) {
    // Contents are compared after decompression because a save may store a record compressed;
    // comparing stored bytes would test the compressor as well.
    return stored.compressed ? qfs::decompress(stored.bytes) : stored.bytes;
}

// Returns the number of records written and replaces log with what the call printed to stderr. The
// count goes through a variable because the capture can only be collected once the call is over.
std::uint32_t putQuietly(dbpf::PackageImage& image, const Lot& lot, std::string& log) {
    testing::internal::CaptureStderr();
    std::uint32_t count = putBuildRecords(image, lot);
    log = testing::internal::GetCapturedStderr();
    return count;
}

// Builds the expected bytes from sizes the test spells out, not from the lot's own size fields,
// which one case alters on purpose. Flat grids pass one level.
Bytes gridRecord(bool threeD, std::uint32_t sizeX, std::uint32_t sizeY, std::uint32_t levels, const Bytes& cells) {
    return lotgrid::writeGrid({threeD, sizeX, sizeY, levels, cells});
}

// XOR with a nonzero value alters every byte and keeps the length, so 0x00 becomes 0x5A and 0x5A
// becomes 0x00. The length matters: a grid is rewritten only if its cells still fit the stored
// record.
Bytes changed(Bytes cells) {
    for (std::uint8_t& cell : cells)
        cell = static_cast<std::uint8_t>(cell ^ 0x5A);
    return cells;
}

// Puts twenty records side by side, some that have a matching lot member and some that don't,
// edits the lot, and checks record by record which ones follow the edit and which keep their
// loaded bytes.
TEST(BuildRecordsWriter, rewritesEachBuildRecordFromItsMember) {
    array3d::Array3D big = sampleGrid(8, 8, 2, 4);
    LotPackageBuilder builder;
    builder.wallLayer(4, {{30, 1, 2, 3}})
        .wallLayer(0x12, {{1, 1, 1, 1}})
        .wallLayer(0x1D, {{2, 2, 2, 2}})
        .wallLayer(5, {{3, 3, 3, 3}})
        .wallGraph(5, sampleWallGraph(-1, 2))
        .wallGraph(0x19, sampleWallGraph(0, 1))
        .wallGraph(0x40, sampleWallGraph(0, 1))
        .stringMap(0x0D, {{1, {"brick", 1}}})
        .stringMap(0x0E, {{2, {"tile", 1}}})
        .stringMap(0x1E, {{3, {"curtain", 1}}})
        .stringMap(0x0F, {{4, {"other", 1}}})
        .fencePosts({{0, 1, 1, 2}})
        .instanceHigh(0)
        .grid(1, sampleGrid(3, 3, 2, 2))
        .grid(2, big)
        .compressed()
        .listGrid(0x0C, {1, 1, 1, {{4, 5}}})
        .grid(9, sampleGrid(2, 2, 1, 1))
        .raw(lottype::kGrid, 10,
             test::BuildRecordBuilder{}.head(lottype::kGrid, 2, "c3DArray").u32(1).u32(1).u32(1).u8(7).bytes())
        .flatGrid(15222, sampleFlatGrid(3, 3))
        .raw(lottype::kFlatGrid, 23790,
             test::BuildRecordBuilder{}.head(lottype::kFlatGrid, 1, "c2DArray").u32(1).u32(1).u8(1).u8(7).bytes())
        .roofs({roofs::Roof{}});
    // Index 11 is the fence post record, the twelfth builder call that adds one. Inserting a
    // record before it would shift this index and the 13 used near the end.
    builder.records[11].key.instance = 3; // fence posts of any instance
    Saved saved = load(builder);
    ASSERT_TRUE(saved.lot.problems.empty()) << saved.lot.problems.front().message;
    // Must be copied before the save, since it is the reference for the keys, the kept bytes and
    // the data order.
    dbpf::PackageImage before = saved.image;

    Lot& lot = saved.lot;
    lot.wallLayer = {{31, 4, 5, 6}};
    lot.roomWallCoverings = {{99, 9, 9, 9}}; // never written
    lot.archWallLayer = {{7, 7, 7, 7}};
    lot.stageWallLayer = {{8, 8, 8, 8}};
    // Graph 0x19 is in the lot and gets rewritten, while the record of graph 0x40 stays as loaded
    // and raises no warning.
    lot.wallGraphs.at(0x19).points.push_back({9, 3, 3, 0});
    lot.wallPatterns = {{1, {"brick", 5}}};
    lot.floorPatterns = {{2, {"tile", 6}}, {3, {"wood", 1}}};
    lot.stagePatterns = {};
    lot.fencePosts = {{1, 2, 3, 4}, {0, 1, 1, 2}};
    lot.grids.at(1).cells = changed(lot.grids.at(1).cells);
    lot.grids.at(1).sizeX = 9; // the stored record keeps its own sizes
    lot.grids.at(2).cells = changed(lot.grids.at(2).cells);
    // The 2 x 2 x 1 grid holds four one-byte cells and the lot now has five, so the record can't
    // take them and is kept without a warning.
    lot.grids.at(9).cells.push_back(1); // a cell longer than the record's
    lot.flatGrids.at(15222).cells = changed(lot.flatGrids.at(15222).cells);
    // Indexing with brackets creates the entry if loading left none, where at() would throw. Even
    // with cells under its instance, this record must not be rewritten.
    lot.flatGrids[23790].cells = {9};
    lot.listGrids.at(0x0C).lists[0] = {6};

    struct Row {
        const char* name;
        std::optional<Bytes> written; // nothing: the record stays as loaded
    };
    // One row for each resource, in the order of the builder calls. Twelve rows carry bytes, which
    // is the count the save must return.
    const Row rows[] = {
        {"room wall layer from the edited layer", walllayer::write(lot.wallLayer)},
        {"arch wall layer", walllayer::write(lot.archWallLayer)},
        {"stage wall layer", walllayer::write(lot.stageWallLayer)},
        {"another wall layer", std::nullopt},
        {"main wall graph", wallgraph::write(lot.wallGraphs.at(5))},
        {"a wall graph the lot holds", wallgraph::write(lot.wallGraphs.at(0x19))},
        {"a wall graph of another instance", std::nullopt},
        {"wall patterns", stringmap::write(lot.wallPatterns)},
        {"floor patterns", stringmap::write(lot.floorPatterns)},
        {"stage patterns", stringmap::write(lot.stagePatterns)},
        {"another pattern map", std::nullopt},
        {"fence posts", fencepostlayer::write(lot.fencePosts)},
        {"grid in place with its stored sizes", gridRecord(true, 3, 3, 2, lot.grids.at(1).cells)},
        {"compressed grid", gridRecord(true, 8, 8, 2, lot.grids.at(2).cells)},
        {"the list grid", std::nullopt},
        {"a grid whose cells differ in length", std::nullopt},
        {"a grid the lot grid reader refuses", std::nullopt},
        {"flat grid in place", gridRecord(false, 3, 3, 1, lot.flatGrids.at(15222).cells)},
        {"the byte list grid", std::nullopt},
        {"roofs", std::nullopt},
    };
    ASSERT_EQ(saved.image.resources.size(), std::size(rows));

    std::string log;
    EXPECT_EQ(putQuietly(saved.image, lot, log), 12u);
    // Records left alone here are a normal outcome, so nothing may be printed, not even for the
    // grids that were passed over.
    EXPECT_EQ(log, "");
    ASSERT_EQ(saved.image.resources.size(), std::size(rows));
    for (std::size_t at = 0; at < std::size(rows); ++at) {
        const Row& row = rows[at];
        const dbpf::StoredResource& now = saved.image.resources[at];
        EXPECT_EQ(now.key, before.resources[at].key) << row.name;
        if (!row.written) {
            EXPECT_EQ(now.bytes, before.resources[at].bytes) << row.name;
            continue;
        }
        EXPECT_EQ(plainBytes(now), *row.written) << row.name;
        // storeResource decides whether the new contents are stored compressed. Asking it again
        // with the expected bytes checks that the writer used that rule instead of carrying over
        // the old flag and size.
        dbpf::StoredResource expected = dbpf::storeResource(now.key, *row.written);
        EXPECT_EQ(now.compressed, expected.compressed) << row.name;
        EXPECT_EQ(now.decompressedSize, expected.decompressedSize) << row.name;
    }
    EXPECT_TRUE(saved.image.resources[13].compressed); // stored again under the compression rule
    EXPECT_EQ(saved.image.dataOrder, before.dataOrder);
}

// Starts from four records and a lot with more data than they hold, so the save must both rewrite
// and append. Added records go after the existing ones and take one fixed group and instance-high.
TEST(BuildRecordsWriter, addsTheRecordsBuildModeCreated) {
    LotPackageBuilder builder;
    // The instance-high of 1 applies to the 0x1E map just before it. Its key therefore differs
    // from the one a new map gets, and the save adds a second 0x1E map.
    builder.wallGraph(5, sampleWallGraph(0, 1)).wallLayer(4, {}).raw(lottype::kStringMap, 0x1E, {}).instanceHigh(1);
    builder.wallGraph(0x08, sampleWallGraph(0, 1));
    builder.records.back().key.group = 7; // not the exact key: rewritten and added as well
    Saved saved = load(builder);
    Lot& lot = saved.lot;
    lot.wallGraphs[0x13] = sampleWallGraph(0, 3);
    lot.wallGraphs[0x1C] = sampleWallGraph(0, 4);
    lot.wallGraphs[0x08] = sampleWallGraph(0, 5);
    lot.archWallLayer = {{1, 2, 3, 4}};
    lot.stageWallLayer = {{5, 6, 7, 8}};
    lot.stagePatterns = {{1, {"curtain", 1}}};
    std::size_t existing = saved.image.resources.size();
    // The expected data order starts from the loaded one and grows by one index for each added
    // record: 4 to 9 after the four loaded ones.
    std::vector<std::size_t> order = saved.image.dataOrder;

    std::string log;
    // Rewritten whatever their group and instance-high: graph 5, layer 4, the 0x1E map and graph 8 of group 7.
    EXPECT_EQ(putQuietly(saved.image, lot, log), 4u + 6u);
    struct Added {
        std::uint32_t type;
        std::uint32_t instance;
        Bytes bytes;
    };
    const Added added[] = {
        {lottype::kWallGraph, 0x08, wallgraph::write(lot.wallGraphs[0x08])},
        {lottype::kWallGraph, 0x13, wallgraph::write(lot.wallGraphs[0x13])},
        {lottype::kWallGraph, 0x1C, wallgraph::write(lot.wallGraphs[0x1C])},
        {lottype::kWallLayer, 0x12, walllayer::write(lot.archWallLayer)},
        {lottype::kWallLayer, 0x1D, walllayer::write(lot.stageWallLayer)},
        {lottype::kStringMap, 0x1E, stringmap::write(lot.stagePatterns)},
    };
    ASSERT_EQ(saved.image.resources.size(), existing + std::size(added));
    for (std::size_t i = 0; i < std::size(added); ++i) {
        const dbpf::StoredResource& resource = saved.image.resources[existing + i];
        // An added record's key is its type, group 0xFFFFFFFF, its instance and instance-high 0. A
        // record that matches only in type and instance doesn't stand in for it.
        EXPECT_EQ(resource.key, (dbpf::ResourceKey{added[i].type, 0xFFFFFFFF, added[i].instance, 0})) << i;
        EXPECT_EQ(plainBytes(resource), added[i].bytes) << i;
        order.push_back(existing + i);
    }
    EXPECT_EQ(saved.image.dataOrder, order);
    // Resource 3 is graph 8 under group 7. It receives the edited graph too, so the old and the
    // added record agree.
    EXPECT_EQ(plainBytes(saved.image.resources[3]), wallgraph::write(lot.wallGraphs[0x08]));
    Bytes written = dbpf::writeImage(saved.image);
    dbpf::Package reread(written);
    EXPECT_EQ(reread.entries.size(), existing + std::size(added) + 1); // and the compression directory
}

// With only graph 5 in the lot, arch and stage data alone must not create records. The one write
// counted is graph 5 itself.
TEST(BuildRecordsWriter, stageAndArchRecordsAreAddedOnlyWithTheirGraphs) {
    Saved saved = load(LotPackageBuilder{}.wallGraph(5, sampleWallGraph(0, 1)));
    saved.lot.archWallLayer = {{1, 2, 3, 4}};
    saved.lot.stagePatterns = {{1, {"curtain", 1}}};
    std::string log;
    EXPECT_EQ(putQuietly(saved.image, saved.lot, log), 1u);
    EXPECT_EQ(saved.image.resources.size(), 1u);
}

// One way for a save to fail: prepare adds records before the lot is loaded, change edits the
// loaded lot, and reason is the text expected after the common warning prefix.
struct FailureCase {
    const char* name;
    void (*prepare)(LotPackageBuilder&);
    void (*change)(Lot&);
    std::string reason;
    bool cutLastStream = false; // the image's last resource, stored compressed, loses half its stream
};

// A save is all or nothing. Whichever record is refused, the call returns 0, prints one reason and
// leaves an image that serializes to the same bytes.
TEST(BuildRecordsWriter, anyFailureKeepsTheImageAsItWasLoaded) {
    const FailureCase cases[] = {
        {"a wall manager graph the lot didn't read",
         [](LotPackageBuilder& b) { b.wallGraph(8, sampleWallGraph(0, 1)); }, [](Lot& lot) { lot.wallGraphs.erase(8); },
         "wall graph 8 wasn't read"},
        {"a writer refusal",
         [](LotPackageBuilder& b) {
             b.stringMap(0x0D, {{1, {"brick", 1}}});
         },
         [](Lot& lot) {
             lot.wallPatterns = {{1, {"brick", 1}}, {2, {"brick", 2}}};
         },
         "cStringMap: two entries with one name"},
        {"a refusal among the added records", [](LotPackageBuilder&) {},
         [](Lot& lot) {
             // Graph 0x1C is needed for the stage map to be added at all. The names differ only in
             // case and still count as one name, so the refusal comes while records are being
             // added.
             lot.wallGraphs[0x1C] = sampleWallGraph(0, 1);
             lot.stagePatterns = {{1, {"brick", 1}}, {2, {"BRICK", 2}}};
         },
         "cStringMap: two entries with one name"},
        {"a compressed grid whose stream fails",
         [](LotPackageBuilder& b) { b.grid(1, sampleGrid(8, 8, 2, 4)).compressed(); }, [](Lot&) {}, "QFS: ", true},
    };
    for (const FailureCase& c : cases) {
        LotPackageBuilder builder;
        builder.wallGraph(5, sampleWallGraph(0, 1)).wallLayer(4, {{1, 2, 3, 4}}).fencePosts({{0, 1, 1, 2}});
        c.prepare(builder);
        Saved saved = load(builder);
        c.change(saved.lot);
        // The stream is cut after loading, so the lot is read without trouble and the failure can
        // only come from the save. It also has to happen before the reference bytes are taken.
        if (c.cutLastStream) {
            dbpf::StoredResource& grid = saved.image.resources.back();
            grid.bytes.resize(grid.bytes.size() / 2);
        }
        // Makes sure each case has a pending change. Without it, a save that stopped halfway could
        // have rewritten records with equal bytes and still pass the comparison.
        saved.lot.fencePosts.push_back({1, 1, 1, 1});
        Bytes before = dbpf::writeImage(saved.image);

        std::string log;
        EXPECT_EQ(putQuietly(saved.image, saved.lot, log), 0u) << c.name;
        EXPECT_NE(log.find("warning: " + kWarning + c.reason), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(dbpf::writeImage(saved.image), before) << c.name;
    }
}

// Data tables of version 1 holding one table, "speeds", whose one pair maps 5 to "fast".
Bytes dataTablesRecord() {
    test::BuildRecordBuilder record;
    record.u32(1).u32(1).u32(3).countedText("speeds");
    record.u32(1).u8(1).u32(5).u8(4).countedText("fast");
    return record.bytes();
}

// A version-2 remap whose only filled list maps 7 to 9.
Bytes neighborRemapRecord() {
    return test::BuildRecordBuilder{}.u32(2).u32(0).u32(0).u32(0).u32(0).u32(0).u32(1).u32(7).u32(9).u32(0).bytes();
}

// Saves a lot nobody edited and expects the same contents back, then an equal lot on reload, then
// a second save that is identical byte for byte.
TEST(BuildRecordsWriter, unchangedLotWritesBackToTheSameLot) {
    simi::Record simulator;
    simulator.globals[1] = 2;
    simulator.simulatorValue = 0xABCD;
    LotPackageBuilder builder;
    // Object 3 has to agree with itself across records: type 1 is a person's type, so its saved
    // record and its scene record are both a person's. A mismatch would leave members empty or add
    // problems.
    builder.worldBounds({0, 0, 0, 9, 9, 1})
        .objectTypes({85, 0, {test::sampleTypeEntry(1, objt::kPersonKind)}})
        .objectMap(test::sampleObjectMap({{3, 1}}))
        .objectGroups({{}, {{7, {1, 2}}}})
        .savedObject(3, test::sampleLotObject(3, xobj::RecordKind::Person), xobj::RecordKind::Person)
        .sceneObject(3, test::sampleCObject(cobject::Chain::Person))
        .wallGraph(5, sampleWallGraph(0, 2))
        .wallGraph(0x18, sampleWallGraph(0, 2))
        .wallGraph(7, sampleWallGraph(0, 1))
        .wallGraph(6, sampleWallGraph(0, 1))
        .wallGraph(0x1C, sampleWallGraph(0, 1))
        .wallLayer(4, {{1, 2, 3, 4}, {2, 5, -1, 6}})
        .wallLayer(0x1D, {{1, 7, 1, -1}})
        .wallLayer(0x12, {{2, 8, -1, 2}})
        .stringMap(0x0D, {{1, {"brick", 2}}})
        .stringMap(0x0E, {{2, {"tile", 3}}})
        .stringMap(0x1E, {{3, {"curtain", 4}}})
        .fencePosts({{0, 1, 1, 2}})
        .grid(0, sampleGrid(4, 4, 2, 2))
        .grid(1, sampleGrid(5, 5, 2, 4))
        .compressed()
        .listGrid(0x0C, {1, 2, 1, {{4, 5}, {}}})
        .flatGrid(15222, sampleFlatGrid(4, 4))
        .terrainTextures({7, 1, 2, "grass", {"sand", "mud"}})
        .roofs({roofs::Roof{}})
        .poolCorners({0, 3, 4, 2})
        .raw(lottype::kDataTables, 4, dataTablesRecord())
        .relationship(0x00020005, {1, 2})
        .simulator(simulator)
        .raw(lottype::kNeighborRemap, 2, neighborRemapRecord());
    Bytes original = builder.build();
    dbpf::Package package(original);
    Lot lot = loadLot(package);
    ASSERT_EQ(lotfixture::problemsOf(lot), std::vector<std::string>{});
    // Every member but the problems, the skipped count and the remap flag holds something.
    std::vector<std::string> filled = lotfixture::lotDifferences(Lot{}, lot);
    // An empty member would survive a round trip without proving anything, so the number of filled
    // members is pinned. It changes when the fixture fills one more or one fewer.
    EXPECT_EQ(filled.size(), 33u) << testing::PrintToString(filled);
    dbpf::PackageImage image = dbpf::readImage(original);
    dbpf::PackageImage loaded = image;

    std::string log;
    std::uint32_t written = putQuietly(image, lot, log);
    // The fifteen build records of the image; then the seven wall graphs made up from graph 0x18.
    EXPECT_EQ(written, 15u + 7u);
    // Only the loaded resources are compared; the seven added graphs lie past this range.
    for (std::size_t at = 0; at < loaded.resources.size(); ++at)
        EXPECT_EQ(plainBytes(image.resources[at]), plainBytes(loaded.resources[at])) << at;

    Bytes saved = dbpf::writeImage(image);
    dbpf::Package again(saved);
    Lot reread = loadLot(again);
    EXPECT_EQ(lotfixture::lotDifferences(lot, reread), std::vector<std::string>{});

    // A second save of the reread lot changes no byte.
    dbpf::PackageImage second = dbpf::readImage(saved);
    // The seven graphs added by the first save are now ordinary records, so 15 + 7 are rewritten
    // and none is added.
    EXPECT_EQ(putQuietly(second, reread, log), 22u);
    EXPECT_EQ(dbpf::writeImage(second), saved);
}

} // namespace
} // namespace wrn::content
