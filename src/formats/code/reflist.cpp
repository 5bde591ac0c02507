/*
 * Turns a stored reference list into links: three header words, then records of 12 bytes, or 16
 * from index version 2 on, when the high instance word is present.
 */
#include "formats/code/reflist.h"

#include "formats/binary_reader.h"

#include <algorithm>

namespace wrn::reflist {

std::vector<scenegraph::Link> parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    reader.u32(); // not interpreted
    std::uint32_t indexVersion = reader.u32();
    std::uint32_t count = reader.u32();
    bool withInstanceHigh = indexVersion >= 2;
    std::size_t referenceSize = withInstanceHigh ? 16 : 12;
    std::vector<scenegraph::Link> links;
    // Bounded by what the bytes can hold, so a huge count over little data reserves little.
    links.reserve(std::min<std::size_t>(count, reader.left() / referenceSize));
    for (std::uint32_t index = 0; index < count && reader.left() >= referenceSize; ++index) {
        scenegraph::Link link;
        link.type = reader.u32();
        link.group = reader.u32();
        link.instance = reader.u32();
        if (withInstanceHigh) link.instanceHigh = reader.u32();
        links.push_back(link);
    }
    return links;
}

} // namespace wrn::reflist
