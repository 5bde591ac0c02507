/*
 * Reads a skeleton and an animation from the input, binds one to the other plain and mirrored, and
 * checks what comes out. Sampling goes first and tests the binding's lists and channel indices
 * against the rig and the animation; posing then uses the same binding to pose joints and skin a
 * made-up mesh. Results cast to void are computed just to see that the call survives. A skeleton
 * that fails to parse leaves an empty rig and the run goes on, while an animation that fails ends
 * it.
 */
#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/posing/animation_binding.h"
#include "scene/posing/limbs.h"
#include "scene/posing/posing.h"
#include "scene/posing/rig.h"

#include "fuzz_target.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <span>

namespace {

using wrn::fuzz::require;
using namespace wrn::scene;

// -1 stands for none, so a list of 3 accepts -1, 0, 1 and 2.
bool within(int index, std::size_t size) { return index >= -1 && index < static_cast<int>(size); }

// Joints must run from the limb's top down, each the direct child of the one before. Unlike a
// target's channels and space, a joint can't be -1.
void checkChain(const Rig& rig, const wrn::anim::Animation& animation, const LimbChain& chain) {
    require(chain.joints.size() == 3 || chain.joints.size() == 5, "a limb chain has neither 3 nor 5 joints");
    for (std::size_t i = 0; i < chain.joints.size(); ++i) {
        require(chain.joints[i] >= 0 && static_cast<std::size_t>(chain.joints[i]) < rig.nodes.size(),
                "a limb joint is outside the rig");
        if (i > 0)
            require(rig.nodes[static_cast<std::size_t>(chain.joints[i])].parent == chain.joints[i - 1],
                    "a limb joint is not its predecessor's child");
    }
    require(!chain.targets.empty(), "a limb chain has no target");
    for (const LimbTarget& target : chain.targets) {
        require(within(target.placeChannel, animation.channels.size()) &&
                    within(target.turnChannel, animation.channels.size()) &&
                    within(target.weightChannel, animation.channels.size()),
                "a limb target's channel is outside the animation");
        require(within(target.space, rig.nodes.size()), "a limb target's space is outside the rig");
    }
    for (std::size_t joint = 0; joint < chain.joints.size(); ++joint)
        static_cast<void>(limbFloor(animation, chain, joint, 120));
    static_cast<void>(isAdditive(animation, chain));
}

// Samples every channel the binding found, at a frame time, between frames and before the start.
void sample(const Rig& rig, const RigAnimation& bound) {
    const wrn::anim::Animation& animation = *bound.animation;
    require(bound.turnChannels.size() == rig.nodes.size() && bound.placeChannels.size() == rig.nodes.size() &&
                bound.placeFits.size() == rig.nodes.size(),
            "a binding's per-joint lists don't match the rig");
    // Counted per limb record of the animation, not per chain bound, so the two lists may differ
    // in length.
    require(bound.limbWeightChannels.size() == animation.ikChains.size(), "a limb record has no weight entry");
    for (std::size_t joint = 0; joint < rig.nodes.size(); ++joint) {
        const int turn = bound.turnChannels[joint];
        const int place = bound.placeChannels[joint];
        require(within(turn, animation.channels.size()) && within(place, animation.channels.size()),
                "a bound channel is outside the animation");
        // The last time probes far beyond ordinary frame times.
        for (float time : {-5.0f, 100.0f, 116.5f, 1e9f}) {
            if (turn >= 0)
                static_cast<void>(
                    animatedRotation(rig.nodes[joint], animation.channels[static_cast<std::size_t>(turn)], time));
            if (place >= 0) {
                // Three curves are read without a check, so the binding must give a joint no place
                // channel with fewer.
                const auto& curves = animation.channels[static_cast<std::size_t>(place)].curves;
                static_cast<void>(fittedPlace(placeFitAt(bound, static_cast<int>(joint)),
                                              {curves[0].sample(time), curves[1].sample(time), curves[2].sample(time)},
                                              time));
            }
        }
    }
    // Runs one past the last channel on purpose: channelShare has to cope with an index that has
    // no channel.
    for (std::size_t i = 0; i <= animation.channels.size(); ++i)
        static_cast<void>(channelShare(bound, static_cast<int>(i), 50));
    for (const LimbChain& chain : bound.limbChains)
        checkChain(rig, animation, chain);
}

// A mesh with one skin joint per rig joint (every other with its own rest) and one vertex per skin joint.
Mesh skinFor(const Rig& rig) {
    Mesh mesh;
    Primitive primitive;
    // Bone indices are bytes. Stopping at 255 joints makes the last bone 254 and its neighbor 255,
    // so neither cast wraps.
    for (std::size_t i = 0; i < rig.nodes.size() && i < 255; ++i) {
        mesh.joints.push_back({.name = rig.nodes[i].name});
        if (i % 2 == 1) mesh.joints.back().rest = Transform::at(0, 1, 0, 0.5f);
        primitive.positions.insert(primitive.positions.end(), {1, 2, 3});
        const auto bone = static_cast<std::uint8_t>(i);
        // The last joint's neighbor and the fixed 255 name no skin joint, so skinning has to cope
        // with indices past the matrices.
        primitive.boneIndices.insert(primitive.boneIndices.end(), {bone, static_cast<std::uint8_t>(bone + 1), 255, 0});
        // The weights sum to 1 but include a negative one.
        primitive.boneWeights.insert(primitive.boneWeights.end(), {0.5f, 0.5f, 1, -1});
    }
    // Added even for a rig without joints, since pose() reads the first primitive.
    mesh.primitives.push_back(std::move(primitive));
    return mesh;
}

// Poses the rig, and a rig it wasn't bound to, and skins a mesh with the pose.
void pose(const Rig& rig, const RigAnimation& bound) {
    // The binding still covers the full rig, so posing the half shows that its lists may be longer
    // than the rig posed. A rig of one joint gives an empty half.
    Rig halfRig = rig;
    halfRig.nodes.resize(rig.nodes.size() / 2); // parents come first, so the half is a rig of its own
    const Rig& half = halfRig;
    for (const Rig* posedRig : {&rig, &half}) {
        const Mesh mesh = skinFor(*posedRig);
        const std::vector<int> nodes = skinNodes(mesh, *posedRig);
        for (float time : {0.0f, 116.5f, 1e9f}) {
            std::vector<Transform> posed;
            poseRig(*posedRig, &bound, time, posed);
            require(posed.size() == posedRig->nodes.size(), "a pose has another joint count than its rig");
            std::vector<Transform> matrices;
            skinMatrices(mesh, nodes, *posedRig, &bound, posed, matrices);
            require(matrices.size() == mesh.joints.size(), "skin matrices don't match the skin joints");
            std::vector<float> positions;
            posedPositions(mesh.primitives[0], matrices, positions);
            require(positions.size() == mesh.primitives[0].positions.size(), "skinned positions lost vertices");
        }
    }
}

} // namespace

