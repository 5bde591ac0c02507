#include "app/live_lot/route_sources.h"
#include "formats/scenegraph/scenegraph_nodes.h"

#include "fuzz_target.h"

#include <exception>
#include <optional>

// The input as a model's "_cres" resource node: any bytes give a route model, with no node visited twice and
// every node's parent listed before it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    const wrn::sim::RouteModel model = app::routeModelOf(bytes, [] { return std::optional<wrn::sim::RouteRect>{}; });
    std::size_t nodes = 0;
    try {
        nodes = wrn::scenegraph::parseResourceNode(bytes).nodes.size();
    } catch (const std::exception&) {
        nodes = 0;
    }
    wrn::fuzz::require(model.nodes.size() <= nodes, "a node was visited twice");
    wrn::fuzz::require(model.bones.size() <= model.nodes.size(), "a bone without its node");
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        wrn::fuzz::require(model.nodes[i].parent < static_cast<std::int32_t>(i), "a parent after its child");
    return 0;
}
