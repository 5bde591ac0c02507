#pragma once

#include "scene/assets/open_assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/roofs/roof_meshes.h"
#include "support/scene_check.h"
#include "support/scene_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace wrn::test {

// Seven distinct materials, the look's members in order.
inline constexpr scene::RoofLook kFullLook{0, 1, 2, 3, 4, 5, 6};

// A builder over an empty install whose materials 0 to 6 exist, so that a placed roof is a sound scene.
class RoofBench : public testing::Test {
protected:
    void SetUp() override {
        install.addPack("The Zora 2");
        assets = openAssets(install);
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        for (int i = 0; i < 7; ++i) {
            const std::string name = "look " + std::to_string(i);
            ASSERT_EQ(builder->addMaterial(name, scene::Material{.name = name}), i);
        }
    }

    // The map as the lot roof stage places it: one "roof" mesh at the identity, its triangles in the world.
    std::vector<WorldTriangle> placed(scene::RoofPrimitives primitives) {
        const int mesh = builder->addMesh("roof", std::move(primitives));
        if (mesh >= 0) builder->place(mesh, "roof", scene::Transform{}, scene::Part::kRoof, 0);
        EXPECT_EQ(checkScene(builder->scene), std::vector<std::string>{});
        return worldTriangles(builder->scene);
    }

    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
};

inline std::vector<WorldTriangle> inMaterial(const std::vector<WorldTriangle>& triangles, int material) {
    std::vector<WorldTriangle> kept;
    for (const WorldTriangle& t : triangles)
        if (t.material == material) kept.push_back(t);
    return kept;
}

// The z of the triangle's area normal, positive when it faces up.
inline float facing(const WorldTriangle& t) {
    const auto& [a, b, c] = t.corners;
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// The distance from p to the segment a-b, in the plane.
inline float segmentDistance(std::array<float, 2> p, std::array<float, 2> a, std::array<float, 2> b) {
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    const float t = std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

} // namespace wrn::test
