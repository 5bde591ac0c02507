#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/code/objd.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/swaf.h"
#include "sim/core/clip_answers.h"
#include "sim/core/data_value.h"
#include "sim/core/effect_command.h"
#include "sim/core/message_subscriptions.h"
#include "sim/core/object_ids.h"
#include "sim/core/player_requests.h"
#include "sim/core/sim_object.h"
#include "sim/core/thread_state.h"
#include "sim/core/tv_links.h"
#include "sim/neighborhood/inventory.h"
#include "sim/neighborhood/saved_neighborhood.h"
#include "sim/rooms/outside_pools.h"
#include "sim/rooms/room_map.h"
#include "sim/rooms/wall_pieces.h"
#include "sim/rooms/wall_queries.h"
#include "sim/routing/model_bone.h"
#include "sim/routing/ray_verdict.h"
#include "sim/slots/slot_route.h"
#include "sim/vm/neighborhood_queries.h"
#include "sim/wants/wants_state.h"

namespace wrn::slot {
struct Entry;
} // namespace wrn::slot

namespace wrn::content {
struct GeneticsCatalog;
struct WantDefinitions;
} // namespace wrn::content

namespace wrn::want_trees {
struct Tree;
} // namespace wrn::want_trees

namespace wrn::sim {

class LuaRuntime;
class PlacementGround;
class PlacementRoofs;
class PlacementWalls;
class WalkRules;
class WallOutline;

// The registry and game state of one running lot. Objects get 16-bit ids from 1 to 32767 and are visited in id
// order (`objects`) or in the behaviour code's list order (`listNext`). Removed objects wait for `purge`; sold
// ones are kept aside until restored or purged. An object's removed and kept flags change only through the
// operations below, which keep the live lookup beside them.
//
// The lot plays inside its neighborhood: the shared saved value stays as it was, and the World keeps the lot's
// changes on top of it. A change of the neighborhood's own records (neighbors, families, members, ties, stored
// relationships) first makes the World's private copy of the whole value; the per-neighbor values that change
// often are copied into the World's maps when first asked for.
class World : public NeighborhoodQueries {
public:
    static constexpr int kIdSlots = 32768; // slot 0 is never an object; it heads the object list
    static constexpr int kHighestId = kIdSlots - 1;
    static constexpr std::size_t kMostNotifications = 64; // a further one pushes the oldest out

    using NameRequest = sim::NameRequest;
    using MessageRequest = sim::MessageRequest;
    using PhoneBookRequest = sim::PhoneBookRequest;
    using TypePickerRequest = sim::TypePickerRequest;
    using ChangeAppearanceRequest = sim::ChangeAppearanceRequest;

    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World() override;

    // Registry.
    ObjectTable objects;                         // removed ones included until purged; walked in id order
    PagedTable<SimObject*, kIdSlots> idTable;    // by id, removed and kept objects included
    PagedTable<std::int16_t, kIdSlots> listNext; // the object list, a ring headed by slot 0
    PagedTable<std::int16_t, kIdSlots> listPrevious;
    std::int16_t highestId = 0;      // never lowered
    std::int32_t createdCount = 0;   // gives serial numbers
    std::int64_t removedCount = 0;   // removed and waiting for purge
    std::int64_t keptCount = 0;      // removed but kept aside
    bool purgeRelationships = false; // the next purge cleans object relationships even with nothing removed
    IdSet changedIds;                // registered, removed, kept or moved since last taken
    std::uint64_t objectSetVersion = 0;
    std::uint64_t clipChanges = 0; // one for every change through the clip-record holders of the objects made here
    // Left by an event relay step that found nothing due: until the clip records or the object set change, nothing
    // falls due before untilMs.
    struct RelayQuiet {
        std::uint64_t clipChanges = 0;
        std::uint64_t objectSetVersion = 0;
        double untilMs = 0.0;
    };
    std::optional<RelayQuiet> relayQuiet;
    // Which live object stands for each neighbor, by neighbor id (0: none, -1: not looked up); a cache that const
    // queries fill. It holds while the object set and the neighborhood are the ones it was filled from.
    struct NeighborObjects {
        std::vector<std::int16_t> byNeighbor;
        std::uint64_t objectSetVersion = 0;
        const void* neighborhood = nullptr;
        std::uint64_t neighborhoodEdits = 0;
    };
    mutable NeighborObjects neighborObjects;
    // The ids of the persons among `objects`, removed and kept ones included, in id order: the routing checks walk
    // it on every step instead of every object. Refilled when the object set changes, which a change of an
    // object's definition counts as.
    const std::vector<std::int16_t>& personIds() const;
    std::vector<std::int16_t> genericCallList;
    std::optional<std::array<std::string, 3>> sharedWalkSet; // the walk set of non-human Zora, when set

