#pragma once

#include "scene/builder/material_fixture.h"
#include "support/scene_check.h"
#include "support/scene_resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

inline constexpr float kHalfTurnRoot = 0.70710678f; // sin and cos of 45 degrees

inline ModelElement floatElement(std::uint32_t kind, std::vector<float> values, std::uint32_t each = 3) {
    return {.kind = kind, .floats = std::move(values), .floatsPerEntry = each};
}

// A triangle group with positions, normals and uvs of three vertices.
inline ModelGroup triangle(const std::string& name, std::vector<float> positions = {1, 0, 0, 0, 1, 0, 0, 0, 1}) {
    return {.name = name,
            .elements = {floatElement(elementkind::kPositions, std::move(positions)),
                         floatElement(elementkind::kNormals, {1, 0, 0, 1, 0, 0, 1, 0, 0}),
                         floatElement(elementkind::kUvs, {0, 0, 1, 0, 0, 1}, 2)},
            .indices = {0, 1, 2}};
}

// A model named `name` as one shape "<name>_shpe" whose one geometry "<name>_gmnd" holds one mesh of the groups.
// The CRES has a transform "root" at `position` turned by `rotation`, with an unnamed shape node below it.
inline ModelSpec oneShapeModel(const std::string& name, std::vector<ModelGroup> groups,
                               std::vector<std::pair<std::string, std::string>> parts,
                               std::array<float, 3> position = {}, std::array<float, 4> rotation = {0, 0, 0, 1}) {
    ModelMesh mesh{.name = name + "_gmdc", .groups = std::move(groups)};
    return {.name = name,
            .roots = {1},
            .nodes = {{.name = "root", .children = {2}, .position = position, .rotation = rotation, .joint = 0},
                      {.kind = ModelNode::Kind::shapeRef, .shapes = {0}}},
            .shapeLinks = {name + "_shpe"},
            .shapes = {{.name = name + "_shpe", .entries = {{.geometry = name + "_gmnd"}}, .parts = std::move(parts)}},
            .geometries = {{.name = name + "_gmnd", .meshes = {mesh}}}};
}

inline void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance = 1e-5f) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "at " << i;
}

class ModelScene : public MaterialScene {
protected:
    // An install of the models, the resources given and the "wood" material they are made of.
    scene::SceneBuilder& openModels(const std::vector<ModelSpec>& specs, SceneResources more = {}) {
        SceneResources resources;
        for (const ModelSpec& spec : specs)
            append(resources, modelResources(spec));
        append(resources, std::move(more));
        resources.push_back(definition("wood", "StandardMaterial"));
        return open(resources);
    }

    const scene::Mesh& meshAt(int index) {
        EXPECT_GE(index, 0);
        EXPECT_EQ(checkScene(builder->scene), std::vector<std::string>{});
        return builder->scene.meshes.at(static_cast<std::size_t>(std::max(index, 0)));
    }

    // The built mesh's primitive of the group, null when the group wasn't drawn.
    static const scene::Primitive* primitiveOf(const scene::Mesh& mesh, const std::string& group) {
        for (const scene::Primitive& p : mesh.primitives)
            if (p.name == group) return &p;
        return nullptr;
    }
};

} // namespace wrn::test
