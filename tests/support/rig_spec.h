#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Skeletons as the game stores them (a CRES of joint transforms with bone-data extensions), for the tests, fuzz
// seeds, benchmarks and the sample install.
namespace wrn::test {

struct JointSpec {
    std::string name{};
    int parent = -1; // index in RigSpec::joints; -1 hangs the joint under the resource node
    std::array<float, 3> place{};
    std::array<float, 4> turn{0, 0, 0, 1};
    bool boneData = false; // when set, the fields below are written as a bone-data extension
    std::array<float, 4> baseTurn{0, 0, 0, 1};
    int mirrorAxis = 0;
    int turnAxis = -1;
    int stretchAxis = 1;
    float stretchWeight = 1;
};

// Joints listed depth-first (each joint's children after it, before its next sibling), so that loading the CRES
// gives them back in this order, after the unnamed joint of the resource node itself.
struct RigSpec {
    std::vector<JointSpec> joints{};
    std::string name = "rig"; // the resource node's: the CRES is name + "_cres"

    std::vector<std::uint8_t> cres() const;
};

// Joints "j0" to "j{count-1}", each the child of the one before.
RigSpec jointChain(int count, std::string_view prefix = "j");

} // namespace wrn::test
