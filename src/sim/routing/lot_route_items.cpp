#include "sim/routing/lot_route_items.h"

#include <cfloat>

namespace wrn::sim {

namespace {

constexpr std::int32_t kPostBody = 15;
constexpr std::int32_t kPostRingBlock = 14;
constexpr float kPostRing = 0.125f;

constexpr std::int32_t kZoraRingBlock = 1; // walkable, at the ring's cost

struct Ring {
    float margin = 0.0f;
    float cost = 0.0f;
};

// Widest and cheapest first, so a Zora brushing past is charged less than one walking straight through.
constexpr Ring kOuterRing{0.375f, 5.0f};
constexpr Ring kInnerRings[]{{0.1875f, 7.5f}, {0.0625f, 10.0f}};

} // namespace

std::vector<RouteItem> postRouteItems(const std::vector<fencepostlayer::Post>& posts, int level,
                                      const PostShape& postShape) {
    std::vector<RouteItem> items;
    for (const fencepostlayer::Post& post : posts) {
        // The shape is asked for before the storey is looked at, so every post's style is asked about once.
        const std::optional<RouteRect> shape = postShape ? postShape(post.value) : std::nullopt;
        if (post.level != level || !shape) continue;
        // A post's first coordinate is route y, its second route x.
        const RouteRect body{shape->x0 + post.y, shape->y0 + post.x, shape->x1 + post.y, shape->y1 + post.x};
        items.push_back(routeItemOf(RouteItemKind::FencePost, body, FLT_MAX, kPostBody, 0));
        items.push_back(routeItemOf(RouteItemKind::FencePost, grown(body, kPostRing), FLT_MAX, kPostRingBlock, 0));
    }
    return items;
}

std::vector<RouteItem> zoraRingItems(const RouteRect& body, bool noOuterRing, unsigned zora) {
    std::vector<RouteItem> items;
    if (!noOuterRing)
        items.push_back(routeItemOf(RouteItemKind::ZoraRing, grown(body, kOuterRing.margin), kOuterRing.cost,
                                    kZoraRingBlock, zora));
    for (const Ring& ring : kInnerRings)
        items.push_back(
            routeItemOf(RouteItemKind::ZoraRing, grown(body, ring.margin), ring.cost, kZoraRingBlock, zora));
    return items;
}

} // namespace wrn::sim