// The input is a 4-byte length, that many bytes of skeleton resource and then the animation.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Under 4 bytes the length stays 0 and the rest is empty.
    std::uint32_t length = 0;
    if (size >= 4) std::memcpy(&length, data, 4);
    const std::span<const std::uint8_t> rest(data + std::min<std::size_t>(size, 4),
                                             size - std::min<std::size_t>(size, 4));
    // A length past the end is cut: with 10 bytes and a length of 100, the skeleton gets the 6
    // left and the animation none.
    const std::size_t split = std::min<std::size_t>(length, rest.size());
    Rig rig;
    try {
        rig = rigOf(wrn::scenegraph::parseResourceNode(rest.first(split)));
    } catch (const std::exception&) {
    }
    // Parents before children is what lets pose() cut a rig in half; a root's -1 passes for joint
    // 0 too.
    for (std::size_t i = 0; i < rig.nodes.size(); ++i)
        require(rig.nodes[i].parent < static_cast<int>(i), "a joint comes before its parent");
    // Stretching comes before binding, so the binding is made for the rig that is later posed.
    rig = stretched(rig, 1.1f);
    stretchTeenArms(rig);
    std::shared_ptr<const wrn::anim::Animation> animation;
    try {
        animation = std::make_shared<const wrn::anim::Animation>(wrn::anim::parse(rest.subspan(split)));
    } catch (const std::exception&) {
        return 0;
    }
    for (bool mirrored : {false, true}) {
        const RigAnimation bound = bindAnimation(rig, animation, mirrored);
        sample(rig, bound);
        pose(rig, bound);
    }
    return 0;
}
