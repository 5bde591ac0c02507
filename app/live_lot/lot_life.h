#pragma once

#include "app/live_lot/created_zora.h"
#include "app/live_lot/object_materials.h"
#include "app/live_lot/zora_loader.h"
#include "app/live_lot/zora_posing.h"
#include "content/catalog/recolour_catalog.h"
#include "formats/nhood/swaf.h"
#include "formats/picture/pixels.h"
#include "scene/actors/animation_library.h"
#include "scene/assets/assets.h"
#include "scene/effects/object_effects.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/pictures/picture_views.h"
#include "scene/posing/scene_pose.h"
#include "scene/rays/scene_rays.h"
#include "scene/zora/catalog_bins.h"
#include "scene/zora/hair_choice.h"
#include "scene/zora/made_look.h"
#include "scene/zora/newborn_face.h"
#include "scene/zora/newborn_look.h"
#include "scene/zora/outfit_catalog.h"
#include "scene/zora/outfit_properties.h"
#include "scene/zora/zora_look.h"
#include "sim/core/clip_records.h"
#include "sim/core/effect_command.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/tick_pacer.h"
#include "sim/neighborhood/saved_neighborhood.h"
#include "sim/primitives/interactions/pie_menu.h"
#include "sim/routing/lot_routes.h"
#include "sim/routing/ray_verdict.h"
#include "sim/saving/characters/character_look.h"
#include "sim/saving/characters/face_overlays.h"
#include "sim/saving/characters/new_character_files.h"
#include "sim/saving/neighborhood/family_picture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace app {

struct RouteModelTable;

// What the loading simulation learnt of the Zora' outfits, shared between its outfit callback and the live lot
// made from it. Both stay empty until the first outfit question.
struct LoadLooks {
    std::unique_ptr<wrn::scene::Assets> assets{};
    std::unique_ptr<wrn::scene::OutfitProperties> properties{};
};

// What the background load hands the main thread.
struct LoadedSimulation {
    std::unique_ptr<wrn::sim::LotSimulation> simulation{}; // empty when the lot's simulation couldn't be built
    std::shared_ptr<LoadLooks> looks{};
};

// Builds the lot's simulation, with the lot's roofs in its shape; outfit questions asked while it is built open
// assets of the load's own on the first one. A lot that can't be read logs "the lot's Zora won't come to life: "
// and the reason, and gives no simulation. Runs on a background thread.
LoadedSimulation loadSimulation(const std::filesystem::path& gameFolder, const std::filesystem::path& lotPackage,
                                std::optional<std::uint32_t> seed, std::optional<std::int16_t> global43);

// A neighbor's outfit answer from its character file, else its character group; none without either.
std::optional<std::int16_t> outfitProperty(wrn::sim::LotSimulation& simulation,
                                           wrn::scene::OutfitProperties& properties, std::int16_t neighborId,
                                           std::uint16_t category, std::uint16_t question);

// The instances the Zora hold, and those that the animated objects they hold hold in turn, eight deep; `held` is
// replaced only when that set differs from it.
void heldInstances(const wrn::scene::Scene& scene, std::set<std::uint64_t>& held);

// Sorts the indexes and drops repeats.
void sortAndUnique(std::vector<std::uint64_t>& indexes);

// How many of the live lots' background catalog loads are still running, across the program.
std::size_t catalogLoadsRunning();

// The live lot: a played lot's simulation, its pacing against the drawn frames, and what it brings into the drawn
// scene each frame. Made, used and destroyed on the main thread; the members are destroyed in reverse order, so the
// change lists go first, the catalog loads are waited for before the animations, and the simulation goes last.
class LotLife {
public:
    // One step of a frame, in the order `update` runs them.
    struct FrameStep {
        const char* name;
        void (LotLife::*run)(double ms, wrn::scene::Scene& scene);
    };
    using OwnAnimations = app::OwnAnimations;
    // Where an object was last drawn from: the simulation's place (16.16 lot position, level from 1, 8-way facing)
    // and the container slot it sat in.
    struct KnownPlace {
        std::int32_t u = 0;
        std::int32_t v = 0;
        std::int32_t level = 0;
        std::int16_t direction = 0;
        std::int16_t container = 0; // 0 or less for none
        std::int16_t slot = 0;
        bool gone = false; // missing or hidden
        bool valid = false;
        bool operator==(const KnownPlace&) const = default;
    };

    // Where an object stands or would stand: tiles on the route plane (a tile centre is a whole number + 0.5),
    // the storey from 1, the facing 0 to 7, and the container whose slot holds it (0 for none) with the slot (-1).
    struct HandSpot {
        float x = 0;
        float y = 0;
        int level = 1;
        std::int16_t facing = 0;
        std::int16_t container = 0;
        std::int16_t slot = -1;
        bool operator==(const HandSpot&) const = default;
    };
    // Why the hand may not pick an object up: code 0 is silent; `object` is the group's lead (0 when silent).
    struct HandRefusal {
        std::uint32_t code = 0;
        std::uint32_t object = 0;
        bool operator==(const HandRefusal&) const = default;
    };
    // What an object sells for, under the GUID of its group's master.
    // One group member's colours as `designKeep` found them.
    struct KeptColours {
        std::int16_t object = 0;
        std::vector<wrn::sim::MaterialChange> materialChanges{};
        std::vector<wrn::sim::ChosenRecolour> chosenRecolours{};
        std::vector<std::string> materialNames{};
        std::optional<std::vector<std::string>> savedMaterialNames{};
    };
    // A model a group member is drawn with, and that member's resource group.
    struct DesignModel {
        std::string model;
        std::uint32_t group = 0;
    };
    struct HandSale {
        std::uint32_t guid = 0;
        int value = 0;
        bool operator==(const HandSale&) const = default;
    };

    LotLife(LoadedSimulation loaded, wrn::scene::Assets& assets, std::shared_ptr<const RouteModelTable> routeModels);
    ~LotLife();
    LotLife(const LotLife&) = delete;
    LotLife& operator=(const LotLife&) = delete;

    // The player's controls, kept in the simulator globals where behaviour reads them; each change logs a step line.
    wrn::sim::Speed speed() const;
    // Always unpauses.
    void setSpeed(wrn::sim::Speed speed);
    bool paused() const;
    void setPaused(bool paused);
    std::int16_t selected() const;
    void select(std::int16_t id);

