/*
 * Builds lot packages in memory, reads them through loadLot, and checks both what lands in the Lot
 * and which problems it lists. A table covers the record kinds: a case adds records to a builder,
 * inspects the lot and names the expected problems. Separate tests cover scene objects, problem
 * order, failures that throw, and the wall steps that follow the reading of the records. The last
 * test damages one record at a time in a full package and asks a rule table what may happen. Two
 * outcomes are kept apart: a guarded record fails into lot.problems, while a core record ends the
 * read with an exception.
 */
#include "content/lot/lot_reader.h"

#include "content/lot/lot_ground.h"
#include "content/lot/lot_problems.h"

#include "formats/lot/wall_graph.h"
#include "formats/nhood/simi.h"
#include "formats/objects/object_map.h"
#include "formats/objects/object_type_table.h"
#include "support/build_record_builder.h"
#include "support/cobject_builder.h"
#include "support/failure.h"
#include "support/lot_package_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace wrn::content {
namespace {

using lotfixture::problemsOf;
using lotfixture::readLot;

using test::LotPackageBuilder;
using test::sampleFlatGrid;
using test::sampleGrid;
using test::sampleWallGraph;
namespace lottype = test::lottype;

using Build = std::function<void(LotPackageBuilder&)>;
using Check = std::function<void(const Lot&)>;

// The text a reader gives when a record runs out of bytes. Guarded records carry it behind
// "<instance> <area>: ", core records throw it bare, so the same constant serves both kinds of
// expectation.
const std::string kEnd = "BinaryReader: unexpected end of data";

// Assembles the record by hand, because a case needs a count of values other than six. Five values
// make the read run out inside the bounds; a seventh is surplus that the reader must ignore.
std::vector<std::uint8_t> worldDb(std::string_view className, std::size_t values = 6) {
    test::BuildRecordBuilder record;
    record.prefix().u32(0).u32(0).name(className);
    // Values run -2, -1, 0, 1, 2, 3, so the sixth, which is maxLevel, reads 3 and a seventh would
    // be 4.
    for (std::size_t i = 0; i < values; ++i)
        record.i32(static_cast<std::int32_t>(i) - 2);
    return record.bytes();
}

// Version 211 stores no simulator value; the bytes after the globals are there all the same.
std::vector<std::uint8_t> simulatorRecord(std::uint32_t version) {
    // The version decides both how many globals are written and whether a stamp is expected back,
    // so the count comes from simi::savedGlobalCount and is not fixed here.
    test::BuildRecordBuilder record;
    record.prefix().u32(simi::kMagic).u32(version).u32(0); // the third word is reserved
    // Each global holds its index plus one, so index 1 must read back as 2; an offset slip in the
    // reader would show at once.
    for (int i = 0; i < simi::savedGlobalCount(version); ++i)
        record.u16(static_cast<std::uint16_t>(i + 1));
    // The stamp sits behind ten filler bytes. Version 216 must return 0xABCD from there, while
    // version 211 must leave the stamp unset although the same bytes follow.
    record.zeros(10).u32(0xABCD);
    return record.bytes();
}

// One zero word is a whole remap that reads without a problem. At four bytes it is also the
// shortest of the hand-made records here, which matters to the damage test below.
std::vector<std::uint8_t> remapRecord() { return test::BuildRecordBuilder{}.u32(0).bytes(); }

// One row of the record table. The build step fills an empty builder, the check sees the finished
// lot, and the problem list is compared separately, so a check need not look at lot.problems.
struct RecordCase {
    const char* name;
    Build build;
    Check check;
    // The number of problems and their order must match exactly, but each text is compared as a
    // prefix. An entry may therefore stop early, as "0 roofs: QFS: " does. An empty list means the
    // read must report nothing.
    std::vector<std::string> problems;
};

// The table is built on the first call and kept. Builder steps such as cut and badQfs act on the
// record added last, so their place in a chain matters. Instances are written in hex in the build
// steps but appear in decimal in the problems: 0x1C becomes 28. The remap marker case gives its
// record a broken stream and still expects no problem, since the marker counts by its presence and
// not by its content.
const std::vector<RecordCase>& recordCases() {
    static const std::vector<RecordCase> cases = {
        {"world bounds, last wins",
         [](auto& b) {
             // The two records share a key and differ in their values, so the check can tell which
             // one survived: 40 is the fourth value of the second record, and the first holds 9
             // there.
             b.worldBounds({9, 9, 9, 9, 9, 9}).worldBounds({1, 2, -1, 40, 30, 2});
         },
         [](const Lot& lot) {
             // A failed ASSERT returns from this lambda alone, not from the test, which protects
             // the dereferences below while the problem comparison still runs.
             ASSERT_TRUE(lot.worldBounds);
             EXPECT_EQ(lot.worldBounds->maxX, 40);
             EXPECT_EQ(lot.worldBounds->minLevel, -1);
         },
         {}},
        {"world bounds with bytes after the values",
         [](auto& b) { b.raw(lottype::kWorldDb, 0, worldDb("cWorldDB", 7)); },
         [](const Lot& lot) { EXPECT_EQ(lot.worldBounds->maxLevel, 3); },
         {}},
        {"world bounds shorter than its header",
         [](auto& b) {
             // The record ends before the header is complete, so the failure comes before any
             // class name or value is reached.
             b.worldBounds({1, 2, 3, 4, 5, 6}).cut(63);
         },
         [](const Lot& lot) { EXPECT_FALSE(lot.worldBounds); },
         {"0 world bounds: " + kEnd}},
        {"world bounds ending inside the values",
         [](auto& b) { b.raw(lottype::kWorldDb, 3, worldDb("cWorldDB", 5)); },
         [](const Lot& lot) { EXPECT_FALSE(lot.worldBounds); },
         {"3 world bounds: " + kEnd}},
        {"world bounds ending inside the name",
         [](auto& b) { b.worldBounds({}).cut(76); },
         [](const Lot& lot) { EXPECT_FALSE(lot.worldBounds); },
         {"0 world bounds: " + kEnd}},
        {"world bounds of another eight-letter class",
         [](auto& b) { b.worldBounds({}, "cWorldDC"); },
         [](const Lot& lot) { EXPECT_FALSE(lot.worldBounds); },
         {"0 world bounds: cWorldDB: unexpected class name"}},
        {"world bounds of a longer class",
         [](auto& b) { b.worldBounds({}, "cWorldDBX"); },
         [](const Lot& lot) { EXPECT_FALSE(lot.worldBounds); },
         {"0 world bounds: cWorldDB: unexpected class name"}},
        {"a failing world bounds keeps the earlier",
         [](auto& b) {
             // Last wins applies to records that can be read. The second one fails, so it must
             // neither replace nor clear the first, whose fifth value, 5, is maxY.
             b.worldBounds({1, 2, 3, 4, 5, 6}).worldBounds({}).cut(70);
         },
         [](const Lot& lot) { EXPECT_EQ(lot.worldBounds->maxY, 5); },
         {"0 world bounds: " + kEnd}},
        {"object groups",
         [](auto& b) {
             // Group 7 gets two members. The groups share their record type with the object map
             // and are told apart by instance, which is 2 in the problem text of the next case.
             b.objectGroups({{}, {{7, {1, 2}}}});
         },
         [](const Lot& lot) { EXPECT_EQ(lot.objectGroups.groups.at(7).size(), 2u); },
         {}},
        {"damaged object groups",
         [](auto& b) {
             b.objectGroups({{}, {{7, {1, 2}}}}).cut(66);
         },
         [](const Lot& lot) { EXPECT_TRUE(lot.objectGroups.groups.empty()); },
         {"2 object groups: " + kEnd}},
        {"wall graphs 7 and 6 and a plain one",
         [](auto& b) {
             // The second argument of sampleWallGraph comes back as header word 5, so 1, 2 and 3
             // mark which record ended up where.
             b.wallGraph(7, sampleWallGraph(0, 1))
                 .wallGraph(6, sampleWallGraph(0, 2))
                 .wallGraph(0x19, sampleWallGraph(0, 3));
         },
         [](const Lot& lot) {
             // Graphs 7 and 6 are stored twice, in layerGraphs and among the wallGraphs; 0x19 goes
             // to the wallGraphs alone. That is why three records give a wallGraphs size of 3.
             EXPECT_EQ(lot.layerGraphs.at(7).header[5], 1u);
             EXPECT_EQ(lot.layerGraphs.at(6).header[5], 2u);
             EXPECT_EQ(lot.wallGraphs.at(7).header[5], 1u);
             EXPECT_EQ(lot.wallGraphs.at(0x19).header[5], 3u);
             EXPECT_EQ(lot.wallGraphs.size(), 3u);
         },
         {}},
        {"main wall graph, last wins",
         [](auto& b) { b.wallGraph(5, sampleWallGraph(0, 1)).wallGraph(5, sampleWallGraph(-1, 4)); },
         [](const Lot& lot) {
             // The later record must win in both places. If just one were replaced, wallGraph and
             // wallGraphs.at(5) would describe different houses.
             EXPECT_EQ(lot.wallGraph->header[5], 4u);
             EXPECT_EQ(lot.wallGraphs.at(5).header[5], 4u);
         },
         {}},
        {"stage wall graph",
         [](auto& b) { b.wallGraph(0x1C, sampleWallGraph(0, 2)); },
         [](const Lot& lot) {
             // Like the main graph, the stage graph has a member of its own and an entry under its
             // instance in wallGraphs.
             EXPECT_EQ(lot.stageWallGraph->header[5], 2u);
             EXPECT_TRUE(lot.wallGraphs.contains(0x1C));
         },
         {}},
        {"damaged stage wall graph",
         [](auto& b) { b.wallGraph(0x1C, sampleWallGraph(0, 2)).cut(100); },
         [](const Lot& lot) { EXPECT_FALSE(lot.stageWallGraph); },
         {"28 stage wall graph: " + kEnd}},
        {"damaged plain and covered wall graphs",
         [](auto& b) {
             // Damage to 0x19 and 0x18 is reported and the read goes on, unlike damage to 5, 6 or
             // 7, which throws. The map staying empty also shows that no empty graphs are made up
             // when 0x18 could not be read.
             b.wallGraph(0x19, sampleWallGraph(0, 2)).cut(100).wallGraph(0x18, sampleWallGraph(0, 2)).cut(90);
         },
         [](const Lot& lot) { EXPECT_TRUE(lot.wallGraphs.empty()); },
         {"25 wall graph: " + kEnd, "24 wall graph: " + kEnd}},
        {"a wall graph of another instance is passed over",
         [](auto& b) { b.wallGraph(0x40, sampleWallGraph(0, 2)).cut(90); },
         [](const Lot& lot) { EXPECT_TRUE(lot.wallGraphs.empty()); },
         {}},
        {"types compare as whole ids",
         [](auto& b) {
             // Instance 5 is the main wall graph, a core record, and these bytes are far too short
             // for one. If a type were matched by part of its id, the read would throw and not
             // merely leave wallGraph unset.
             b.raw(lottype::kWallGraph | 0x10000000u, 5, {1, 2}).raw(0x4D0B, 5, {1});
         },
         [](const Lot& lot) { EXPECT_FALSE(lot.wallGraph); },
         {}},
        {"wall layers",
         [](auto& b) {
             // The layers differ in length, one entry against two, so a swap of the stage layer
             // (0x1D) and the arch layer (0x12) would be seen.
             b.wallLayer(0x1D, {{1, 2, 3, 4}}).wallLayer(0x12, {{5, 6, 7, 8}, {9, 1, 2, 3}});
         },
         [](const Lot& lot) {
             EXPECT_EQ(lot.stageWallLayer.size(), 1u);
             EXPECT_EQ(lot.archWallLayer.size(), 2u);
         },
         {}},
        {"damaged wall layers",
         [](auto& b) {
             // Four records are damaged but three problems are expected: a wall layer of instance
             // 5 is not read at all, so its damage goes unnoticed. The others appear in index
             // order as 4, 29 and 18.
             b.wallLayer(4, {{1, 2, 3, 4}})
                 .cut(90)
                 .wallLayer(0x1D, {{1, 2, 3, 4}})
                 .cut(90)
                 .wallLayer(0x12, {{1, 2, 3, 4}})
                 .cut(90)
                 .wallLayer(5, {{1, 2, 3, 4}})
                 .cut(90);
         },
         [](const Lot& lot) {
             EXPECT_TRUE(lot.roomWallCoverings.empty());
             EXPECT_TRUE(lot.wallLayer.empty());
         },
         {"4 wall layer: cWallLayer: too many entries", "29 stage wall layer: cWallLayer: too many entries",
          "18 arch wall layer: cWallLayer: too many entries"}},
        {"pattern maps, last wins",
         [](auto& b) {
             // The second map of instance 0x0D replaces the first as a whole and is not merged
             // into it: key 2 is there and key 1 is gone.
             b.stringMap(0x0D, {{1, {"brick", 1}}})
                 .stringMap(0x0D, {{2, {"stone", 3}}})
                 .stringMap(0x0E, {{4, {"tile", 2}}})
                 .stringMap(0x1E, {{5, {"curtain", 1}}});
         },
         [](const Lot& lot) {
             EXPECT_EQ(lot.wallPatterns.at(2).name, "stone");
             EXPECT_FALSE(lot.wallPatterns.contains(1));
             EXPECT_EQ(lot.floorPatterns.at(4).value, 2u);
             EXPECT_EQ(lot.stagePatterns.at(5).name, "curtain");
         },
         {}},
        {"damaged pattern maps",
         [](auto& b) {
             // Instances 0x0E and 0x1E report as 14 and 30. The third record, 0x0F, is damaged as
             // well, but the reader does not take that instance and so says nothing about it.
             b.stringMap(0x0E, {{4, {"tile", 2}}})
                 .cut(80)
                 .stringMap(0x1E, {{4, {"tile", 2}}})
                 .cut(80)
                 .stringMap(0x0F, {{4, {"tile", 2}}})
                 .cut(80);
         },
         [](const Lot& lot) { EXPECT_TRUE(lot.floorPatterns.empty()); },
         {"14 pattern map: " + kEnd, "30 stage pattern map: " + kEnd}},
        {"grids, first wins and a later failure is reported",
         [](auto& b) {
             // Three grids share instance 1. The first, of size 2, is kept; the second is dropped
             // silently; the third is cut and still reported, so a duplicate is parsed even though
             // it can no longer win. Grid 2 follows the failure to show that the read went on.
             b.grid(1, sampleGrid(2, 2, 1, 1))
                 .grid(1, sampleGrid(3, 3, 1, 1))
                 .grid(1, sampleGrid(3, 3, 1, 1))
                 .cut(70)
                 .grid(2, sampleGrid(1, 1, 1, 1));
         },
         [](const Lot& lot) {
             EXPECT_EQ(lot.grids.at(1).sizeX, 2u);
             EXPECT_TRUE(lot.grids.contains(2));
         },
         {"1 grid: " + kEnd}},
        {"the list grid",
         [](auto& b) {
             // Instance 0x0C uses the grid record type but holds a list per cell. The first record
             // has 1 x 2 x 1 = 2 lists and wins over the second, which has one.
             b.listGrid(0x0C, {1, 2, 1, {{1, 2}, {}}}).listGrid(0x0C, {1, 1, 1, {{3}}});
         },
         [](const Lot& lot) {
             EXPECT_EQ(lot.listGrids.at(0x0C).lists.size(), 2u);
             EXPECT_FALSE(lot.grids.contains(0x0C));
         },
         {}},
        {"damaged list grid",
         [](auto& b) {
             // The error is the grid's own size check and not the general end-of-data text, so the
             // shortage is noticed before the cells are read one by one.
             b.listGrid(0x0C, {1, 2, 1, {{1, 2}, {}}}).cut(97);
         },
         [](const Lot& lot) { EXPECT_TRUE(lot.listGrids.empty()); },
         {"12 grid: c3DArray: too short for its grid"}},
        {"flat grids and byte lists",
         [](auto& b) {
             // Flat grids keep the first record of an instance. Instance 0x5CEE is laid out
             // differently: its cell data is a count, here 2, followed by that many bytes.
             b.flatGrid(3, sampleFlatGrid(2, 2))
                 .flatGrid(3, sampleFlatGrid(3, 3))
                 .raw(lottype::kFlatGrid, 0x5CEE,
                      test::BuildRecordBuilder{}
                          .head(lottype::kFlatGrid, 1, "c2DArray")
                          .u32(1)
                          .u32(1)
                          .u8(2)
                          .u8(7)
                          .u8(8)
                          .bytes());
         },
         [](const Lot& lot) {
             EXPECT_EQ(lot.flatGrids.at(3).width, 2u);
             // The record stores 2, 7, 8. The count is gone from the result, and a closing 0xFF
             // that the record does not contain has been added after the listed bytes.
             EXPECT_EQ(lot.flatGrids.at(0x5CEE).cells, (std::vector<std::uint8_t>{7, 8, 0xFF}));
         },
         {}},
        {"damaged flat grid",
         [](auto& b) { b.flatGrid(3, sampleFlatGrid(2, 2)).cut(86); },
         [](const Lot& lot) { EXPECT_TRUE(lot.flatGrids.empty()); },
         {"3 flat grid: " + kEnd}},
        {"terrain textures, fence posts and roofs",
         [](auto& b) {
             // Three unrelated kinds are put in one package to show that they do not disturb each
             // other; their sizes, one post and two roofs, differ on purpose for the check.
             b.terrainTextures({7, 1, 2, "grass", {"sand"}})
                 .fencePosts({{0, 1, 2, 3}})
                 .roofs({roofs::Roof{}, roofs::Roof{}});
         },
         [](const Lot& lot) {
             EXPECT_EQ(lot.terrainTextures->firstName, "grass");
             EXPECT_EQ(lot.fencePosts.size(), 1u);
             EXPECT_EQ(lot.roofs.size(), 2u);
         },
         {}},
        {"damaged terrain textures, fence posts and roofs",
         [](auto& b) {
             // All three share instance 0, so the area in the text is what tells the problems
             // apart. The roofs record still announces an entry that its remaining bytes cannot
             // hold, hence "too many entries" in place of the end-of-data text.
             b.terrainTextures({7, 1, 2, "grass", {"sand"}})
                 .cut(70)
                 .fencePosts({{0, 1, 2, 3}})
                 .cut(90)
                 .roofs({roofs::Roof{}})
                 .cut(90);
         },
         [](const Lot& lot) {
             EXPECT_FALSE(lot.terrainTextures);
             EXPECT_TRUE(lot.fencePosts.empty());
         },
         {"0 terrain textures: " + kEnd, "0 fence posts: " + kEnd, "0 roofs: roofs: too many entries"}},
        {"data tables, first wins",
         [](auto& b) {
             // The first words, 1 and 2, come back as the version and show which record was kept.
             // The third record has a single byte and cannot win, yet its failure is still
             // reported.
             b.raw(lottype::kDataTables, 4, test::BuildRecordBuilder{}.u32(1).u32(0).bytes())
                 .raw(lottype::kDataTables, 4, test::BuildRecordBuilder{}.u32(2).u32(0).bytes())
                 .raw(lottype::kDataTables, 4, {1});
         },
         [](const Lot& lot) { EXPECT_EQ(lot.dataTables.at(4).version, 1u); },
         {"4 data tables: " + kEnd}},
        {"relationships keyed by signed halves",
         [](auto& b) {
             // The instance is split into two signed 16-bit halves: 0x00020005 gives {2, 5} and
             // 0xFFFF0001 gives {-1, 1}. The third record repeats the first key.
             b.relationship(0x00020005, {1, 2}).relationship(0xFFFF0001, {0xFFFFFFFF}).relationship(0x00020005, {3});
         },
         [](const Lot& lot) {
             EXPECT_EQ(lot.relationships.size(), 2u);
             // The last record of a key replaces the earlier values and does not add to them, so
             // {1, 2} becomes {3}.
             EXPECT_EQ(lot.relationships.at({2, 5}), (std::vector<std::int32_t>{3}));
             EXPECT_EQ(lot.relationships.at({-1, 1}), (std::vector<std::int32_t>{-1}));
         },
         {}},
        {"damaged relationship",
         [](auto& b) {
             // The problem names the whole instance and not its halves: 2 x 65536 + 5 = 131077.
             b.relationship(0x00020005, {1, 2}).cut(2);
         },
         [](const Lot& lot) { EXPECT_TRUE(lot.relationships.empty()); },
         {"131077 relationship: " + kEnd}},
        {"simulator state with its stamp",
         [](auto& b) { b.raw(lottype::kSimulator, 0, simulatorRecord(216)); },
         [](const Lot& lot) {
             EXPECT_EQ(lot.simulatorGlobals.size(), std::size_t(simi::savedGlobalCount(216)));
             EXPECT_EQ(lot.simulatorGlobals[1], 2);
             EXPECT_EQ(lot.simulatorStamp, 0xABCDu);
         },
         {}},
        {"simulator state of version 211",
         [](auto& b) { b.raw(lottype::kSimulator, 0, simulatorRecord(211)); },
         [](const Lot& lot) {
             // A missing stamp must be unset, not zero, so that callers can tell a version without
             // one from a stored value.
             EXPECT_FALSE(lot.simulatorStamp);
             EXPECT_EQ(lot.simulatorGlobals.size(), std::size_t(simi::savedGlobalCount(211)));
         },
         {}},
        {"damaged simulator state",
         [](auto& b) { b.raw(lottype::kSimulator, 0, simulatorRecord(216)).cut(66); },
         [](const Lot& lot) { EXPECT_TRUE(lot.simulatorGlobals.empty()); },
         {"0 simulator state: " + kEnd}},
        {"neighbor remap",
         [](auto& b) { b.raw(lottype::kNeighborRemap, 2, remapRecord()); },
         [](const Lot& lot) {
             EXPECT_TRUE(lot.neighborRemap);
             EXPECT_FALSE(lot.neighborRemapUnreliable);
         },
         {}},
        {"damaged neighbor remap",
         [](auto& b) {
             // The second record has two bytes, too few for even one word, and shares its instance
             // with the good one before it.
             b.raw(lottype::kNeighborRemap, 2, remapRecord()).raw(lottype::kNeighborRemap, 2, {1, 0});
         },
         [](const Lot& lot) {
             // The remap that could be read is kept, but the failed one marks it unreliable. Code
             // using neighborRemap therefore has to look at both members.
             EXPECT_TRUE(lot.neighborRemap);
             EXPECT_TRUE(lot.neighborRemapUnreliable);
         },
         {"2 neighbor remap: " + kEnd}},
        {"remap of another instance is passed over",
         [](auto& b) { b.raw(lottype::kNeighborRemap, 3, {1}); },
         [](const Lot& lot) {
             // Instance 3 carries one byte, which would fail if parsed. Neither the remap, nor the
             // flag, nor a problem may come from it.
             EXPECT_FALSE(lot.neighborRemap);
             EXPECT_FALSE(lot.neighborRemapUnreliable);
         },
         {}},
        {"remap marker of instance 2",
         [](auto& b) { b.raw(lottype::kRemapMarker, 2, {}).badQfs(); },
         [](const Lot& lot) { EXPECT_TRUE(lot.neighborRemapUnreliable); },
         {}},
        {"remap marker of instance 3",
         [](auto& b) { b.raw(lottype::kRemapMarker, 3, {}); },
         [](const Lot& lot) { EXPECT_FALSE(lot.neighborRemapUnreliable); },
         {}},
        {"a compressed record, and one whose stream fails",
         [](auto& b) {
             // The compressed posts must read like plain ones. The roofs fail while being
             // unpacked, before their own parser runs, and are still reported under the roofs
             // area, so unpacking lies inside the guard too.
             b.fencePosts({{0, 1, 2, 3}}).compressed().roofs({roofs::Roof{}}).badQfs();
         },
         [](const Lot& lot) {
             EXPECT_EQ(lot.fencePosts.size(), 1u);
             EXPECT_TRUE(lot.roofs.empty());
         },
         {"0 roofs: QFS: "}},
    };
    return cases;
}

// Runs the whole table in one test, with a new builder for each case so that no record leaks into
// the next.
TEST(LotReader, readsEachRecordIntoItsMemberWithItsDuplicateRule) {
    for (const RecordCase& c : recordCases()) {
        SCOPED_TRACE(c.name);
        LotPackageBuilder builder;
        c.build(builder);
        Lot lot = readLot(builder);
        c.check(lot);
        std::vector<std::string> problems = problemsOf(lot);
        // The sizes must agree before the loop indexes both lists. A mismatch here ends the whole
        // test, so the cases after it do not run.
        ASSERT_EQ(problems.size(), c.problems.size());
        for (std::size_t i = 0; i < problems.size(); ++i)
            EXPECT_EQ(problems[i].substr(0, c.problems[i].size()), c.problems[i]);
    }
}

// Two records of one instance follow opposite rules: the name comes from the last, the saved
// joints from the first. One package also holds a record without a scene object and one that
// breaks off after its name.
TEST(LotReader, sceneObjectsGiveTheirNameAndSavedDataOnce) {
    cobject::Record person = test::sampleCObject(cobject::Chain::Person);
    cobject::Record other = test::sampleCObject(cobject::Chain::Person);
    other.object.name = "second";
    // Makes the second record recognisable by its joint count as well as by its name.
    other.object.joints.resize(1);
    LotPackageBuilder builder;
    builder.sceneObject(3, person).sceneObject(3, other).compressed();
    builder.raw(lottype::kSceneObject, 4, {1, 2, 3}); // no scene object at all
    builder.sceneObject(5, person).cut(200);          // a name, then the rest cut
    Lot lot = readLot(builder);

    EXPECT_EQ(lot.sceneObjectNames.at(3), "second");
    EXPECT_EQ(lot.savedJoints.at(3).size(), person.object.joints.size()); // the first record's
    EXPECT_FALSE(lot.savedAnimations.at(3).empty());
    EXPECT_FALSE(lot.savedBlends.at(3).empty());
    EXPECT_TRUE(lot.savedPositions.contains(3));
    EXPECT_FALSE(lot.sceneObjectNames.contains(4));
    // The name is taken on its own, before the saved data, so it survives when the rest of the
    // record cannot be read.
    EXPECT_EQ(lot.sceneObjectNames.at(5), "chair_dining");
    EXPECT_FALSE(lot.savedJoints.contains(5));
    std::vector<std::string> problems = problemsOf(lot);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "4 scene object: scenegraph: no cObject block");
    // rfind with position 0 is a prefix test: it returns 0 when the text starts with the area and
    // npos otherwise. The cause after the area is left open.
    EXPECT_EQ(problems[1].rfind("5 saved animations: ", 0), 0u) << problems[1];
}