    // Game state of the lot.
    std::uint8_t testingCheats = 0;
    double simulationTime = 0.0; // ms of game time
    std::uint64_t tickCount = 0;
    std::array<std::uint32_t, 2> characterRandom{};
    std::uint32_t madeCharacterCount = 0; // of the object types made for new characters; their GUIDs count up from it
    // Season, season quadrant, standard and additional season days, precipitation type and intensity,
    // accumulation level and type, temperature, sky clarity, pond frozen state.
    std::array<std::int32_t, 11> weather{1};
    std::optional<std::uint8_t> beachSide;
    // Lowest x, lowest y, highest x, highest y, lowest level, highest level.
    std::optional<std::array<std::int32_t, 6>> lotBounds;
    // The lot's size in tiles along the second coordinate, then along the first; 0 while unknown.
    std::array<std::int32_t, 2> lotExtents{};
    std::shared_ptr<const WallQueries> walls;        // of every level; empty until the lot's shape gives them
    std::shared_ptr<const WallQueries> builtWalls;   // the walls a built entry of the wall layer names
    std::shared_ptr<const WallQueries> coveredWalls; // the walls any entry of the wall layer names
    std::optional<std::vector<FullHeightWall>> fullHeightWalls; // the wall sections that scripts count
    std::set<std::uint32_t> greenhouseFences;                   // fence styles
    std::vector<WallPiece> walkOverWalls;                       // the walls of fence styles Zora walk over
    std::shared_ptr<const WallOutline> wallOutline;             // of the lot's wall pieces, once its shape is taken
    // The ground, wall and roof rules of placing an object, made anew each time the lot's shape is taken.
    std::shared_ptr<const PlacementGround> placementGround;
    std::shared_ptr<const PlacementWalls> placementWalls;
    std::shared_ptr<const PlacementRoofs> placementRoofs;
    RoomMap roomMap;                                  // the lot's rooms: saved with it, else divided by its room walls
    RoomMap loadBearingRoomMap;                       // the rooms of the lot's load-bearing walls
    std::shared_ptr<const OutsidePools> outsidePools; // of the lot's outside grid, once built
    std::map<std::int32_t, std::vector<std::int16_t>> objectGroups;
    // The modular staircases by number, each with its objects' ids: its chain of steps first, then its other pieces.
    std::map<std::int32_t, std::vector<std::int16_t>> staircases;
    // Relationships between objects of this lot by object id, ordered by the first id, then the second.
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::int16_t>> objectRelationships;

