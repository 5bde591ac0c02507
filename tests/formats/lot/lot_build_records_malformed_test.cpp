/*
 * Runs a table of lot record readers against damaged input. Each row pairs a maker, which builds a
 * small well-formed record with one of the writers, with a reader wrapped to answer whether the
 * bytes were accepted. Both tests hand the same table to the shared damage checks, so a new row is
 * put through cuts and extreme words alike.
 */
#include "formats/lot/array3d.h"
#include "formats/lot/fence_post_layer.h"
#include "formats/lot/lot_grid.h"
#include "formats/lot/lot_records.h"
#include "formats/lot/lot_texture.h"
#include "formats/lot/roofs.h"
#include "formats/lot/string_map.h"
#include "formats/lot/terrain_grid.h"
#include "formats/lot/wall_graph.h"
#include "formats/lot/wall_layer.h"

#include "formats/record_damage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

// Cut and corrupted build records fail with the readers' own errors (or give nothing).
namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Span = std::span<const std::uint8_t>;

using test::DamagedReader;
using test::parses;

// The 24 bytes are six cells of 4. A grid record does not state its cell size, so a cut one can
// still be well formed: with 6 cell bytes left, array3d::parse sees 1-byte cells, and
// lotgrid::readGrid does not compare the cells with the sizes.
Bytes array3dRecord() { return lotgrid::writeGrid({true, 2, 3, 1, Bytes(24, 0x3F)}); }

// Levels is 1 because writeGrid refuses a flat grid with two. The 24 bytes give 3 by 2 cells of 4
// bytes; cut to 12, they would still fill the grid evenly at 2 bytes each.
Bytes array2dRecord() { return lotgrid::writeGrid({false, 3, 2, 1, Bytes(24, 0x40)}); }

// The table is built on the first call and then shared. Its makers and readers capture nothing, so
// no row depends on another. The parse functions go through test::parses, while the read functions
// report failure as an empty optional and need just has_value().
const std::vector<DamagedReader>& readers() {
    static const std::vector<DamagedReader> all = {
        {"wall graph",
         [] {
             // The wall repeats the first fields of both points, 1 and 2, and the two values, 3
             // and 4, so its numbers agree with the rest of the graph.
             wallgraph::WallGraph graph;
             graph.points = {{1, 0, 0, 0}, {2, 1, 1, 0}};
             graph.values = {3, 4};
             graph.walls = {{5, 1, 3, 2, 4}};
             return wallgraph::write(graph);
         },
         [](Span b) { return parses(wallgraph::parse, b); }, true},
        {"wall layer",
         [] {
             return walllayer::write({{1, 2, 3, 4}, {5, 6, -1, -1}});
         },
         [](Span b) { return parses(walllayer::parse, b); }, true},
        {"fence posts",
         [] {
             return fencepostlayer::write({{0, 1, 2, 3}, {1, 4, 5, 6}});
         },
         [](Span b) { return parses(fencepostlayer::parse, b); }, true},
        {"roofs",
         [] {
             return roofs::write({roofs::Roof{}, roofs::Roof{}});
         },
         [](Span b) { return parses(roofs::parse, b); }, true},
        {"pattern map",
         [] {
             return stringmap::write({{1, {"wood", 1}}, {2, {"tile", 2}}});
         },
         [](Span b) { return parses(stringmap::parse, b); }, true},
        {"c3DArray cells", array3dRecord, [](Span b) { return parses(array3d::parse, b); }, false},
        {"c3DArray lists",
         [] {
             // Two cells as little-endian words: a count of 1 followed by the value 9, then a
             // count of 0.
             return lotgrid::writeGrid({true, 1, 2, 1, {1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}});
         },
         [](Span b) { return parses(array3d::parseLists, b); }, true},
        {"c2DArray cells", array2dRecord, [](Span b) { return parses(terrain::parseArray2D, b); }, false},
        {"c2DArray byte lists",
         [] {
             // Two tiles, each a count byte and then its bytes: 2 with 7 and 9, then 1 with 4.
             return lotgrid::writeGrid({false, 2, 1, 1, {2, 7, 9, 1, 4}});
         },
         [](Span b) { return parses(terrain::parseByteLists, b); }, true},
        {"lot texture",
         [] {
             return terrain::writeLotTexture({7, 1, 2, "first", {"a", "bb"}});
         },
         [](Span b) { return parses(terrain::parseLotTexture, b); }, true},
        {"lot grid", array3dRecord, [](Span b) { return lotgrid::readGrid(b).has_value(); }, false},
        {"house",
         [] {
             return lotrecords::writeHouse({1, "home"});
         },
         [](Span b) { return lotrecords::readHouse(b).has_value(); }, true},
        {"text pairs",
         [] {
             // The flag marks the text form, so the number list stays empty, and the reader is
             // told the same form. The last text is empty, which puts a zero-length text into the
             // record.
             return lotrecords::writePairTable({1, true, {}, {{"a", "b"}, {"c", ""}}});
         },
         [](Span b) { return lotrecords::readPairTable(b, true).has_value(); }, true},
        {"number pairs",
         [] {
             return lotrecords::writePairTable({1, false, {{1, 2}}, {}});
         },
         [](Span b) { return lotrecords::readPairTable(b, false).has_value(); }, true},
        {"word table",
         [] {
             return lotrecords::writeWordTable({lotrecords::kPoolCornersKind, {1, 2, 3, 4}});
         },
         [](Span b) { return lotrecords::readWordTable(b).has_value(); }, true},
        {"keyed lists",
         [] {
             // Key 4 has an empty list, so the damaged record also holds a key with no values
             // after it.
             return lotrecords::writeKeyedLists({{{1, {2, 3}}, {4, {}}}});
         },
         [](Span b) { return lotrecords::readKeyedLists(b).has_value(); }, true},
        {"flag record",
         [] {
             return lotrecords::writeFlagRecord({true, 1, 2});
         },
         [](Span b) { return lotrecords::readFlagRecord(b).has_value(); }, true},
        {"vertex layer",
         [] {
             return lotrecords::writeVertexLayer({{}, {}});
         },
         [](Span b) { return lotrecords::readVertexLayer(b).has_value(); }, true},
        {"routing aggregate",
         [] {
             return lotrecords::writeRoutingAggregate({1, 2, {3, 4, 5, 6}, true, {7, 8}, 1, {9, 9}});
         },
         [](Span b) { return lotrecords::readRoutingAggregate(b).has_value(); }, false},
        {"SG system",
         [] {
             return lotrecords::writeSgSystem({1, 2, 3, {{4, 5}, {6, 7}}});
         },
         [](Span b) { return lotrecords::readSgSystem(b).has_value(); }, false},
    };
    return all;
}

TEST(LotBuildRecordsMalformed, cutRecordsFailCleanly) { test::expectCutsFailCleanly(readers()); }

TEST(LotBuildRecordsMalformed, extremeWordsAnywhereFailCleanly) { test::expectExtremeWordsFailCleanly(readers()); }

} // namespace
} // namespace wrn