// Guarded records report in the order of the package index, and objects follow when that walk is
// done. The saved object is added before the fence posts here, yet its problems come after theirs.
TEST(LotReader, problemsComeInIndexOrderThenTheObjects) {
    LotPackageBuilder builder;
    builder.roofs({}).cut(70);
    // The type table and the object map must both be present, or the saved object below would make
    // the read throw and leave no problems to compare.
    builder.objectTypes({85, 0, {test::sampleTypeEntry(1)}});
    // Lists 8 and 9, though a record is saved for 8 alone, so 9 is the listed object without one.
    builder.objectMap(test::sampleObjectMap({{8, 1}, {9, 1}}));
    builder.grid(6, sampleGrid(1, 1, 1, 1)).cut(70);
    builder.savedObject(8, test::sampleLotObject(8, xobj::RecordKind::Object), xobj::RecordKind::Object).cut(10);
    builder.fencePosts({}).cut(70);
    Lot lot = readLot(builder);
    std::vector<std::string> problems = problemsOf(lot);
    ASSERT_EQ(problems.size(), 6u);
    EXPECT_EQ(problems[0], "0 roofs: " + kEnd);
    EXPECT_EQ(problems[1], "6 grid: " + kEnd);
    EXPECT_EQ(problems[2], "0 fence posts: " + kEnd);
    // Object 8 yields two problems: its record breaks off, and then no usable record is left for
    // it. The first has no area before the message, unlike those of the other records.
    EXPECT_EQ(problems[3], "8 " + kEnd);
    EXPECT_EQ(problems[4], "8 no record of the type the object table asks for");
    EXPECT_EQ(problems[5], "9 listed object has no saved record");
}