    // One drawn frame: the ticks `ms` owes, then the simulation's results brought into the scene. The change lists
    // hold this frame's changes until the next call.
    void update(double ms, wrn::scene::Scene& scene);
    static std::span<const FrameStep> frameSteps();

    // The 256 simulator globals.
    std::span<std::int16_t> globals();
    std::span<const std::int16_t> globals() const;

    // Points the scene's answers (the rig stretch, rays, the camera's point) at the drawn scene and takes the lot's
    // place from it; the scene, pose and filter must outlive the next call or the live lot.
    void traceIn(wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose, const std::vector<std::uint8_t>& shown);
    // A simulation position (tiles, first then second) is drawn at lot-local (first, second): the scene point's
    // lot position, and a lot direction's scene direction.
    std::pair<float, float> routePoint(const std::array<float, 3>& point) const;
    std::array<float, 3> sceneDirection(float x, float y) const;
    // Where an object whose place the simulation holds is drawn, at a height.
    wrn::scene::Transform scenePlacement(const wrn::sim::SimObject& object, float height) const;

    // The animation's events by time, behaviour events ahead of sounds at equal times; the same list each time.
    const std::vector<wrn::sim::AnimationEvent>& animationEventsOf(const std::string& animation);
    // From the neighbor's character file when the Zora stands for one that has it, else its object's own group.
    bool hasOutfit(const wrn::sim::SimObject& zora, std::uint32_t category);
    // A ray between one or two end codes through the posed scene; always engaged once traced in.
    wrn::sim::RayAnswer traceRay(std::span<const std::uint32_t> ends, const std::vector<std::uint8_t>& shown);
    // Brings the Zora's animation, walk and place into its actor for the frame.
    void poseZora(wrn::scene::Actor& actor, const wrn::sim::SimObject& zora, wrn::scene::Scene& scene);

    // Moves the drawn objects whose simulation place, container or slot changed, passes enough for containers
    // nested eight deep; what a Zora holds goes onto its actor's held list instead.
    void placeObjects(wrn::scene::Scene& scene);
    void placeObjectsOnce(wrn::scene::Scene& scene, const std::set<std::uint32_t>& movedBefore, bool firstPass,
                          std::set<std::uint32_t>& movedNow);
    // Where a slot of a placed object is drawn; none for a slot the model doesn't place.
    std::optional<wrn::scene::Transform> slotPlace(const wrn::scene::PlacedObject& object, std::uint64_t slot,
                                                   const wrn::scene::Scene& scene);
    // Where the object stands, though its own animation may move its instance.
    const wrn::scene::Transform& standingPlace(const wrn::scene::PlacedObject& object,
                                               const wrn::scene::Scene& scene) const;
    // A slot of a tile drawn as part of its lead's model.
    std::optional<wrn::scene::Transform> partSlot(std::int16_t objectId, std::uint64_t slot,
                                                  const wrn::scene::Scene& scene);
    // Hides the instances whose objects the simulation hides.
    void hideModels(wrn::scene::Scene& scene);
    // Stretches the waiting columns' "post_trans" joints between their storey and the next; those not drawn yet
    // wait for a later frame.
    void stretchPosts(wrn::scene::Scene& scene);

    // Works the instance's sun samples and object lights out at a lot placement and storey (0 at the ground).
    void relight(wrn::scene::Scene& scene, std::uint64_t instance, const wrn::scene::Transform& placement, int storey);
    // Relights every drawn object and Zora where it stands.
    void relightAll(wrn::scene::Scene& scene);
    // Gives a created object its shadow once its place is known.
    void shadeCreated(wrn::scene::Scene& scene, std::uint64_t instance, const wrn::scene::Transform& placement,
                      std::int16_t direction);
    // Held objects cast no shadow picture; let go, they get their own back.
    void shadeHeld(wrn::scene::Scene& scene);
    // The simulation's shape colours and the buy tool's grey and red tints.
    void shapeColors(wrn::scene::Scene& scene);

    // Objects the simulation made, changed or took away are drawn, redrawn or forgotten, and Zora that came or went
    // are drawn or dropped (the latter only with `dropGone`); a frame in which nothing changed only checks.
    void addCreatedObjects(wrn::scene::Scene& scene, bool dropGone);

    // The panels' questions about objects and the player's commands to the selected Zora, between frames. Object
    // ids are the simulation's (1 to 32767); a missing object or Zora answers null, false, 0 or nothing.
    struct GroundMenu {
        std::int32_t destination = 0; // the object made for the click, 0 for none
        std::vector<wrn::sim::PieChoice> menu{};
        bool operator==(const GroundMenu&) const = default;
    };
    // One row of a Zora's action queue.
    struct QueuedAction {
        std::uint32_t id = 0; // what `cancelInteraction` takes
        bool active = false;
        bool cancelled = false;
        bool queueMark = false;
        std::uint32_t guid = 0; // the object whose picture stands for the action
        std::uint32_t icon = 0;
        std::int16_t neighbor = 0; // the neighbor whose portrait stands for it, 0 for none
        std::string name;
        bool operator==(const QueuedAction&) const = default;
    };
    // The live object; null for ids of 0, above 32767, removed and set-aside objects.
    wrn::sim::SimObject* lotObject(std::uint32_t id) const;
    bool isZora(std::uint32_t id) const;
    std::int16_t neighborId(std::int16_t id) const;
    // Whether the selected Zora would be offered anything on the object; marks its shift-click flag.
    bool hoverable(std::uint32_t id, bool shift);
    // The tile of a multi-tile object drawn nearest the scene point.
    std::uint32_t partAt(std::uint32_t id, const std::array<float, 3>& point, const wrn::scene::Scene& scene) const;
    std::vector<wrn::sim::PieChoice> pieMenu(std::uint32_t id, bool shift);
    GroundMenu groundPieMenu(const std::array<float, 3>& point, int level);
    // Runs the choice at once or queues it for the selected Zora.
    void choose(std::uint32_t id, const wrn::sim::PieChoice& choice);
    std::vector<QueuedAction> queue(std::int16_t zoraId) const;
    bool cancelInteraction(std::int16_t zoraId, std::uint32_t interactionId);