    // The neighborhood every read uses: the saved value, or the World's copy once there is one; null for a lot
    // without a neighborhood, where every query answers empty and every change of a record does nothing.
    std::shared_ptr<const SavedNeighborhood> neighborhood;
    std::shared_ptr<SavedNeighborhood> neighborhoodCopy; // made by the first change of a neighborhood record
    std::uint64_t neighborhoodEdits = 0;                 // rises whenever the copy is handed out for a change
    std::set<std::int16_t> familyTreeOnly;               // unlinked on this lot: kept only for the family tree
    std::uint8_t lotType = 0;                            // of the lot being played
    std::int16_t neighborCounter = 1;                    // where the search for a new neighbor id starts
    std::set<std::int16_t> addedNeighbors;               // the neighborhood's save writes a description for each
    std::optional<std::int32_t> currentLot;              // the number of the lot being played
    // Made on first use, until the next setNeighborhood.
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::int32_t>> relationshipsByPair;
    // Pairs whose relationship the World made while the neighborhood had none, first id in the low half.
    std::vector<std::uint32_t> newRelationshipPairs;
    std::map<std::int16_t, std::vector<std::int16_t>> personDataById; // exactly kNeighborPersonData values each
    std::map<std::int16_t, std::vector<swaf::Want>> wantsById;
    std::map<std::int16_t, std::vector<swaf::Want>> fearsById;
    WantsState wantsState; // made afresh with each neighborhood
    std::map<std::int16_t, std::map<std::uint32_t, DataTable>> dataTablesById;
    // By kind, then owner; the owner is 0 for kinds 0 and 4. Entries never move, so pointers to them stay valid.
    std::map<std::pair<InventoryKind, std::int32_t>, Inventory> inventoriesByOwner;
    std::shared_ptr<Inventory> gameWideInventory; // shared with the game, which sets it when the lot starts
    std::uint32_t tokenLinkCount = 0; // the last object link a token was given; the next one counts on from it
    // Names given on this lot; the neighbors' stored names never change.
    std::uint32_t namesVersion = 0; // grows with every first name or surname set
    std::map<std::int16_t, std::string> firstNames;
    std::map<std::int16_t, std::string> surnames;
    std::map<std::int16_t, std::vector<std::pair<std::string, std::string>>> languageNames;
    // The names new characters are given, by text list number: in the default language, and one list per language
    // slot (the default first); the first names of newborns by their person data 65. Handed over by the live lot.
    std::map<std::uint16_t, std::vector<std::string>> nameLists;
    std::map<std::uint16_t, std::vector<std::vector<std::string>>> languageNameLists;
    std::array<std::string, 2> newbornFirstNames;
    std::map<std::uint32_t, std::int32_t> lastSavedFunds;  // by family, as when the game last saved the lot
    std::map<std::uint32_t, std::int32_t> liveFamilyFunds; // by family, as behaviour keeps them on this lot

    // What the player sees and is asked. The game turns a kind of dialog's switch to 1 when the lot starts playing;
    // while groupDialogSwitch is 1, behaviour of the package group 0x7FE066DD shows no message dialogs.
    std::optional<std::map<std::int16_t, std::int16_t>> roomLights; // percent by room, once set on this lot
    std::uint64_t roomLightVersion = 0;
    std::vector<Notification> notifications; // oldest first
    std::int16_t lastNotificationId = 0;
    std::int32_t notificationStamp = 0; // grows with every change of the notifications
    std::uint8_t babyNameDialogs = 0;
    std::vector<NameRequest> nameRequests; // in the order asked
    std::uint8_t phoneBookDialogs = 0;
    std::uint8_t typePickerDialogs = 0;
    std::uint8_t messageDialogs = 0;
    std::uint8_t groupDialogSwitch = 0;
    std::uint8_t changeAppearanceDialogs = 0;
    DialogQueue<PhoneBookRequest, short> phoneBookRequests;              // answered with the chosen Zora
    DialogQueue<TypePickerRequest, unsigned int> typePickerRequests;     // answered with the chosen type's GUID
    DialogQueue<ChangeAppearanceRequest, bool> changeAppearanceRequests; // answered with whether it was applied
    DialogQueue<MessageRequest, unsigned char> messageRequests;          // answered with a button's index
    TvLinks tvLinks;

    std::optional<double> eventTime; // the moment of the animation or overlay event that runs now

