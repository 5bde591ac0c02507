#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/code/objd.h"
#include "sim/core/boxed.h"
#include "sim/core/clip_records.h"
#include "sim/core/data_value.h"
#include "sim/core/object_type.h"
#include "sim/core/queued_interaction.h"
#include "sim/core/thread_state.h"
#include "sim/looks/look_records.h"
#include "sim/walking/walk_records.h"

namespace wrn::sim {

// One of an object's timers; the tick counts them down and runs their trees.
struct ObjectTimer {
    std::int32_t ticksRemaining = 0;
    std::int32_t interval = 0;
    std::uint16_t treeId = 0;
    std::uint8_t repeats = 0;
    std::uint16_t timerId = 0;
    std::int16_t stackObject = 0;
    std::array<std::int16_t, 8> arguments{};
};

// A change of one motive per tick that behaviour set, up to a limit.
struct MotiveChange {
    std::uint8_t motive = 0;
    float perTick = 0.0f;
    float limit = 0.0f;
};
inline constexpr std::size_t kMostMotiveChanges = 64; // a Zora holds at most this many at once

// One recent pick of autonomy, counted until its tick.
struct AutonomyMemory {
    std::uint16_t objectKey = 0;
    std::uint16_t interaction = 0;
    std::int64_t untilTick = 0;
};

// The simulator clock when an object was made.
struct BirthStamp {
    std::int16_t year = 0;
    std::int16_t month = 0;
    std::int16_t day = 0;
    std::int16_t hour = 0;
    std::int16_t minute = 0;
};

struct ChosenRecolour {
    std::string model;
    std::string subset;
    std::string material;
};

// One token of an inventory.
struct InventoryToken {
    std::uint32_t guid = 0;
    std::uint16_t flags = 0;
    std::uint16_t storedValue = 0; // written back unchanged; nothing here reads it
    std::uint32_t archive = 0;     // an archived object the token holds; 0 for none
    std::uint16_t category = 0;
    std::vector<std::int16_t> properties{};
};

// Object data values these records give a meaning.
namespace object_data {
inline constexpr std::size_t kDirection = 1;
inline constexpr std::size_t kContainer = 2;     // the id of the container it sits in
inline constexpr std::size_t kContainerSlot = 3; // its slot there
inline constexpr std::size_t kOwnId = 11;
inline constexpr std::size_t kGroup = 19; // the multi-tile group: the lead part's id
inline constexpr std::size_t kRoom = 29;
inline constexpr std::size_t kValue = 41; // what the object is worth, from its definition when made
inline constexpr std::size_t kRunsWhilePaused = 60;
inline constexpr std::size_t kUseCount = 62;
inline constexpr std::size_t kSlotCount = 67; // container slots, at most 32767
} // namespace object_data

using PersonData = std::array<std::int16_t, 256>;
using WalkSet = std::array<std::string, 3>; // three clip names

// One object or Zora of a running lot. The World makes and owns every one; the rest of the system holds ids or
// pointers. A copy is deep: owned parts that are present are cloned, absent ones stay absent.
struct SimObject {
    // Out of line: an object holds many containers, and every unit that made, copied or dropped one would
    // compile all of their code.
    SimObject();
    SimObject(const SimObject&);
    SimObject(SimObject&&) noexcept;
    SimObject& operator=(const SimObject&);
    SimObject& operator=(SimObject&&) noexcept;
    ~SimObject();

    struct ActionIcon {
        std::uint32_t guid = 0;
        std::uint32_t value = 0;
        std::int16_t object = 0;
    };

    struct OutfitChange {
        std::uint16_t category = 0; // 1 to 13
        std::optional<std::uint32_t> sourceGuid;

        // The outfit catalogs' bit for the category.
        std::uint32_t categoryFlag() const { return categoryFlag(category); }
        static std::uint32_t categoryFlag(std::uint16_t category);
    };

    // Where a person hangs in a container's slot.
    struct SlotAttachment {
        std::int32_t container = 0;
        std::uint32_t anchorHash = 0;
        double attachedAt = 0.0; // the World's simulation time
    };

    struct ResumedClip {
        std::string name;
        float speed = 0.0f;
        double elapsedMs = 0.0;
        std::optional<std::array<std::uint8_t, 8>> extra{};
        std::uint64_t resumeOffset = 0; // carried into the clip that takes it up
        bool resumeFlag = false;
    };

    // What stays of a walk for the drawing side after its Walking is gone; each walk's end replaces it.
    struct WalkTail {
        WalkPlan plan;
        double startedAt = 0.0;
        WalkPath path;
        std::int32_t level = 0;
    };

    // Kept whole as saved, so the drawn lot can start the effect again.
    struct SavedEffect {
        std::string firstText;
        std::string secondText;
        std::uint32_t value = 0;
        std::uint32_t secondValue = 0;
        std::uint8_t flag = 0;
    };

    // Identity and looks.
    std::int16_t id = 0;
    std::int32_t serialNumber = 0;
    float lightLevel = 1.0f; // 0 to 1, as behaviour code last set it for the live lot
    std::vector<MaterialChange> materialChanges;
    std::int32_t materialVersion = 0; // rises with every material change
    std::vector<ChosenRecolour> chosenRecolours;
    std::vector<std::string> materialNames;                     // recolour row r at index r + 1
    std::optional<std::vector<std::string>> savedMaterialNames; // as before this run's first recolour
    std::string modelName;
    std::uint32_t group = 0; // the interpreter's code group
    objd::ObjectDefinition definition;
    BirthStamp birth;