struct FatalCase {
    const char* name;
    Build build;
    std::string error;
};

// Checks that a broken core record throws its reader's bare message, without instance or area. It
// also checks the tie between objects and tables: the type table and the object map come together,
// and saved objects without both are an error.
TEST(LotReader, coreRecordsAndUntiedObjectsStopTheRead) {
    // The build steps below capture these by reference, so they have to be declared before the
    // cases and outlive them.
    objt::ObjectTypeTable types{85, 0, {test::sampleTypeEntry(1)}};
    objm::MapRecord map = test::sampleObjectMap({{8, 1}});
    xobj::SavedObject object = test::sampleLotObject(8, xobj::RecordKind::Object);
    const FatalCase cases[] = {
        {"damaged type table", [&](auto& b) { b.objectTypes(types).cut(3); }, kEnd},
        {"type table of bad magic", [&](auto& b) { b.raw(lottype::kObjectTypes, 0, std::vector<std::uint8_t>(80, 1)); },
         "objt: bad magic"},
        {"damaged object map", [&](auto& b) { b.objectTypes(types).objectMap(map).cut(70); }, kEnd},
        {"object map of bad magic",
         [&](auto& b) { b.objectTypes(types).raw(lottype::kObjectMap, 1, std::vector<std::uint8_t>(90, 0)); },
         "ObjM: bad magic"},
        {"damaged main wall graph", [](auto& b) { b.wallGraph(5, sampleWallGraph(0, 1)).cut(100); }, kEnd},
        {"main wall graph of another class",
         [](auto& b) {
             // The wrong name has the same length as cWallGraph and differs in its last letter, so
             // comparing lengths would not be enough. No body follows, because the name is refused
             // first.
             b.raw(lottype::kWallGraph, 5,
                   test::BuildRecordBuilder{}.head(lottype::kWallGraph, 3, "cWallGrapf").bytes());
         },
         "cWallGraph: unexpected class name"},
        {"damaged wall graph 7", [](auto& b) { b.wallGraph(7, sampleWallGraph(0, 1)).cut(100); }, kEnd},
        {"damaged wall graph 6", [](auto& b) { b.wallGraph(6, sampleWallGraph(0, 1)).cut(100); }, kEnd},
        {"pool corners whose stream fails",
         [](auto& b) {
             // The corners are core, so even a failure to unpack them ends the read. The same
             // failure in a guarded record, as with the roofs above, becomes a problem.
             b.poolCorners({0, 1, 1, 0}).badQfs();
         },
         "QFS: "},
        {"type table alone", [&](auto& b) { b.objectTypes(types); }, "lot: missing object type table or object map"},
        {"object map alone", [&](auto& b) { b.objectMap(map); }, "lot: missing object type table or object map"},
        {"saved objects alone", [&](auto& b) { b.savedObject(8, object, xobj::RecordKind::Object); },
         "lot: missing object type table or object map"},
        {"saved objects with the map alone",
         [&](auto& b) { b.objectMap(map).savedObject(8, object, xobj::RecordKind::Object); },
         "lot: missing object type table or object map"},
    };
    for (const FatalCase& c : cases) {
        LotPackageBuilder builder;
        builder.roofs({}).cut(70); // a problem before, thrown away with the lot
        c.build(builder);
        std::string error = test::failureOf([&] { readLot(builder); });
        // Compared as a prefix, since the QFS case gives just the start of its message; the full
        // error is printed when the comparison fails.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name << ": " << error;
    }
}