    // The hand's questions and steps, between ticks. Objects are 16-bit ids; a missing one answers calmly.
    std::uint32_t handLead(std::uint32_t object) const;
    std::vector<std::int16_t> handGroup(std::uint32_t object) const;
    std::optional<HandRefusal> handRefusal(std::uint32_t object) const;
    bool zoraInSlots(std::uint32_t object) const;
    std::optional<HandSpot> handSpotOf(std::uint32_t object) const;
    HandSpot handSpotAt(const std::array<float, 3>& point, int level, std::int16_t facing, bool snap) const;
    std::optional<wrn::sim::PlacementRefusal> handPlaceRefusal(std::uint32_t object, const HandSpot& spot, bool flag);
    std::optional<HandSpot> handSlotAt(std::uint32_t object, const HandSpot& spot);
    void handMove(std::uint32_t object, const HandSpot& spot);
    void handLeave(std::uint32_t object, bool placeFirst);
    void handPut(std::uint32_t object, const HandSpot& spot);
    void handSettle(std::uint32_t object);
    void handPlacement(std::uint32_t object);
    void handPickup(std::uint32_t object);
    void handUserPickup(std::uint32_t object);
    void handUserPlacement(std::uint32_t object);
    void handUserDelete(std::uint32_t object);
    bool handUserPlacementWhileCarried(std::uint32_t object) const;
    // Sets the group aside with its slot contents, restorable until `handFinishSales`; money is paid in.
    bool handKeep(std::uint32_t object, int money);
    bool handRestore(std::uint32_t object, int money);
    void handDrop(std::uint32_t object);
    void handFinishSales();
    std::optional<HandSale> handSale(std::uint32_t object) const;
    std::optional<int> handSell(std::uint32_t object);
    std::optional<std::uint32_t> handCreate(std::uint32_t guid);
    int handPrice(std::uint32_t object) const;
    std::int16_t handFacing(std::uint32_t object) const;
    bool handAffords(std::uint32_t guid) const;
    bool canPay(std::int64_t amount) const;
    void handPay(int amount);
    bool handRepeats(std::uint32_t object, std::uint32_t guid, bool shift);
    bool handIsFireplace(std::uint32_t object);
    bool handTurnsToWalls(std::uint32_t object) const;
    bool toolTakes(std::uint32_t object, bool sledgehammer) const;
    bool isDoorOrWindow(std::uint32_t guid) const;
    std::uint32_t handPutDownSound(std::uint32_t object) const;
    std::uint32_t handPlacementFlags(std::uint32_t object) const;
    std::array<float, 3> scenePointAt(float x, float y, int level, const wrn::scene::Scene& scene) const;
    std::optional<std::array<float, 3>> handScenePoint(std::uint32_t object, const wrn::scene::Scene& scene) const;
    void setHandRefused(std::uint32_t object);

    // The stairs tool's pieces stand on the lot as ordinary objects (stair_pieces.cpp).
    struct StairPiece {
        std::uint32_t guid = 0;
        float x = 0; // tiles on the route plane
        float y = 0;
        int level = 1;
        std::int16_t facing = 0;
        float height = 0;                         // drawn at this height, not the floor's
        std::int16_t value = 0;                   // its value cell, which its sale value reads
        std::optional<std::uint16_t> wallFlags{}; // or-ed into its wall placement cell
        bool operator==(const StairPiece&) const = default;
    };
    // Creates and places the piece with its group, running none of its placement functions; none when it can't
    // be made or may not stand there, and then nothing is left behind.
    std::optional<std::uint32_t> addStairPiece(const StairPiece& piece);
    // Whether the simulation's stair-piece test blocks a piece of the GUID there; false without a test or when
    // no piece of the GUID can be made.
    bool stairPieceBlocked(std::uint32_t guid, float x, float y, int level, std::int16_t facing);
    void dropStairTesters();
    // Links the chain of steps to each other and gives every piece the lowest free staircase number.
    void finishStaircase(std::span<const std::uint32_t> pieces, std::span<const std::uint32_t> chain);
    // One unplaced piece object per GUID for the layout's tests, made on demand.
    std::map<std::uint32_t, std::int16_t> stairTesters{};

    // What the hand and the build tools show in the lot scene each frame, after the objects (tool_markers.cpp,
    // tool_box.cpp, tool_tiles.cpp). Their instances are pooled and never removed: the zero placement hides one.
    struct ToolMarker {
        std::string model; // a game model
        float x = 0;       // tiles on the route plane
        float y = 0;
        std::int32_t level = 1;
        float lift = 0; // above the ground or floor there
        std::int32_t facing = 0;
        bool operator==(const ToolMarker&) const = default;
    };
    // A deck foundation's box: a corner and extents on the route plane (the skews are cross terms), heights.
    struct ToolBox {
        float x = 0;
        float y = 0;
        float sizeX = 0;
        float skewA = 0;
        float skewB = 0;
        float sizeY = 0;
        float bottom = 0;
        float top = 0;
        std::int32_t levels = 1;
        bool placeable = false;
        bool operator==(const ToolBox&) const = default;
    };
    // One lit tile: its low corner, its corner heights at (x, y), (x+1, y), (x, y+1), (x+1, y+1), and which quarter
    // triangles are lit (1 y-low, 2 x-high, 4 y-high, 8 x-low edge).
    struct ToolTile {
        float x = 0;
        float y = 0;
        float h00 = 0;
        float h10 = 0;
        float h01 = 0;
        float h11 = 0;
        std::uint8_t onTerrain = 0; // bit 0: follow the drawn terrain when it can
        std::uint8_t quarters = 15;
        std::uint8_t colour = 0; // 0 green (may level), 1 red
        bool operator==(const ToolTile&) const = default;
    };
    void placeHandMarker(wrn::scene::Scene& scene);
    void placeToolMarkers(wrn::scene::Scene& scene);
    void placeToolBox(wrn::scene::Scene& scene);
    void placeToolTiles(wrn::scene::Scene& scene);

    std::array<std::vector<std::uint64_t>, 2> handMarkerInstances{};     // the good markers' pool, then the bad ones'
    std::vector<ToolMarker> toolMarkers{};                               // what a build tool wants shown now
    std::map<std::string, std::vector<std::uint64_t>> markerInstances{}; // a pool per marker model
    std::optional<ToolBox> toolBox{};                                    // shown while present
    bool toolBoxMade = false;
    std::array<std::uint64_t, 2> toolBoxInstances{}; // placeable, not placeable
    std::vector<ToolTile> toolTiles{};
    std::int32_t toolTileLevel = 1;
    bool toolTilesColoured = true;                    // each tile by its own colour, else all red
    bool toolTilesChanged = false;                    // rebuild the tile meshes in the next frame
    std::array<std::uint64_t, 2> toolTileInstances{}; // may level, may not level
    std::array<std::int32_t, 2> toolTileMeshes{-1, -1};

