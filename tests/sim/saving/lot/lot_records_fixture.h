/*
 * Builds a small lot in two matching halves for the lot save's tests: a package image of listed
 * objects with their records, and the type entries, definitions and records that a World is filled
 * from or a result is compared with. The constants tie the halves together, since one GUID, type
 * id and object id must mean the same in the type table, the object map and the live World.
 * playedLotPackage assembles the default package from the helpers above it, and PlayedLotRecords
 * lets a test change the listing, the two scene records or the presence of the type table.
 * Distinct fill values in the helpers show which source a written record came from.
 */
#pragma once

#include "formats/nhood/simi.h"
#include "formats/objects/object_type_table.h"
#include "formats/objects/xobj.h"
#include "formats/package/package_image.h"
#include "formats/scene/cobject.h"
#include "formats/scene/saved_camera.h"
#include "sim/core/world.h"
#include "sim/saving/lot/lot_save_state.h"
#include "support/cobject_builder.h"
#include "support/lot_package_builder.h"
#include "support/neighborhood_builder.h"
#include "support/object_definition_builder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The types, records and checks the lot save's tests share.
namespace wrn::sim::savefixture {

using xobj::RecordKind;
using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::pair<std::size_t, std::uint16_t>>;
namespace word = test::objd_word;

// The group the tests restore their objects under; it is not the group of new records, which is
// kNewGroup.
constexpr std::uint32_t kGroup = 0x7F000100;
constexpr std::uint32_t kNewGroup = 0xFFFFFFFF;
constexpr std::uint32_t kAggregateType = 0xBC66BAEC;
constexpr std::size_t kPartWord = 11;
constexpr std::size_t kPartValueWord = 56;

// The lot's types: GUID, type id, record kind and scene kind follow from the number.
constexpr std::uint32_t kChairGuid = 0x0C000001; // type 1, XOBJ, no scene record
constexpr std::uint32_t kLampGuid = 0x0C000002;  // type 2, XOBJ, animatable scene record
constexpr std::uint32_t kSofaGuid = 0x0C000003;  // type 3, XMTO, plain scene record
constexpr std::uint32_t kZoraGuid = 0x0C000004;  // type 4, PERS
constexpr std::uint32_t kNewGuid = 0x0C000005;   // type 5, XOBJ, plain scene record, no listed object
constexpr std::uint32_t kGoneGuid = 0x0C000006;  // type 6, XOBJ, its listed object no longer there
constexpr std::uint16_t kChair = 1;
constexpr std::uint16_t kLamp = 2;
constexpr std::uint16_t kSofa = 3;
constexpr std::uint16_t kZora = 4;
constexpr std::uint16_t kNew = 5;
constexpr std::uint16_t kGone = 6;
constexpr std::uint32_t kSemis = 3; // every type's semi-attribute count

// The semi-attribute count is stored as two 16-bit halves, low half first: the default 3 gives
// values[8] = 3 and values[9] = 0, while 0x10002 would give 2 and 1.
inline objt::Entry entryOf(std::uint16_t id, std::uint32_t guid, std::uint16_t kind = 0, std::uint32_t flags = 0,
                           std::uint32_t semis = kSemis) {
    objt::Entry entry = test::sampleTypeEntry(id, kind, flags);
    entry.guid = guid;
    entry.values[8] = static_cast<std::int16_t>(semis & 0xFFFF);
    entry.values[9] = static_cast<std::int16_t>(semis >> 16);
    return entry;
}

// The definition is named after the GUID's low byte, so kLampGuid gives "type2". The GUID is split
// over two words, 0x0002 low and 0x0C00 high for the lamp.
inline objd::ObjectDefinition definitionFor(std::uint32_t guid, std::uint16_t kind, const Words& words = {},
                                            std::size_t count = 120) {
    objd::ObjectDefinition definition = test::definitionOf({}, count, "type" + std::to_string(guid & 0xFF));
    definition.words[word::kGuidLow] = static_cast<std::uint16_t>(guid & 0xFFFF);
    definition.words[word::kGuidHigh] = static_cast<std::uint16_t>(guid >> 16);
    definition.words[word::kKind] = kind;
    // Runs after the GUID and kind are set, so a caller's word can override them. An index at or
    // past the count is dropped, which lets a test ask for a short definition with the same word
    // list.
    for (auto [index, value] : words)
        if (index < count) definition.words[index] = value;
    return definition;
}

// A record whose name tells which model a new record was made from.
inline xobj::SavedObject modelRecord(RecordKind kind, const std::string& name, std::size_t attributes = 8,
                                     std::size_t semis = kSemis) {
    xobj::SavedObject record = test::sampleLotObject(0, kind);
    // The sample's own name is cleared first, so that a shorter new name leaves no old letters
    // behind it for nameOf to read. The new name must fit in the record's name field, as the copy
    // takes its full length.
    record.name.fill(0);
    std::memcpy(record.name.data(), name.data(), name.size());
    // The fills 7 and 3 differ from lotRecord's 1 and 2, so a test can tell values copied from a
    // model from those of a listed object.
    record.attributes.assign(attributes, 7);
    record.semiAttributes.assign(semis, 3);
    return record;
}

// A listed object's record of the shape the lot's types ask for.
inline xobj::SavedObject lotRecord(std::uint16_t id, RecordKind kind) {
    xobj::SavedObject record = test::sampleLotObject(id, kind);
    record.attributes.assign(8, 1);
    record.semiAttributes.assign(kSemis, 2);
    return record;
}

// The length is bounded by the field's size, so a name that fills the field with no closing zero
// is still read correctly.
inline std::string nameOf(const xobj::SavedObject& record) {
    return {reinterpret_cast<const char*>(record.name.data()),
            strnlen(reinterpret_cast<const char*>(record.name.data()), record.name.size())};
}

// The default branch gives plain objects their type, and would give it to any kind added later
// too.
inline std::uint32_t typeOf(RecordKind kind) {
    switch (kind) {
    case RecordKind::Person:
        return xobj::kPersonResourceType;
    case RecordKind::Xmto:
        return xobj::kXmtoResourceType;
    default:
        return xobj::kObjectResourceType;
    }
}

inline dbpf::ResourceKey newKey(std::uint32_t type, std::uint32_t id) { return {type, kNewGroup, id, 0}; }

// The mark goes into both the animatable and the locomotable part whatever the chain is, so the
// same check works for a lamp and for a Zora.
inline cobject::Record sceneOf(cobject::Chain chain, std::uint32_t mark) {
    cobject::Record record = test::sampleCObject(chain);
    record.animatable.values.fill(mark);
    record.locomotable.value = mark;
    return record;
}

// The lot's type table.
inline std::vector<objt::Entry> lotTypes() {
    return {entryOf(kChair, kChairGuid),
            entryOf(kLamp, kLampGuid),
            entryOf(kSofa, kSofaGuid, 0, objt::kXmtoFlag),
            entryOf(kZora, kZoraGuid, objt::kPersonKind),
            entryOf(kNew, kNewGuid),
            entryOf(kGone, kGoneGuid)};
}

// Strict about order as well as content: two images with the same resources in another index order
// or data order are not the same. Bytes are compared as stored, so a compressed copy differs from
// a plain one.
inline bool sameImage(const dbpf::PackageImage& left, const dbpf::PackageImage& right) {
    return left.dataOrder == right.dataOrder &&
           std::ranges::equal(left.resources, right.resources, [](const auto& a, const auto& b) {
               return a.key == b.key && a.bytes == b.bytes && a.compressed == b.compressed;
           });
}

// Slots not named stay zero, so comparing with the result also checks that nothing else was
// counted. A slot named twice keeps its last value.
inline LotSaveCounts countsOf(std::initializer_list<std::pair<std::size_t, std::uint32_t>> slots) {
    LotSaveCounts counts;
    for (auto [slot, value] : slots)
        counts[slot] = value;
    return counts;
}

constexpr const char* kCameraName = "lot camera";
// This number is Zora's object id, the instance of her saved and scene records, and the mark
// inside her scene record.
constexpr std::uint32_t kZoraPlace = 5;
constexpr std::uint32_t kLampPlace = 6;

inline simi::Record simulatorOf(std::int16_t mark) {
    simi::Record record;
    record.globals.fill(mark);
    record.simulatorValue = 7;
    return record;
}

inline savedcamera::Record cameraRecord() {
    savedcamera::Record record;
    savedcamera::Slot slot;
    slot.zoomLevel = 1;
    slot.distance = 20;
    record.slots[0] = slot;
    return record;
}

// What a played lot's package holds: by default chair 3, Zora 5 and lamp 6 listed with their saved and scene
// records, the groups, a simulator record, a saved camera and a record of some other kind.
struct PlayedLotRecords {
    // Pairs of object id and type id, in that order: {3, kChair} lists object 3 as type 1.
    // Changing the listing does not change which saved records playedLotPackage adds, so the two
    // can be made to disagree.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> listing{{3, kChair}, {kZoraPlace, kZora}, {kLampPlace, kLamp}};
    cobject::Record zoraScene = sceneOf(cobject::Chain::Person, kZoraPlace);
    cobject::Record lampScene = sceneOf(cobject::Chain::Animatable, kLampPlace);
    bool types = true;
};

inline test::LotPackageBuilder playedLotPackage(const PlayedLotRecords& records) {
    test::LotPackageBuilder builder;
    // Without the table the package still lists objects by type id, but holds nothing to resolve
    // those ids with.
    if (records.types) builder.objectTypes({85, 0, lotTypes()});
    builder.objectMap(test::sampleObjectMap(records.listing))
        .objectGroups({{}, {{1, {3}}}})
        .simulator(simulatorOf(1))
        .raw(savedcamera::kType, savedcamera::instanceOf(kCameraName), savedcamera::writeRecord(cameraRecord()))
        .savedObject(3, lotRecord(3, RecordKind::Object), RecordKind::Object)
        .savedObject(kZoraPlace, lotRecord(kZoraPlace, RecordKind::Person), RecordKind::Person)
        .sceneObject(kZoraPlace, records.zoraScene)
        .savedObject(kLampPlace, lotRecord(kLampPlace, RecordKind::Object), RecordKind::Object)
        .sceneObject(kLampPlace, records.lampScene)
        .compressed()
        .raw(0x12345678, 1, Bytes(100, 'u'));
    return builder;
}

// Neighbor 7, of GUID kMadeGuid, made by the World since the lot loaded.
constexpr std::uint32_t kMadeGuid = 0x0C000007;
constexpr std::int16_t kMadeNeighbor = 7;
// Compared with the whole failure text, so a change of wording in the save must be made here too.
constexpr const char* kMadeZoraRefusal = "a Zora made since the lot loaded other than a newborn cannot be saved yet, "
                                         "as Wrenhold does not write its character file yet";

// Sets up the neighbour but no object for it: a test must also place an object of kMadeGuid to
// have a Zora on the lot. Any neighbourhood the World already had is replaced. The entry in
// addedNeighbors is what marks neighbour 7 as made since loading.
inline void addMadeNeighbor(World& world) {
    test::NeighborhoodBuilder hood;
    hood.neighbor(kMadeNeighbor, kMadeGuid);
    world.setNeighborhood(hood.share());
    world.addedNeighbors.insert(kMadeNeighbor);
}

} // namespace wrn::sim::savefixture
