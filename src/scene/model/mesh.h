#pragma once

#include "scene/model/transform.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {

// One triangle list drawn with one material. A vertex list that is not empty has one entry group per vertex;
// an empty one is absent for the whole primitive.
struct Primitive {
    static constexpr std::uint8_t kNoMorph = 255;

    int material = -1;                                 // index into the scene's materials
    std::string name{};                                // the model group's name
    std::uint32_t groupFlags = 0;                      // the model group's word, copied unchanged
    int groupIndex = 0;                                // the group's index in its model mesh
    std::vector<float> positions{};                    // 3 a vertex
    std::vector<float> normals{};                      // 3 a vertex
    std::vector<float> uvs{};                          // 2 a vertex
    std::vector<float> alphas{};                       // 1 a vertex
    std::vector<float> directions{};                   // 3 a vertex, turned with the instance like the normals
    std::vector<float> colors{};                       // 3 a vertex
    std::vector<float> uvs2{};                         // 2 a vertex, the lot-wide second coordinates
    std::vector<std::uint32_t> indices{};              // 3 a triangle
    std::vector<std::uint8_t> boneIndices{};           // 4 a vertex into the mesh's joints, 255 none
    std::vector<float> boneWeights{};                  // 4 a vertex
    std::vector<float> morphFloatsA{};                 // position deltas, 8 slots x 3 floats a vertex
    std::vector<float> morphFloatsB{};                 // normal deltas, same layout
    std::vector<std::uint8_t> morphSlots{};            // 8 a vertex, kNoMorph where a slot holds none
    std::vector<float> eyeUvs{};                       // 2 a vertex, the eye materials' coordinates
    std::array<float, 3> origin{};                     // model-space position of the shape it came from
    std::optional<std::array<float, 4>> mirrorPlane{}; // a, b, c, d of a x + b y + c z + d = 0, model space
    int sortKey = -1;                                  // draw ordering numbers, -1 unset
    int sortSubKey = -1;
};

// A skin joint of a skinned mesh; a mesh has at most 255 (bone index 255 is no joint).
struct SkinJoint {
    std::string name{}; // lower case; empty for the entry holding the vertices no joint holds
    Transform inverseBind{};
    Transform place{};
    std::optional<Transform> rest{};
};

// The two lower-cased names of a morph, in the model's order.
struct MorphName {
    std::string first{};
    std::string second{};
};

struct Mesh {
    std::string name{};
    std::vector<Primitive> primitives{};
    std::vector<SkinJoint> joints{}; // empty for rigid meshes
    std::vector<MorphName> morphNames{};
    std::vector<Primitive> pickPrimitives{}; // simpler geometry to pick the mesh by
    bool hasPickPrimitives = false;          // picking uses pickPrimitives
};

} // namespace wrn::scene
