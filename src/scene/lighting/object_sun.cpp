/*
 * Samples the lot's shadow grid to give each part of an instance a share of sunlight. A test point
 * comes from the part's origin or from the placed box of the whole mesh, and at turns it into a
 * share. refillSun holds the main loop and writes over an existing list; sunOf, shade and
 * SunSampler all go through it.
 */
#include "scene/lighting/object_sun.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wrn::scene::objectsun {

namespace {

const Mesh* meshOf(const Scene& scene, const Instance& instance) {
    if (instance.mesh < 0 || std::size_t(instance.mesh) >= scene.meshes.size()) return nullptr;
    return &scene.meshes[std::size_t(instance.mesh)];
}

Point placed(const Transform& transform, Point p) {
    transform.apply(p.data(), true);
    return p;
}

// The middle of the placed bounding box, or 0.1 above its top with `top`; the translation for an empty box.
Point boxPoint(const Mesh& mesh, const Instance& instance) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities lets the first vertex set both bounds, and leaves low
    // above high when there is none, which the test below detects.
    Point low{kInf, kInf, kInf};
    Point high{-kInf, -kInf, -kInf};
    for (const Primitive& primitive : mesh.primitives)
        for (std::size_t i = 0; i + 2 < primitive.positions.size(); i += 3)
            for (std::size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], primitive.positions[i + k]);
                high[k] = std::max(high[k], primitive.positions[i + k]);
            }
    const Transform& t = instance.transform;
    if (!(low[0] <= high[0] && low[1] <= high[1] && low[2] <= high[2])) return {t.m[3], t.m[7], t.m[11]};
    Point pLow{kInf, kInf, kInf};
    Point pHigh{-kInf, -kInf, -kInf};
    // All eight corners are placed because a rotation can make any of them the outermost. The bits
    // of corner pick the axes: 5 is binary 101, so high x, low y and high z.
    for (int corner = 0; corner < 8; ++corner) {
        const Point p =
            placed(t, {corner & 1 ? high[0] : low[0], corner & 2 ? high[1] : low[1], corner & 4 ? high[2] : low[2]});
        for (std::size_t k = 0; k < 3; ++k) {
            pLow[k] = std::min(pLow[k], p[k]);
            pHigh[k] = std::max(pHigh[k], p[k]);
        }
    }
    // For a placed box from z = 0 to z = 2 this is 2.1 with top and 1 otherwise.
    const float z = instance.sunTest == SunTest::top ? pHigh[2] + 0.1f : (pLow[2] + pHigh[2]) / 2;
    return {(pLow[0] + pHigh[0]) / 2, (pLow[1] + pHigh[1]) / 2, z};
}

} // namespace

std::vector<Point> testPoints(const Scene& scene, const Instance& instance) {
    const Mesh* mesh = meshOf(scene, instance);
    if (!mesh || mesh->primitives.empty()) return {};
    std::vector<Point> points;
    if (instance.sunTest == SunTest::eachPart) {
        for (const Primitive& primitive : mesh->primitives)
            points.push_back(placed(instance.transform, primitive.origin));
        return points;
    }
    // Apart from eachPart, all parts share one point, repeated so that the list still matches the
    // primitives.
    return std::vector<Point>(mesh->primitives.size(), boxPoint(*mesh, instance));
}

float at(const lotshadow::Grid& grid, float fade, const Point& point) {
    // Eight grid steps a unit: a grid 81 wide covers x from 0 to 80 / 8 = 10.
    const float x = point[0] * 8;
    const float y = point[1] * 8;
    if (x < 0 || y < 0 || x > float(grid.width - 1) || y > float(grid.height - 1) || !std::isfinite(point[2])) return 1;
    // NaN fails the range comparisons above, so it needs its own test before the grid is read.
    if (std::isnan(x) || std::isnan(y)) return 1;
    // The shadow's height minus the point's own goes to sunVisible. Infinite results are clamped
    // to 0 or 1, while NaN passes through clamp and becomes 1 in the next line.
    const float v = std::clamp(lotshadow::sunVisible(grid.shadowAt(point[0], point[1]) - point[2], fade), 0.0f, 1.0f);
    return std::isfinite(v) ? v : 1;
}

std::vector<float> sunOf(const Scene& scene, const Instance& instance, const lotshadow::Grid& grid, float fade) {
    std::vector<float> shares;
    refillSun(scene, instance, grid, fade, shares);
    return shares;
}

bool refillSun(const Scene& scene, const Instance& instance, const lotshadow::Grid& grid, float fade,
               std::vector<float>& shares) {
    bool changed = false;
    std::size_t count = 0;
    // Writes the next share in place and notes whether it differed. The negated comparison makes a
    // stored NaN count as a change.
    const auto put = [&](float share) {
        if (count == shares.size()) {
            shares.push_back(share);
            changed = true;
        } else if (!(shares[count] == share)) {
            shares[count] = share;
            changed = true;
        }
        ++count;
    };
    const Mesh* mesh = meshOf(scene, instance);
    if (instance.sunTest == SunTest::shaded) {
        for (std::size_t i = 0; mesh && i < mesh->primitives.size(); ++i)
            put(0);
    } else if (instance.sunTest != SunTest::none && mesh && !mesh->primitives.empty()) {
        // The test points of testPoints, one a part, worked out where they are used.
        const bool eachPart = instance.sunTest == SunTest::eachPart;
        // The box point walks all vertices, so it is sampled once for all parts. With eachPart the
        // 1 is only a filler that the loop doesn't read.
        const float shared = eachPart ? 1 : at(grid, fade, boxPoint(*mesh, instance));
        for (const Primitive& primitive : mesh->primitives)
            put(eachPart ? at(grid, fade, placed(instance.transform, primitive.origin)) : shared);
    }
    // Drops shares left over from a longer list: three old shares and two parts end as two,
    // reported as a change. With SunTest::none the count is 0 and the list is emptied.
    if (shares.size() > count) {
        shares.resize(count);
        changed = true;
    }
    return changed;
}

// Other instances keep the primitiveSun they had.
void shade(Scene& scene, const lotshadow::Grid& grid, float fade) {
    for (Instance& instance : scene.instances)
        if (instance.part == Part::kObject || instance.sunShaded)
            instance.primitiveSun = sunOf(scene, instance, grid, fade);
}

std::vector<float> SunSampler::operator()(const Scene& scene, const Instance& instance) const {
    return sunOf(scene, instance, *grid_, fade_);
}

bool SunSampler::refill(const Scene& scene, const Instance& instance, std::vector<float>& shares) const {
    return refillSun(scene, instance, *grid_, fade_, shares);
}

ThingSun thingSun(std::shared_ptr<const lotshadow::Grid> grid, float fade) {
    // SunSampler reads its grid without a test, so a null one must not get that far.
    if (!grid || grid->width <= 0) return {};
    return SunSampler(std::move(grid), fade);
}

bool refillThingSun(const ThingSun& sun, const Scene& scene, const Instance& instance, std::vector<float>& shares) {
    if (const SunSampler* sampler = sun.target<SunSampler>()) return sampler->refill(scene, instance, shares);
    std::vector<float> samples = sun(scene, instance);
    // Unchanged samples leave the caller's list and its storage untouched.
    if (samples == shares) return false;
    shares = std::move(samples);
    return true;
}

} // namespace wrn::scene::objectsun
