#pragma once

#include "formats/nhood/faceshape.h"
#include "scene/zora/face_meshes.h"
#include "support/generated_face.h"
#include "support/look_install.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Base-face parts, face regions and face templates in the skin packages, for the new faces' tests and fuzz seeds.
namespace wrn::test {

inline constexpr std::size_t kFaceEntries = 27; // the generated face's triangle-list entries

// The generated face as a mesh group of its own, its z raised by `lift` so that two faces tell apart; with
// normals when some are given (three floats a vertex).
inline ModelGroup faceGroup(float lift = 0.0f, const FaceFloats& normals = {}) {
    const scenegraph::Mesh face = generatedFace();
    FaceFloats positions = scenegraph::floats(face.elements[0]);
    for (std::size_t i = 2; i < positions.size(); i += 3)
        positions[i] += lift;
    ModelGroup group{
        .elements = {{.kind = elementkind::kPositions, .floats = positions},
                     {.kind = elementkind::kUvs, .floats = scenegraph::floats(face.elements[2]), .floatsPerEntry = 2}},
        .indices = face.groups.front().indices};
    if (!normals.empty()) group.elements.push_back({.kind = elementkind::kNormals, .floats = normals});
    return group;
}

// A parent's face shape with an entry per key, each point the parent's offset of its triangle-list entry's vertex.
inline faceshape::FaceShape parentFaces(bool first, const std::vector<std::array<std::uint8_t, 3>>& keys) {
    const std::vector<std::uint16_t> entries = generatedFace().groups.front().indices;
    faceshape::FaceShape shape;
    for (const auto& key : keys) {
        faceshape::FaceShape::Mesh mesh{.key = key, .points = {}};
        for (std::uint16_t vertex : entries)
            mesh.points.push_back({first ? firstOffset(vertex) : secondOffset(vertex), faceUv(vertex)});
        shape.meshes.push_back(mesh);
    }
    return shape;
}

// A mask mesh: one vertex per entry at the generated face's vertex, with the weight byte; the list uses each once.
inline ModelGroup maskGroup(const std::vector<std::pair<std::size_t, std::uint8_t>>& vertices) {
    ModelElement uvs{.kind = elementkind::kUvs, .floatsPerEntry = 2};
    ModelElement mask{.kind = elementkind::kColours};
    ModelGroup group;
    for (const auto& [vertex, weight] : vertices) {
        uvs.floats.insert(uvs.floats.end(), {faceUv(vertex)[0], faceUv(vertex)[1]});
        mask.packed.insert(mask.packed.end(), {0, 0, 0, weight});
        group.indices.push_back(static_cast<std::uint16_t>(group.indices.size()));
    }
    group.elements = {uvs, mask};
    return group;
}

class FaceShapeInstall : public LookInstall {
public:
    // A SHPE whose one item names `geometry`, which links one GMDC of the group.
    void model(const std::string& shape, const std::string& geometry, const ModelGroup& group,
               std::uint32_t level = 0) {
        add(modelResources(
            {.shapes = {{.name = shape, .entries = {{.geometry = geometry, .level = level}}}},
             .geometries = {{.name = geometry, .meshes = {{.name = geometry + "_gmdc", .groups = {group}}}}}}));
    }
    // A GMND with one GMDC of the group and no shape.
    void node(const std::string& geometry, const ModelGroup& group) {
        add(modelResources(
            {.geometries = {{.name = geometry, .meshes = {{.name = geometry + "_gmdc", .groups = {group}}}}}}));
    }
    void add(const SceneResources& resources) {
        sceneResources.insert(sceneResources.end(), resources.begin(), resources.end());
    }
    // A base-face part of every age and gender whose reference list links `shape`.
    void basePart(std::uint32_t instance, const TextValues& extra, const std::string& shape) {
        TextValues values{{"category", "0x80"}, {"outfit", "2"}, {"age", "63"}, {"gender", "3"}, {"shapekeyidx", "0"}};
        for (const auto& property : extra) {
            const auto same =
                std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == property.first; });
            if (same != values.end())
                same->second = property.second;
            else
                values.push_back(property);
        }
        skinResources.push_back(partResource(instance, values));
        references(instance, {shapeLink(shape)});
    }
    // A base face `name` + "_untagged_shpe" for both levels, the level-15 one raised by `lift15`.
    void baseFace(std::uint32_t instance, const std::string& name, const TextValues& extra = {}, float lift = 0.0f,
                  float lift15 = 0.0f, const FaceFloats& normals = {}) {
        basePart(instance, extra, name + "_untagged_shpe");
        model(name + "_untagged_shpe", name + "_gmnd", faceGroup(lift, normals));
        model(name + "LOD15_untagged_shpe", name + "LOD15_gmnd", faceGroup(lift15, normals));
    }
    // A face region of the name for every age whose shape "<name>_shpe" holds the mask at level 0 and at level 15.
    void region(std::uint32_t instance, const std::string& name,
                const std::vector<std::pair<std::size_t, std::uint8_t>>& vertices, const TextValues& extra = {}) {
        TextValues values{{"name", name}, {"age", "63"}};
        values.insert(values.end(), extra.begin(), extra.end());
        const std::string shape = name + std::to_string(instance) + "_shpe";
        const SceneResources set = faceRegionResources(instance, values, {shape});
        skinResources.insert(skinResources.end(), set.begin(), set.end());
        model(shape, shape + "_gmnd", maskGroup(vertices));
        node(name + std::to_string(instance) + "LOD15_shpe_gmnd", maskGroup(vertices));
    }
    static scenegraph::Link shapeLink(const std::string& shape) { return linkOf(sceneKey(scenetype::kShpe, shape)); }
};

} // namespace wrn::test
