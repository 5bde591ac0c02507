#include "sim/routing/route_world.h"

#include "content/lot/lot_reader.h"
#include "formats/package/dbpf_package.h"

#include "fuzz_target.h"

#include <optional>
#include <stdexcept>

// The route world of a lot read from a package, with fences of odd styles blocking and posts of style 7 shaped; then
// every level is asked for, each grid is checked to hold only items it accepts, and a Zora is ringed on every level.
namespace {

bool fenceBlocks(unsigned style) { return style % 2 == 1; }

std::optional<wrn::sim::RouteRect> postShape(unsigned style) {
    if (style != 7) return std::nullopt;
    return wrn::sim::RouteRect{-0.125f, -0.125f, 0.125f, 0.125f};
}

void askEveryLevel(wrn::sim::RouteWorld& routes) {
    using wrn::fuzz::require;
    require(routes.grids.size() <= 65, "more grids than routed levels");
    require(routes.firstLevel == 0 || routes.firstLevel == -1, "a first level other than 0 or -1");
    require(routes.level(routes.firstLevel - 1) == nullptr, "a grid below the first level");
    require(routes.level(routes.firstLevel + static_cast<int>(routes.grids.size())) == nullptr,
            "a grid past the last level");
    for (const wrn::sim::RouteGrid& grid : routes.grids)
        for (const wrn::sim::RouteItem& item : grid.items)
            require(wrn::sim::RouteGrid::accepts(item), "a grid holds an item it refuses");
    for (std::size_t at = 0; at < routes.grids.size(); ++at) {
        const int level = routes.firstLevel + static_cast<int>(at);
        require(routes.ringZora(1, wrn::sim::ZoraRings{level, {1.0f, 1.0f, 1.5f, 1.5f}, false}).size() <= 2,
                "rings touched more than two levels");
    }
    routes.ringZora(1, std::nullopt);
    require(routes.ringedZora().empty(), "a Zora still ringed after its rings went");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::content::Lot lot;
    try {
        wrn::dbpf::Package package(wrn::fuzz::bytesOf(data, size));
        lot = wrn::content::loadLot(package);
    } catch (const std::runtime_error&) {
        return 0;
    }
    wrn::sim::RouteWorld routes(lot, fenceBlocks, postShape);
    askEveryLevel(routes);
    return 0;
}