    // Recolours worn by placed objects, the Design tool's subsets and strips with the colours kept around its
    // previews, and what the eyedropper would pick of an object.
    void handRecolour(std::uint32_t object, std::span<const wrn::content::RecolourChoice> choices);
    std::optional<std::pair<wrn::sim::ChosenRecolour, std::uint32_t>> handRecolourOf(std::uint32_t object) const;
    bool designable(std::uint32_t object);
    std::vector<DesignModel> designModels(std::uint32_t object) const;
    std::vector<wrn::content::DesignSubset> designSubsetsOf(std::span<const std::string> models, std::uint32_t guid);
    std::vector<wrn::content::DesignSubset> designSubsets(std::uint32_t object);
    std::vector<wrn::content::RecolourStrip> designStrips(std::uint32_t object);
    void designKeep(std::uint32_t object);
    void designRestore();
    std::optional<std::uint32_t> eyedropGuid(std::uint32_t object) const;
    std::optional<std::uint32_t> otherVersion(std::uint32_t guid) const;
    std::vector<wrn::content::RecolourChoice> eyedropColours(std::uint32_t object);

    wrn::scene::Assets& assets; // not owned; outlives the live lot
    std::unique_ptr<wrn::sim::LotSimulation> simulation;
    wrn::scene::AnimationLibrary animations;
    std::map<std::string, std::vector<wrn::sim::AnimationEvent>> animationEvents{}; // answered lists by name
    wrn::scene::OutfitProperties outfitProperties;
    ObjectMaterials materials;
    // The pose and shown flags a pose dump traced the scene in with, kept while the live lot may still point at them.
    std::unique_ptr<wrn::scene::ScenePose> dumpPose{};
    std::vector<std::uint8_t> dumpShown{};
    std::unique_ptr<wrn::scene::SceneRays> rays{};   // over the scene traced in; none before
    const wrn::scene::ScenePose* pose = nullptr;     // the pose traced in, not owned
    wrn::scene::Transform lotTransform{};            // where the lot stands in the scene
    std::optional<std::array<float, 3>> cameraEye{}; // the drawn camera's eye, set every frame
    wrn::sim::TickPacer pacer{};
    double clockMs = 0;                                // the real-time clock the pacer reads
    double lastTickWorkMs = 0;                         // what the previous frame's ticking took
    bool wasPaused = false;                            // the previous frame found the lot paused
    double aheadMs = 0;                                // how far the drawn scene runs ahead of the last tick, game ms
    std::vector<wrn::sim::WalkPose> walkPoses{};       // scratch, reused by every Zora every frame
    std::vector<wrn::sim::WalkPose> fadingWalkPoses{}; // likewise, for a walk fading out
    std::map<std::uint32_t, OwnAnimations> ownAnimations{};          // by the actor's object id
    std::vector<KnownPlace> knownPlaces{};                           // by object id
    std::map<std::uint64_t, wrn::scene::Transform> standingPlaces{}; // by instance, while its animation moves it
    // A tile's slot in its lead's rig at rest, by (tile id, slot); none cached for one that can't be found.
    std::map<std::pair<std::int16_t, std::uint64_t>, std::optional<wrn::scene::Transform>> partSlotPlaces{};
    std::vector<std::size_t> containedScratch{}; // placed objects in containers, reused by every placing
    // By object id, the last two placing passes in which it moved (the latest first), counting the live lot's
    // passes, so that a pass asks whether a container moved in the one before without building a set every frame.
    std::vector<std::array<std::uint32_t, 2>> movedInPass{};
    std::uint32_t placingPass = 0; // the pass running or run last
    // What a placing finds once by object id: whether a container chain starting at it reaches no Zora, good for
    // the placing whose first pass it names.
    struct PlacingMemo {
        std::uint32_t noZoraIn = 0; // the placing that found its chain reaches no Zora
    };
    std::vector<PlacingMemo> placingMemos{};
    std::uint32_t placingFirstPass = 0; // the first pass of the placing running or run last
    std::set<std::uint64_t> held{};
    std::set<std::uint64_t> toShade{};                   // created objects shaded when first placed
    std::map<std::uint64_t, std::uint8_t> heldShadows{}; // a held instance's shadow kind before it was picked up
    // Scratch of relight, reused by every instance relit: its parts' lightings and their indexes in the scene's list.
    std::vector<wrn::scene::ObjectLighting> relitParts{};
    std::vector<int> relitIndexes{};
    std::vector<std::pair<std::uint64_t, wrn::scene::Transform>> movedInstances{};
    std::map<std::int16_t, std::uint32_t> drawnGuids{}; // every drawn object's GUID by id
    // What the drawing of made, changed and gone objects and Zora keeps.
    std::map<std::int16_t, std::string> createdModelNames{}; // an object's model text when drawn or last checked
    std::map<std::int16_t, std::int32_t> graphicStates{};    // its material state when its groups were last checked
    std::set<std::int16_t> toRebuild{};                      // drawn without a group the object now shows
    std::map<std::int16_t, std::uint64_t> createdObjects{};  // the instance drawn for each made object
    std::uint64_t createdObjectCount = 0;                    // the world's objects at the end of the last full pass
    bool createdObjectsDone = false;
    std::vector<std::uint64_t> freeInstances{}; // released by forgotten made objects, the last reused first
    std::set<std::int16_t> triedZora{};
    std::set<std::int16_t> undrawnCreated{}; // objects past the limit, each warned of once
    std::set<std::int16_t> lookless{};       // babies waiting for their look, each warned of once
    CreatedZora createdZora = laterCreatedZora();
    std::vector<std::uint8_t> rayShown{}; // the traced filter with what was made this frame let through
    std::future<wrn::scene::BabyCatalog> babyCatalog{};
    std::future<wrn::scene::OutfitCatalog> outfitCatalog{};
    std::future<wrn::scene::CatalogBins> catalogBins{};

