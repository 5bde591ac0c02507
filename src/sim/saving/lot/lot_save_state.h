#pragma once

#include "formats/objects/object_map.h"
#include "formats/objects/object_type_table.h"
#include "formats/objects/xobj.h"
#include "formats/package/package_image.h"
#include "formats/scene/camera.h"
#include "formats/scene/cobject.h"
#include "formats/scene/saved_camera.h"
#include "sim/autonomy/autonomy_tunings.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/loading/type_signature.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The records that the steps of one lot save share. Each lives for one save and belongs to the call that
// makes it.
namespace wrn::sim {

using ScenePlace = std::array<std::uint32_t, 7>; // position x, y, z, then a quaternion x, y, z, w, as float bits

// What a save knows of the lot's object types and the live objects that own them.
struct TypeOwners {
    std::unordered_map<std::uint32_t, std::uint16_t> typeIdOfGroup; // code group to the lot's type id
    std::unordered_map<std::uint16_t, std::uint32_t> groupOfTypeId;
    std::unordered_map<std::uint32_t, SavedTypeValues> savedValuesOfGuid;
    std::vector<objt::Entry> newTypes;                 // for types the lot's table lacked
    std::unordered_set<std::int16_t> startedObjectIds; // made while the loaded lot's objects were started
    AutonomyTunings autonomy;
    std::set<std::int16_t> madeZoraIds; // neighbor ids of the Zora whose character files this save makes
    // Floor height at a point plus the stage lift of the level below; levels count from 1.
    std::function<float(int level, float x, float y)> groundHeight;
    std::function<std::optional<ScenePlace>(std::int16_t object)> drawnPlace;
    std::function<std::string(const SimObject& object)> modelName;
    std::function<std::optional<std::vector<cobject::PosedJoint>>(std::int16_t object)> drawnJoints;
    std::function<std::optional<std::vector<cobject::NamedWeight>>(std::int16_t object)> drawnMorphs;
    std::function<std::vector<xobj::Effect>(std::int16_t object)> effects;
    std::function<std::vector<std::uint32_t>(const SimObject& object)> relationshipTargets;
};

// How saved interactions are numbered.
struct SaveCounters {
    std::uint16_t lastInteractionId = 0;
    std::int32_t lastInteractionSerial = 0;
};

// What one lot save did, slot by slot; the game logs slots 5, 7 and 9.
struct LotSaveCounts {
    static constexpr std::size_t kSimulatorRecords = 0;
    static constexpr std::size_t kObjectMaps = 1;
    static constexpr std::size_t kNewTypes = 2;
    static constexpr std::size_t kTypeTables = 3;
    static constexpr std::size_t kSavedCameras = 4;
    static constexpr std::size_t kSavedObjects = 5;
    static constexpr std::size_t kSceneRecords = 6; // rewritten and added
    static constexpr std::size_t kNewObjects = 7;
    static constexpr std::size_t kRelationshipRecords = 8;
    static constexpr std::size_t kNewObjectsLeftOut = 9;
    static constexpr std::size_t kStartedInPlace = 10;   // made by the start in place of a listed object
    static constexpr std::size_t kUnmatchedRecords = 11; // of no listed object, or of the wrong record type
    static constexpr std::size_t kStacksWithoutSavedForm = 12;
    static constexpr std::size_t kBlankRecords = 13; // new objects given a blank saved-object record
    static constexpr std::size_t kLeftAsTheyWere = 14;
    static constexpr std::size_t kLastInteractionId = 15; // low 16 bits
    static constexpr std::size_t kSlots = 16;

    std::array<std::uint32_t, kSlots> slots{};

    std::uint32_t& operator[](std::size_t slot) { return slots[slot]; }
    std::uint32_t operator[](std::size_t slot) const { return slots[slot]; }
    bool operator==(const LotSaveCounts&) const = default;
};

// The camera view to store, in the game's axes; the camera's name picks the saved camera record.
struct LotCameraView {
    savedcamera::ViewState view;
    camera::Config config;
};

// The entries of the object's relationship table, whole and in table order, towards which the world holds
// relationship values; an entry names its target by its low 16 bits.
std::vector<std::uint32_t> savedRelationships(const World& world, const SimObject& object);

namespace lot_save_detail {

// Counters that new clip handles are drawn from.
struct ClipHandles {
    std::uint32_t zoraClip = 0;  // numbers new Zora clip handles
    std::uint32_t pairFirst = 0; // with pairSecond, the handle pair of every rewritten scene record
    std::uint32_t pairSecond = 0;
    std::uint32_t clipClock = 0; // given to an animation that has no clip clock
};

// The state of one call of the main save.
struct SaveState {
    dbpf::PackageImage& image;
    const World& world;
    TypeOwners owners{};                          // the save's own copy
    std::optional<objt::ObjectTypeTable> types{}; // as read, the new types appended; none without a table
    bool olderMap = false;                        // the lot was last saved by an older game
    std::uint32_t mapVersion = objm::kWrittenVersion;
    std::unordered_map<std::uint32_t, std::uint32_t> listed{}; // object id to the type id the map lists it under
    std::unordered_map<std::uint16_t, std::size_t> firstRecordOfType{}; // type id to a position in the image
    std::unordered_set<std::uint32_t> savedIds{};      // objects whose saved-object record this save wrote
    std::unordered_set<std::uint32_t> keptTypeGuids{}; // types whose table values stay as read
    SaveCounters counters{};
    const cobject::Animation* zoraAnimation = nullptr; // lives in the save call's frame
    ClipHandles clips{};
    LotSaveCounts counts{};
};

// One 32-bit half of eight bytes that the simulation keeps as they are saved, low half at offset 0.
std::uint32_t littleEndianWord(const std::array<std::uint8_t, 8>& bytes, std::size_t offset);

// The bytes of a stored resource, decompressed when it is stored compressed.
std::vector<std::uint8_t> plainBytes(const dbpf::StoredResource& resource);

// The image's first type table in data order, whatever its group and instance; none without one. Throws the
// table reader's error for one that doesn't read.
std::optional<objt::ObjectTypeTable> typesOf(const dbpf::PackageImage& image);

} // namespace lot_save_detail
} // namespace wrn::sim
