/*
 * Moves the vertices of an overlay so that it follows a face from its positions before a change to
 * those after it. Vertices the mask marks are anchored and take the mean movement of the nearest
 * face vertices. The others take the mean movement of the nearest anchored ones, so the anchored
 * pass has to be finished first. Positions are flat lists of three floats a vertex, and the two
 * face lists must hold the same vertices in the same order.
 */
#include "scene/zora/mesh_overlay_fit.h"

#include "formats/scenegraph/scenegraph_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kColourElement = 0xDB830795;
// Compared with counts of floats, not vertices: 16384 vertices are 49152 floats and pass, one more
// makes 49155 and is refused.
constexpr std::size_t kMostFloats = 49154;

using Point = std::array<float, 3>;

// There is no range check, so the vertex must be below a third of the list's length.
Point pointAt(std::span<const float> values, std::size_t vertex) {
    return {values[vertex * 3], values[vertex * 3 + 1], values[vertex * 3 + 2]};
}

float squaredDistance(const Point& a, const Point& b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

bool accepted(std::span<const float> o, std::span<const float> m, std::span<const std::uint8_t> c,
              std::span<const float> f, std::span<const float> g) {
    // The two face lists must be equally long because vertex j of one is subtracted from vertex j
    // of the other.
    if (o.size() % 3 || m.size() % 3 || f.size() % 3 || g.size() != f.size()) return false;
    if (o.size() > kMostFloats || m.size() > kMostFloats || f.size() > kMostFloats) return false;
    // Each mask vertex has four colour bytes: 30 floats are 10 vertices and need 40 bytes. No
    // colours at all is also accepted.
    return c.empty() || c.size() == m.size() / 3 * 4;
}

// Float sums, divided in double.
Point meanMoved(const Point& from, const std::vector<Point>& moves) {
    // The moves must not be empty, as their number is the divisor; both callers make sure of that.
    // From 1.0 with moves of 0.25 and 0.75 the sum is 1.25 + 1.75 = 3, which gives 1.5.
    Point sum{0, 0, 0};
    for (const Point& move : moves)
        for (std::size_t k = 0; k < 3; ++k)
            sum[k] += from[k] + move[k];
    Point out;
    for (std::size_t k = 0; k < 3; ++k)
        out[k] = static_cast<float>(double(sum[k]) / double(moves.size()));
    return out;
}

Point withFace(const Point& p, std::span<const float> before, std::span<const float> after) {
    const std::size_t faceVertices = before.size() / 3;
    overlayfit::Nearest nearest;
    for (std::size_t j = 0; j < faceVertices; ++j) {
        const float d = squaredDistance(p, pointAt(before, j));
        // The distance is squared, so this means closer than 0.001. Such a vertex counts as the
        // face vertex itself and lands exactly on its new position, which keeps shared points
        // together instead of averaging them with neighbours.
        if (d < 0.000001f) return pointAt(after, j);
        overlayfit::addNearest(nearest, d, j, 3);
    }
    std::vector<Point> moves;
    // Distance only chooses the three vertices; their movements then count equally.
    for (const auto& [distance, j] : nearest) {
        const Point f = pointAt(before, j), g = pointAt(after, j);
        moves.push_back({g[0] - f[0], g[1] - f[1], g[2] - f[2]});
    }
    return meanMoved(p, moves);
}

std::vector<std::uint8_t> anchoredVertices(std::span<const float> overlay, std::span<const float> mask,
                                           std::span<const std::uint8_t> colours) {
    std::vector<Point> anchors;
    // The fourth colour byte decides: 127 / 255 is about 0.498 and doesn't mark the vertex, 128 /
    // 255 is about 0.502 and does.
    for (std::size_t v = 0; v < colours.size() / 4; ++v)
        if (double(colours[v * 4 + 3]) / 255.0 > 0.5) anchors.push_back(pointAt(mask, v));
    // With no marked mask vertex the whole overlay is anchored, and the loop below is skipped.
    std::vector<std::uint8_t> anchored(overlay.size() / 3, anchors.empty() ? 1 : 0);
    for (std::size_t v = 0; v < anchored.size() && !anchors.empty(); ++v) {
        const Point p = pointAt(overlay, v);
        // Overlay and mask vertices are matched by place, within 0.0001 on each axis, so the two
        // meshes needn't agree in vertex count or order.
        anchored[v] = std::any_of(anchors.begin(), anchors.end(), [&](const Point& a) {
            return std::abs(a[0] - p[0]) <= 0.0001f && std::abs(a[1] - p[1]) <= 0.0001f &&
                   std::abs(a[2] - p[2]) <= 0.0001f;
        });
    }
    return anchored;
}

// Values of all matching elements are joined in mesh order, the order writeFittedPositions relies
// on to put them back. Empty bytes give an empty list without being parsed, as for an overlay
// without a mask.
template <class T> std::vector<T> elementValues(std::span<const std::uint8_t> bytes, std::uint32_t kind) {
    std::vector<T> out;
    if (bytes.empty()) return out;
    const scenegraph::Mesh mesh = scenegraph::parseMesh(bytes);
    for (const scenegraph::Element& element : mesh.elements) {
        if (element.kind != kind || element.set != 0 || element.number == 0) continue;
        if constexpr (std::is_same_v<T, float>) {
            const std::vector<float> values = scenegraph::floats(element);
            out.insert(out.end(), values.begin(), values.end());
        } else {
            out.insert(out.end(), element.data.begin(), element.data.end());
        }
    }
    return out;
}

} // namespace

