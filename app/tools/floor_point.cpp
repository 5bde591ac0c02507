/*
 * Finds two candidates along one ray and takes the nearer: what the picker hits, and, when a lot
 * is given, what groundHit finds. groundHit carries the ray into the terrain's own frame, clips it
 * to the height grid and hands it to verticalHit or marchedHit, which read heights and openings
 * through GroundRay. An affine transform leaves the ray's parameter unchanged, so the result can
 * be compared with the picker's distance and used on the untransformed ray.
 */
#include "app/tools/floor_point.h"
#include "app/tools/buy_hand.h"

#include "content/lot/storey_levels.h"
#include "scene/lot/heights.h"
#include "scene/lot/lot_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The floor point under the cursor: the nearest floor or storey grid the picker finds, or the lot's terrain, which
// is marched along the ray over its heights rather than picked, so that open ground and slopes are followed.
namespace app {

namespace {

constexpr std::uint32_t kSurfaceGrid = 21;
constexpr double kFlatDirection = 1e-9; // a direction component this small doesn't cross a side
constexpr double kVerticalRay = 1e-6;   // a horizontal length this small is a vertical ray
constexpr double kMarchStep = 0.25;     // tiles along the ground per step
constexpr int kMostSteps = 1'000'000;
// Sixteen halvings cut a step of 0.25 tiles down to about 0.000004.
constexpr int kHalvings = 16;

using Vec3 = std::array<double, 3>;

// The first visible match, as a pointer into the scene's instances, or null.
const wrn::scene::Instance* terrainOf(const wrn::scene::Scene& scene) {
    for (const wrn::scene::Instance& instance : scene.instances)
        if (instance.name == "terrain" && instance.objectId == 0 && !instance.hidden) return &instance;
    return nullptr;
}

// The inverse of an affine transform, rows of [rotation and scale | translation]; none when it is singular.
std::optional<std::array<double, 12>> inverseOf(const wrn::scene::Transform& transform) {
    const auto& m = transform.m;
    auto at = [&m](int row, int column) { return double(m[std::size_t(row * 4 + column)]); };
    std::array<double, 9> c{}; // cofactors of the 3 x 3 part, transposed
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // The wrapped indices give each cofactor its sign without a separate factor, and
            // swapping row and column here does the transposing. For row 0, column 1 the result is
            // m21 * m02 - m22 * m01.
            const int r0 = (column + 1) % 3, r1 = (column + 2) % 3, c0 = (row + 1) % 3, c1 = (row + 2) % 3;
            c[std::size_t(row * 3 + column)] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        }
    const double determinant = at(0, 0) * c[0] + at(0, 1) * c[3] + at(0, 2) * c[6];
    // The negated test also rejects a determinant that isn't a number.
    if (!(std::fabs(determinant) > 0)) return std::nullopt;
    std::array<double, 12> inverse{};
    for (int row = 0; row < 3; ++row) {
        double moved = 0;
        for (int column = 0; column < 3; ++column) {
            const double value = c[std::size_t(row * 3 + column)] / determinant;
            inverse[std::size_t(row * 4 + column)] = value;
            moved += value * at(column, 3);
        }
        // The inverse's translation is the original one taken through the inverted 3 x 3 part and
        // negated.
        inverse[std::size_t(row * 4 + 3)] = -moved;
    }
    return inverse;
}

// A direction is passed with `point` false, because moving the frame must not change it.
Vec3 applied(const std::array<double, 12>& m, const std::array<float, 3>& v, bool point) {
    Vec3 out{};
    for (std::size_t row = 0; row < 3; ++row)
        out[row] = m[row * 4] * v[0] + m[row * 4 + 1] * v[1] + m[row * 4 + 2] * v[2] + (point ? m[row * 4 + 3] : 0.0);
    return out;
}

// The ray in the terrain's frame over one storey's heights and surface grid.
struct GroundRay {
    // Only references and pointers are held, so the ray must not outlive the heights or the lot's
    // grid.
    const wrn::scene::Heights& heights;
    const wrn::array3d::Array3D* surface;
    int storey;
    bool ignoreOpenGround;
    Vec3 origin;
    Vec3 direction;

