/*
 * Works out where a named bone sits in its model, as x, y, z and heading. Without saved joints the
 * answer is a look-up among the stored bones. With them, the bone's chain of nodes is walked up to
 * its root and then composed from the root down, each node taking its place from a matching joint
 * or from the model. The sums run in double and drop to float at the end.
 */
#include "sim/routing/route_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace wrn::sim {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Vector = std::array<double, 3>;

constexpr Matrix kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// A pure rotation only for a unit quaternion, and nothing here normalises it. For (0, 0, 0.7071,
// 0.7071) the first column comes to about (0, 1, 0), a quarter turn about z.
Matrix rotationOf(const std::array<float, 4>& quaternion) {
    const double x = quaternion[0];
    const double y = quaternion[1];
    const double z = quaternion[2];
    const double w = quaternion[3];
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
             {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
             {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
}

Matrix times(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            for (std::size_t k = 0; k < 3; ++k)
                product[row][column] += a[row][k] * b[k][column];
    return product;
}

std::string lowerCased(std::string text) {
    // `std::tolower` is undefined for most negative values, so each character passes through
    // unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool allFinite(const cobject::SavedJoint& joint) {
    return std::all_of(joint.position.begin(), joint.position.end(), [](float v) { return std::isfinite(v); }) &&
           std::all_of(joint.rotation.begin(), joint.rotation.end(), [](float v) { return std::isfinite(v); });
}

struct Place {
    std::array<float, 3> position;
    std::array<float, 4> rotation;
};

// The node's own place, or that of the first usable saved joint of its name.
Place placeOf(const RouteModel::Node& node, std::span<const cobject::SavedJoint> joints) {
    // A joint with a non-finite number is passed over, and a later one of the same name may still
    // serve.
    for (const cobject::SavedJoint& joint : joints)
        if (allFinite(joint) && lowerCased(joint.name) == node.name) return {joint.position, joint.rotation};
    return {node.position, node.rotation};
}

} // namespace

std::optional<ModelBone> posedModelBone(const RouteModel& model, const std::string& bone,
                                        std::span<const cobject::SavedJoint> joints) {
    if (joints.empty()) {
        const auto rest = model.bones.find(bone);
        if (rest == model.bones.end()) return std::nullopt;
        return rest->second;
    }
    // An empty name would otherwise match the first unnamed node.
    if (bone.empty()) return std::nullopt;
    const auto found = std::find_if(model.nodes.begin(), model.nodes.end(),
                                    [&bone](const RouteModel::Node& node) { return node.name == bone; });
    if (found == model.nodes.end()) return std::nullopt;

    // Up to the root only through parents below each node, so a bad parent can neither loop nor leave the list.
    std::vector<std::size_t> chain{std::size_t(found - model.nodes.begin())};
    for (;;) {
        const std::int32_t parent = model.nodes[chain.back()].parent;
        if (parent < 0 || std::size_t(parent) >= chain.back()) break;
        chain.push_back(std::size_t(parent));
    }

    Matrix turn = kIdentity;
    Vector position{};
    for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
        const Place place = placeOf(model.nodes[*node], joints);
        // The place lies in the parent's frame, so it is turned by the rotation gathered so far,
        // before this node's own is multiplied in.
        for (std::size_t row = 0; row < 3; ++row)
            for (std::size_t k = 0; k < 3; ++k)
                position[row] += turn[row][k] * place.position[k];
        turn = times(turn, rotationOf(place.rotation));
    }
    // The heading is the direction of the turned x axis in the xy plane: after a quarter turn,
    // atan2(1, 0) = pi / 2.
    const ModelBone posed{float(position[0]), float(position[1]), float(std::atan2(turn[1][0], turn[0][0])),
                          float(position[2])};
    if (!std::isfinite(posed.x) || !std::isfinite(posed.y) || !std::isfinite(posed.heading) || !std::isfinite(posed.z))
        return std::nullopt;
    return posed;
}

} // namespace wrn::sim
