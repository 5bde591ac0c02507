#pragma once

#include <array>
#include <string>

namespace wrn::scene {

// How a material's alpha is treated; stored and compared as ints. The blended modes are 2, 4, 5 and 6.
enum class AlphaMode : int {
    kOpaque = 0,
    kAlphaTest = 1, // opaque, tested at alphaReference
    kBlend = 2,     // drawn with the blended draws
    kOverlay = 3,   // tested, drawn after the opaque draws in a list of its own, unsorted
    kAdditive = 4,
    kAdditiveNoSourceAlpha = 5, // additive without scaling by source alpha
    kBlendTested = 6,           // blended and tested (upper storey grids)
};

// The drawing settings of one scene material. Pictures are indices into the scene's `images`, the cube one into
// its `envCubes`; -1 is none. Every maker starts from these defaults and sets only what it names.
struct Material {
    std::string name{};
    std::array<float, 4> color{1, 1, 1, 1}; // multiplies the base texture; the whole colour without one
    int texture = -1;
    AlphaMode alphaMode = AlphaMode::kOpaque;
    float alphaReference = 0.5f; // 0..1, for the modes that test
    int cutout = -1;             // cut-out mask laid over the material
    bool mirrorMask = false;     // the mask's columns read from the right
    bool terrain = false;        // the detail texture applies
    bool listedProp = false;
    bool seaCaustics = false;
    int detailTexture = -1;
    float detailScale = 1.0f;
    bool lotGround = false;
    bool hairBlend = false;
    bool hairLikeBlend = false;
    bool depthBias = false;
    bool depthBiasReversed = false;
    bool blendedDepthBias = false;
    bool particleModel = false;
    bool twoSided = false;
    bool alphaReplicate = false;
    int tileCount = 0;   // tiles of a tile animation, 2..64; 0 none
    float tileSpeed = 0; // tiles per unit of lot time
    bool unlit = false;
    bool lightTinted = false; // unlit, but still multiplied by the instance's lighting colour
    bool vertexAlpha = false;
    bool takesShapeColor = true; // an instance's shapeColor multiplies it and makes it blended
    bool particle = false;
    bool groundDecal = false; // laid flat on the neighborhood terrain
    bool tintable = false;    // an effect's colour may multiply it
    int layer = 0;            // blended draws go lower layer first
    bool roof = false;
    float floorScaleU = 1.0f; // 0.125..64
    float floorScaleV = 1.0f; // 0.125..64
    int normalMap = -1;
    bool zoraMaterial = false;
    int skinLight = 0; // 0 none, 1 eyes, 2 composited skin
    bool eyeGizmo = false;
    int envCube = -1;
    std::array<float, 3> envCubeCoef{}; // reflection strength per channel
    bool envCubeLockedToCamera = false;
    bool envCubeLit = true;
    std::array<float, 3> specular{};
    float specularPower = 0;         // 0 none
    std::array<float, 3> emissive{}; // each 0..4
    bool poolSurface = false;
    int causticsTexture = -1;
    bool pondWater = false;
    std::array<int, 2> waterNormalMaps{-1, -1};
    bool skirtSea = false;
    int caustics = 0; // 0 none, 1 pool floor, 2 pool wall, 3 caustics overlay, 4 sea caustics overlay
    bool mirror = false;
    bool clamp = false; // texture coordinates clamp instead of wrapping
    bool strongAlpha = false;
    bool textureAlpha = false;
    bool defaultLight = false;
    bool brightTint = false;  // skirt-sea materials only
    bool roadSurface = false; // the lot skirt's road materials
};

} // namespace wrn::scene