// Covers the loadLot overload that takes a path. A missing file is an exception naming that path,
// not an empty lot.
TEST(LotReader, packageThatCannotBeOpenedThrowsAndAPathIsRead) {
    test::TempFolder temp;
    EXPECT_EQ(test::failureOf([&] { loadLot(temp / "none.package"); }),
              "DBPF: cannot open " + (temp / "none.package").string());
    LotPackageBuilder{}.worldBounds({0, 0, 0, 9, 9, 1}).write(temp / "lot.package");
    EXPECT_EQ(loadLot(temp / "lot.package").worldBounds->maxX, 9);
}

// With neither tables nor saved objects, nothing is missing: the demand for the type table and the
// object map starts once one of the three is present.
TEST(LotReader, emptyPackageGivesAnEmptyLot) {
    Lot lot = readLot(LotPackageBuilder{});
    EXPECT_TRUE(lot.problems.empty());
    EXPECT_TRUE(lot.objects.empty());
    EXPECT_FALSE(lot.wallGraph);
    EXPECT_FALSE(lot.worldBounds);
    EXPECT_TRUE(lot.wallGraphs.empty());
    EXPECT_EQ(lot.skippedRecords, 0u);
}

// A room wall from (1, 1) to (4, 1) in every graph, with ids of each graph's own.
wallgraph::WallGraph graphWithWall(std::uint32_t wallId, std::uint32_t storeys) {
    // The storeys value ends up in header word 5, which lets a test see from which graph a made-up
    // one took its header.
    wallgraph::WallGraph graph = sampleWallGraph(0, storeys);
    graph.walls = {{wallId, 1, 0, 2, 0}};
    return graph;
}