    // Zora' part instances and the Zora built in the background (zora_instances.cpp). Instance slots are reused
    // through `freeInstanceSlots`: a placer takes its last entry while it lies inside the scene, else appends.
    // Resets the slot and marks it changed and free; an index outside the scene is left alone.
    void freeZoraInstance(wrn::scene::Scene& scene, std::uint64_t index);
    // Records the actor's skinned instances as the Zora's parts: `fresh` adds to its entry, otherwise an existing
    // entry is refilled and a Zora without one gets none; every index is marked changed.
    void keepZoraParts(std::int16_t objectId, const wrn::scene::Actor& actor, bool fresh);
    // Frees a picture's Zora: its skinned instances, then its held ones.
    void removePictureZora(wrn::scene::Scene& scene, const wrn::scene::Actor& actor);
    // Starts (or starts again) the lot's background loader and answers the simulation's load-character question
    // from it.
    void loadZoraInBackground(const std::filesystem::path& installFolder);
    // The load-character answer: none without a character file, else whether the built Zora is ready; claims the
    // build for every person on the lot standing for the neighbor.
    std::optional<bool> lookLoaded(std::int16_t neighborId);
    // While the Zora's look is queued or built in the background and not yet claimed.
    bool zoraLoading(const wrn::sim::SimObject& zora) const;
    // Merges the built Zora into the scene as the object's actor; false, adding nothing, for an incomplete build.
    bool addLoadedZora(wrn::scene::Scene& scene, const wrn::sim::SimObject& zora, ZoraLoader::Built built);
    std::vector<std::uint64_t> freeInstanceSlots{};
    std::map<std::int16_t, std::vector<std::uint64_t>> zoraParts{}; // skinned part instances by Zora id
    std::unique_ptr<ZoraLoader> zoraLoader{};
    std::set<std::int16_t> claimedZora{}; // Zora ids whose background build was claimed
    // Loader builder index -> lot-scene index of every part a background build brought, for the live lot's life.
    std::map<int, int> loadedMeshes{};
    std::map<int, int> loadedMaterials{};
    std::map<int, int> loadedImages{};
    std::map<int, int> loadedEnvCubes{};

    // Where the look of a Zora who comes onto the lot comes from, and the ages and outfits it takes on later
    // (lot_life_zora.cpp, zora_ages.cpp). A Zora's age data is read from its working copy first, then its committed
    // one, then its character file. Every read of a character file or group puts the assets' current character
    // back afterwards, also on a throw.
    struct PickedFace {
        std::string faceMaterial;
        std::vector<std::string> overlays;
        bool operator==(const PickedFace&) const = default;
    };
    // Builds the Zora's actor from the first source that has its look: its background build, its character file,
    // its parents (a newborn), the look made for it, its type's character group. False when no actor was added;
    // a character file that can't be read throws.
    bool addCreatedZora(wrn::scene::Scene& scene, const wrn::sim::SimObject& zora);
    // Made once per neighbor for the live lot's life.
    const wrn::scene::MadeLook& madeLook(std::int16_t neighborId, const wrn::sim::SavedNeighbor::MadeAs& madeAs);
    // The age data the outfit object with the GUID brings, by ascending instance; those that can't be read are
    // left out.
    std::vector<wrn::scene::AgeData> outfitAgeData(std::uint32_t guid);
    void wearPickedFace(std::int16_t neighborId, wrn::scene::ZoraLook& look);
    // An empty face material changes nothing.
    void wearFace(wrn::scene::ZoraLook& look, const std::string& faceMaterial,
                  const std::vector<std::string>& overlays);
    // The simulation's age-up question: the outfit keys of the new age, committed for the Zora; none when its body
    // can't be built.
    std::optional<std::set<std::uint32_t>> buildAgeData(const wrn::sim::SimObject& zora, std::uint32_t newAge);
    // The simulation's Change Outfit question, answered from the Zora's working copy.
    std::optional<wrn::sim::World::BuiltOutfit> buildOutfit(const wrn::sim::SimObject& zora,
                                                            const wrn::sim::World::OutfitBuildRequest& request);
    // Dresses the Zora from its default outfit source through a pending outfit change.
    void dressFromSource(std::int16_t objectId);
    // Frame passes: Zora whose age changed get the new age's body, then those whose outfit changed wear it.
    void buildNewAges(wrn::scene::Scene& scene);
    void wearChangedOutfits(wrn::scene::Scene& scene);
    // The oldest Zora whose new age was put on; none when there is none.
    std::optional<std::int16_t> takeAgedZora();
    // The background catalogs, waited for on first need; one that couldn't be read is said once and is empty.
    const wrn::scene::BabyCatalog& readyBabyCatalog();
    const wrn::scene::OutfitCatalog& readyOutfitCatalog();
    const wrn::scene::CatalogBins& readyCatalogBins();

    std::map<std::int16_t, PickedFace> pickedFaces{};             // by neighbor id, from Change Appearance
    std::map<std::int16_t, wrn::scene::MadeLook> madeLooks{};     // by neighbor id
    std::map<std::int16_t, wrn::scene::AgeData> agedLooks{};      // committed on this lot, by neighbor id
    std::set<std::int16_t> changedLookIds{};                      // neighbors whose look the save writes again
    std::map<std::int16_t, wrn::scene::AgeData> workingOutfits{}; // edited by outfit changes, by neighbor id
    std::vector<std::int16_t> agedZora{};                         // object ids, oldest first
    bool dressedFromSource = false;                               // the first frame dressed every Zora once
    std::shared_ptr<wrn::scene::NewbornFaceData> newbornFaceData = std::make_shared<wrn::scene::NewbornFaceData>();
    std::optional<wrn::scene::BabyCatalog> babyCatalogRead{};
    std::optional<wrn::scene::OutfitCatalog> outfitCatalogRead{};
    std::optional<wrn::scene::CatalogBins> catalogBinsRead{};