    double heightAt(double x, double y) const { return heights.blended(storey, float(x), float(y)); }
    Vec3 at(double t) const {
        return {origin[0] + direction[0] * t, origin[1] + direction[1] * t, origin[2] + direction[2] * t};
    }
    bool under(double t) const {
        const Vec3 p = at(t);
        // A point exactly on the ground counts as under it, so touching the ground is a hit.
        return p[2] <= heightAt(p[0], p[1]);
    }
    bool open(double t) const {
        // Without a surface grid, or when the caller ignores openings, the ground is closed
        // everywhere.
        if (ignoreOpenGround || !surface) return false;
        const Vec3 p = at(t);
        return wrn::scene::surfaceOpen(*surface, storey, float(p[0]), float(p[1]));
    }
};

// Narrows [first, last] to the parameters at which the ray's coordinate lies in 0 to `size`; false when the ray
// never does.
bool clipSide(double origin, double direction, double size, double& first, double& last) {
    // A ray parallel to the sides leaves the range as it is; it lies either wholly inside or
    // wholly outside.
    if (std::fabs(direction) < kFlatDirection) return origin >= 0 && origin <= size;
    // From -2 with direction 0.5 and a size of 10, the ray enters at 4 and leaves at 24. Clipping
    // can leave `first` beyond `last`, which the caller has to test.
    double enter = (0 - origin) / direction, leave = (size - origin) / direction;
    if (enter > leave) std::swap(enter, leave);
    first = std::max(first, enter);
    last = std::min(last, leave);
    return true;
}

// The ray stays over one spot, so a single height settles it: from 10 down to ground at 4 with
// direction -2, t is 3. A negative t lies behind the origin and is no hit.
std::optional<double> verticalHit(const GroundRay& ray) {
    if (std::fabs(ray.direction[2]) < kFlatDirection) return std::nullopt;
    const double t = (ray.heightAt(ray.origin[0], ray.origin[1]) - ray.origin[2]) / ray.direction[2];
    if (t < 0 || ray.open(t)) return std::nullopt;
    return t;
}

// Samples the ray every quarter tile until it passes from above the ground to under it, then
// narrows the crossing down. `horizontal` must not be near zero, as it is divided by; the caller
// sends such rays to verticalHit.
std::optional<double> marchedHit(const GroundRay& ray, double first, double last, double horizontal) {
    // A ray that is already under closed ground where it enters the lot hits right there.
    if (ray.under(first) && !ray.open(first)) return first;
    const double step = kMarchStep / horizontal;
    double previous = first;
    bool wasAbove = !ray.under(first);
    for (int n = 0; n < kMostSteps && previous < last; ++n) {
        // The last step is shortened to land on the edge of the lot, so a crossing just before it
        // isn't missed.
        const double t = std::min(previous + step, last);
        if (!ray.under(t)) {
            previous = t;
            wasAbove = true;
            continue;
        }
        // Only a passage from above counts. While the ray is still below after an opening, closed
        // ground overhead is no hit.
        if (wasAbove) {
            double high = previous, low = t;
            for (int k = 0; k < kHalvings; ++k) {
                // `high` stays above the ground and `low` on or under it, so the crossing remains
                // between them.
                const double middle = (high + low) / 2;
                (ray.under(middle) ? low : high) = middle;
            }
            if (!ray.open(low)) return low;
        }
        // Below the ground through an open quarter: the ray goes on until it is above the ground again.
        previous = t;
        wasAbove = false;
    }
    return std::nullopt;
}

} // namespace

std::optional<float> groundHit(const wrn::scene::Scene& scene, const wrn::content::Lot& lot,
                               const std::array<float, 3>& origin, const std::array<float, 3>& direction,
                               bool ignoreOpenGround) {
    const wrn::scene::Instance* terrain = terrainOf(scene);
    if (!terrain) return std::nullopt;
    const wrn::scene::Heights heights(lot);
    const wrn::array3d::Array3D* grid = heights.grid();
    // The heights sit on the corners of tiles, so a grid needs two in each direction to cover one
    // tile, and the lot's size is one less than the grid's.
    if (!grid || grid->sizeX <= 1 || grid->sizeY <= 1) return std::nullopt;
    const std::optional<std::array<double, 12>> inverse = inverseOf(terrain->transform);
    if (!inverse) return std::nullopt;
    const auto surface = lot.grids.find(kSurfaceGrid);
    const GroundRay ray{heights,
                        surface == lot.grids.end() ? nullptr : &surface->second,
                        wrn::content::groundGridLevel(lot),
                        ignoreOpenGround,
                        applied(*inverse, origin, true),
                        applied(*inverse, direction, false)};

    // Starting at 0 leaves out everything behind the origin, and the upper bound keeps the result
    // within a float.
    double first = 0, last = std::numeric_limits<float>::max();
    if (!clipSide(ray.origin[0], ray.direction[0], double(grid->sizeX - 1), first, last) ||
        !clipSide(ray.origin[1], ray.direction[1], double(grid->sizeY - 1), first, last) || first > last)
        return std::nullopt;
    const double horizontal = std::hypot(ray.direction[0], ray.direction[1]);
    const std::optional<double> hit =
        horizontal <= kVerticalRay ? verticalHit(ray) : marchedHit(ray, first, last, horizontal);
    if (!hit) return std::nullopt;
    return float(*hit);
}

std::optional<BuyHand::FloorPoint> BuyHand::floorPoint(const wrn::scene::Scene& scene,
                                                       std::span<const std::uint8_t> marks, wrn::scene::Picker& picker,
                                                       const std::array<float, 3>& origin,
                                                       const std::array<float, 3>& direction, int groundStorey,
                                                       const wrn::content::Lot* lot, bool ignoreOpenGround) {
    using wrn::scene::Part;
    const wrn::scene::Picker::Filter floors = [lot](const wrn::scene::Instance& instance) {
        if (instance.objectId != 0) return false;
        // The terrain is picked as a mesh only when there is no lot to take heights from;
        // otherwise groundHit answers for it.
        if (!lot && instance.name == "terrain") return true;
        if (instance.part == Part::kFloor) return instance.name != "pool water";
        return instance.part == Part::kGridBelow || instance.part == Part::kGridLevel;
    };
    const std::optional<wrn::scene::Picker::Hit> picked = picker.pickAmong(scene, marks, origin, direction, floors);
    const std::optional<float> ground =
        lot ? groundHit(scene, *lot, origin, direction, ignoreOpenGround) : std::nullopt;
    auto pointAt = [&](float t, int level) {
        return FloorPoint{{origin[0] + direction[0] * t, origin[1] + direction[1] * t, origin[2] + direction[2] * t},
                          level};
    };
    // On a tie the picked floor wins over the ground.
    if (ground && (!picked || *ground < picked->distance)) return pointAt(*ground, 1);
    if (!picked) return std::nullopt;
    const wrn::scene::Instance& instance = scene.instances[picked->instance];
    // Levels are counted from the ground storey as 1, matching the terrain: with a ground storey
    // of 2, a floor on level 3 gives 2.
    return pointAt(picked->distance, instance.name == "terrain" ? 1 : instance.level - groundStorey + 1);
}

} // namespace app
