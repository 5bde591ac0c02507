/*
 * Turns a list of joints into the bytes of a CRES: the resource node, a transform block per joint,
 * then the bone-data blocks. Blocks refer to each other by number, so cres() works the numbers out
 * while walking the joints and must emit the blocks in that same order.
 */
#include "support/rig_spec.h"

#include "support/rcol_builder.h"

#include <bit>

namespace wrn::test {
namespace {

std::uint32_t axisWord(int axis) { return static_cast<std::uint32_t>(axis); }

// The word order is part of the stored form. Floats go out as their raw bits, and an axis of -1
// becomes 0xFFFFFFFF.
std::array<std::uint32_t, 8> boneWords(const JointSpec& joint) {
    return {axisWord(joint.turnAxis),
            axisWord(joint.mirrorAxis),
            axisWord(joint.stretchAxis),
            std::bit_cast<std::uint32_t>(joint.stretchWeight),
            std::bit_cast<std::uint32_t>(joint.baseTurn[0]),
            std::bit_cast<std::uint32_t>(joint.baseTurn[1]),
            std::bit_cast<std::uint32_t>(joint.baseTurn[2]),
            std::bit_cast<std::uint32_t>(joint.baseTurn[3])};
}

} // namespace

std::vector<std::uint8_t> RigSpec::cres() const {
    // Block 0 is the resource node, block i + 1 joint i, and the bone-data blocks follow the joints.
    ResourceNodeSpec root{.resourceName = name + "_cres", .nodeName = name};
    // Sized up front, so a joint can be added to its parent's children by index.
    std::vector<TransformSpec> transforms(joints.size());
    std::vector<BlockSpec> bones;
    for (std::size_t i = 0; i < joints.size(); ++i) {
        const JointSpec& joint = joints[i];
        transforms[i].name = joint.name;
        transforms[i].position = joint.place;
        transforms[i].rotation = joint.turn;
        const std::uint32_t block = static_cast<std::uint32_t>(i + 1);
        if (joint.parent < 0)
            root.children.push_back(block);
        else
            transforms[static_cast<std::size_t>(joint.parent)].children.push_back(block);
        if (joint.boneData) {
            // Worked out before the push, so bones.size() counts only earlier bone blocks: with 3
            // joints the first is block 4, the next 5.
            transforms[i].extensions.push_back(static_cast<std::uint32_t>(joints.size() + 1 + bones.size()));
            bones.push_back(boneDataBlock(5, boneWords(joint)));
        }
    }
    std::vector<BlockSpec> blocks{resourceNodeBlock(root)};
    for (const TransformSpec& transform : transforms)
        blocks.push_back(transformBlock(transform));
    blocks.insert(blocks.end(), bones.begin(), bones.end());
    return rcolResource(blocks);
}

RigSpec jointChain(int count, std::string_view prefix) {
    RigSpec spec;
    // The first joint gets parent -1 and so hangs under the resource node; a count of 0 gives no
    // joints.
    for (int i = 0; i < count; ++i)
        spec.joints.push_back({.name = std::string(prefix) + std::to_string(i), .parent = i - 1, .place = {0, 1, 0}});
    return spec;
}

} // namespace wrn::test
