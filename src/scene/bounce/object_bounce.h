#pragma once

#include "scene/bounce/lit_ground.h"
#include "scene/lighting/object_lighting.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace wrn::scene::litground {

// What sampling a scene's lit objects needs, copied out of the scene so that the scene may change while a
// background task fills the grid from it.
struct ObjectSamples {
    // The triangles of one primitive of one mesh, shared by every instance of the mesh.
    struct Shape {
        std::vector<float> positions{};       // 3 a vertex, mesh space
        std::vector<float> normals{};         // 3 a vertex; empty unless the primitive has one a position
        std::vector<std::uint32_t> indices{}; // 3 a triangle
    };

    // One drawn primitive of an instance that takes part.
    struct Part {
        std::size_t shape = 0; // into shapes
        Transform placement{}; // mesh space to world
        Transform toLot{};     // world to lot tile coordinates
        Colour colour{1, 1, 1};
        int lighting = -1; // into lightings
        float sunShare = 1;
        bool unlit = false;
        float coverage = 1;      // the texture's mean alpha for alpha-tested materials
        bool defaultLit = false; // fell back to the scene's default lighting
    };

    std::vector<std::shared_ptr<const Shape>> shapes{};
    std::vector<Part> parts{};
    std::vector<ObjectLighting> lightings{}; // the scene's list, then its default lighting when it has one
};

// Copies from the scene the lit objects' triangles, placements, colours and lighting.
ObjectSamples gatherObjects(const Scene& scene, const Transform& toLot);

// The objects' bounce grid over the lot: per cell what it throws in six directions beside the floor's own bounce.
// Reads only its arguments, so it may run on any thread; empty when there is nothing to grid.
std::shared_ptr<const LitGround::Grid> fillGrid(const LitGround& ground, const ObjectSamples& samples);

// Gathers and fills, and puts the grid (even an empty one) into the ground's objects.
void addObjects(LitGround& ground, const Scene& scene, const Transform& toLot);

} // namespace wrn::scene::litground