    // The lot's shape queries, by level counted from 0 and tile; empty until installed.
    std::function<std::optional<std::uint16_t>(int level, int x, int y, int quarter)> solidFloorAt;
    std::function<std::optional<bool>(int level, int x, int y)> lockedTileAt;
    std::function<std::optional<std::uint32_t>(int level, int x, int y, int quarter)> floorKindAt; // 4: stage
    std::function<std::optional<float>(float x, float y)> terrainElevationAt;
    // The routing callbacks, installed with the lot simulation's route sources. modelJoint: a joint of the object's
    // posed model in its own frame. inTheWayAt: whether another object is in the way of the object at a point in
    // tiles (objects' axes) or, for a person, whether it may not stand there. fitsAt: whether the object may be
    // placed at a point in tiles with that facing.
    std::function<std::optional<ModelBone>(std::int16_t object, const std::string& joint)> modelJoint;
    std::function<bool(const SimObject& object, float first, float second, int level, short facing)> inTheWayAt;
    std::function<bool(const SimObject& object, float x, float y, int level, short facing)> fitsAt;
    // A ray between one or two ends (object id | 3 << 16 for a point of kind 3 | point number << 24) through the
    // drawn scene; none when the scene can't cast it.
    std::function<std::optional<RayAnswer>(std::span<const std::uint32_t> ends)> rayTrace;
    // slotPlacementSpots: the points (first, second in tiles) at which an object may be put by a holder's slot, best
    // first, from the slot's goals as routing makes them for placing.
    std::function<std::vector<std::pair<float, float>>(const SimObject& object, const SimObject& holder,
                                                       const slot::Entry& entry,
                                                       const std::vector<std::optional<ModelBone>>& joints)>
        slotPlacementSpots;
    // Installed by the live lot. animationEvents: the events of the animation of a name, in ascending time, the same
    // list for a name while the lot runs (the relay step remembers when each clip's next event falls).
    // floorDropAllowed: whether the object may be put down on the floor at a point (tiles, objects' axes) of a level,
    // facing a direction; without it any spot on the lot may.
    std::function<const std::vector<AnimationEvent>&(const std::string& animation)> animationEvents;
    std::function<bool(const SimObject& object, float x, float y, int level, std::int16_t direction)> floorDropAllowed;
    std::function<void(std::int16_t object, const std::string& sound)> animationSound;
    std::function<void(std::int16_t object)> stopObjectSounds;
    // A sound event behaviour code plays (or, with stop, stops) on an object, and a command for an object's visual
    // effect; with none installed nothing is handed over.
    std::function<void(const std::string& event, std::int16_t object, bool stop)> soundEvent;
    std::function<void(const EffectCommand& command)> effect;
    // The point (tiles, objects' axes) the camera looks from, for a Zora to turn toward: asked with the turning
    // instruction and its frame, the direction the turn worked out and the Zora's heading; none without a point.
    std::function<std::optional<std::pair<float, float>>(const bhav::Instruction& instruction, const Frame& frame,
                                                         const SimObject& zora, std::uint8_t direction, float heading)>
        cameraPoint;
    std::function<bool(const std::string& clip)> clipKind;
    // A property of a neighbor's outfit as the live lot knows it.
    std::function<std::optional<std::int16_t>(std::int16_t neighbor, std::int32_t outfit, std::uint16_t property)>
        neighborOutfitProperty;
    // Outfits the live lot builds for Change Outfit and ageing; a key is (category flag << 16) + part, with part 4
    // the top, 8 the whole body and 16 the bottom. A Zora asked for a source's outfit (sourceGuid 0 for none) may
    // also have its own rebuilt and the source's remembered.
    using OutfitKeys = std::set<std::uint32_t>;
    struct OutfitBuildRequest {
        std::uint32_t sourceGuid = 0;
        bool rebuild = false;
        bool remember = false;
    };
    struct BuiltOutfit {
        OutfitKeys keys;         // of every outfit the Zora now has
        bool sourceUsed = false; // the source's outfit was taken
    };
    std::function<std::optional<BuiltOutfit>(const SimObject& zora, const OutfitBuildRequest& request)> buildOutfit;
    std::function<std::optional<OutfitKeys>(const SimObject& zora, std::uint32_t ageCode)> ageOutfitKeys;
    // Questions of the Generic Zora Call. footprintTest: whether the object fits at a point in tiles, on a level,
    // with a facing, with the footprint its object data 9 holds. hasOutfit: whether the Zora has an outfit of the
    // category flag; none when the live lot can't tell. mayUnlinkNeighbor: whether the neighbor may leave the lot's
    // objects. lookLoaded: whether the neighbor's look has loaded; none when the live lot doesn't load it.
    std::function<bool(const SimObject& object, float x, float y, int level, std::int16_t facing)> footprintTest;
    std::function<std::optional<bool>(const SimObject& zora, std::uint32_t categoryFlag)> hasOutfit;
    std::function<bool(std::int16_t neighbor)> mayUnlinkNeighbor;
    std::function<std::optional<bool>(std::int16_t neighbor)> lookLoaded;
    // The keys ageing last gave each Zora, by GUID, for Change Outfit to read when the live lot can't answer.
    std::map<std::uint32_t, OutfitKeys> outfitKeysByGuid;
    ClipAnswers clips;
    // The live lot's factor on a Zora's walking speed; when planning it is given the start clips and the speed.
    std::function<float(const SimObject& zora, const std::optional<LocoPair>& startClips, float speed)> walkSpeedFactor;
    // The id of the Zora or object that stops the Zora's step to the point, 0 for none.
    std::function<short(const SimObject& zora, float x, float y, int level)> stepBlocker;
    // The route-to-slot service: the Zora's route to a slot of the goal object, with the slot's joints (none given
    // for a slot without them); a route without points carries the reason.
    std::function<SlotRoute(const SimObject& zora, const SimObject& goal, const slot::Entry& entry,
                            const std::vector<std::optional<ModelBone>>& joints)>
        slotRoute;
    // How walks are shaped, planned and played; none until the lot installs them.
    std::shared_ptr<const WalkRules> walkRules;
    // The lot's script runtime; none when the install has no object scripts.
    std::shared_ptr<LuaRuntime> luaRuntime;
    // Installed by the lot simulation: the skin catalogs (the first call waits for their load), whether a neighbor
    // has a character file, and the bytes of the neighborhood's object archive of an instance.
    std::function<const content::GeneticsCatalog&()> genetics;
    std::function<bool(std::int16_t neighbor)> hasCharacterFile;
    std::function<std::optional<std::vector<std::uint8_t>>(std::uint32_t instance)> objectArchive;
    // The game's wants; none when the install lacks their packages.
    std::shared_ptr<const content::WantDefinitions> wantDefinitions;
    std::shared_ptr<const std::vector<want_trees::Tree>> wantTrees;
    // The lot's neighbor id remap and whether its tables were unreadable, kept for saving.
    std::optional<std::unordered_map<std::uint32_t, std::uint32_t>> neighborIdRemap;
    bool remapTablesUnreadable = false;
    MessageSubscriptions messageSubscriptions; // a purged object's leave with it

