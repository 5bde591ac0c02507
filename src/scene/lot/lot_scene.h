#pragma once

#include "content/lot/lot.h"
#include "content/settings/lighting.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "scene/builder/scene_builder.h"
#include "scene/lighting/light_maps.h"
#include "scene/lighting/object_lighting.h"
#include "scene/lighting/sun_test.h"
#include "scene/lot/heights.h"
#include "scene/lot/lot_roofs.h"
#include "scene/lot/lot_walls.h"
#include "scene/lot/thick_walls.h"
#include "scene/lot/walls.h"
#include "scene/lot/zora_parts.h"
#include "scene/shadows/object_shadow_kinds.h"
#include "scene/water/pool_water.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::scene {

// What one lot build did. The counts come in this order, then the log lines in the order written.
struct LotSceneStats {
    std::uint64_t objects = 0;        // lot objects drawn
    std::uint64_t zora = 0;           // Zora placed
    std::uint64_t objectsInSlots = 0; // objects moved into a slot of what holds them
    std::uint64_t objectsLeftOut = 0; // objects without a scene record, or with one that doesn't read
    std::uint64_t modelsNotFound = 0;
    std::uint64_t walls = 0;
    std::uint64_t graphWalls = 0;
    std::uint64_t wallCuts = 0;
    std::uint64_t tiedToWalls = 0; // hiding spots tied to a wall
    std::uint64_t fenceRails = 0;
    std::uint64_t fencePosts = 0;
    std::uint64_t arches = 0;
    std::uint64_t floorMaterials = 0;
    std::uint64_t roofs = 0;
    std::uint64_t terrainPaints = 0;
    std::vector<std::string> notes{};
};

namespace lotscene {

inline constexpr std::size_t kMostTerrainVertices = 16777216;

// The builder's made materials and saved-pose models: the lot scene asks for them only through here, so tests can
// hand in fakes that note each ask. The standard makers are the builder's own.
struct Makers {
    using SavedJoints = std::vector<cobject::SavedJoint>;

    std::function<int(SceneBuilder&, const std::string& name, const std::array<float, 3>& rgb, bool bothSides)>
        colorMaterial{};
    std::function<int(SceneBuilder&, const std::string& textureName, float brightness, bool bothSides)>
        textureMaterial{};
    // Sets `keyOut` to the key `bone` and `followJoint` know the built variant by.
    std::function<int(SceneBuilder&, const std::string& name, const SceneBuilder::Overrides& overrides,
                      const SavedJoints& joints, std::string& keyOut)>
        savedPoseModel{};
    ZoraParts zora = landedZoraParts();
};
Makers standardMakers();

// One drawn lot object, as the later stages work with it.
struct Shown {
    const content::LotObject* object = nullptr; // owned by the lot
    int mesh = -1;                              // negative: its model has no mesh
    std::string modelName{};
    Transform place{};
    float turn = 0;           // from its saved direction
    std::size_t instance = 0; // set once its instance is placed
    std::string modelKey{};   // what `bone` and `followJoint` know its model by
    SceneBuilder::Overrides overrides{};
    SceneBuilder::Overrides savedMaterials{}; // the overrides made from its saved material entries
};

// Builds one lot into the builder's scene, stage by stage in a fixed order; lives for one build.
class LotSceneBuilder {
public:
    // (storey grid index, x, y), and (doubled x rounded, doubled y rounded, storey grid index).
    using FenceJoin = std::tuple<int, float, float>;
    using WallSpot = std::tuple<int, int, int>;

    LotSceneBuilder(SceneBuilder& builder, const content::Lot& lot, std::filesystem::path lotFile, bool logObjects,
                    Makers makers = standardMakers());
    LotSceneBuilder(const LotSceneBuilder&) = delete;
    LotSceneBuilder& operator=(const LotSceneBuilder&) = delete;

    LotSceneStats build();

    // The scene's light maps, made empty first when it has none.
    LightMaps& lightMaps();
    // A flat incidence picture at half the light-map picture's size; its image index.
    int addIncidence(const Image& image);
    // A floor light-map picture and its incidence picture for every storey of the floor grid, once.
    void makeFloorLightMaps();
    // One line into the notes, with `logObjects`.
    void log(const content::LotObject& object, const std::string& reason, const std::string& detail);
    // Ties a drawn object to the walls at its hiding spots.
    void tieToWalls(const Shown& shown);
    // Moves what the Zora holds, also through containers in between, onto its joints.
    void holdByZora(const content::LotObject& zora, const std::filesystem::path& characterFile, Actor& actor,
                    const std::vector<Transform>& jointTransforms);

    // Lowest z, highest z and the highest z on the mesh's outer rim.
    std::array<float, 3> heightRange(int mesh) const;
    SunTest sunTestOf(const content::LotObject& object);
    objectshadow::Facts shadowFactsOf(const content::LotObject& object, const std::string& modelName, int mesh);