    // Change Appearance: what the dialog offers and its previews show, and the picks made the Zora's
    // (appearance.cpp); what a save writes of the looks changed on the lot (saved_looks.cpp). Every read of a
    // character file puts the assets' current character back.
    struct AppearanceHairs {
        std::uint32_t age = 0;     // the age bit
        std::uint32_t gender = 0;  // 1 for "gender" 1, else 2
        std::uint32_t species = 1; // never below 1
        std::string hairColour{};
        std::vector<wrn::scenegraph::Link> hairs{}; // on offer in the hair colour
        wrn::scene::AgeData ageData{};
        wrn::scene::HairSlots wornHairs{};
        std::string characterFile{};
        std::int16_t neighborId = 0;
    };
    // One choice of an overlay row.
    struct AppearanceOverlay {
        std::string family;
        std::uint32_t product = 0;
        std::optional<wrn::scenegraph::Link> key{}; // its bin entry's
    };
    // A Zora whose look changed, as the save rewrites its character file.
    struct ChangedLook {
        std::int16_t neighborId = 0;
        std::string characterFile;
        wrn::sim::OutfitLook look;
        std::optional<wrn::sim::FaceOverlays> face{};
        std::uint32_t guid = 0; // the saved neighbor's, 0 when unknown
    };
    // The Zora's facts; the default facts for what is no person or can't be read.
    AppearanceHairs appearanceHairs(std::int16_t objectId);
    std::vector<wrn::scenegraph::Link> appearanceHairs(const AppearanceHairs& facts, const std::string& tone,
                                                       bool sameToneOnly);
    std::string hairTone(const wrn::scenegraph::Link& hair);
    std::optional<wrn::scenegraph::Link> outfitHair(const AppearanceHairs& facts, const wrn::scenegraph::Link& hair,
                                                    unsigned category, const std::string& tone, bool keepCustomTone);
    const std::vector<const wrn::scene::CatalogPart*>& cosmetics();
    std::array<bool, 8> appearanceTabs(const AppearanceHairs& facts);
    std::vector<AppearanceOverlay> appearanceOverlays(const AppearanceHairs& facts, const std::string& tone,
                                                      const std::vector<unsigned>& subtypes,
                                                      const std::vector<unsigned>& bins);
    std::vector<std::string> appearanceWornOverlays(const AppearanceHairs& facts);
    // The picks made the Zora's: re-dressed at the next outfit pass, written by the next save.
    void wearAppearanceHairs(std::int16_t objectId, const wrn::scene::HairSlots& hairs, const std::string& tone);
    void wearAppearanceFace(std::int16_t objectId, const std::vector<std::string>& overlays);
    // The previews' Zora, its instances in free slots of the drawn scene; the caller frees them with
    // `removePictureZora`.
    std::optional<wrn::scene::Actor> addZoraViewZora(wrn::scene::Scene& scene, const AppearanceHairs& facts,
                                                     const wrn::scene::HairSlots& hairs,
                                                     const std::vector<std::string>& overlays, const std::string& tone);
    std::optional<wrn::scene::Actor> addHairPictureZora(wrn::scene::Scene& scene, unsigned age, unsigned gender,
                                                        const wrn::scenegraph::Link& hair);
    std::optional<wrn::scene::PictureView> hairPictureView(unsigned age);
    // In ascending neighbor id.
    std::vector<ChangedLook> changedLooks();
    std::optional<wrn::sim::FaceOverlays> savedFace(const wrn::scene::AgeData& data,
                                                    const std::vector<std::string>& overlays);
    // In memory only: the files' bytes, written by the save.
    wrn::sim::NewCharacterFiles newCharacterFiles(const std::filesystem::path& folder);

    std::optional<std::vector<const wrn::scene::CatalogPart*>> hairParts{};         // bin kind 128, made on first use
    std::optional<std::vector<const wrn::scene::CatalogPart*>> cosmeticParts{};     // bin kind 16, made on first use
    std::map<const wrn::scene::CatalogPart*, wrn::scenegraph::Link> cosmeticKeys{}; // a part's first bin key
    // The made looks as character files hold them, by neighbor id, kept while the writer reads them.
    std::map<std::int16_t, wrn::sim::MadeZoraLook> characterFileLooks{};

    // Zora and objects put into the drawn lot scene for the lot screens' pictures (picture_zora.cpp,
    // object_pictures.cpp). Their instances take free slots like the Zora' own; the caller draws the picture and
    // then frees them (`removePictureZora` for an actor, `freeZoraInstance` for an object's instance).
    struct ObjectPicture {
        std::uint64_t instance = 0; // in the picture scene
        wrn::scene::PictureView view{};
    };
    // The Zora in its everyday outfit for a portrait; none when its own actor already wears it or it can't be built.
    std::optional<wrn::scene::Actor> addEverydayZora(wrn::scene::Scene& scene, std::int16_t objectId);
    // The household's family picture arrangement; none without a household, its family record or a member found.
    std::optional<wrn::sim::FamilyPicture> familyPicture() const;
    std::optional<wrn::scene::FamilyPictureStage> familyPictureStage(const std::string& name) const;
    // One household member in everyday clothes standing at its place in the family picture.
    std::optional<wrn::scene::Actor> addFamilyPictureZora(wrn::scene::Scene& scene, std::int16_t neighborId,
                                                          const wrn::scene::Transform& place);
    // The catalog picture of an object type by GUID, and a model's in the given materials.
    std::optional<ObjectPicture> addObjectPicture(wrn::scene::Scene& scene, std::uint32_t guid);
    std::optional<ObjectPicture> addModelPicture(wrn::scene::Scene& scene, const std::string& modelName,
                                                 const std::vector<wrn::scenegraph::MaterialOverride>& overrides);

    std::vector<std::uint64_t> changedInstances{};
    std::vector<std::uint64_t> relitInstances{};
    std::vector<std::uint64_t> recolouredInstances{};
    std::set<std::int16_t> handRefused{}; // the buy hand's held group, when it may not be placed
    std::int16_t hovered = 0;             // the object under the buy or design tool, 0 none
    std::set<std::int16_t> keptByHand{};  // objects the buy hand keeps aside
    std::vector<std::uint64_t> changedMeshes{};
    // Object ids of posts waiting to be stretched, filled as the platform tool lays columns.
    std::vector<std::uint32_t> postsToStretch{};
    std::uint32_t handObject = 0;                                   // the object the hand shows, 0 for none
    bool handFits = false;                                          // whether it fits where it is shown
    std::pair<std::int16_t, std::int16_t> slotTarget{-1, -1};       // slot and container `handSlotAt` chose last
    std::set<std::int16_t>& refusedGroup = handRefused;             // drawn with the refused look
    std::set<std::int16_t>& keptObjects = keptByHand;               // set aside and not yet back or gone, so not drawn
    std::map<std::int16_t, std::vector<std::int16_t>> keptGroups{}; // every id set aside with each kept object
    // The design subsets of each bare model name, read once for the live lot.
    std::map<std::string, std::vector<wrn::scene::Assets::DesignSubset>> designCache{};
    std::vector<KeptColours> keptColours{}; // the group's colours at the last `designKeep`
    // Where a bare model's design subsets are read from: the assets.
    std::function<std::vector<wrn::scene::Assets::DesignSubset>(const std::string&)> designSubsetSource =
        [this](const std::string& model) { return assets.designSubsets(model); };