// Coverings are stored with the wall ids of graph 0x18, while the main graph numbers the same
// walls its own way. After the records are read, the ids are translated by the wall's place, and
// instances without a graph receive an empty one.
TEST(LotReader, wallStepsAfterTheWalk) {
    std::vector<walllayer::Entry> layer{{30, 1, 2, 3}, {31, 4, 5, 6}};
    LotPackageBuilder builder;
    // The same wall is 30 in graph 0x18 and 7 in the main graph. The storeys, 6 and 2, differ so
    // that the source of the made-up headers can be recognised.
    builder.wallLayer(4, layer).wallGraph(0x18, graphWithWall(30, 6)).wallGraph(5, graphWithWall(7, 2));
    Lot lot = readLot(builder);

    // wallLayer stays as stored, with both entries and their old ids, while the translation goes
    // into roomWallCoverings.
    ASSERT_EQ(lot.wallLayer.size(), 2u);
    EXPECT_EQ(lot.wallLayer[1].wallId, 31u);
    // Entry 30 finds its wall and becomes 7 with style 1 unchanged. Entry 31 names a wall that
    // graph 0x18 does not have, so it is left out.
    ASSERT_EQ(lot.roomWallCoverings.size(), 1u);
    EXPECT_EQ(lot.roomWallCoverings[0].wallId, 7u);
    EXPECT_EQ(lot.roomWallCoverings[0].style, 1u);
    ASSERT_EQ(lot.wallGraphs.size(), kWallLayerInstances.size());
    EXPECT_EQ(lot.wallGraphs.at(5).walls[0].id, 7u);
    for (std::uint32_t instance : kWallLayerInstances) {
        // These two were read from the package; the remaining instances must have been made up.
        if (instance == 5 || instance == 0x18) continue;
        const wallgraph::WallGraph& empty = lot.wallGraphs.at(instance);
        EXPECT_TRUE(empty.points.empty()) << instance;
        EXPECT_TRUE(empty.walls.empty()) << instance;
        EXPECT_EQ(empty.values, (std::vector<std::int32_t>{0})) << instance;
        // A 6 and not a 2 shows that the header comes from graph 0x18 and not from the main graph.
        // Words 6 and 7 are not carried over but set to zero.
        EXPECT_EQ(empty.header[5], 6u) << instance; // the covered graph's other words
        EXPECT_EQ(empty.header[6], 0u) << instance;
        EXPECT_EQ(empty.header[7], 0u) << instance;
    }
    EXPECT_FALSE(lot.layerGraphs.contains(7)); // made up in the wall graphs alone
}