    // Makes an object under the lowest free id. Throws "World: out of object ids" when none is left.
    SimObject* create(std::uint32_t group, objd::ObjectDefinition definition, std::size_t containerSlots);
    // Makes an object of a saved lot under its saved id, without the values its saved state supplies.
    // Throws "World: object id N is not free" for a taken id or one below 1.
    SimObject* restore(int id, std::uint32_t group, objd::ObjectDefinition definition);

    // Live objects only; null for ids below 1, free ids and removed or kept objects.
    SimObject* find(std::int16_t id) { return liveAt(id); }
    const SimObject* find(std::int16_t id) const { return liveAt(id); }
    SimObject* findIncludingRemoved(int id) const {
        return id > 0 && id <= kHighestId ? idTable[static_cast<std::size_t>(id)] : nullptr;
    }

    // The list. linkBefore with 0 appends; the caller unlinks an id that is linked already.
    void linkBefore(std::int16_t id, std::int16_t before);
    void unlink(std::int16_t id);
    // Moves the given ids, in that order, to the end of the list; ids that name no object are skipped.
    void orderList(const std::vector<std::uint32_t>& ids);
    std::vector<std::int16_t> listOrder() const;

    // The first live object after the id, in id order, that passes the test.
    template <typename Test> SimObject* nextAfter(int id, Test&& test) const {
        for (int next = id < 0 ? 1 : id + 1; next <= highestId; ++next) {
            SimObject* object = live_[next]; // the live table reaches the highest id
            if (object && test(*object)) return object;
        }
        return nullptr;
    }

    // The first live object after the id in list order that passes the test; from the list's head when the id
    // names no live object.
    template <typename Test> SimObject* nextInList(int id, Test&& test) const {
        std::int16_t next =
            id > 0 && id <= kHighestId && liveAt(static_cast<std::int16_t>(id)) ? listNext[id] : listNext[0];
        for (; next != 0; next = listNext[next]) {
            SimObject* object = liveAt(next);
            if (object && test(*object)) return object;
        }
        return nullptr;
    }

    // Removes the object together with its whole multi-tile group.
    void remove(SimObject& object);
    void removeOne(SimObject& object);
    void keepSold(SimObject& object);
    // As keepSold, without marking the id changed.
    void keepUntilUnload(SimObject& object);
    void restoreKept(SimObject& object);
    // A removed object's last runs before the purge see it live; the mark comes back after, counted once whether or
    // not the run removed it again.
    void liftRemovedMark(SimObject& object);
    void restoreRemovedMark(SimObject& object);
    // Destroys removed objects, frees their ids and cleans what refers to them.
    void purge();
    std::vector<std::int16_t> removedIds() const;