void overlayfit::addNearest(Nearest& list, float distance, std::size_t vertex, std::size_t limit) {
    // The list stays sorted by distance, and a tie goes behind the equal entries already there.
    // With a limit of 3 and distances 1, 2, 2, another 2 is turned away, while another 1 takes
    // second place and pushes out the last 2.
    const auto place = std::upper_bound(list.begin(), list.end(), distance,
                                        [](float d, const std::pair<float, std::size_t>& e) { return d < e.first; });
    if (std::size_t(place - list.begin()) >= limit) return;
    list.insert(place, {distance, vertex});
    if (list.size() > limit) list.pop_back();
}

std::vector<float> meshPositions(std::span<const std::uint8_t> geometry) {
    return elementValues<float>(geometry, scenegraph::kElementPositions);
}

std::vector<std::uint8_t> meshColours(std::span<const std::uint8_t> geometry) {
    return elementValues<std::uint8_t>(geometry, kColourElement);
}

std::vector<float> fitMeshOverlay(std::span<const float> overlay, std::span<const float> maskPositions,
                                  std::span<const std::uint8_t> maskColours, std::span<const float> before,
                                  std::span<const float> after) {
    if (!accepted(overlay, maskPositions, maskColours, before, after)) return {};
    const std::size_t vertices = overlay.size() / 3;
    const std::vector<std::uint8_t> anchored = anchoredVertices(overlay, maskPositions, maskColours);
    std::vector<Point> moved(vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        moved[v] = pointAt(overlay, v);
        // Without face vertices there is nothing to follow, so an anchored vertex stays where it
        // is.
        if (anchored[v] && !before.empty()) moved[v] = withFace(moved[v], before, after);
    }
    // Distances and movements are measured from the original overlay, and only anchored vertices
    // serve as sources, so the order in which the rest are handled doesn't change the result.
    for (std::size_t v = 0; v < vertices; ++v) {
        if (anchored[v]) continue;
        const Point p = pointAt(overlay, v);
        overlayfit::Nearest nearest;
        for (std::size_t a = 0; a < vertices; ++a)
            if (anchored[a]) overlayfit::addNearest(nearest, squaredDistance(p, pointAt(overlay, a)), a, 5);
        // If no overlay vertex matched a mark of the mask, the vertex keeps its place; this also
        // keeps the division in meanMoved from meeting a zero.
        if (nearest.empty()) continue;
        std::vector<Point> moves;
        for (const auto& [distance, a] : nearest) {
            const Point was = pointAt(overlay, a);
            moves.push_back({moved[a][0] - was[0], moved[a][1] - was[1], moved[a][2] - was[2]});
        }
        moved[v] = meanMoved(p, moves);
    }
    std::vector<float> out;
    out.reserve(overlay.size());
    for (const Point& p : moved)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace wrn::scene