    // Behaviour data.
    std::vector<std::int16_t> attributes;
    std::array<std::int16_t, 64> semiAttributes{};
    std::array<std::int16_t, 128> objectData{};
    Boxed<PersonData> personData; // made on first need
    std::array<float, 16> motives{};
    std::vector<std::uint32_t> relationshipTable;
    std::array<float, 16> motivesBeforeUpdate{};
    std::vector<MotiveChange> motiveChanges; // at most kMostMotiveChanges
    std::int64_t lastMotiveUpdate = 0;

    // Interactions.
    std::vector<QueuedInteraction> queue;
    std::string actionText;
    std::int16_t interactionTarget = 0;
    bool shiftClickShown = false;
    ActionIcon actionIcon;
    Boxed<QueuedInteraction> running;
    Boxed<QueuedInteraction> continued;
    std::int32_t queuedCount = 0;
    std::vector<std::uint64_t> depthMarks; // stack depths at which interactions started
    std::uint8_t interactionState = 0;
    std::uint16_t interactionStamp = 0;
    // Starting an interaction clears it; while it is set, Idle for Input after an interaction starts nothing more.
    // Nothing in the game's rules known here sets it.
    bool interactionFlag = false;
    std::array<std::uint8_t, 8> interactionExtra{}; // copied with the object; its users are the primitives
    InteractionIcon chosenIcon;
    std::string chosenName;
    std::array<std::int16_t, 4> chosenArguments{};
    std::vector<std::vector<std::int16_t>> objectArrays;
    std::vector<std::int16_t> arrayIterators; // one per object array
    std::vector<std::int16_t> slotContents;   // per container slot, 0 for none
    std::vector<std::int16_t> inView;
    bool inViewStale = true;
    std::optional<std::int64_t> lastAutonomySearch;
    std::vector<AutonomyMemory> autonomyMemory;
    std::map<std::uint32_t, DataTable> dataTables;
    InventoryToken currentToken;
    std::array<std::int16_t, 8> tokenContext{};

    // Place.
    std::uint8_t tileX = 0;
    std::uint8_t tileY = 0;
    std::uint8_t tileLevel = 0;
    bool onGrid = false;
    std::int32_t x = -65536; // 16.16 fixed point; -65536 for both means not on the lot
    std::int32_t y = -65536;
    std::int32_t level = 1; // 1 is the ground floor
    std::int32_t elevationIndex = -1;
    float elevation = 0.0f;

    // Thread, outfit and animation.
    ThreadState thread;
    OutfitChange outfitChange;
    bool outfitPending = false;
    std::optional<std::uint32_t> pendingAge;   // the age code the drawn look is to take
    std::array<std::uint8_t, 8> outfitExtra{}; // copied with the object; its users are the primitives
    PlayingClip animation;
    Boxed<ResumedClip> resumedClip;
    std::array<std::uint64_t, 3> slotPlacementValues{}; // kept by the reach, slot-route and put-in-slot code
    SlotAttachment slotAttachment;
    PlayingClip secondAnimation;
    // How the last body clip ended, for the next one to start from; the next start clears lastClipEnded.
    double lastClipEndMs = 0.0;
    double lastClipFadeOutMs = 0.0;
    bool lastClipEnded = false;
    OverlayList overlays; // at most 8
    LookController look;
    std::vector<LookTarget> lookTargets;
    std::uint32_t lookCount = 0; // numbers the look requests
    std::optional<float> heading;

    // Walking.
    Boxed<TurnRecord> turnRecord;
    Boxed<Walking> walking;
    std::vector<std::pair<WalkSet, WalkSet>> walkSets; // newest last, at most 9
    WalkContinuation walkContinuation;
    Boxed<WalkTail> walkTail;
    double lastWalkEnd = 0.0; // when the last walk ended, with lastWalkEnded set
    std::uint8_t lastWalkEnded = 0;
    std::vector<std::int16_t> destinations;    // destination objects made for this object's routes
    std::optional<slot::Entry> ownRoutingSlot; // a make-way destination's, which routing to its slot 0 uses
    // The two rooms this object's portal group joined when last asked; only a group's lead keeps them.
    std::pair<std::uint16_t, std::uint16_t> portalRooms{0, 0};
    Boxed<RouteEndRecord> routeEndRecord;
    Boxed<Reaching> reaching;

    // Timers, effects and state flags.
    std::vector<ObjectTimer> timers;
    std::vector<SavedEffect> savedEffects;
    std::optional<std::string> error;
    bool unsupported = false;
    bool runsWhilePaused = false;
    bool removed = false;
    bool kept = false;
    std::array<std::uint32_t, 2> collectibleMasks{}; // vacation collectibles unlocked; no save writes them
    std::int32_t routeValue = -1;                    // kept for the route code

    // The person data, made zero-filled the first time it is needed.
    PersonData& ensurePersonData();
};

inline std::uint32_t guidOf(const SimObject& object) { return guidOf(object.definition); }
inline bool isPerson(const SimObject& object) { return isPerson(object.definition); }
inline bool isMultiTile(const SimObject& object) { return isMultiTile(object.definition); }

// Object data 60 marks an object that runs while the lot is paused.
void notePausedRun(SimObject& object);

} // namespace wrn::sim
