#pragma once

#include "render/interface/resource_query.h"
#include "render/plan/mesh_packing.h"

#include <set>
#include <vector>

namespace wrn::test {

// What a back-end would say it has uploaded, set by the test: packed meshes, images, cubes and light-map fades.
class FakeResourceQuery : public render::ResourceQuery {
public:
    std::vector<render::GpuMesh> packed{};
    std::set<int> images{};
    std::set<int> cubes{};
    std::set<int> fadeFroms{};
    std::set<unsigned> skinsNotReady{};
    float fade = 1;

    const std::vector<render::GpuMesh>& meshes() const override { return packed; }
    bool hasImage(int image) const override { return images.count(image) != 0; }
    bool hasEnvCube(int image) const override { return cubes.count(image) != 0; }
    bool hasFadeFrom(int image) const override { return fadeFroms.count(image) != 0; }
    float lightMapFade() const override { return fade; }
    bool skinReady(unsigned mesh) const override { return skinsNotReady.count(mesh) == 0; }
};

} // namespace wrn::test
