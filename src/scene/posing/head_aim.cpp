/*
 * Finds a rig's head joints, reports how the posed head stands and turns the head towards a point.
 * The chain from headChain goes into both headPlace and aimHead, which read positions from the
 * posed list, so the rig has to be placed from its current locals first. aimHead writes only the
 * head's local rotation; the caller must place the rig again before the posed list shows the aim.
 */
#include "scene/posing/head_aim.h"

#include "scene/posing/limbs.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene {
namespace {

using Vec = std::array<float, 3>;

std::size_t at(int index) { return static_cast<std::size_t>(index); }

// The matrix is stored row by row, with the position in the fourth column.
Vec translationOf(const Transform& t) { return {t.m[3], t.m[7], t.m[11]}; }

// Rᵀ v, with R the rotation part of `t`.
Vec intoFrame(const Transform& t, const Vec& v) {
    // The transpose undoes the rotation only while `t` carries no scale.
    Vec out{};
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = t.m[c] * v[0] + t.m[4 + c] * v[1] + t.m[8 + c] * v[2];
    return out;
}

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec scaled(const Vec& v, float k) { return {v[0] * k, v[1] * k, v[2] * k}; }

Vec difference(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

bool inside(int index, std::size_t size) { return index >= 0 && at(index) < size; }

} // namespace

HeadChain headChain(const Rig& rig) {
    const int head = rig.find("head");
    const int grip = rig.find("head_grip");
    if (head < 0 || grip < 0 || rig.nodes[at(grip)].parent != head) return {};
    return {.head = head, .grip = grip};
}

// Gives nothing for a head without a parent, since its turn is reported relative to one.
std::optional<HeadPlace> headPlace(const Rig& rig, const HeadChain& chain, std::span<const Transform> posed) {
    if (!inside(chain.head, rig.nodes.size()) || !inside(chain.grip, rig.nodes.size())) return std::nullopt;
    if (!inside(chain.head, posed.size())) return std::nullopt;
    const int parent = rig.nodes[at(chain.head)].parent;
    if (!inside(parent, posed.size())) return std::nullopt;
    const Transform& parentPose = posed[at(parent)];
    const Transform& headPose = posed[at(chain.head)];
    return HeadPlace{.parentTurn = turnOf(parentPose),
                     .place = translationOf(headPose),
                     .gripPlace = rig.nodes[at(chain.grip)].place,
                     .turn = turnOf(parentPose.rigidInverse() * headPose),
                     .restTurn = rig.nodes[at(chain.head)].turn};
}

bool aimHead(const Rig& rig, const HeadChain& chain, const Place& target, const Place& up, std::span<Transform> local,
             std::span<const Transform> posed) {
    const std::size_t n = rig.nodes.size();
    if (chain.head < 0 || chain.grip < 0 || local.size() != n || posed.size() != n) return false;
    if (!inside(chain.head, n) || !inside(chain.grip, n)) return false;
    const Vec h = translationOf(posed[at(chain.head)]);
    // A head without a parent is aimed directly in the actor's space.
    const int parent = rig.nodes[at(chain.head)].parent;
    const Transform frame = inside(parent, n) ? posed[at(parent)] : Transform{};
    const Vec d = intoFrame(frame, difference(target, h));
    const Vec p = intoFrame(frame, difference(up, h));
    // The grip's offset along the head's y axis; the aim brings the target to this same height in
    // the head's frame.
    const float g = local[at(chain.grip)].m[7];
    const float distance2 = dot(d, d);
    // Closer than the grip's offset no lean can reach the target. The negated test also turns away
    // a distance that is not a number.
    if (!(distance2 > g * g)) return false;
    // The sideways axis is square to both directions, and has no length when the up point lies in
    // line with the target.
    Vec s = cross(p, d);
    const float sideLength = std::sqrt(dot(s, s));
    if (!(sideLength > 0)) return false;
    s = scaled(s, 1 / sideLength);
    const float distance = std::sqrt(distance2);
    const Vec forward = scaled(d, 1 / distance);
    // This is the part of the up direction square to `forward`, so the head's top stays on the up
    // point's side.
    Vec u = cross(forward, s);
    u = scaled(u, 1 / std::sqrt(dot(u, u)));
    // With g = 0.1 and a distance of 0.2 the ratio is 0.5 and K is 60 degrees; the target's y in
    // the head's frame is then 0.2 * cos K = 0.1, the grip's own height.
    const float ratio = g / distance;
    // The y axis leans back from the target by K so that the target lies in the grip's plane.
    const float k = ratio > 0 ? std::acos(std::min(ratio, 1.0f)) : 1.5707964f;
    const float sinK = std::sin(k), cosK = std::cos(k);
    // The x, y and z axes of the turned head, each of unit length and square to the others, so the
    // result is a pure rotation.
    const Vec columns[3] = {
        s,
        {sinK * u[0] + cosK * forward[0], sinK * u[1] + cosK * forward[1], sinK * u[2] + cosK * forward[2]},
        {sinK * forward[0] - cosK * u[0], sinK * forward[1] - cosK * u[1], sinK * forward[2] - cosK * u[2]}};
    // The first write comes after the last check, and the position column is left as it was.
    Transform& head = local[at(chain.head)];
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            head.m[row * 4 + column] = columns[column][row];
    return true;
}

} // namespace wrn::scene