    // The pool box (min x, y, z, max x, y, z) of the quarters' tiles, from the storey below `level` up to it.
    std::array<float, 6> poolBox(const std::vector<poolwater::Quarter>& quarters, int level) const;
    // The build grid over the pool's quarters, just above the ground.
    void drawPoolGrid(const std::vector<poolwater::Quarter>& quarters);
    // The ponds drawn with the pool look: `groundHeight` gives the ground at a corner, `level` the ground storey.
    void drawPondsAsPools(const terrain::Array2D& water, const std::function<float(int, int)>& groundHeight, int level);

    // The stages, in the order `build` runs them; the floors and upper grids are drawn in floors.cpp, the roofs in
    // lot_roofs.cpp.
    void collectWalls();
    void collectStageSides();
    void placeFencePosts();
    void placeArches();
    void placeObjects();
    void placeZora();
    void cutWalls();
    void shapeRoofs();
    void drawWalls();
    void drawTerrain();
    void drawFloors();
    void drawUpperGrids();
    void drawPoolWater();
    void drawCurvedPoolCorners();
    void drawPondWater();
    void placeRoofs();
    void keepWalls();
    // Redraws the walls of a lot played since `kept` was drawn, with their masks and ceilings.
    void rebuildWalls(const LotWalls& kept, const LightMaps& lightMaps);

    const std::vector<Doorway>* doorways = nullptr; // given to a rebuild; a full build reads the lot's objects
    std::set<FenceJoin> fenceJoins{};
    SceneBuilder& builder;
    Assets& assets;
    const content::Lot& lot;
    std::filesystem::path lotFile; // empty in rebuilds
    Heights heights;
    bool logObjects = false;
    LotSceneStats stats{};
    int wallEdgeMaterial = -1;
    int wallTopMaterial = -1;
    int firstWallRecord = 0; // a wall's number plus this is its index in the scene's walls
    std::map<WallSpot, int> wallSpots{};
    std::vector<std::size_t> wallInstances{};
    bool rebuilding = false;
    std::set<int> redrawnLevels{};
    std::vector<Shown> shownObjects{};
    std::vector<ThickWall> walls{};        // the collected walls, numbered as `wallSpots` names them
    std::vector<ShapedRoof> shapedRoofs{}; // their shapes outlive the walls' drawing
    // Paint and caustics layers copy the terrain's vertices; past this many in the terrain mesh they are left out.
    std::size_t terrainVertexBudget = kMostTerrainVertices;
    Makers makers;
    RigLibrary rigs;

    // Redraws the floors and grids of the given storeys with the given light maps (floors.cpp).
    void rebuildFloors(const LightMaps& maps, const std::set<int>& levels);

private:
    void makeWallMaterials();
    void makeWallEdgeMaterial();
    // Runs the stage under a timing of the name, a static text.
    void timed(const char* name, void (LotSceneBuilder::*stage)());
};

} // namespace lotscene

// Redraws the lot's walls into the builder's scene after a build change or a new cut-away, over the kept walls and
// light maps of the scene drawn before; `doorways` (may be null) gives the openings in place of the lot's objects.
void rebuildLotWalls(SceneBuilder& builder, const content::Lot& lot, const LotWalls& walls, const LightMaps& lightMaps,
                     const std::vector<Doorway>* doorways, const lotscene::Makers& makers = lotscene::standardMakers());
// Draws the floors, ceilings, edges and grids of the given storeys (grid levels) into the builder afresh; which old
// instances they replace is the caller's business.
void rebuildLotFloors(SceneBuilder& builder, const content::Lot& lot, const LightMaps& lightMaps,
                      const std::set<int>& levels, const lotscene::Makers& makers = lotscene::standardMakers());

// The lighting of a lighting state's outdoor lights: the sky light as ambient, then the sun, fill and sky lights
// for objects and the two Zora fills for Zora.
ObjectLighting outdoorLighting(const content::Lighting::State& state);
// The outdoor lighting of the state named exactly "day"; none without one.
std::optional<ObjectLighting> objectDaylight(const content::Lighting& lighting);

// Builds the lot into the builder's scene, its daylight first. `lotFile` is the lot's package, whose scene records
// the objects are drawn from.
LotSceneStats addLot(SceneBuilder& builder, const content::Lot& lot, const std::filesystem::path& lotFile,
                     bool logObjects, const lotscene::Makers& makers = lotscene::standardMakers());
// The same for the lot read from the file; the reading's exceptions pass through.
LotSceneStats addLot(SceneBuilder& builder, const std::filesystem::path& lotFile, bool logObjects,
                     const lotscene::Makers& makers = lotscene::standardMakers());

} // namespace wrn::scene