    // A Zora's facts as the panels show them, answered between ticks on the main thread. A missing Zora or
    // neighbor gives the empty answer: null, 0, false or an empty record.
    struct Hold {
        std::uint8_t kind = 0; // 0 a want, 1 a fear
        std::int32_t id = 0;   // the want's
        bool operator==(const Hold&) const = default;
    };
    struct NeighborName {
        std::string first;
        std::string last;
        bool female = false; // person data 65 is 1
        bool operator==(const NeighborName&) const = default;
    };
    struct ZoraName {
        std::string first;
        std::string last;
        std::int16_t title = 0; // person data 230
        bool operator==(const ZoraName&) const = default;
    };
    // This Zora's relationship towards another neighbor, with a few of the other's facts.
    struct Relationship {
        std::int16_t other = 0;
        std::array<std::int16_t, 3> values{}; // the relationship's first three values
        bool fourthSet = false;               // its fourth value is not 0
        bool tenthBit = false;                // bit 0 of its tenth value
        std::int16_t species = 0;             // the other's person data 186
        std::int16_t age = 0;                 // and 58
        bool female = false;                  // its person data 65 is 1
        bool outOfFriendCounts = false;       // bit 0 of its person data 68
        bool household = false;               // a member of the lot's household
        bool onLot = false;                   // a person on the lot
        bool operator==(const Relationship&) const = default;
    };
    struct InventoryObject {
        std::uint32_t guid = 0;
        std::int32_t count = 0;
        bool operator==(const InventoryObject&) const = default;
    };
    struct Memory {
        std::uint32_t guid = 0;        // the memory token's
        std::uint32_t subjectGuid = 0; // of the token's values 5 and 6
        bool flag = false;             // the token's first value - 4, as unsigned 16-bit, is above 2
        std::string text;
        std::string secondText;
        std::string subjectName;
        std::int16_t subjectNeighbor = 0;
        std::uint32_t typeGuid = 0; // the memory type's own
        bool operator==(const Memory&) const = default;
    };
    // The character file that holds a neighbor's portrait, and the portrait's picture instance.
    struct PortraitFile {
        std::filesystem::path path;
        std::uint32_t instance = 0;
        bool operator==(const PortraitFile&) const = default;
    };
    struct WantSlots {
        std::int32_t wants = 4;
        std::int32_t fears = 3;
        std::int32_t holdLimit = 1;
        bool operator==(const WantSlots&) const = default;
    };
    std::int16_t aspiration() const;
    std::int16_t aspirationScore(std::int16_t id) const;
    std::int16_t lifeStage(std::int16_t id) const;
    std::pair<std::uint32_t, std::uint32_t> ageProgress(std::int16_t id) const;
    // The 256 fields, zeros for an object without person data; empty for a missing Zora.
    std::span<const std::int16_t> personData(std::int16_t id) const;
    std::int32_t mood(std::int16_t id) const;
    std::array<std::int32_t, 16> motives(std::int16_t id) const;
    const std::vector<wrn::swaf::Want>& wants(std::int16_t id);
    const std::vector<wrn::swaf::Want>& fears(std::int16_t id);
    bool wantsRefilling(std::int16_t id) const;
    WantSlots wantSlots(std::int16_t id) const;
    // By slot key (1000 + the slot for a fear): how often the want there was satisfied.
    const std::map<std::uint64_t, std::int32_t>& satisfiedWantPlaces(std::int16_t id) const;
    // The player holds or lets go of the want (or fear) at that index; the oldest holds go past the hold limit.
    void toggleHold(std::int16_t id, std::uint64_t index, bool fear);
    std::optional<NeighborName> neighborName(std::int16_t neighborId) const;
    ZoraName zoraName(std::int16_t id) const;
    std::string objectName(std::uint32_t guid) const;
    wrn::sim::Inventory* ownInventory(std::int16_t id) const;
    std::vector<InventoryObject> inventoryObjects(std::int16_t id) const;
    std::optional<std::uint16_t> inventoryValue(std::int16_t id, std::uint32_t guid) const;
    std::vector<std::uint16_t> inventoryValues(std::int16_t id, std::uint32_t guid) const;
    bool hasCountedToken(std::int16_t id, std::uint32_t guid) const;
    std::vector<Relationship> relationships(std::int16_t id) const;
    // Newest first.
    std::vector<Memory> memories(std::int16_t id) const;
    std::optional<wrn::tga::Pixels> portrait(std::int16_t id) const;
    std::optional<PortraitFile> neighborPortrait(std::int16_t neighborId);
    std::optional<wrn::tga::Pixels> npcPortrait(std::int16_t neighborId);

    // Held wants and fears by neighbor, oldest first; made from the lists on a neighbor's first toggle.
    std::map<std::int16_t, std::deque<Hold>> holds{};
    // Each character file's write time when read, and the instances of its pictures.
    std::map<std::filesystem::path, std::pair<std::filesystem::file_time_type, std::set<std::uint32_t>>>
        characterFilePictures{};
    // Decoded once per neighbor without a character file, a missing picture too.
    std::map<std::int16_t, std::optional<wrn::tga::Pixels>> npcPortraits{};

    // Heads, animated objects and clip effects: where Zora look, objects that play animations, the effects their
    // clips start and stop, and where an effect's slot is drawn.
    // What a Zora's head aims at this frame, in the target's model space.
    struct LookAim {
        std::int32_t request = 0; // the id the look controller follows
        std::int16_t target = 0;  // 0 none, -1 the mouse point
        bool onSlot = false;
        wrn::scene::Transform place{};
        bool hasPlace = false;
        std::string model{}; // of a bone slot
        std::string joint{};
        std::shared_ptr<const wrn::scene::Rig> rig{};
        std::int32_t jointIndex = -1;
    };
    // One effect event of an animation: ms from the clip's start at normal speed.
    struct ClipEffect {
        float time = 0;
        std::string effectName{};
        std::string boneName{};
        std::string op{};
    };
    // A playing clip by (object id, start ms, animation name).
    using SeenClip = std::tuple<std::int16_t, double, std::string>;
    using TellEffect = std::function<void(const wrn::sim::EffectCommand&)>;

