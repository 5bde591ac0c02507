/*
 * Builds, inverts, combines and applies rigid placements held as three rows of four floats.
 * Rotations enter as quaternions through `of`, which `at` also goes through, and leave as
 * quaternions through `rotation`. The other operations work straight on the cells and don't
 * renormalise, so any scale in a rotation part is carried into products and applied vectors.
 */
#include "scene/model/transform.h"

#include <cmath>

namespace wrn::scene {

namespace {

// Row 1, column 3 is m[7], the y translation; rows run 0 to 2 and nothing checks the range.
float& cell(Transform& t, int row, int column) { return t.m[row * 4 + column]; }
float cell(const Transform& t, int row, int column) { return t.m[row * 4 + column]; }

} // namespace

Transform Transform::of(const std::array<float, 3>& position, const std::array<float, 4>& quaternion) {
    const auto [x, y, z, w] = quaternion;
    Transform t;
    t.m = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w),     2 * (x * z + y * w),     position[0],
           2 * (x * y + z * w),     1 - 2 * (x * x + z * z), 2 * (y * z - x * w),     position[1],
           2 * (x * z - y * w),     2 * (y * z + x * w),     1 - 2 * (x * x + y * y), position[2]};
    return t;
}

Transform Transform::at(float x, float y, float z, float angle) {
    return of({x, y, z}, {0, 0, std::sin(angle / 2), std::cos(angle / 2)});
}

// Divides by a component known to be well above zero, picked by the diagonal, since a divisor near
// zero would magnify rounding. In the first branch s is four times w: the identity has trace 3, so
// s is 4 and the result (0, 0, 0, 1).
std::array<float, 4> Transform::rotation() const {
    const float m00 = cell(*this, 0, 0), m01 = cell(*this, 0, 1), m02 = cell(*this, 0, 2);
    const float m10 = cell(*this, 1, 0), m11 = cell(*this, 1, 1), m12 = cell(*this, 1, 2);
    const float m20 = cell(*this, 2, 0), m21 = cell(*this, 2, 1), m22 = cell(*this, 2, 2);
    const float trace = m00 + m11 + m22;
    if (trace > 0) {
        const float s = 2 * std::sqrt(trace + 1);
        return {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, s / 4};
    }
    // A half turn about x has the diagonal 1, -1, -1 and trace -1, so it comes here: s is 4 and
    // the result (1, 0, 0, 0).
    if (m00 > m11 && m00 > m22) {
        const float s = 2 * std::sqrt(1 + m00 - m11 - m22);
        return {s / 4, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    if (m11 > m22) {
        const float s = 2 * std::sqrt(1 + m11 - m00 - m22);
        return {(m01 + m10) / s, s / 4, (m12 + m21) / s, (m02 - m20) / s};
    }
    const float s = 2 * std::sqrt(1 + m22 - m00 - m11);
    return {(m02 + m20) / s, (m12 + m21) / s, s / 4, (m10 - m01) / s};
}

Transform Transform::rigidInverse() const {
    Transform inverse;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            cell(inverse, r, c) = cell(*this, c, r);
        // The negated dot product of the old translation with column r of the old rotation.
        cell(inverse, r, 3) = -(cell(*this, 0, r) * cell(*this, 0, 3) + cell(*this, 1, r) * cell(*this, 1, 3) +
                                cell(*this, 2, r) * cell(*this, 2, 3));
    }
    return inverse;
}

Transform Transform::operator*(const Transform& other) const {
    // Each cell adds its three products in the same order as a row-times-column loop would; written out, the four
    // cells of a row are worked side by side.
    const std::array<float, 12>& b = other.m;
    Transform product;
    for (int r = 0; r < 3; ++r) {
        const float a0 = cell(*this, r, 0), a1 = cell(*this, r, 1), a2 = cell(*this, r, 2);
        // The leading zero makes a sum of negative zeros come out as plain zero, as a loop's total
        // started at zero would.
        cell(product, r, 0) = 0.0f + a0 * b[0] + a1 * b[4] + a2 * b[8];
        cell(product, r, 1) = 0.0f + a0 * b[1] + a1 * b[5] + a2 * b[9];
        cell(product, r, 2) = 0.0f + a0 * b[2] + a1 * b[6] + a2 * b[10];
        cell(product, r, 3) = cell(*this, r, 3) + a0 * b[3] + a1 * b[7] + a2 * b[11];
    }
    return product;
}

void Transform::apply(float* v, bool point) const {
    // Copied first because the loop overwrites `v` while later rows still need the old values.
    const float x = v[0], y = v[1], z = v[2];
    for (int r = 0; r < 3; ++r) {
        v[r] = cell(*this, r, 0) * x + cell(*this, r, 1) * y + cell(*this, r, 2) * z;
        if (point) v[r] += cell(*this, r, 3);
    }
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace wrn::scene
