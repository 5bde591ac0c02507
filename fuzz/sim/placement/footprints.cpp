/*
 * Parses the input as data lists, takes each value as footprint data and reads the tiles of every
 * graphic. Each tile's x and y are then used to ask for its rectangles. Input that doesn't parse
 * ends the run.
 */
#include "formats/scenegraph/scenegraph_nodes.h"
#include "sim/placement/object_footprint.h"

#include "fuzz_target.h"

#include <stdexcept>

// A model's data lists as footprint data: the mask tiles of graphics 0 to 3 and each tile's rectangles.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<wrn::scenegraph::DataValue> values;
    try {
        values = wrn::scenegraph::parseDataLists({data, size});
    } catch (const std::runtime_error&) {
        return 0;
    }
    // Values aren't sorted out by name or type, so the footprint functions also have to cope with
    // data that holds no footprints.
    for (const wrn::scenegraph::DataValue& footprints : values) {
        for (int graphic = 0; graphic <= 3; ++graphic) {
            const std::vector<wrn::sim::FootprintTile> tiles = wrn::sim::footprintMaskTiles(footprints, graphic);
            wrn::fuzz::require(tiles.size() <= 256, "more than 256 footprint tiles");
            for (const wrn::sim::FootprintTile& tile : tiles) {
                for (const wrn::sim::RouteRect& rect : wrn::sim::footprintTile(footprints, graphic, tile.x, tile.y)) {
                    // A full tile runs from -0.5 to 0.5 both ways. The strict tests rule out
                    // rectangles without area, and a NaN edge fails because its comparisons are
                    // false.
                    wrn::fuzz::require(rect.x0 >= -0.5f && rect.x1 <= 0.5f && rect.y0 >= -0.5f && rect.y1 <= 0.5f &&
                                           rect.x0 < rect.x1 && rect.y0 < rect.y1,
                                       "a footprint rectangle outside its tile");
                }
            }
        }
    }
    return 0;
}
