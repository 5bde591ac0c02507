#pragma once

#include "scene/assets/assets.h"
#include "sim/routing/lot_routes.h"
#include "sim/routing/route_model.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace app {

// The route models of the models and fences a lot package names, read while the lot's scene is built and then
// shared read-only.
struct RouteModelTable {
    std::map<std::string, wrn::sim::RouteModel> routeModels{};                // by model name as the lot spells it
    std::map<std::uint32_t, std::optional<wrn::sim::RouteRect>> fenceRects{}; // post extents by fence GUID
};

// The model's extent in x and y over the level-0 vertices of all its shapes; none without a resource node or a
// vertex. Damaged resources throw.
std::optional<wrn::sim::RouteRect> modelExtent(wrn::scene::Assets& assets, const std::string& modelName);

// A model's route data from the bytes of its "_cres" resource node: the last "footprint" data value, the extent
// `extent` answers, and the bones of its node tree (roots at depth 0, at most 64 levels below them). Whatever is
// damaged stops the reading there, keeping what was read before.
wrn::sim::RouteModel routeModelOf(std::span<const std::uint8_t> cres,
                                  const std::function<std::optional<wrn::sim::RouteRect>()>& extent);

// The route models of every model and fence the lot package names. Errors reading the package go to the caller.
std::shared_ptr<RouteModelTable> readRouteModels(wrn::scene::Assets& assets, const std::filesystem::path& lotFile);

// The route sources the simulation asks: from the table, and what it lacks read on first use and kept. The
// callbacks keep a reference to `assets`; an empty table counts as an empty one.
wrn::sim::RouteSources routeSources(wrn::scene::Assets& assets, std::shared_ptr<const RouteModelTable> table);

} // namespace app