    // Told to the simulation one frame late, then each Zora with a look gets its head-look callback for this frame.
    void lookHeads(wrn::scene::Scene& scene, double time);
    LookAim lookAim(const wrn::sim::SimObject& zora, const wrn::scene::Scene& scene);
    // Where the aimed joint is drawn now.
    std::optional<wrn::scene::Transform> drawnJoint(const LookAim& aim, double time);
    // An object becomes an actor the first time it has something to animate, then gets its clips every frame.
    void animateObjects(wrn::scene::Scene& scene);
    // Objects that follow one joint of their animation move their whole instance with it.
    void followClips(wrn::scene::Scene& scene);
    // Objects in slots of animated objects hang on the slot's joint.
    void hangInAnimated(wrn::scene::Scene& scene);
    // The saved blend names of the object's model with the weights the pose shows; none for a Zora.
    std::optional<std::vector<wrn::cobject::NamedWeight>>
    drawnMorphs(const wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose, std::int16_t objectId);
    // Tells every effect event that the simulation's time passed since the last call, once each.
    void clipEffects(const wrn::scene::Scene& scene, const TellEffect& tell);
    // Where the named slot of an object or Zora is drawn now; "" and "locator" mean the object's own place.
    wrn::scene::ObjectEffects::Where effectPlace(const wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose,
                                                 std::int16_t objectId, const std::string& slotName, int shownLevel);

    std::optional<std::array<float, 3>> cursorPoint{}; // the scene point under the mouse, none when nothing is picked
    std::map<std::int16_t, std::vector<wrn::sim::LookController::Change>> lookChanges{}; // by Zora id
    // The head-look callbacks stay in the scene's actors; they answer nothing once the live lot is gone.
    std::shared_ptr<const bool> headLooksAnswer = std::make_shared<const bool>(true);
    std::set<std::int16_t> unanimatable{};                            // objects whose model can't be made an actor
    std::map<std::string, std::vector<ClipEffect>> clipEffectLists{}; // by animation name, by time
    std::map<SeenClip, double> seenClips{}; // the clips of the last pass and the time told up to
    bool clipEffectsStarted = false;

private:
    void startCatalogLoads();
    void buildRouteGrid();
    void noteDrawnGuids();
    void installCallbacks(LoadLooks* looks);
    void installClipAnswers();
    void installSceneAnswers(wrn::scene::Scene& scene, const std::vector<std::uint8_t>& shown);

    void clearChanges(double ms, wrn::scene::Scene& scene);
    void runTicks(double ms, wrn::scene::Scene& scene);
    void tellAhead(double ms, wrn::scene::Scene& scene);
    void poseAllZora(double ms, wrn::scene::Scene& scene);
    void drawClips(wrn::scene::Actor& actor, const wrn::sim::SimObject& zora, OwnAnimations& rec,
                   const ZoraFrame& frame, bool walking, double now);
    void holdInstances(double ms, wrn::scene::Scene& scene);
    void shadeHeldStep(double ms, wrn::scene::Scene& scene);
    void shapeColorsStep(double ms, wrn::scene::Scene& scene);
    void handMarkerStep(double ms, wrn::scene::Scene& scene);
    void toolMarkersStep(double ms, wrn::scene::Scene& scene);
    void toolBoxStep(double ms, wrn::scene::Scene& scene);
    void toolTilesStep(double ms, wrn::scene::Scene& scene);
    void relightZora(const wrn::scene::Actor& actor, const wrn::sim::SimObject& zora, OwnAnimations& rec,
                     wrn::scene::Scene& scene);
    void placeObjectsStep(double ms, wrn::scene::Scene& scene);
    void hideModelsStep(double ms, wrn::scene::Scene& scene);
    void stretchPostsStep(double ms, wrn::scene::Scene& scene);
    // Starts the next placing pass; what moved in the one before stays marked with that pass's number.
    void nextPlacingPass(bool firstOfPlacing);
    // Places the object at that index when it moved, marking its id with this pass; whether it moved.
    bool placeIfMoved(wrn::scene::Scene& scene, std::size_t index, const wrn::sim::World& world, bool firstPass);
    void moveObject(wrn::scene::Scene& scene, std::size_t index, const wrn::sim::SimObject* simulated);
    std::optional<wrn::scene::Transform> standingOnLot(const wrn::scene::Scene& scene,
                                                       const wrn::scene::PlacedObject& object, const KnownPlace& now,
                                                       const wrn::sim::SimObject& simulated) const;
    std::optional<wrn::scene::Transform> inContainer(wrn::scene::Scene& scene, const wrn::scene::PlacedObject& object,
                                                     const KnownPlace& now);
    std::optional<wrn::scene::Transform> restingSlot(const wrn::sim::SimObject& tile, std::uint64_t slot,
                                                     const wrn::scene::PlacedObject& lead);
    void settleChanges(double ms, wrn::scene::Scene& scene);
    void refreshMaterials(double ms, wrn::scene::Scene& scene);
    void addCreatedStep(double ms, wrn::scene::Scene& scene);
    void buildNewAgesStep(double ms, wrn::scene::Scene& scene);
    void dressFromSourceStep(double ms, wrn::scene::Scene& scene);
    void wearChangedOutfitsStep(double ms, wrn::scene::Scene& scene);
    const std::vector<std::uint8_t>& rayFilter(const wrn::scene::Scene& scene, const std::vector<std::uint8_t>& shown);

    // Heads, animated objects and clip effects.
    void followClipsStep(double ms, wrn::scene::Scene& scene);
    void animateObjectsStep(double ms, wrn::scene::Scene& scene);
    void hangInAnimatedStep(double ms, wrn::scene::Scene& scene);
    void lookHeadsStep(double ms, wrn::scene::Scene& scene);
    // The followed target's point in the scene; none when it can't be found.
    std::optional<std::array<float, 3>> lookPoint(const wrn::sim::SimObject& zora, const LookAim& aim, double time);
    void aimAtBone(LookAim& aim, const wrn::sim::ObjectType& type, const wrn::slot::Entry& entry,
                   const wrn::scene::Scene& scene);
    void animateObject(wrn::scene::Scene& scene, const wrn::scene::PlacedObject& placed, double drawnMs);
    wrn::scene::Actor* makeObjectActor(wrn::scene::Scene& scene, const wrn::scene::PlacedObject& placed,
                                       const wrn::sim::SimObject& object);

    bool moneyMoves() const;
    void addFunds(std::int64_t amount);
    const wrn::objd::ObjectDefinition& saleDefinition(const wrn::sim::SimObject& object) const;
    // The entry of the member's model names table its definition names; none without one.
    std::optional<std::string> modelNameOf(const wrn::sim::SimObject& member) const;
    bool recolourFits(const std::string& model, std::uint32_t guid, const wrn::content::RecolourChoice& choice);
    std::optional<std::uint16_t> slotAdmitting(std::uint32_t object, const wrn::sim::SimObject& container,
                                               std::int16_t redirection) const;
};

} // namespace app
