#pragma once

#include "formats/scenegraph/scenegraph_nodes.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

// A footprint mask of one tile: 16 rows, row 0 first (the tile's high y edge), bit k of a row column k.
using MaskRows = std::array<std::uint16_t, 16>;

inline MaskRows fullMask() {
    MaskRows rows;
    rows.fill(0xFFFF);
    return rows;
}

// The mask as a model stores it: 32 bytes, each row a little-endian word.
inline scenegraph::DataValue maskTile(std::string name, const MaskRows& rows) {
    scenegraph::DataValue tile;
    tile.type = 9;
    tile.name = std::move(name);
    for (std::uint16_t row : rows) {
        tile.bytes.push_back(static_cast<std::uint8_t>(row));
        tile.bytes.push_back(static_cast<std::uint8_t>(row >> 8));
    }
    return tile;
}

// A group of values: a graphic's mask tiles, or the model's footprint data holding the graphics' groups.
inline scenegraph::DataValue dataGroup(std::string name, std::vector<scenegraph::DataValue> children) {
    scenegraph::DataValue group;
    group.type = 7;
    group.name = std::move(name);
    group.children = std::move(children);
    return group;
}

} // namespace wrn::test
