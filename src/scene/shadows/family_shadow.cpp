/*
 * Bounds posed skinned bodies, rasterises their triangles into a 128 by 128 grid seen along a
 * fixed light direction, blurs that grid, and darkens the see-through pixels of a finished picture
 * whose view rays meet shaded floor. The box gathered by growByJoints frames the camera. Coverage
 * and lay must then get that same matrix, since one writes the grid through it and the other finds
 * floor points in the grid through it. Nothing is kept between calls: box, matrix and grids pass
 * through the caller. A grid of the wrong size yields no shadow.
 */
#include "scene/shadows/family_shadow.h"

#include "scene/posing/posing.h"
#include "scene/shadows/object_shadow_picture.h"
#include "scene/shadows/zora_shadows.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene::familyshadow {

namespace {

using Point = std::array<double, 3>;

constexpr double kSingular = 1e-12;    // a stored matrix with a smaller determinant can't be undone
constexpr double kShortest = 1e-8;     // a shorter view direction or side counts as none
constexpr double kTiny = 1e-6;         // a ray with less downward part than this never meets the floor
// Must stay below pi, where the tangent of half the angle, which lay takes, runs off to infinity.
constexpr float kWidestView = 3.1f;    // radians
constexpr float kFloorReach = 4;       // the floor shadow lies within this of the origin
constexpr float kDarkest = 0.5019608f; // 128 / 255
constexpr int kBlurRadius = 2;

// The negated comparison makes a NaN bound count as empty too.
bool isEmpty(const Box& box) {
    for (int k = 0; k < 3; ++k)
        if (!(box.min[k] <= box.max[k])) return true;
    return false;
}

// With this argument order std::min and std::max keep the old bound when p[k] is NaN.
void grow(Box& box, const float* p) {
    for (int k = 0; k < 3; ++k) {
        box.min[k] = std::min(box.min[k], p[k]);
        box.max[k] = std::max(box.max[k], p[k]);
    }
}

// The inverse of a stored joint matrix, none when its 3 x 3 part can't be undone.
std::optional<Transform> inverseOf(const Transform& t) {
    // Three rows of four, the fourth column holding the translation.
    const auto a = [&](int r, int c) { return double(t.m[r * 4 + c]); };
    const double cofactors[3][3] = {
        {a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2),
         a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)},
        {a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2), a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0),
         a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)},
        {a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
         a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)},
    };
    const double det = a(0, 0) * cofactors[0][0] + a(0, 1) * cofactors[0][1] + a(0, 2) * cofactors[0][2];
    if (!std::isfinite(det) || !(std::fabs(det) > kSingular)) return std::nullopt;
    Transform inverse;
    for (int r = 0; r < 3; ++r) {
        double moved = 0;
        for (int c = 0; c < 3; ++c) {
            const double v = cofactors[c][r] / det; // the adjugate is the cofactors' transpose
            inverse.m[r * 4 + c] = float(v);
            // The inverse of p -> Ap + t moves by minus the inverse of A times t: for a scale by 2
            // and a move by 6, it scales by 0.5 and moves by -3.
            moved -= v * a(c, 3);
        }
        inverse.m[r * 4 + 3] = float(moved);
    }
    return inverse;
}

// Each joint's box of the vertices it leads, in its own space.
std::vector<Box> jointBoxes(const Mesh& mesh, std::size_t joints) {
    // The joint index is used on both the mesh's joints and the posed matrices, so the shorter
    // list sets the count.
    std::vector<Box> boxes(std::min(mesh.joints.size(), joints));
    for (const Primitive& primitive : mesh.primitives) {
        if (!isSkinned(primitive)) continue;
        const std::size_t vertices = std::min(
            {primitive.positions.size() / 3, primitive.boneIndices.size() / 4, primitive.boneWeights.size() / 4});
        for (std::size_t v = 0; v < vertices; ++v) {
            // Only the first of a vertex's four influences is looked at, so a vertex enters one
            // joint's box at most.
            const std::size_t joint = primitive.boneIndices[4 * v];
            if (!(primitive.boneWeights[4 * v] > 0) || joint >= boxes.size()) continue;
            float p[3] = {primitive.positions[3 * v], primitive.positions[3 * v + 1], primitive.positions[3 * v + 2]};
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
            mesh.joints[joint].inverseBind.apply(p, true);
            grow(boxes[joint], p);
        }
    }
    return boxes;
}

