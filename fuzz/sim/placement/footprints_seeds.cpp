/*
 * Builds three trees of footprint data with the mask helpers and hands each to the sink as
 * resource bytes. footprintList makes the bytes, after specOf has turned the tree into the form
 * the resource builder takes.
 */
#include "seed_sink.h"
#include "support/footprint_masks.h"
#include "support/rcol_builder.h"

namespace {

using namespace wrn::test;

// Copies one value's fields and calls itself for each child, so depth and the order of children
// are kept. A value without children ends the recursion.
DataSpec specOf(const wrn::scenegraph::DataValue& value) {
    DataSpec spec{.type = value.type,
                  .name = value.name,
                  .number = value.number,
                  .floats = value.floats,
                  .text = value.text,
                  .bytes = value.bytes};
    for (const wrn::scenegraph::DataValue& child : value.children)
        spec.children.push_back(specOf(child));
    return spec;
}

Bytes footprintList(const wrn::scenegraph::DataValue& footprints) {
    return rcolResource({dataListBlock(specOf(footprints))});
}

} // namespace

// Footprint data as models keep it: one tile, a multi-tile object over several graphics, and names the reader
// passes over.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    MaskRows corner{};
    // Sets the two lowest bits of the first two rows; the other rows stay 0 from the braces above.
    corner[0] = 0x0003;
    corner[1] = 0x0003;
    MaskRows stripes{};
    // Bits 0 to 3 and 8 to 11 are set in every row, which makes stripes four bits wide.
    stripes.fill(0x0F0F);
    seeds.add("oneTile", footprintList(dataGroup("footprints", {dataGroup("0", {maskTile("(0,0)", fullMask())})})));
    // Graphics 0 to 2 have tiles, some at negative places, and graphic 3 is an empty group.
    seeds.add("multiTile",
              footprintList(
                  dataGroup("footprints", {dataGroup("0", {maskTile("(0,0)", fullMask()), maskTile("(1,0)", corner)}),
                                           dataGroup("1", {maskTile("(0,0)", stripes), maskTile("(0,-1)", fullMask())}),
                                           dataGroup("2", {maskTile("(-64,64)", corner)}), dataGroup("3", {})})));
    // 65 is one past the 64 used above, (a,b) has no numbers, the third name lacks its closing
    // bracket and the fourth has a space after the opening one.
    seeds.add("badNames", footprintList(dataGroup(
                              "footprints", {dataGroup("0", {maskTile("(65,0)", fullMask()), maskTile("(a,b)", corner),
                                                             maskTile("(1,2", corner), maskTile("( 1,2)", corner)})})));
}
