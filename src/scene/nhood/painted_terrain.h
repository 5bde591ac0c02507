#pragma once

#include "scene/model/image.h"
#include "scene/nhood/shared_images.h"

#include <array>
#include <cstdint>
#include <vector>

namespace wrn::scene {

// The terrain of one neighborhood prepared for drawing: heights, paint, light map, water, roads and the lots'
// imposters. Vertex (x, y) is at index y * width + x, cell (x, y) at y * (width - 1) + x; world x and y are the
// vertex's times `cellSize`. Copies share the three picture lists until one side appends.
struct PaintedTerrain {
    struct RoadQuad {
        std::array<std::array<float, 5>, 4> corners{}; // x, y, z (world units), u, v; in the record's order
        std::uint32_t layer = 0;                       // into roadTextures
        std::uint32_t roadId = 0;
    };

    // One drawable part of a lot's imposter, placed in world units.
    struct ImposterPart {
        std::uint8_t kind = 0; // LotImposter::Kind
        std::uint32_t lot = 0; // the lot's number
        std::uint32_t image = 0;
        std::int32_t secondImage = -1; // the light-map picture, -1 none
        std::array<float, 2> secondScale{1, 1};
        float secondWeight = 1;
        std::vector<float> vertices{}; // x, y, z, u, v, second u, second v
        std::vector<std::uint32_t> indices{};
    };

    std::uint32_t width = 0;  // vertices along x
    std::uint32_t height = 0; // vertices along y
    float cellSize = 10;
    std::vector<float> heights{};
    std::vector<float> normals{}; // three a vertex
    std::uint32_t blendSize = 0;
    std::vector<std::uint8_t> blendWeights{}; // blendSize * blendSize a paint layer
    SharedImages paintTextures{};
    float paintScale = 13;
    std::uint32_t variantTile = 1;
    std::uint32_t variantColumns = 0;
    std::uint32_t variantRows = 0;
    std::vector<std::uint8_t> variantChoice{};
    Image lightMap{}; // one texel a cell; empty when none was made
    float lightMapFactor = 128;
    float gradientLevel = 312.45f;
    float waterLevel = 0;
    std::vector<std::uint8_t> waterCells{};
    Image waterTexture{};
    Image underwaterGradient{};
    bool hasSea = false;
    float seaLight = 1;
    bool secondMode = false;
    std::vector<float> seaDepth{}; // two a sample
    std::uint32_t seaDepthColumns = 0;
    std::uint32_t seaDepthRows = 0;
    std::array<float, 4> seaDepthArea{}; // x from, y from, x to, y to
    std::vector<Image> skyFaces{};
    std::array<float, 4> waterTint{0.55f, 0.6f, 0.65f, 0.75f};
    std::array<float, 2> waterWave{0.002f, 7.0f};
    float waterBlend = 0.5f;
    float gradientDepth = 40;
    std::vector<RoadQuad> roadQuads{};
    SharedImages roadTextures{};
    std::vector<ImposterPart> imposterParts{};
    SharedImages imposterImages{}; // what imposterParts index
    float imposterLift = 0;
    std::vector<std::uint8_t> hiddenCells{}; // empty, or a byte a cell; non-zero leaves the cell out
};

} // namespace wrn::scene
