#pragma once

#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhood_terrain.h"
#include "scene/effects/effect_models.h"
#include "scene/model/image.h"
#include "scene/model/transform.h"
#include "scene/nhood/shared_images.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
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

// The light the neighborhood terrain is baked under.
struct NeighborhoodLight {
    std::array<float, 3> sunDirection{0, 0, 1}; // unit, toward the sun
    std::array<float, 3> lightColor{1, 1, 1};   // multiplies the lookup picture's red, green and blue
    float shadowStrength = 0.47f;
    float blobWidth = 0.05f;  // world units added around each shadow box
    float blobHeight = 0.09f; // scales the boxes' heights
    Image lookup{};           // addressed by a normal's x and y; power-of-two sides
};

// Something standing on the terrain that raises the shadow surface: a rectangle in world units and its height.
struct ShadowBox {
    std::int32_t fromX = 0;
    std::int32_t fromY = 0;
    std::int32_t toX = 0;
    std::int32_t toY = 0;
    float height = 0;
};

// A neighborhood decoration that is an effect rather than a model, or an effect placed from one of its slots.
struct EffectDecoration {
    std::string model{}; // the decoration's model, or the placed effect's name
    float x = 0;         // world units
    float y = 0;
    float z = 0;
    float angle = 0; // degrees for a decoration, radians for a placed effect
};

// A lot's place in the neighborhood.
struct LotFootprint {
    std::uint32_t lotId = 0; // the lot's instance number in its neighborhood
    float fromX = 0;         // world units: west, south, east and north edges
    float fromY = 0;
    float toX = 0;
    float toY = 0;
    float elevation = 0;
    float topHeight = 0;   // the elevation, or the imposter's height where it gives one
    Transform placement{}; // lot space to world space
    std::string groundTexture{};
    bool hasImposter = false;
    float typeValue = 0;                              // apartment sub-lots only
    std::optional<std::vector<float>> subLotValues{}; // apartment bases only
    std::optional<std::uint8_t> beachSide{};          // beach lots only
    std::array<float, 3> effectPoint{};               // where the lot's effects stand
};

// What one build of the neighborhood scene found and added. It is moved, never copied: it holds the reserved
// effect model instances, which belong to one scene.
struct NeighborhoodSceneStats {
    struct ImposterLot {
        nhood::LotDescription description{};
        std::string packagePath{};
        bool cacheRead = false; // its imposter cache file was read, even one without pictures
    };

    NeighborhoodSceneStats() = default;
    NeighborhoodSceneStats(NeighborhoodSceneStats&&) = default;
    NeighborhoodSceneStats& operator=(NeighborhoodSceneStats&&) = default;
    NeighborhoodSceneStats(const NeighborhoodSceneStats&) = delete;
    NeighborhoodSceneStats& operator=(const NeighborhoodSceneStats&) = delete;
    ~NeighborhoodSceneStats() = default;

    std::array<std::uint32_t, 2> terrainSize{}; // the terrain record's header sizes; the camera centres on 5 times
    float waterLevel = 0;
    std::string terrainType{};
    std::optional<nhood::SavedView> savedCamera{};
    std::uint64_t lotCount = 0;
    std::uint64_t imposterLotCount = 0;
    std::uint64_t plantsListed = 0;
    std::uint64_t plantsPlaced = 0;
    std::uint64_t decorationsListed = 0;
    std::uint64_t decorationsPlaced = 0;
    std::uint64_t imposterObjectsListed = 0;
    std::uint64_t imposterObjectsPlaced = 0;
    std::uint64_t bridgePiecesPlaced = 0;
    std::vector<EffectDecoration> effectDecorations{}; // in record order
    std::vector<EffectDecoration> groundEffects{};     // filled by the neighborhood view; angles in radians
    EffectModels effectModels{};                       // reserved by the neighborhood view
    std::vector<LotFootprint> lotFootprints{};         // one per lot description, in package order
    std::vector<ImposterLot> imposterLots{};           // in package order
    float imposterLift = 0;
    float cameraTargetHeight = 0; // the terrain's height at its middle, filled by the neighborhood view
};

static_assert(!std::is_copy_constructible_v<NeighborhoodSceneStats>);
static_assert(!std::is_copy_assignable_v<NeighborhoodSceneStats>);
static_assert(std::is_move_constructible_v<NeighborhoodSceneStats> &&
              std::is_move_assignable_v<NeighborhoodSceneStats>);
static_assert(std::is_copy_constructible_v<NeighborhoodLight> && std::is_copy_assignable_v<NeighborhoodLight>);

} // namespace wrn::scene
