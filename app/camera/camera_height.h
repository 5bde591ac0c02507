#pragma once

#include "app/camera/orbit.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace app {

// How high the surfaces of a played lot stand under a point, so that the cameras ride over its ground, skirt,
// floors and roofs: a grid of the scene's walkable triangles in lot space, collected once per scene. The orbit's
// goal is lifted by it every fixed step and the free camera takes it as its ground. Lengths are lot units (one
// cell of the grid is 1 x 1); world points go through the lot's transform.
class CameraHeight {
public:
    using Shown = std::span<const unsigned char>; // one flag an instance; an existing 0 hides the instance
    using Probes = std::array<float, 4>;
    // The roof over a cell of a storey, when there is one.
    using RoofAt = std::function<std::optional<float>(int storey, int x, int y)>;

    static constexpr float kNoHeight = -200; // what a probe holds that found nothing

    // Three lot-space vertices (x, y, z each) and the scene instance they came from.
    struct Triangle {
        std::array<float, 9> v{};
        std::uint32_t instance = 0;
    };

    // The tuning and the probes back to their defaults, the collected scene forgotten: the next query collects
    // again, even from the same scene object that a new lot was moved into.
    void reset();

    // Rebuilds the triangles and the grid from the scene's terrain, lot skirt, floors and roofs.
    void collectSurfaces(const wrn::scene::Scene& scene, const wrn::scene::Transform& lot);
    // The highest shown surface at lot point (x, y), at most 200; without one, the ground inside the lot.
    std::optional<float> surfaceBelow(const wrn::scene::Scene& scene, Shown shown, const wrn::scene::Transform& lot,
                                      float x, float y);
    // The camera's height at lot point (x, y): the surface lifted by the corner probes and the roofs near it.
    // Each call probes the next of the four corners into `probes`.
    float heightAt(const wrn::scene::Scene& scene, Shown shown, const wrn::scene::Transform& lot, int storey, float x,
                   float y, Probes& probes);
    // Sets the height of the orbit's goal: the more the nearer it is zoomed, and always enough that the near plane
    // stays out of the surfaces. The orbit's other fields are left as they were.
    void apply(Orbit& orbit, const wrn::scene::Scene& scene, Shown shown, const wrn::scene::Transform& lot, int storey);
    // The free camera's ground: the world height of the surface under world point (x, y), lifted by its probes.
    float groundBelow(const wrn::scene::Scene& scene, Shown shown, const wrn::scene::Transform& lot, float x, float y,
                      Probes& probes, unsigned& counter, float radius, float weight);

    const std::vector<Triangle>& triangles() const { return collected; }
    std::array<std::int32_t, 2> gridSize() const { return size; }

    float probeRadius = 1;    // of the four corner probes around a point
    float probeWeight = 0.5f; // on a corner probe's height
    float roofRadius = 6;     // in whole cells, within which roofs lift the height
    float roofFullRadius = 2; // within it a roof counts fully, beyond linearly less down to 0 at the roof radius
    Probes targetProbes{kNoHeight, kNoHeight, kNoHeight, kNoHeight}; // around the orbit's goal
    Probes nearProbes{kNoHeight, kNoHeight, kNoHeight, kNoHeight};   // around the near-clip point
    std::uint32_t probeCounter = 0;                                  // picks the corner probed next
    RoofAt roofAt{}; // empty while the scene holds no roof query: roofs then lift only through their triangles

private:
    std::optional<float> highestTriangle(Shown shown, float x, float y) const;
    // Probes the counter's corner around (x, y) at `radius`; the counter advances.
    std::optional<float> probeCorner(const wrn::scene::Scene& scene, Shown shown, const wrn::scene::Transform& lot,
                                     float x, float y, float radius, std::uint32_t& counter);
    float roofHeight(int storey, float x, float y) const;

    const wrn::scene::Scene* collectedScene = nullptr;
    std::vector<Triangle> collected;
    // The cells' triangle lists laid end to end: cell c holds cellTriangles[cellStart[c] .. cellStart[c + 1]).
    std::vector<std::uint32_t> cellStart;
    std::vector<std::uint32_t> cellTriangles;
    std::array<std::int32_t, 2> origin{}; // lot cell of the grid's first cell
    std::array<std::int32_t, 2> size{};   // cells in x and y; 0 while the grid is empty
};

} // namespace app
