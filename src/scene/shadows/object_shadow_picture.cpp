/*
 * Works out the sun shadow pictures of a scene's objects and where each falls on the ground.
 * layout walks the instances, makes one picture for each model and turn through picture and
 * boxCamera, then has placed move that picture's camera to the object and find the ground
 * rectangle it can darken. Once the placements are known, buildMask records which quarter tiles of
 * their levels are outdoors. The sun and the cameras are in the lot's own frame, while the ground
 * rectangles are in the world's. Anything too large, too far or broken is left without a shadow
 * rather than stopping the rest.
 */
#include "scene/shadows/object_shadow_picture.h"

#include "diag/log.h"
#include "scene/lighting/object_lights.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <utility>

namespace wrn::scene::objectshadow {

namespace {

using Point = std::array<double, 3>;

constexpr double kShortestSun = 1e-6;
constexpr double kLowestSun = 0.001;     // sun.z over |sun| at or below this casts nothing
constexpr double kHighestSun = 0.999999; // above this the sun is straight overhead
constexpr double kSmallestBox = 0.15;
constexpr double kLargestBox = 10000;
constexpr double kFlatBox = 1e-4;     // a narrower or shallower view has no camera
constexpr double kFarthest = 1000000; // a placement number beyond this is broken
// The most levels the mask spans, counted up from the lowest placement's.
constexpr std::int64_t kMaskLevels = 8;
constexpr float kMaskLot = 256; // tiles across, at most

double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The unit direction toward the sun, when it is long enough and neither too low nor straight overhead.
std::optional<Point> sunAxis(const Vector& sun) {
    const Point s{sun[0], sun[1], sun[2]};
    const double length = std::sqrt(dot(s, s));
    if (!std::isfinite(length) || !(length > kShortestSun)) return std::nullopt;
    const Point unit{s[0] / length, s[1] / length, s[2] / length};
    // Straight overhead is refused because the up vector in boxCamera shrinks to nothing there and
    // couldn't be normalised; a sun at the horizon would make groundReach divide by nearly zero.
    if (!(unit[2] > kLowestSun && unit[2] <= kHighestSun)) return std::nullopt;
    return unit;
}

void setRow(Matrix& m, int row, const Point& axis, double scale, double translation) {
    for (int c = 0; c < 3; ++c)
        m[row * 4 + c] = static_cast<float>(axis[c] * scale);
    m[row * 4 + 3] = static_cast<float>(translation);
}

// Starts inverted, so the first value added sets both ends; with nothing added, lo stays above hi.
struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// The model-space box over every finite vertex position, or none.
std::optional<std::pair<Point, Point>> meshBox(const Mesh& mesh) {
    Range axes[3];
    bool any = false;
    for (const Primitive& primitive : mesh.primitives) {
        const std::vector<float>& p = primitive.positions;
        for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
            // One bad coordinate drops the whole vertex, since a single infinity would stretch the
            // box without end.
            if (!std::isfinite(p[i]) || !std::isfinite(p[i + 1]) || !std::isfinite(p[i + 2])) continue;
            for (int k = 0; k < 3; ++k)
                axes[k].add(p[i + k]);
            any = true;
        }
    }
    if (!any) return std::nullopt;
    return std::pair{Point{axes[0].lo, axes[1].lo, axes[2].lo}, Point{axes[0].hi, axes[1].hi, axes[2].hi}};
}

Vector toFloats(const Point& p) {
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

Point row(const Matrix& m, int r) { return {m[r * 4], m[r * 4 + 1], m[r * 4 + 2]}; }

// The ground a picture's view box reaches along the light in the object's own frame (min x, max x, min y, max y),
// stretched back toward the sun over the model's footprint.
std::array<double, 4> groundReach(const Picture& picture, const Point& light) {
    Range x, y;
    for (int corner = 0; corner < 8; ++corner) {
        // The corners of the camera's view in its own coordinates: -1 to 1 across and up, 0 to 1
        // in depth.
        const double ends[3] = {corner & 1 ? 1.0 : -1.0, corner & 2 ? 1.0 : -1.0, corner & 4 ? 1.0 : 0.0};
        // The rows are orthogonal, so each one's coordinate gives the point's share along it.
        Point p{};
        for (int r = 0; r < 3; ++r) {
            const Point axis = row(picture.camera, r);
            // Solves axis · p + translation = end for the part of p along this axis. With an axis
            // of length 0.5, translation 0 and end 1, the share is 1 / 0.25 = 4, which puts p 2
            // units along it.
            const double share = (ends[r] - picture.camera[r * 4 + 3]) / dot(axis, axis);
            for (int k = 0; k < 3; ++k)
                p[k] += axis[k] * share;
        }
        // Slides the point along the light down, or back up, to z = 0. A point at z = 2 with light
        // z = -0.5 moves 4 steps of the light. sunAxis has made sure that light[2] is below zero.
        const double along = -p[2] / light[2];
        x.add(p[0] + light[0] * along);
        y.add(p[1] + light[1] * along);
    }
    // With light toward low x the sun stands on the high x side, so only that end is stretched to
    // the box; y goes the same way.
    if (light[0] <= 0)
        x.hi = std::max(x.hi, double(picture.boxMax[0]));
    else
        x.lo = std::min(x.lo, double(picture.boxMin[0]));
    if (light[1] <= 0)
        y.hi = std::max(y.hi, double(picture.boxMax[1]));
    else
        y.lo = std::min(y.lo, double(picture.boxMin[1]));
    return {x.lo, x.hi, y.lo, y.hi};
}

// The negated comparison also catches NaN, for which every ordered comparison is false.
bool broken(float v) { return !(std::fabs(v) <= kFarthest); }

// The placement of one object using a picture, or none when its numbers run too far.
std::optional<Placement> placed(const Picture& picture, std::int64_t index, const Transform& local,
                                const Transform& placement, const Point& light) {
    const float t[3] = {local.m[3], local.m[7], local.m[11]};
    Placement out{.picture = index, .camera = picture.camera};
    // Moving the camera by t changes only the translation column, since row · (p - t) = row · p -
    // row · t: a row of (0.5, 0, 0) and t x = 4 lower it by 2. The object's rotation isn't read,
    // as the picture's box was already turned.
    for (int r = 0; r < 3; ++r)
        out.camera[r * 4 + 3] -= out.camera[r * 4] * t[0] + out.camera[r * 4 + 1] * t[1] + out.camera[r * 4 + 2] * t[2];
    const std::array<double, 4> reach = groundReach(picture, light);
    Range x, y;
    for (int corner = 0; corner < 4; ++corner) {
        float p[3] = {static_cast<float>(t[0] + reach[corner & 1 ? 1 : 0]),
                      static_cast<float>(t[1] + reach[corner & 2 ? 3 : 2]), 0};
        placement.apply(p, true);
        x.add(p[0]);
        y.add(p[1]);
    }
    // The four corners went through the lot's placement, so on a turned lot this upright rectangle
    // is larger than the ground reached.
    out.rect = {float(x.lo), float(x.hi), float(y.lo), float(y.hi)};
    if (std::any_of(out.rect.begin(), out.rect.end(), broken) ||
        std::any_of(out.camera.begin(), out.camera.end(), broken))
        return std::nullopt;
    return out;
}

// Quarter tile sample points, in the order of the mask's bits 1, 2, 4, 8.
constexpr float kQuarterPoints[4][2] = {
    {0.16666667f, 0.5f}, {0.5f, 0.16666667f}, {0.8333333f, 0.5f}, {0.5f, 0.8333333f}};

// Fills one byte per tile, levels outermost, then rows, then columns, with bit q set where roomAt
// gives room 0 at that quarter's sample point. Every early return leaves the mask empty, and as
// the warnings say, shadows then lie on every floor.
void buildMask(Layout& layout, const Scene& scene) {
    if (!scene.roomAt || layout.placements.empty()) return;
    const float w = std::ceil(scene.lotSize[0]);
    const float h = std::ceil(scene.lotSize[1]);
    if (w > kMaskLot || h > kMaskLot) {
        WRN_WARN_ONCE("object shadows: a lot over 256 tiles across lays them on every floor");
        return;
    }
    // A NaN size slips past the test above but fails this one, before it would be cast to an
    // integer.
    if (!(w >= 1 && h >= 1)) return;
    std::int64_t lo = layout.placements.front().level;
    std::int64_t hi = lo;
    for (const Placement& p : layout.placements) {
        lo = std::min<std::int64_t>(lo, p.level);
        hi = std::max<std::int64_t>(hi, p.level);
    }
    // Placements on levels 2 to 12 are 10 apart, so hi is cut to 9 and the mask covers 8 levels.
    if (hi - lo >= kMaskLevels) {
        WRN_WARN_ONCE("object shadows: levels past 8 above the lowest shadow lay them on every floor");
        hi = lo + kMaskLevels - 1;
    }
    layout.maskWidth = static_cast<std::int32_t>(w);
    layout.maskHeight = static_cast<std::int32_t>(h);
    layout.maskFirstLevel = static_cast<std::int32_t>(lo);
    layout.maskLevels = static_cast<std::int32_t>(hi - lo + 1);
    layout.mask.assign(std::size_t(layout.maskWidth) * layout.maskHeight * layout.maskLevels, 0);
    std::size_t at = 0;
    for (std::int64_t level = lo; level <= hi; ++level) {
        // Placements hold levels that include the ground level, while roomAt counts storeys from
        // the ground.
        const int storey = static_cast<int>(level - scene.groundLevel);
        for (int y = 0; y < layout.maskHeight; ++y)
            for (int x = 0; x < layout.maskWidth; ++x, ++at)
                for (int q = 0; q < 4; ++q)
                    if (scene.roomAt(storey, x + kQuarterPoints[q][0], y + kQuarterPoints[q][1]) == 0)
                        layout.mask[at] |= std::uint8_t(1u << q);
    }
}

} // namespace

std::optional<Matrix> boxCamera(const Vector& lo, const Vector& hi, const Vector& sun) {
    const std::optional<Point> toSun = sunAxis(sun);
    if (!toSun) return std::nullopt;
    const double bottom = std::max(double(lo[2]), 0.0);
    const double extent = std::max({double(hi[0]) - lo[0], double(hi[1]) - lo[1], hi[2] - bottom});
    // The longest side alone is judged, so a thin but long box passes here; the flatness test
    // below looks at it as the sun sees it.
    if (!(extent >= kSmallestBox && extent <= kLargestBox)) return std::nullopt;

    const Point& s = *toSun;
    const double h = s[2];
    const Point light{-s[0], -s[1], -s[2]};
    // World up with its part along the light taken out, which leaves it square to the light. Its
    // length is the square root of 1 - h * h, above zero because sunAxis turned away an overhead
    // sun.
    Point up{h * light[0], h * light[1], 1 - h * h};
    const double upLength = std::sqrt(dot(up, up));
    for (double& v : up)
        v /= upLength;
    // Both inputs are unit vectors at right angles, so the result needs no normalising.
    const Point right = cross(up, s);

    Range across, upward, depth;
    for (int corner = 0; corner < 8; ++corner) {
        const Point p{corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? double(hi[2]) : bottom};
        across.add(dot(right, p));
        upward.add(dot(up, p));
        depth.add(dot(light, p));
    }
    const double width = across.hi - across.lo;
    const double reach = depth.hi - depth.lo;
    // Both values are divided by below, and the depth row would blow up on a zero reach.
    if (!(width > kFlatBox && reach > kFlatBox)) return std::nullopt;

    // Half a unit of margin on each side: a box 3 wide gives z = 4 and fills -0.75 to 0.75 of the
    // picture.
    const double z = width + 1;
    const double uLo = upward.lo - 0.5;
    const double uHi = upward.hi + 0.5;
    Matrix m{};
    setRow(m, 0, right, 2 / z, -(across.hi + across.lo) / z);
    // The up scale follows the width and the depth range, not the up extent.
    setRow(m, 1, up, 2 * width / (z * reach), -(uLo + uHi) / (uHi - uLo));
    setRow(m, 2, light, 1 / reach, -depth.lo / reach);
    m[15] = 1;
    return m;
}

std::optional<Picture> picture(const Mesh& mesh, int model, int turn, const Vector& sun) {
    const auto box = meshBox(mesh);
    if (!box) return std::nullopt;
    const auto& [low, high] = *box;
    const double angle = turn * std::numbers::pi / 4;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double cx = (low[0] + high[0]) / 2, cy = (low[1] + high[1]) / 2;
    const double hx = (high[0] - low[0]) / 2, hy = (high[1] - low[1]) / 2;
    const double centreX = cx * c - cy * s, centreY = cx * s + cy * c;
    // The upright box around the turned box, not around the turned vertices, so it may be roomier
    // than the mesh. Half sizes 1 and 2 at turn 1 (45 degrees) give about 0.707 * 3 = 2.12 both
    // ways.
    const double halfX = std::fabs(c) * hx + std::fabs(s) * hy, halfY = std::fabs(s) * hx + std::fabs(c) * hy;
    const Vector turnedMin = toFloats({centreX - halfX, centreY - halfY, low[2]});
    const Vector turnedMax = toFloats({centreX + halfX, centreY + halfY, high[2]});

    const std::optional<Matrix> camera = boxCamera(turnedMin, turnedMax, sun);
    if (!camera) return std::nullopt;
    const float across = std::max(
        {turnedMax[0] - turnedMin[0], turnedMax[1] - turnedMin[1], turnedMax[2] - std::max(turnedMin[2], 0.0f)});
    // A size on a boundary takes the larger picture: exactly 0.5 gets 64 and exactly 1.5 gets 128.
    const std::uint32_t size = across < 0.5f ? 32 : across < 1.5f ? 64 : 128;
    return Picture{
        .model = model, .turn = turn, .camera = *camera, .size = size, .boxMin = turnedMin, .boxMax = turnedMax};
}

Layout layout(const Scene& scene, const Vector& sun, const Transform& placement) {
    Layout out;
    const std::optional<Point> toSun = sunAxis(sun);
    if (!toSun) return out;
    out.toLocal = placement.rigidInverse();
    const Point light{-(*toSun)[0], -(*toSun)[1], -(*toSun)[2]};

    std::map<std::pair<int, int>, std::int64_t> known; // (model, turn) to its picture, -1 none
    for (const Instance& instance : scene.instances) {
        if (instance.shadowKind != 2) continue;
        if (instance.shadowMesh < 0 || std::size_t(instance.shadowMesh) >= scene.meshes.size()) continue;
        const std::pair key{instance.shadowMesh, int(instance.shadowTurn)};
        auto found = known.find(key);
        if (found == known.end()) {
            // A failure is stored as -1 too, so later instances of the same model and turn don't
            // try again.
            std::int64_t index = -1;
            if (out.pictures.size() >= kMaxPictures) {
                WRN_WARN_ONCE("object shadows: models past 256 cast no shadow");
            } else if (auto made = picture(scene.meshes[key.first], key.first, key.second, sun)) {
                index = std::int64_t(out.pictures.size());
                out.pictures.push_back(*made);
            }
            found = known.emplace(key, index).first;
        }
        if (found->second < 0) continue;
        if (out.placements.size() >= kMaxPlacements) {
            WRN_WARN_ONCE("object shadows: objects past 1024 cast no shadow");
            // Nothing more can be placed, so the walk ends here; a full picture list doesn't end
            // it, because later instances may still share a known picture.
            break;
        }
        // Brings the instance into the lot's frame, where the sun and the pictures are given.
        const Transform local = out.toLocal * instance.transform;
        std::optional<Placement> made = placed(out.pictures[found->second], found->second, local, placement, light);
        if (!made) {
            WRN_WARN_ONCE("object shadows: an object too far away or with a broken model casts none");
            continue;
        }
        // lightStorey is handed a storey counted from the ground, so the ground level is taken off
        // first and added back to its answer.
        made->level =
            scene.groundLevel + objectlights::lightStorey(scene.heightAt, local, instance.level - scene.groundLevel);
        out.placements.push_back(*made);
    }
    // Has to come last, since the mask's levels are taken from the finished placements.
    buildMask(out, scene);
    return out;
}

} // namespace wrn::scene::objectshadow