// With one of the two graphs there is nothing to translate between, so the coverings keep their
// stored ids. The loop tries first graph 0x18 alone, then the main graph alone.
TEST(LotReader, coveringsAreReKeyedOnlyWithBothGraphs) {
    std::vector<walllayer::Entry> layer{{30, 1, 2, 3}};
    for (bool main : {false, true}) {
        LotPackageBuilder builder;
        builder.wallLayer(4, layer).wallGraph(main ? 5 : 0x18, graphWithWall(main ? 7 : 30, 1));
        Lot lot = readLot(builder);
        ASSERT_EQ(lot.roomWallCoverings.size(), 1u) << main;
        EXPECT_EQ(lot.roomWallCoverings[0].wallId, 30u) << main;
        // Empty graphs are made up when 0x18 is there, filling the instance list. The main graph
        // alone triggers nothing and stays the single entry.
        EXPECT_EQ(lot.wallGraphs.size(), main ? 1u : kWallLayerInstances.size());
    }
    // Both graphs are fine here and the layer is not, so the translation has no entries to work on
    // and must leave the coverings empty.
    LotPackageBuilder damaged;
    damaged.wallLayer(4, layer).cut(80).wallGraph(0x18, graphWithWall(30, 1)).wallGraph(5, graphWithWall(7, 1));
    Lot lot = readLot(damaged);
    EXPECT_TRUE(lot.roomWallCoverings.empty());
    EXPECT_TRUE(lot.wallLayer.empty());
}

} // namespace
} // namespace wrn::content