    // Use counts of the objects frames hold as their interaction object (object data 62).
    void countUse(const Frame& frame);
    void releaseUse(const Frame& frame);
    void releaseUses(const std::vector<Frame>& frames);

    // Object data 29 from the room map, handed down to the objects in its slots.
    void updateRoom(SimObject& object);
    void markFootprintChanged(std::int16_t id);
    // The part of a multi-tile object that carries its interactions.
    std::int16_t interactionPart(const SimObject& object) const;
    const std::array<std::string, 3>* walkLinesOf(const SimObject& object) const;
    // Tiles a Zora stands raised at the point: on a stage quarter.
    float standingLift(int level, double x, double y) const;
    // The quarter of a tile that holds a point, from its fractions inside the tile.
    static int pointQuarter(double fx, double fy);

    // Notifications, by the id showNotification gives.
    std::int16_t showNotification(Notification notification);
    // False when no notification has the id. With append the text goes behind the old one.
    bool modifyNotification(std::int16_t id, std::string text, std::int16_t pictureNeighbor, std::uint32_t pictureGuid,
                            std::int16_t subject, bool append);
    // Every notification with the id goes; false when none had it.
    bool removeNotification(std::int16_t id);

    // Questions to the player.
    void askMessage(MessageRequest request);
    void askNames(std::int16_t asker, std::vector<std::int16_t> ids);
    // The ids of the shown naming request; empty when none is shown.
    const std::vector<std::int16_t>& namesAsked() const;
    // False for an asker without a request, nothing while unanswered, else whether names were given, once.
    std::optional<bool> takeNamesAnswer(std::int16_t asker);
    // The player's answer to the shown naming request; names past the ids, and ids of 0, are skipped.
    void answerNames(bool ok, std::vector<std::string> names);
    void showNextNames();

    // Marks the object, with every part of its multi-tile group, removed ones included.
    void markShiftClick(SimObject& object, bool shown);
    // Room 0 is always fully lit; a room no map lists too.
    std::int16_t roomLightPercent(std::int16_t room) const;
    void setRoomLightPercent(std::int16_t room, std::int16_t percent);

    // The saved value and neighbors.
    static constexpr std::size_t kNeighborPersonData = 231; // values of a person data copy

    // Takes a new saved neighborhood and drops every change kept on top of the last one; names, funds, added
    // neighbors and object relationships stay.
    void setNeighborhood(std::shared_ptr<const SavedNeighborhood> saved);
    // The World's copy, made on the first call. Only while there is a neighborhood.
    SavedNeighborhood& ownNeighborhood();
    const SavedNeighbor* neighbor(std::int16_t id) const;
    // The neighbor a person object stands for; 0 for none.
    std::int16_t neighborIdOf(const SimObject& object) const;
    // The first neighbor, in id order, with the GUID; 0 for none.
    std::int16_t neighborWithGuid(std::uint32_t guid) const;
    std::optional<std::uint32_t> neighborGuid(std::int16_t id) const override;
    // Under a new id; none without a neighborhood or with every id taken.
    std::optional<std::int16_t> addNeighbor(SavedNeighbor added);
    // Out of its family and out of every relationship.
    void unlinkNeighbor(std::int16_t id);
    void setNeighborFirstName(std::int16_t id, std::string name);
    void setNeighborSurname(std::int16_t id, std::string name);
    void setNeighborLanguageNames(std::int16_t id, std::vector<std::pair<std::string, std::string>> names);

    // Families.
    // The family that lives on the lot being played.
    std::optional<std::uint32_t> lotHousehold() const;
    bool familyHasMember(std::uint32_t family, std::uint32_t guid) const;
    void addFamily(std::uint32_t family);
    void addFamilyMember(std::uint32_t family, std::uint32_t guid);
    void removeFamilyMember(std::uint32_t family, std::uint32_t guid);
    // The family's lot, current lot and vacation lot; empty when the neighborhood has no lot entry for it.
    std::vector<std::uint32_t> familyLotIds(std::uint32_t family) const;
    std::int16_t familyFriends(std::uint32_t family) const;
    void setFamilyLastSavedFunds(std::uint32_t family, std::int32_t funds);

