#pragma once

#include "scene/lighting/light_group.h"
#include "scene/lighting/sun_test.h"
#include "scene/model/part.h"
#include "scene/model/transform.h"
#include "scene/shadows/object_shadow_kinds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {

// Whether an instance is the underside of a storey, and which of the view's underside rules it follows.
enum class Underside : int {
    kNone = 0,
    kAlwaysBelow = 1,    // shown on and below the viewed level even with undersides off
    kWithUndersides = 2, // shown only while the view shows undersides
};

// One placement of a mesh. The defaults are what placing leaves in every member it is not given; the members
// from groundRect to fadeSwitch are the draw state by which alike instances merge.
struct Instance {
    int mesh = -1; // index into the scene's meshes
    std::string name{};
    Transform transform{};
    Part part = Part::kScenery;
    int level = 0;                                    // storey grid index
    std::uint32_t objectId = 0;                       // the lot object or Zora drawn, 0 none
    std::uint16_t objectKind = 0;                     // object type code of a lot object
    bool noFloorLayer = false;                        // kept out of the floor layers of imposter shots
    bool hidden = false;                              // never shown, merged or put into imposter layers
    std::optional<std::array<float, 4>> groundRect{}; // min x, min y, max x, max y of the ground a prop stands on
    bool cutVersion = false;                          // the cut-down form of its walls
    std::vector<int> wallRecords{};                   // indices into the scene's walls
    int lightMap = -1;                                // image index
    int lightMapSecond = -1;                          // image index
    float lightMapScale = 2.0f;                       // the lot terrain uses 1.8
    std::array<bool, 2> lightMapOn{};
    float lightMapHigh = 3.6f;
    bool lightMapFlag = false;
    std::array<float, 3> color{1, 1, 1};
    std::array<float, 4> lightMapU{}; // the rows mapping a point to its light map's u and v
    std::array<float, 4> lightMapV{};
    bool neighborhoodObject = false;                  // placed imposter objects, plants, decorations, bridges
    bool neighborhoodProp = false;                    // plants, decorations and bridge pieces only
    std::optional<std::array<float, 4>> objectTint{}; // plants and decorations
    bool onGround = false;
    std::int32_t skirtLayer = 0; // 1 beach sand, 2 deep-water sand
    std::optional<std::array<float, 4>> layerColour{};
    bool coolNightTint = false;
    bool night = false; // water drawn with its night colours
    bool seaVariant = false;
    bool water = false;         // pool water, ponds drawn as pools, the skirt's sea and the neighborhood sea
    bool seaReflection = false; // the sea reflects it
    bool stageFloor = false;    // the raised stage quarters of a storey
    bool depthFirst = false;    // the live lot's light rail: additive among the blended draws
    bool defaultLighting = false;
    bool effectMark = false; // drawn for an effect
    bool modelMark = false;  // an effect part drawn as a model
    bool materialLight = false;
    bool instanceShading = false;
    bool isZora = false;
    std::uint16_t objectClass = 0; // 2 arches and wall pieces, 3 Zora' parts, 4 some floor parts, else 0
    std::uint16_t drawLayer = 0;   // a draw-state value; 8 and 9 take no part in bounce light
    std::optional<std::array<float, 4>> highlightColour{}; // RGBA
    bool highlighted = false;
    bool neighbourHouse = false; // drawn as part of a neighbouring house
    std::optional<int> groupNumber{};
    bool alienSkin = false;              // a Zora's part in the alien skin tone
    bool refusedLook = false;            // drawn with the can't-be-placed look
    std::vector<float> primitiveFades{}; // per primitive
    int highlightExclusion = 0;          // not 0: left out of a level's tile highlight
    std::uint8_t shadowKind = 0;         // the requested object-shadow kind
    std::uint8_t shadowTurn = 0;         // the object's turn in eighths, as its shadow pictures count it
    int drawWord = 0;
    std::array<bool, 2> drawFlags{};
    bool noMerge = false;           // pool and pond water
    float shade = 0.75f;            // pool water: 0.75 lit, 0.2 not
    std::array<float, 6> poolBox{}; // min x, y, z, max x, y, z of a pool's or pond's water
    float drawValue = 0;
    SunTest sunTest = SunTest::middle;
    std::vector<float> primitiveSun{}; // per primitive; a missing value counts as 1
    bool sunShaded = false;            // gets primitiveSun like a lot object though it is none
    Underside underside = Underside::kNone;
    float undersideHeight = 0;
    LightGroup lightGroup = 0;
    int lighting = -1;                                // index into the scene's lightings
    std::vector<int> primitiveLightings{};            // per primitive; where missing, lighting applies
    std::optional<std::array<float, 4>> shapeColor{}; // RGBA multiplying its materials
    bool fadeSwitch = false;
    int lotId = 0; // the neighborhood lot it stands on (imposter objects) or whose pond water it draws
    bool hasLotId = false;
    objectshadow::Facts shadowFacts{};
    int shadowMesh = -1; // index into the scene's meshes
};

} // namespace wrn::scene
