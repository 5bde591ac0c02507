#pragma once

#include <vector>

namespace wrn::render {

struct GpuMesh; // a packed mesh

// What the frame planner asks a back-end about its uploaded resources, without knowing the back-end.
class ResourceQuery {
public:
    virtual ~ResourceQuery() = default;

    virtual const std::vector<GpuMesh>& meshes() const = 0; // by scene mesh index
    virtual bool hasImage(int image) const = 0;
    virtual bool hasEnvCube(int image) const = 0;
    virtual bool hasFadeFrom(int image) const = 0; // that light-map image has a picture to fade from
    virtual float lightMapFade() const = 0;        // 0..1
    virtual bool skinReady(unsigned mesh) const = 0;
};

} // namespace wrn::render