// No divide by w, as fits a parallel projection. View coordinates from -1 to 1 become 0 to 128
// with y turned over: a view x of 0.5 gives column 96, a view y of 0.5 gives row 32.
Point gridPoint(const Matrix& camera, const float* p) {
    const auto rowOf = [&](int r) {
        return double(camera[r * 4]) * p[0] + double(camera[r * 4 + 1]) * p[1] + double(camera[r * 4 + 2]) * p[2] +
               camera[r * 4 + 3];
    };
    return {(rowOf(0) + 1) * (kGridSide / 2), (1 - rowOf(1)) * (kGridSide / 2), 0};
}

// Twice the signed area of a, b and (x, y): zero on the line through a and b, with opposite signs
// on its two sides.
double edge(const Point& a, const Point& b, double x, double y) {
    return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

// The cells from the lowest to the highest value, held to the grid; first > last when none.
std::pair<int, int> cellSpan(double a, double b, double c) {
    // Clamping comes before the conversion to int, which is undefined for huge values. A triangle
    // wholly left of the grid gives 0 and -1, one wholly right 128 and 127, so neither has cells.
    // Values from 2.3 to 5.7 give cells 3 to 5.
    const double lo = std::clamp(std::min({a, b, c}), -1.0, double(kGridSide));
    const double hi = std::clamp(std::max({a, b, c}), -1.0, double(kGridSide));
    return {std::max(int(std::ceil(lo)), 0), std::min(int(std::floor(hi)), kGridSide - 1)};
}

void cover(std::vector<float>& grid, const Point& a, const Point& b, const Point& c) {
    for (const Point& p : {a, b, c})
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return;
    const double area = edge(a, b, c[0], c[1]);
    if (area == 0 || !std::isfinite(area)) return;
    const auto [column0, column1] = cellSpan(a[0], b[0], c[0]);
    const auto [row0, row1] = cellSpan(a[1], b[1], c[1]);
    for (int row = row0; row <= row1; ++row)
        for (int column = column0; column <= column1; ++column) {
            const double e[3] = {edge(a, b, column, row), edge(b, c, column, row), edge(c, a, column, row)};
            // The area's sign tells the winding, so triangles facing either way are covered.
            // Points exactly on an edge count as inside.
            const bool inside = area > 0 ? e[0] >= 0 && e[1] >= 0 && e[2] >= 0 : e[0] <= 0 && e[1] <= 0 && e[2] <= 0;
            if (inside) grid[std::size_t(row) * kGridSide + column] = 1;
        }
}

// The length must not be zero; lay checks that before both of its calls.
Point unitOf(const Point& v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double lengthOf(const Point& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The blurred shade at a floor point, 0 outside the light's view.
float shadeAt(const Matrix& camera, const std::vector<float>& blurred, double x, double y) {
    // The camera's z terms are left out because the floor is at z = 0.
    const double u = (camera[0] * x + camera[1] * y + camera[3] + 1) * 0.5;
    const double v = (1 - (camera[4] * x + camera[5] * y + camera[7])) * 0.5;
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return 0;
    // Values sit at cell centres here, hence the half-cell shift: u = 0.5 gives 63.5, an even mix
    // of cells 63 and 64.
    const double sx = u * kGridSide - 0.5, sy = v * kGridSide - 0.5;
    const double fx = sx - std::floor(sx), fy = sy - std::floor(sy);
    const auto cell = [](double at, int step) { return std::clamp(int(std::floor(at)) + step, 0, kGridSide - 1); };
    const auto texel = [&](int dx, int dy) {
        return double(blurred[std::size_t(cell(sy, dy)) * kGridSide + cell(sx, dx)]);
    };
    const double sample =
        (texel(0, 0) * (1 - fx) + texel(1, 0) * fx) * (1 - fy) + (texel(0, 1) * (1 - fx) + texel(1, 1) * fx) * fy;
    return float(std::clamp(sample, 0.0, 1.0)) * kDarkest;
}

// Black at opacity s over the pixel.
void darken(std::uint8_t* pixel, float s) {
    for (int c = 0; c < 3; ++c)
        pixel[c] = std::uint8_t(std::round((1 - s) * pixel[c]));
    // At full shade, alpha 0 becomes 128, while a colour value of 200 drops to 100.
    pixel[3] = std::uint8_t(std::round(std::clamp(s * 255 + (1 - s) * pixel[3], 0.0f, 255.0f)));
}

} // namespace

// Bounds the body through its joints instead of posing every vertex. The box is only widened, so
// several bodies can be added in turn.
void growByJoints(Box& box, const Mesh& mesh, const std::vector<Transform>& joints, const Transform& placement) {
    const std::vector<Box> boxes = jointBoxes(mesh, joints.size());
    Box overall;
    for (std::size_t j = 0; j < boxes.size(); ++j) {
        if (isEmpty(boxes[j])) continue;
        const std::optional<Transform> undone = inverseOf(mesh.joints[j].inverseBind);
        if (!undone) continue;
        // The posed matrix already contains the inverse bind, and the boxes have been through it
        // as well. Undoing it first keeps it from being applied twice.
        const Transform toScene = joints[j] * *undone;
        // Bits 0, 1 and 2 pick max or min on x, y and z: corner 5 is max x, min y, max z.
        for (int corner = 0; corner < 8; ++corner) {
            float p[3] = {(corner & 1 ? boxes[j].max : boxes[j].min)[0], (corner & 2 ? boxes[j].max : boxes[j].min)[1],
                          (corner & 4 ? boxes[j].max : boxes[j].min)[2]};
            toScene.apply(p, true);
            grow(overall, p);
        }
    }
    // Untouched bounds would give negative half sizes below.
    if (isEmpty(overall)) return;
    float centre[3];
    float half[3];
    for (int k = 0; k < 3; ++k) {
        centre[k] = (overall.min[k] + overall.max[k]) / 2;
        half[k] = (overall.max[k] - overall.min[k]) / 2;
    }
    placement.apply(centre, true);
    for (int r = 0; r < 3; ++r) {
        const float* m = &placement.m[r * 4];
        // The half size along a scene axis after any rotation or scale. For a quarter turn about
        // z, row 0 is (0, -1, 0), so half sizes (1, 2, 3) reach 2 along x.
        const float reach = half[0] * std::fabs(m[0]) + half[1] * std::fabs(m[1]) + half[2] * std::fabs(m[2]);
        box.min[r] = std::min(box.min[r], centre[r] - reach);
        box.max[r] = std::max(box.max[r], centre[r] + reach);
    }
}

std::optional<Matrix> camera(const Box& box) {
    if (isEmpty(box)) return std::nullopt;
    return objectshadow::boxCamera(box.min, box.max, kToLight);
}

std::vector<float> coverage(const std::vector<float>& triangles, const Matrix& camera) {
    std::vector<float> grid(kGridCells, 0.0f);
    // Floats left over after the last full triangle are ignored.
    for (std::size_t t = 0; t + 9 <= triangles.size(); t += 9)
        cover(grid, gridPoint(camera, &triangles[t]), gridPoint(camera, &triangles[t + 3]),
              gridPoint(camera, &triangles[t + 6]));
    return grid;
}

std::vector<float> blurred(const std::vector<float>& grid) {
    std::vector<float> out(kGridCells, 0.0f);
    // The indices below would run past a smaller grid. The zeros returned still have the size lay
    // asks for.
    if (grid.size() != kGridCells) return out;
    float weights[5][5];
    for (int dx = -kBlurRadius; dx <= kBlurRadius; ++dx)
        for (int dy = -kBlurRadius; dy <= kBlurRadius; ++dy)
            weights[dx + kBlurRadius][dy + kBlurRadius] = float(zorahadows::blurWeight(dx, dy, kBlurRadius)) / 255;
    const auto clamped = [](int i) { return std::size_t(std::clamp(i, 0, kGridSide - 1)); };
    for (int row = 0; row < kGridSide; ++row)
        for (int column = 0; column < kGridSide; ++column) {
            float sum = 0;
            for (int dx = -kBlurRadius; dx <= kBlurRadius; ++dx)
                for (int dy = -kBlurRadius; dy <= kBlurRadius; ++dy)
                    sum += grid[clamped(row + dy) * kGridSide + clamped(column + dx)] *
                           weights[dx + kBlurRadius][dy + kBlurRadius];
            out[std::size_t(row) * kGridSide + column] = sum;
        }
    return out;
}

// Follows a ray from the eye through each pixel's centre to the floor and paints on the shade
// found there. A second call on the same picture darkens it again.
void lay(Image& picture, const Vector& eye, const Vector& target, const Vector& up, float fieldOfView,
         const Matrix& camera, const std::vector<float>& blurred) {
    const std::size_t width = picture.width, height = picture.height;
    if (width == 0 || height == 0 || picture.pixels.size() != width * height * 4) return;
    if (!(fieldOfView > 0 && fieldOfView < kWidestView) || blurred.size() != kGridCells) return;
    const Point view{double(target[0]) - eye[0], double(target[1]) - eye[1], double(target[2]) - eye[2]};
    const double distance = lengthOf(view);
    if (!std::isfinite(distance) || !(distance > kShortest)) return;
    const Point forward = unitOf(view);
    // An up vector along the view gives a zero cross product, hence the length check before
    // unitOf.
    const Point side = cross(forward, {up[0], up[1], up[2]});
    const double sideLength = lengthOf(side);
    if (!std::isfinite(sideLength) || !(sideLength > kShortest)) return;
    const Point right = unitOf(side);
    const Point upward = cross(right, forward);
    const double t = std::tan(fieldOfView / 2.0);
    const double aspect = double(width) / double(height);
    for (std::size_t i = 0; i < height; ++i) {
        // Row 0 is the top: with a height of 4, the rows lie at 0.75, 0.25, -0.25 and -0.75 of t.
        const double v = t * (1 - (i + 0.5) * 2 / double(height));
        for (std::size_t j = 0; j < width; ++j) {
            std::uint8_t* pixel = &picture.pixels[(i * width + j) * 4];
            if (pixel[3] == 255) continue;
            const double h = t * aspect * ((j + 0.5) * 2 / double(width) - 1);
            const Point ray{forward[0] + right[0] * h + upward[0] * v, forward[1] + right[1] * h + upward[1] * v,
                            forward[2] + right[2] * h + upward[2] * v};
            // Level and rising rays never reach the floor, and a nearly level one would make d
            // huge.
            if (!(ray[2] < -kTiny)) continue;
            // The ray needn't be unit length, as d multiplies that same ray: an eye at height 2
            // and ray[2] = -0.5 give 4. An eye on or below the floor gets no positive d, so no
            // shadow.
            const double d = -eye[2] / ray[2];
            if (!(d > 0)) continue;
            const double x = eye[0] + ray[0] * d, y = eye[1] + ray[1] * d;
            if (!(std::fabs(x) <= kFloorReach && std::fabs(y) <= kFloorReach)) continue;
            const float s = shadeAt(camera, blurred, x, y);
            if (s > 0) darken(pixel, s);
        }
    }
}

} // namespace wrn::scene::familyshadow