namespace wrn::content {
namespace {

// What damage to a record may do to the read, by the record's type and instance: a core record either stops the
// read with the error its own reader gives for those bytes, or reads; any other record is guarded, so its damage
// only adds problems under its own instance, each in one of its areas ("" for a saved object's bare text).
struct DamageRule {
    // Type and instance together find the rule, because one type can hold both core and guarded
    // records: wall graph 5 is core, 0x18 is guarded.
    std::uint32_t type;
    std::uint32_t instance;
    // Matched as prefixes of the message. The empty text fits whatever follows, so for saved
    // objects the instance is the part that is really checked.
    std::vector<std::string> areas;
    // Left empty for guarded records; having a function here is what marks a record as core, and
    // areas is then not consulted.
    std::function<void(std::span<const std::uint8_t>)> coreRead;
};

// Wraps a parser and drops its result, since the damage test compares what is thrown and not what
// is parsed. The parser must accept a byte span.
template <typename Parse> std::function<void(std::span<const std::uint8_t>)> core(Parse parse) {
    return [parse](std::span<const std::uint8_t> bytes) { parse(bytes); };
}

// Finds the rule for a record's key, or null when there is none. The pointer leads into a static
// table and stays valid for the whole run. A record added to the damage test needs a row here, or
// that test stops at it.
const DamageRule* damageRuleOf(const dbpf::ResourceKey& key) {
    using Areas = std::vector<std::string>;
    static const std::vector<DamageRule> rules = {
        {lottype::kWorldDb, 0, Areas{"world bounds: "}, {}},
        {lottype::kObjectTypes, 0, {}, core(objt::parse)},
        {lottype::kObjectMap, objm::kMapInstance, {}, core(objm::parse)},
        {lottype::kObjectMap, objm::kGroupsInstance, Areas{"object groups: "}, {}},
        {lottype::kWallGraph, 5, {}, core(wallgraph::parse)},
        {lottype::kWallGraph, 7, {}, core(wallgraph::parse)},
        {lottype::kWallGraph, 6, {}, core(wallgraph::parse)},
        {lottype::kWallGraph, 0x18, Areas{"wall graph: "}, {}},
        {lottype::kWallGraph, 0x1C, Areas{"stage wall graph: "}, {}},
        {lottype::kWallGraph, 0x19, Areas{"wall graph: "}, {}},
        {lottype::kWallLayer, 4, Areas{"wall layer: "}, {}},
        {lottype::kWallLayer, 0x1D, Areas{"stage wall layer: "}, {}},
        {lottype::kWallLayer, 0x12, Areas{"arch wall layer: "}, {}},
        {lottype::kStringMap, 0x0D, Areas{"pattern map: "}, {}},
        {lottype::kStringMap, 0x1E, Areas{"stage pattern map: "}, {}},
        {lottype::kGrid, 0, Areas{"grid: "}, {}},
        {lottype::kGrid, 0x0C, Areas{"grid: "}, {}},
        {lottype::kFlatGrid, 15222, Areas{"flat grid: "}, {}},
        {lottype::kFlatGrid, 0x5CEE, Areas{"flat grid: "}, {}},
        {lottype::kTerrainTextures, 0, Areas{"terrain textures: "}, {}},
        {lottype::kFencePosts, 0, Areas{"fence posts: "}, {}},
        {lottype::kRoofs, 0, Areas{"roofs: "}, {}},
        {lottype::kPoolCorners, 0, {}, core(curvedPoolCorners)},
        {lottype::kDataTables, 4, Areas{"data tables: "}, {}},
        {lottype::kRelationship, 0x00020005, Areas{"relationship: "}, {}},
        {lottype::kSimulator, 0, Areas{"simulator state: "}, {}},
        {lottype::kNeighborRemap, 2, Areas{"neighbor remap: "}, {}},
        {lottype::kSceneObject, 3, Areas{"scene object: ", "saved animations: "}, {}},
        {lottype::kXobj, 3, Areas{""}, {}},
    };
    auto rule = std::find_if(rules.begin(), rules.end(), [&](const DamageRule& rule) {
        return rule.type == key.type && rule.instance == key.instance;
    });
    return rule == rules.end() ? nullptr : &*rule;
}

// The record cut short at several lengths, then with a word at one of several places made a huge count.
std::vector<std::vector<std::uint8_t>> damagedCopies(const std::vector<std::uint8_t>& bytes) {
    // The last word starts at size - 4, so a record must have at least four bytes. The remap
    // record has exactly four, which puts that word at 0.
    std::size_t size = bytes.size();
    std::vector<std::vector<std::uint8_t>> damaged;
    // Lengths beyond the record are clamped to its size. The four-byte remap record thus yields 0,
    // 1, 4, 4, 4, 2 and 3 bytes, three of them whole, so a copy from here is not necessarily
    // damaged.
    for (std::size_t keep :
         {std::size_t(0), std::size_t(1), std::size_t(63), std::size_t(64), std::size_t(70), size / 2, size - 1})
        damaged.emplace_back(bytes.begin(), bytes.begin() + std::min(keep, size));
    for (std::size_t at : {std::size_t(64), std::size_t(68), std::size_t(72), std::size_t(80), size - 4}) {
        // Skips places where a whole word no longer fits: in a record of 70 bytes, 64 is used
        // while 68, 72 and 80 are passed over.
        if (at + 4 > size) continue;
        std::vector<std::uint8_t> huge = bytes;
        // Stored low byte first, the word reads 0x7FFFFFFF, the largest signed 32-bit number. It
        // stays positive whether a reader takes its count as signed or unsigned, so a check for
        // negative counts alone would not stop it.
        huge[at] = huge[at + 1] = huge[at + 2] = 0xFF;
        huge[at + 3] = 0x7F;
        damaged.push_back(huge);
    }
    return damaged;
}

// Gives the message of a failed read, or nothing when it succeeds. Just std::runtime_error is
// caught: a bad_alloc or length_error from an unchecked huge count passes through and fails the
// test.
std::optional<std::string> errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return std::nullopt;
}

// A damaged guarded record: the read goes on, with problems of that record alone.
void expectOnlyItsProblems(const Lot& lot, const DamageRule& rule, bool empty) {
    // The instance must match as well as the area, so a problem that damage to one record causes
    // under another instance is a failure.
    for (const LotProblem& problem : lot.problems) {
        bool inArea = std::any_of(rule.areas.begin(), rule.areas.end(),
                                  [&](const std::string& area) { return problem.message.rfind(area, 0) == 0; });
        EXPECT_TRUE(problem.instance == rule.instance && inArea) << problem.instance << " " << problem.message;
    }
    // A problem is demanded for an empty record alone. Other copies may be whole after clamping,
    // or may have changed a word that is not a count, and can read without complaint.
    if (empty) {
        EXPECT_FALSE(lot.problems.empty()) << "an empty record read without a problem";
    }
}

// Every record kind the reader takes, damaged one at a time.
TEST(LotReader, cutAndOverCountedRecordsGiveOnlyProblemsOrCoreErrors) {
    // Keys matter in this list: the type and instance of a record select its damage rule. The
    // tables and object 3 belong together, since the object cannot be read without them.
    LotPackageBuilder every;
    every.worldBounds({0, 0, 0, 9, 9, 1})
        .objectTypes({85, 0, {test::sampleTypeEntry(1)}})
        .objectMap(test::sampleObjectMap({{3, 1}}))
        .objectGroups({{}, {{7, {1, 2}}}})
        .wallGraph(5, sampleWallGraph(-1, 2))
        .wallGraph(0x18, sampleWallGraph(-1, 2))
        .wallGraph(0x1C, sampleWallGraph(0, 1))
        .wallGraph(7, sampleWallGraph(0, 1))
        .wallGraph(6, sampleWallGraph(0, 1))
        .wallGraph(0x19, sampleWallGraph(0, 1))
        .wallLayer(4, {{1, 2, 3, 4}})
        .wallLayer(0x1D, {{1, 2, 3, 4}})
        .wallLayer(0x12, {{1, 2, 3, 4}})
        .stringMap(0x0D, {{1, {"brick", 2}}})
        .stringMap(0x1E, {{1, {"curtain", 2}}})
        .grid(0, sampleGrid(3, 3, 2, 2))
        .listGrid(0x0C, {1, 1, 1, {{4, 5}}})
        .flatGrid(15222, sampleFlatGrid(3, 3))
        .raw(lottype::kFlatGrid, 0x5CEE,
             test::BuildRecordBuilder{}.head(lottype::kFlatGrid, 1, "c2DArray").u32(1).u32(1).u8(1).u8(7).bytes())
        .terrainTextures({7, 1, 2, "grass", {"sand"}})
        .fencePosts({{0, 1, 1, 2}})
        .roofs({roofs::Roof{}})
        .poolCorners({0, 3, 4, 2})
        .raw(lottype::kDataTables, 4, test::BuildRecordBuilder{}.u32(1).u32(0).bytes())
        .relationship(0x00020005, {1, 2})
        .raw(lottype::kSimulator, 0, simulatorRecord(216))
        .raw(lottype::kNeighborRemap, 2, remapRecord())
        .sceneObject(3, test::sampleCObject(cobject::Chain::Person))
        .savedObject(3, test::sampleLotObject(3, xobj::RecordKind::Object), xobj::RecordKind::Object);
    // The undamaged package must read without problems, or later ones could not be blamed on the
    // damage. The message after the assertion is evaluated when it fails, so front() is not called
    // on an empty list.
    ASSERT_TRUE(readLot(every).problems.empty()) << problemsOf(readLot(every)).front();

    for (std::size_t record = 0; record < every.records.size(); ++record) {
        const dbpf::ResourceKey& key = every.records[record].key;
        const DamageRule* rule = damageRuleOf(key);
        // Stops at a record kind without a rule, before the pointer is used below.
        ASSERT_TRUE(rule) << "no rule for record " << record;
        for (const std::vector<std::uint8_t>& bytes : damagedCopies(every.records[record].bytes)) {
            SCOPED_TRACE("record " + std::to_string(record) + " of instance " + std::to_string(key.instance) + ", " +
                         std::to_string(bytes.size()) + " bytes");
            // Starts from the undamaged package for every copy, so exactly one record differs from
            // it in each read.
            LotPackageBuilder copy = every;
            copy.records[record].bytes = bytes;
            // Stays empty when the read throws, so it may be used only after the thrown message
            // has been checked.
            std::optional<Lot> lot;
            std::optional<std::string> thrown = errorOf([&] { lot = readLot(copy); });
            if (rule->coreRead) {
                // Both sides are optional: either the lot and the record's own parser fail with
                // the same message, or both read. A core copy that still parses is not checked for
                // problems, as it may rightly change what the other records mean.
                EXPECT_EQ(thrown, errorOf([&] { rule->coreRead(bytes); }));
            } else {
                // Must be an ASSERT: after a throw the lot is empty, and the next line
                // dereferences it.
                ASSERT_FALSE(thrown) << *thrown;
                expectOnlyItsProblems(*lot, *rule, bytes.empty());
            }
        }
    }
}

} // namespace
} // namespace wrn::content