    // Family ties: (type, x) in y's list says x is y's relative of that type.
    std::vector<std::int16_t> familyTies(std::int16_t id, famt::TieType type) const;
    // Makes a into b's relative of the type; false for a tie onto oneself, no neighborhood, a child tie for a
    // neighbor with both parents, or an unknown type.
    bool setFamilyTie(std::int16_t a, std::int16_t b, famt::TieType type);
    void removeFamilyTie(std::int16_t a, std::int16_t b);

    // Relationships: between objects of the lot, and between neighbors.
    std::vector<std::int16_t>& relationship(std::int16_t a, std::int16_t b);
    std::vector<std::int16_t> relationshipTargets(std::int16_t a) const;
    std::vector<std::int32_t>& neighborRelationship(std::int16_t a, std::int16_t b);
    // Never makes an entry.
    const std::vector<std::int32_t>* neighborRelationshipIfAny(std::int16_t a, std::int16_t b) const;
    std::vector<std::int16_t> neighborRelationshipTargets(std::int16_t a) const;
    bool neighborsAreFriends(std::int16_t a, std::int16_t b) const;
    std::int16_t mutualFriends(std::int16_t id) const;

    // Person data, wants and data tables of neighbors, made on first use.
    std::vector<std::int16_t>* neighborPersonData(std::int16_t id) override;
    // Never makes a copy.
    const std::vector<std::int16_t>* livePersonData(std::int16_t id) const;
    // One derived value of a neighbor; none for a field without one.
    std::optional<std::uint16_t> neighborData(std::int16_t id, std::uint16_t field) const override;
    std::vector<swaf::Want>& neighborWants(std::int16_t id);
    std::vector<swaf::Want>& neighborFears(std::int16_t id);
    // A copy of the current wants (or fears): the World's list, else the stored one, else none. Never makes a list.
    std::vector<swaf::Want> wantsNow(std::int16_t id, bool fears) const;
    std::map<std::uint32_t, DataTable>& neighborDataTables(std::int16_t id);

    // Made on first use; null only for a lot inventory the neighborhood doesn't know.
    Inventory* inventory(InventoryKind kind, std::int32_t owner);

    // Lots of the neighborhood.
    std::vector<std::int32_t> placedLotIds() const;
    std::int16_t communityLotCount() const;
    // x, y, x + width, y + depth; only for a lot of the played lot's neighborhood.
    std::optional<std::array<std::int32_t, 4>> neighborhoodLotRect(std::int32_t lot) const;
    std::vector<nhood::LotDescription::Tenant> lotApartments(std::int32_t lot) const;

private:
    // Negative ids, as unsigned, lie past the live table, which never reaches 32768 entries.
    SimObject* liveAt(std::int16_t id) const {
        const auto index = static_cast<std::uint16_t>(id);
        return index < live_.size() ? live_[index] : nullptr;
    }
    SimObject& add(std::int16_t id, std::uint32_t group, objd::ObjectDefinition definition);
    void registerObject(std::unique_ptr<SimObject> object, std::int16_t before);
    void objectSetChanged();
    void markLive(SimObject& object, bool live) {
        const auto index = static_cast<std::uint16_t>(object.id);
        if (index >= live_.size()) live_.resize(index + std::size_t{1});
        live_[index] = live ? &object : nullptr;
    }
    void updateContentsRoom(const SimObject& container, int depth);
    void emptyContainerSlot(SimObject& object);
    void cleanObjectRelationships();
    // Drops the object's questions to the player and its TV link.
    void forgetAsker(std::int16_t id);
    // The room lights roomLightPercent reads: the lot's own once set, else the neighborhood's stored ones.
    const std::map<std::int16_t, std::int16_t>* activeRoomLights() const;
    // Neighbor fields.
    std::int16_t liveObjectOfNeighbor(std::int16_t id) const;
    std::int16_t findLiveObjectOfNeighbor(std::int16_t id) const;
    bool householdHas(std::uint32_t guid) const;
    std::uint16_t familyField(std::int16_t id, std::uint16_t field) const;
    // Family ties.
    std::vector<famt::Tie>& tiesOf(std::int16_t id);

    // By id, live objects only; it grows to the highest id made, so that a World's start fills no table of every id.
    std::vector<SimObject*> live_;
    struct PersonIds {
        std::vector<std::int16_t> ids;
        std::uint64_t objectSetVersion = ~std::uint64_t{0};
    };
    mutable PersonIds persons_;
    int lowestMaybeFree_ = 1; // every id below it is taken
};

} // namespace wrn::sim
