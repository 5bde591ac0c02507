#pragma once

#include "content/lot/build_records_writer.h"
#include "content/lot/lot.h"
#include "formats/package/package_image.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace app::handtest {

// A lot's build records as the undo tests compare them. The wall model never gives a point or wall id back, so
// walls put back take new ids: the graphs are listed by where their walls stand, with their styles and side
// patterns (the styles and patterns of `styledGraph`'s walls, which the wall layer keys), and the records are
// written with the walls taken out.
struct ListedLot {
    std::vector<std::uint8_t> records;
    std::map<std::uint32_t, std::vector<std::string>> walls;
};

inline std::string wallPatternName(const wrn::content::Lot& lot, std::int16_t id) {
    const auto found = lot.wallPatterns.find(static_cast<std::uint16_t>(id));
    return found == lot.wallPatterns.end() ? "-" : found->second.name;
}

inline ListedLot listedLot(wrn::content::Lot lot, std::uint32_t styledGraph) {
    ListedLot made;
    for (auto& [instance, graph] : lot.wallGraphs) {
        std::vector<std::string>& listed = made.walls[instance];
        for (const wrn::wallgraph::Wall& wall : graph.walls) {
            const wrn::wallgraph::Point* a = graph.point(wall.from);
            const wrn::wallgraph::Point* b = graph.point(wall.to);
            if (!a || !b) continue;
            std::string style;
            if (instance == styledGraph)
                for (const wrn::walllayer::Entry& entry : lot.wallLayer)
                    if (entry.wallId == wall.id)
                        style = std::to_string(entry.style) + " " + wallPatternName(lot, entry.patternA) + " " +
                                wallPatternName(lot, entry.patternB);
            listed.push_back(std::to_string(a->x) + "," + std::to_string(a->y) + "-" + std::to_string(b->x) + "," +
                             std::to_string(b->y) + "@" + std::to_string(a->level) + " " + style);
        }
        std::sort(listed.begin(), listed.end());
        graph = {};
    }
    lot.wallLayer.clear();
    lot.roomWallCoverings.clear();
    lot.wallGraph.reset();
    lot.layerGraphs.clear();
    lot.wallPatterns.clear();
    wrn::dbpf::PackageImage image;
    wrn::content::putBuildRecords(image, lot);
    made.records = wrn::dbpf::writeImage(image);
    return made;
}

} // namespace app::handtest
