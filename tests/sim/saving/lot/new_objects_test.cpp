/*
 * Checks addNewObjects, the step that writes records for live objects the lot's main save pass has
 * not covered. Tests build a small lot in NewObjectsLot: live objects go into the world, old
 * records into the image, and the listing says which ids the lot already had. After that setup one
 * call adds the new objects, changing the image in place and returning counts, and the tests read
 * the records back by key. The order matters, since the listing, the type models and the saved ids
 * are copied into the call's state when it begins. The last test carries the result through the
 * object map, the package writer and the lot loader.
 */
#include "sim/saving/lot/new_objects.h"

#include "content/lot/lot_reader.h"
#include "formats/lot/lot_records.h"
#include "sim/saving/lot/lot_records_fixture.h"
#include "sim/saving/lot/object_map_record.h"
#include "sim/saving/lot/saved_object_record.h"
#include "sim/saving/scene_records/new_scene_records.h"
#include "sim/saving/scene_records/scene_places.h"
#include "support/cobject_builder.h"
#include "support/failure.h"
#include "support/lot_package_builder.h"
#include "support/object_definition_builder.h"
#include "support/xobj_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using lot_save_detail::addNewObjects;
using lot_save_detail::SaveState;
using namespace savefixture;

// A lot's live objects, type table, records and what the main pass left for the new objects.
struct NewObjectsLot {
    World world;
    objt::ObjectTypeTable types;
    dbpf::PackageImage image;
    TypeOwners owners;
    // Object id to type id. An id in here whose object is also live is passed over as continuing;
    // an id whose object is gone still lends its record as a model.
    std::unordered_map<std::uint32_t, std::uint32_t> listed;
    // Type id to a position in image.resources. Positions are kept rather than pointers because
    // appending may move the vector's elements.
    std::unordered_map<std::uint16_t, std::size_t> firstOfType;
    // Both input and output: ids put in here before addNew are passed over, and addNew adds the
    // ids it wrote.
    std::unordered_set<std::uint32_t> savedIds;
    std::uint32_t mapVersion = xobj::kWrittenVersion;

    NewObjectsLot() {
        // Some tests overwrite entries by position, 0 for the chair and 4 for the new type, so the
        // order of lotTypes matters to them.
        types.entries = lotTypes();
        owners.modelName = [](const SimObject& object) { return object.definition.name + "_model"; };
    }

    // Puts an object into the world at a position worked out from its id, so that two objects
    // never share an x. Positions are 16.16 fixed point: id 9 gets x = 0x20000 + 0x90000 =
    // 0xB0000, which is tile 11, and y = 0x30000, tile 3. Expected floats and heights further down
    // rest on these numbers. count is how many values the definition has, so a low count leaves
    // the later ones out.
    SimObject& place(int id, std::uint32_t guid, std::uint16_t kind = 4, const Words& words = {},
                     std::size_t count = 120) {
        SimObject& object = *world.restore(id, kGroup, definitionFor(guid, kind, words, count));
        object.x = 0x20000 + 0x10000 * id;
        object.y = 0x30000;
        object.level = 1;
        object.objectData[object_data::kOwnId] = static_cast<std::int16_t>(id); // as the World makes objects
        return object;
    }
    SimObject& chair(int id) { return place(id, kChairGuid, 1); }
    SimObject& lamp(int id) { return place(id, kLampGuid, 8); }
    SimObject& zora(int id) { return place(id, kZoraGuid, 2); }

    std::size_t append(const dbpf::ResourceKey& key, Bytes bytes) {
        // Taken before the move on the next lines, which leaves bytes without its contents.
        auto size = static_cast<std::uint32_t>(bytes.size());
        // The position is pushed before the resource, while size() is still the index the resource
        // is about to get.
        image.dataOrder.push_back(image.resources.size());
        image.resources.push_back({key, std::move(bytes), false, size});
        return image.resources.size() - 1;
    }
    std::size_t appendRecord(std::uint32_t id, RecordKind kind, const xobj::SavedObject& record) {
        return append(newKey(typeOf(kind), id), xobj::write(record, kind));
    }
    // A listed object's saved record; the first of its type is the type's model.
    void listRecord(std::uint32_t id, std::uint16_t typeId, RecordKind kind, const xobj::SavedObject& record) {
        listed[id] = typeId;
        // The argument is evaluated even when the type already has a model, so each call appends
        // its record, but only the first one's position is kept. The order of listRecord calls
        // therefore decides the model.
        firstOfType.try_emplace(typeId, appendRecord(id, kind, record));
    }
    void listScene(std::uint32_t id, const cobject::Record& record) {
        append(newKey(cobject::kResourceType, id), cobject::writeRecord(record));
    }
    // A listed object's saved record and a scene record of the chain marked with its id.
    void listWithScene(std::uint32_t id, std::uint16_t typeId, cobject::Chain chain) {
        // The record kind follows the type, not the chain: a kGone object listed with a Person
        // chain still gets an Object record.
        RecordKind kind = typeId == kZora ? RecordKind::Person : RecordKind::Object;
        listRecord(id, typeId, kind, modelRecord(kind, "listed"));
        listScene(id, sceneOf(chain, id));
    }

    // Runs the step under test on a state built from this lot. The image is shared, so its changes
    // are visible here at once; the listing, models and ids are copies, and only savedIds is
    // copied back. When addNewObjects throws, that copy is skipped while the image keeps what was
    // already added.
    LotSaveCounts addNew() {
        SaveState state{.image = image, .world = world, .owners = owners};
        state.types = types;
        state.mapVersion = mapVersion;
        state.listed = listed;
        state.firstRecordOfType = firstOfType;
        state.savedIds = savedIds;
        addNewObjects(state);
        savedIds = state.savedIds;
        return state.counts;
    }

    // The pointer is into image.resources, so it holds only until the next append.
    const dbpf::StoredResource* find(const dbpf::ResourceKey& key) const {
        auto found = std::ranges::find(image.resources, key, &dbpf::StoredResource::key);
        return found == image.resources.end() ? nullptr : &*found;
    }
    // Parses at the version the save writes, so it suits new records and not old ones of another
    // version. The kind is part of the key: asking for an Object where a Person record was written
    // gives nullopt.
    std::optional<xobj::SavedObject> written(std::uint32_t id, RecordKind kind) const {
        const dbpf::StoredResource* resource = find(newKey(typeOf(kind), id));
        if (resource == nullptr) return std::nullopt;
        return xobj::parse(lot_save_detail::plainBytes(*resource), xobj::kWrittenVersion, kind);
    }
    std::optional<cobject::Record> scene(std::uint32_t id) const {
        const dbpf::StoredResource* resource = find(newKey(cobject::kResourceType, id));
        if (resource == nullptr) return std::nullopt;
        return cobject::readRecord(lot_save_detail::plainBytes(*resource));
    }
};

// Gives each test a fresh lot as its own base, so that it can call chair(9) or addNew() directly.
// Table tests build a separate NewObjectsLot for every row instead, as one row's records would
// otherwise serve as models for the next.
class NewObjectsTest : public ::testing::Test, protected NewObjectsLot {};

// Each row adds object 9 to a lot where chair 3 is listed and live, and record 4 is listed with
// its object gone. Chair 3 is never counted, which every row checks in passing because the whole
// set of counts is compared. Kind 1 is used for 9 so that no scene record joins the count.
TEST(NewObjects, passesOverWhatItMustNotWriteAndCountsWhatItCannot) {
    struct Case {
        const char* name;
        void (*setUp)(NewObjectsLot&);
        // The complete counts expected; a count not named here must stay zero.
        LotSaveCounts counts;
        bool written;
    };
    const Case cases[] = {
        {"a removed object", [](NewObjectsLot& t) { t.world.removeOne(t.chair(9)); }, {}, false},
        {"an object already saved",
         [](NewObjectsLot& t) {
             t.chair(9);
             t.savedIds.insert(9);
         },
         {},
         false},
        {"a listed object that continues",
         [](NewObjectsLot& t) {
             t.chair(9);
             t.listRecord(9, kChair, RecordKind::Object, modelRecord(RecordKind::Object, "nine"));
         },
         {},
         false},
        {"no type entry for its GUID", [](NewObjectsLot& t) { t.place(9, 0x0DDDDDDD); },
         countsOf({{LotSaveCounts::kNewObjectsLeftOut, 1}}), false},
        {"made by the start in place of a gone type",
         [](NewObjectsLot& t) {
             t.place(9, kGoneGuid, 1);
             t.owners.startedObjectIds.insert(9);
         },
         countsOf({{LotSaveCounts::kStartedInPlace, 1}}), false},
        {"made by the start, its type going on",
         [](NewObjectsLot& t) {
             t.chair(9);
             t.owners.startedObjectIds.insert(9);
         },
         countsOf({{LotSaveCounts::kNewObjects, 1}}), true},
        {"of a gone type, made during play", [](NewObjectsLot& t) { t.place(9, kGoneGuid, 1); },
         countsOf({{LotSaveCounts::kNewObjects, 1}}), true},
    };
    for (const Case& c : cases) {
        NewObjectsLot t;
        t.listRecord(3, kChair, RecordKind::Object, modelRecord(RecordKind::Object, "chair"));
        t.chair(3);
        t.listRecord(4, kGone, RecordKind::Object, modelRecord(RecordKind::Object, "gone"));
        c.setUp(t);
        // Copied after setUp, so that the records a row adds itself do not look like changes.
        const dbpf::PackageImage before = t.image;
        EXPECT_EQ(t.addNew(), c.counts);
        SCOPED_TRACE(c.name);
        if (c.written) {
            EXPECT_TRUE(t.written(9, RecordKind::Object));
        } else {
            EXPECT_TRUE(sameImage(t.image, before)) << c.name;
        }
    }
}

// An old record under the new object's own id is a model only if its attribute count equals what
// the definition asks for and its semi-attribute count equals the type entry's. Otherwise the
// type's first record is taken. The name in the written record tells which of the two was used.
TEST_F(NewObjectsTest, takesItsOwnOldRecordOnlyWhenItsCountsFitElseTheFirstOfItsType) {
    const Bytes garbage{1, 2, 3};
    struct Case {
        const char* name;
        // The number of values in the definition. With 58 the last one is value 57, so the
        // attribute count of 10 given below is not there and 8 is asked for.
        std::size_t definitionValues;
        // Compared in all 32 bits. With 0x10000 | kSemis a comparison of the low halves would
        // match the record and wrongly give "own".
        std::uint32_t entrySemis;
        std::optional<xobj::SavedObject> own; // none: bytes that don't read
        std::string model;
    };
    for (const Case& c : {
             Case{"counts that fit", 120, kSemis, modelRecord(RecordKind::Object, "own", 10), "own"},
             Case{"other attribute count", 120, kSemis, modelRecord(RecordKind::Object, "own", 8), "first"},
             Case{"other semi-attribute count", 120, kSemis, modelRecord(RecordKind::Object, "own", 10, 4), "first"},
             Case{"the entry's high half counts", 120, 0x10000 | kSemis, modelRecord(RecordKind::Object, "own", 10),
                  "first"},
             Case{"a definition without value 58 asks for 8", 58, kSemis, modelRecord(RecordKind::Object, "own", 8),
                  "own"},
             Case{"its own record does not read", 120, kSemis, std::nullopt, "first"},
         }) {
        NewObjectsLot t;
        t.types.entries[0] = entryOf(kChair, kChairGuid, 0, 0, c.entrySemis);
        // 12 attributes and 5 semi-attributes fit none of the rows that fall back on it, which
        // shows that the type's first record is taken without the count check.
        t.listRecord(3, kChair, RecordKind::Object, modelRecord(RecordKind::Object, "first", 12, 5));
        t.chair(3);
        t.place(9, kChairGuid, 1, {{word::kAttributeCount, 10}}, c.definitionValues);
        if (c.own) {
            t.appendRecord(9, RecordKind::Object, *c.own);
        } else {
            t.append(newKey(xobj::kObjectResourceType, 9), garbage);
        }
        // No blank record is counted in any row, so even the unreadable one found a model.
        EXPECT_EQ(t.addNew(), countsOf({{LotSaveCounts::kNewObjects, 1}})) << c.name;
        std::optional<xobj::SavedObject> record = t.written(9, RecordKind::Object);
        ASSERT_TRUE(record) << c.name;
        EXPECT_EQ(nameOf(*record), c.model) << c.name;
    }
}

// A new object can get the id of an earlier one whose record is still in the image. The record
// must be replaced where it stands: a second resource with the same key would make lookups by key
// ambiguous.
TEST_F(NewObjectsTest, replacesTheRecordOfAnEarlierObjectOfAnotherShapeInItsSlot) {
    listRecord(3, kChair, RecordKind::Object, modelRecord(RecordKind::Object, "first"));
    chair(3);
    // 30 attributes do not fit the chair's 8, so the record cannot serve as its own model and the
    // name changes from "old" to "first".
    const std::size_t old = appendRecord(9, RecordKind::Object, modelRecord(RecordKind::Object, "old", 30));
    // A resource after the old record, so that the slot is not the last and removing and appending
    // would show in the positions.
    append({0x12345678, kNewGroup, 1, 0}, Bytes{4, 5, 6});
    chair(9);
    const std::size_t resources = image.resources.size();
    const std::vector<std::size_t> dataOrder = image.dataOrder;

    EXPECT_EQ(addNew(), countsOf({{LotSaveCounts::kNewObjects, 1}}));
    EXPECT_EQ(image.resources.size(), resources);
    EXPECT_EQ(image.dataOrder, dataOrder);
    EXPECT_EQ(image.resources[old].key, newKey(xobj::kObjectResourceType, 9));
    EXPECT_EQ(nameOf(xobj::parse(lot_save_detail::plainBytes(image.resources[old]), 216, RecordKind::Object)), "first");
}

// When neither the object's own record nor the type's first one can be used, the object is still
// written, from a blank record. It then counts twice, as a new object and as a blank record.
TEST_F(NewObjectsTest, passesOverModelsThatDoNotReadUpToABlankRecord) {
    const Bytes garbage{1, 2, 3};
    // Well formed, but of version 146. With the map version also 146 it is read as such and then
    // has no way up to the written version, so it is passed over like garbage.
    const Bytes older = test::buildSavedObject(test::sampleSavedObject(146, RecordKind::Object), RecordKind::Object);
    struct Case {
        const char* name;
        std::uint32_t mapVersion;
        Bytes own;
        Bytes first;
    };
    for (const Case& c :
         {Case{"records that don't read", 216, garbage, garbage}, Case{"records with no upgrade", 146, older, older}}) {
        NewObjectsLot t;
        t.mapVersion = c.mapVersion;
        t.listed[3] = kChair;
        // Set by hand because listRecord takes a record it can write, and these bytes need not be
        // one.
        t.firstOfType[kChair] = t.append(newKey(xobj::kObjectResourceType, 3), c.first);
        t.chair(3);
        t.append(newKey(xobj::kObjectResourceType, 9), c.own);
        t.chair(9);
        EXPECT_EQ(t.addNew(), countsOf({{LotSaveCounts::kNewObjects, 1}, {LotSaveCounts::kBlankRecords, 1}})) << c.name;
        std::optional<xobj::SavedObject> record = t.written(9, RecordKind::Object);
        ASSERT_TRUE(record) << c.name;
        EXPECT_EQ(record->name, (std::array<std::uint8_t, 64>{})) << c.name;
    }
}

// Sets out every field of a blank record. What is not zero comes from the object, its definition
// or its type entry, or is a constant such as valueD and the tail's two values.
TEST_F(NewObjectsTest, makesRecordsFromZeroForATypeNoListedObjectHas) {
    SimObject& first = place(9, kNewGuid, 1, {{word::kAttributeCount, 10}});
    place(10, kNewGuid, 1);
    // Two blanks: the record just written for object 9 does not become a model for object 10 of
    // the same type.
    EXPECT_EQ(addNew(), countsOf({{LotSaveCounts::kNewObjects, 2}, {LotSaveCounts::kBlankRecords, 2}}));

    std::optional<xobj::SavedObject> record = written(9, RecordKind::Object);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->version, 216u);
    EXPECT_EQ(record->name, (std::array<std::uint8_t, 64>{}));
    // Object 9 stands at x 0xB0000 and y 0x30000, and divided by 65536 that gives 11 and 3, x
    // first.
    EXPECT_EQ(record->floats, (std::array<float, 6>{0, 0, 0, 0, 11, 3})) << "the place the object gives";
    EXPECT_EQ(record->valueA, 1u) << "its level";
    EXPECT_EQ(record->valueB, 1u);
    EXPECT_EQ(record->valueC, std::bit_cast<std::uint32_t>(0.0f));
    EXPECT_EQ(record->valueD, 0xFFFFFFFFu);
    EXPECT_EQ(record->valueE, 0u);
    EXPECT_EQ(record->valueF, 0u);
    EXPECT_EQ(record->attributes, std::vector<std::int16_t>(10, 0));
    EXPECT_EQ(record->semiAttributes, std::vector<std::int16_t>(kSemis, 0));
    EXPECT_EQ(record->blockA, (std::array<std::int16_t, 8>{}));
    EXPECT_EQ(record->blockB, (std::array<std::int16_t, 8>{}));
    std::array<std::int16_t, xobj::kDataSlots> data{};
    // The record holds fewer or as many slots as the object has data, so only the leading
    // kDataSlots values are compared.
    std::copy_n(first.objectData.begin(), data.size(), data.begin());
    EXPECT_EQ(record->data, data);
    xobj::Tail tail;
    tail.relationshipVersion = 3;
    tail.slotMarker = 0xFF9B;
    ASSERT_TRUE(record->tail);
    EXPECT_EQ(*record->tail, tail);
    EXPECT_FALSE(record->person);
    EXPECT_TRUE(record->trailing.empty());
    // Object 10's definition was given no attribute count, so the minimum applies.
    EXPECT_EQ(written(10, RecordKind::Object)->attributes.size(), 8u) << "at least 8 attributes";
}

// The limit is applied to the whole 32-bit entry value. 0x10000 gives 0x7FFF; cutting it to 16
// bits first would give 0.
TEST(NewObjects, givesABlankRecordAtMost32767SemiAttributes) {
    for (auto [semis, expected] : {std::pair{0u, 0u}, {0x7FFFu, 0x7FFFu}, {0x10000u, 0x7FFFu}}) {
        NewObjectsLot t;
        t.types.entries[4] = entryOf(kNew, kNewGuid, 0, 0, semis);
        t.place(9, kNewGuid, 1);
        t.addNew();
        std::optional<xobj::SavedObject> record = t.written(9, RecordKind::Object);
        ASSERT_TRUE(record) << semis;
        EXPECT_EQ(record->semiAttributes.size(), expected) << semis;
    }
}

// A new Zora whose own type has no model borrows another person type's record. Types are tried by
// ascending id, whatever their order in the image: 11 is not of the person kind, 12 does not read,
// 13 has 9 attributes where 8 are asked for, and 14 fits. 15 would fit too and comes first in the
// image, but its turn comes after 14.
TEST_F(NewObjectsTest, modelsANewZoraOnTheFirstFittingPersonRecordByTypeId) {
    struct Type {
        std::uint16_t id;
        std::uint16_t kind;
        Bytes bytes;
    };
    auto person = [](const std::string& name, std::size_t attributes = 8) {
        return xobj::write(modelRecord(RecordKind::Person, name, attributes), RecordKind::Person);
    };
    // In the order of the image; listed objects of these types need not go on.
    for (const Type& type :
         {Type{15, objt::kPersonKind, person("fifteen")}, Type{11, 0, person("not a person type")},
          Type{12, objt::kPersonKind, Bytes{1, 2, 3}}, Type{13, objt::kPersonKind, person("other counts", 9)},
          Type{14, objt::kPersonKind, person("fourteen")}}) {
        types.entries.push_back(entryOf(type.id, 0x0E000000u + type.id, type.kind));
        // Ids 111 to 115 are listed but have no live object, so a model does not depend on its
        // object going on.
        firstOfType[type.id] = append(newKey(xobj::kPersonResourceType, 100u + type.id), type.bytes);
        listed[100u + type.id] = type.id;
    }
    zora(9);
    EXPECT_EQ(addNew(), countsOf({{LotSaveCounts::kNewObjects, 1}}));
    std::optional<xobj::SavedObject> record = written(9, RecordKind::Person);
    ASSERT_TRUE(record);
    EXPECT_EQ(nameOf(*record), "fourteen");
}

// Unlike an object, a Zora gets no blank record. Without a person record to copy it is left out
// whole, and the chair's record does not stand in.
TEST_F(NewObjectsTest, leavesOutANewZoraWithoutAnotherPersonRecord) {
    listRecord(3, kChair, RecordKind::Object, modelRecord(RecordKind::Object, "first"));
    chair(3);
    zora(9);
    const dbpf::PackageImage before = image;
    EXPECT_EQ(addNew(), countsOf({{LotSaveCounts::kNewObjectsLeftOut, 1}}));
    EXPECT_TRUE(sameImage(image, before)) << "no record, routing aggregate or scene record";
}

// A sofa of two tiles: the master at 20, its part at 21.
Bytes partBlockOf(std::int32_t dx, std::int32_t dy, std::int32_t level, std::uint32_t high, std::uint32_t low,
                  std::uint32_t value56, std::uint16_t master) {
    // Writes 26 bytes, six 32-bit values and a 16-bit one, low byte first. Negative offsets are
    // cast to unsigned and so keep their two's complement bits: -1 is written as FF FF FF FF.
    BinaryWriter out;
    for (std::uint32_t value : {static_cast<std::uint32_t>(dx), static_cast<std::uint32_t>(dy),
                                static_cast<std::uint32_t>(level), high, low, value56})
        out.u32(value);
    out.u16(master);
    // The move is spelled out because a member of a local object is not moved from by a plain
    // return.
    return std::move(out.bytes);
}

// The offset is part minus master in whole tiles, rounded toward zero. In the first row 0x68000 -
// 0x50000 = 0x18000, a tile and a half, gives 1; in the second -0x18000 gives -1 and not -2, and
// -0x8000 gives 0.
TEST(NewObjects, givesAMultiTilePartItsOffsetFromItsMaster) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* name;
        std::int32_t masterX;
        std::int32_t partX;
        std::int32_t partY;     // the master's y is 0x30000
        std::int32_t partLevel; // the master's is 2
        // Split into two signed bytes, each widened to 32 bits: 0x8102 gives 0xFFFFFF81 and 2, and
        // 0x0203 gives 2 and 3.
        std::uint16_t partWord;
        // With 56 values the definition ends at value 55, so the 0x1234 set below is not there and
        // the block holds 0.
        std::size_t definitionValues;
        // The first row spells out the bytes, so that the layout is checked without partBlockOf.
        // In the last row the difference is 2^32 - 1, which over 65536 is 0xFFFF; a 32-bit
        // subtraction would wrap to -1 and give 0.
        Bytes block;
    };
    for (const Case& c : {
             Case{"one tile and a half along the master's x",
                  0x50000,
                  0x68000,
                  0x30000,
                  2,
                  0x8102,
                  120,
                  {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x81, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0x34, 0x12, 0, 0, 20, 0}},
             Case{"behind, half a tile aside, a level down, no value 56", 0x50000, 0x38000, 0x28000, 1, 0x0203, 56,
                  partBlockOf(-1, 0, -1, 2, 3, 0, 20)},
             Case{"further apart than 32 bits hold", kLeast, kMost, 0x30000, 2, 0x0001, 120,
                  partBlockOf(0xFFFF, 0, 0, 0, 1, 0x1234, 20)},
         }) {
        NewObjectsLot t;
        SimObject& master = t.place(20, kSofaGuid, 4);
        master.x = c.masterX;
        master.level = 2;
        // An object whose group value is its own id is the master; the part below names the same
        // id and differs from its own.
        master.objectData[object_data::kGroup] = 20;
        SimObject& part =
            t.place(21, kSofaGuid, 4, {{kPartWord, c.partWord}, {kPartValueWord, 0x1234}}, c.definitionValues);
        part.x = c.partX;
        part.y = c.partY;
        part.level = c.partLevel;
        part.objectData[object_data::kGroup] = 20;
        EXPECT_EQ(t.addNew(), countsOf({{LotSaveCounts::kNewObjects, 2},
                                        {LotSaveCounts::kBlankRecords, 2},
                                        {LotSaveCounts::kSceneRecords, 1}}))
            << c.name;
        std::optional<xobj::SavedObject> record = t.written(21, RecordKind::Xmto);
        ASSERT_TRUE(record && record->tail) << c.name;
        EXPECT_EQ(record->tail->materialBlock, c.block) << c.name;
        EXPECT_TRUE(t.scene(20)) << c.name << ": the master has the scene record";
        EXPECT_FALSE(t.find(newKey(cobject::kResourceType, 21))) << c.name << ": the part has none";
    }
}

TEST_F(NewObjectsTest, leavesOutAMultiTilePartWithoutItsMaster) {
    SimObject& part = place(21, kSofaGuid, 4);
    part.objectData[object_data::kGroup] = 20;
    const dbpf::PackageImage before = image;
    // The blank record is counted although nothing is written: the model is settled before the
    // part turns out to have no master.
    EXPECT_EQ(addNew(), countsOf({{LotSaveCounts::kNewObjectsLeftOut, 1}, {LotSaveCounts::kBlankRecords, 1}}));
    EXPECT_TRUE(sameImage(image, before));
}

// The scene record is modelled on the lowest listed id that is live and has a Person chain, here
// 3. Zora 5 comes earlier in the image, 2 is lower but its object is gone, and 1 is lower but has
// an Animatable chain.
TEST_F(NewObjectsTest, givesANewZoraAnEmptyRoutingAggregateAndASceneRecordLikeTheFirstListedZoras) {
    world.simulationTime = 5000.0;
    // Weights the three arguments differently, so that a swap shows. Level 1 at scene x 3 and y 11
    // gives 100 + 30 + 11 = 141; with x and y exchanged it would be 100 + 110 + 3 = 213.
    owners.groundHeight = [](int level, float x, float y) { return static_cast<float>(level) * 100 + x * 10 + y; };
    listWithScene(5, kZora, cobject::Chain::Person);
    zora(5);
    listWithScene(3, kZora, cobject::Chain::Person);
    zora(3);
    listWithScene(2, kGone, cobject::Chain::Person); // its object is gone
    listWithScene(1, kLamp, cobject::Chain::Animatable);
    lamp(1);
    SimObject& born = zora(9);

    // The routing aggregate is written too but appears in no count.
    EXPECT_EQ(addNew(), countsOf({{LotSaveCounts::kNewObjects, 1}, {LotSaveCounts::kSceneRecords, 1}}));
    const dbpf::StoredResource* aggregate = find(newKey(kAggregateType, 9));
    ASSERT_TRUE(aggregate);
    EXPECT_EQ(lot_save_detail::plainBytes(*aggregate),
              lotrecords::writeRoutingAggregate(lotrecords::RoutingAggregate{}));

    const float height = 100 + 3 * 10 + 11; // level 1, scene x = its y (3), scene y = its x (11)
    lot_save_detail::ClipHandles clips;
    // Built by the same function the save uses, so the comparison checks which model, time and
    // height went in, and not what the function makes of them.
    cobject::Record expected = lot_save_detail::newZoraSceneRecord(sceneOf(cobject::Chain::Person, 3), born, world,
                                                                   5000.0, nullptr, height, owners, &clips);
    EXPECT_EQ(expected.object.place[2], height);
    EXPECT_EQ(scene(9), expected);
}

TEST_F(NewObjectsTest, putsANewZoraAtHeightZeroWithoutTheGroundCallable) {
    listWithScene(3, kZora, cobject::Chain::Person);
    zora(3);
    zora(9);
    addNew();
    std::optional<cobject::Record> record = scene(9);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->object.place[2], 0.0f);
}

// The definition's kind decides the chain, and three things can still prevent the record: no
// callable for model names, a master other than the object itself, or, for an animatable object,
// no listed animatable record to copy settings from. The object's own record is written and
// counted in every row.
TEST(NewObjects, givesOtherObjectsTheSceneRecordTheirKindAsksFor) {
    struct Case {
        const char* name;
        std::uint16_t kind;  // the definition's
        std::int16_t master; // object data 19; 9 is the object itself, 3 a listed chair
        bool withModelName;
        bool withAnotherAnimatable;
        std::optional<cobject::Chain> chain;
    };
    for (const Case& c : {
             Case{"a kind without a scene record", 1, 0, true, true, std::nullopt},
             Case{"a plain object", 4, 0, true, true, cobject::Chain::Object},
             Case{"without model names", 4, 0, false, true, std::nullopt},
             Case{"a part of another's multi-tile object", 4, 3, true, true, std::nullopt},
             Case{"its own multi-tile master", 4, 9, true, true, cobject::Chain::Object},
             Case{"an animatable object", 8, 0, true, true, cobject::Chain::Animatable},
             Case{"an animatable object without another's", 8, 0, true, false, std::nullopt},
             Case{"an object of a person's chain", 16, 0, true, true, cobject::Chain::Person},
         }) {
        NewObjectsLot t;
        if (!c.withModelName) t.owners.modelName = nullptr;
        t.listWithScene(3, kChair, cobject::Chain::Object);
        t.chair(3);
        if (c.withAnotherAnimatable) {
            t.listWithScene(4, kLamp, cobject::Chain::Animatable);
            t.lamp(4);
        }
        SimObject& object = t.place(9, kNewGuid, c.kind);
        object.objectData[object_data::kGroup] = c.master;
        LotSaveCounts counts = t.addNew();
        EXPECT_EQ(counts[LotSaveCounts::kNewObjects], 1u) << c.name;
        EXPECT_EQ(counts[LotSaveCounts::kSceneRecords], c.chain ? 1u : 0u) << c.name;
        std::optional<cobject::Record> record = t.scene(9);
        EXPECT_EQ(record.has_value(), c.chain.has_value()) << c.name;
        if (!record || !c.chain) continue;
        EXPECT_EQ(record->chain, *c.chain) << c.name;
        EXPECT_EQ(record->object.name, "type5_model") << c.name;
        cobject::AnimatablePart settings;
        // Only an Animatable chain copies its settings from lamp 4. The other chains get the fixed
        // new settings, even in rows where the lamp is present.
        if (*c.chain == cobject::Chain::Animatable) {
            settings = sceneOf(cobject::Chain::Animatable, 4).animatable;
        } else {
            std::ranges::copy(lot_save_detail::newAnimatableSettings(), settings.values.begin());
        }
        lot_save_detail::ClipHandles clips;
        EXPECT_EQ(*record, lot_save_detail::newObjectSceneRecord(*c.chain, "type5_model", settings, object, t.world,
                                                                 0.0, nullptr, t.owners, &clips))
            << c.name;
    }
}

// Record 6 comes first in the image, 3 is lower but has another chain, 2 is lower but its object
// is gone, and 5 belongs to no listed object. That leaves 4.
TEST_F(NewObjectsTest, takesTheAnimatablePartOfTheLowestListedLiveAnimatableRecord) {
    listWithScene(6, kLamp, cobject::Chain::Animatable);
    lamp(6);
    listWithScene(4, kLamp, cobject::Chain::Animatable);
    lamp(4);
    listWithScene(3, kChair, cobject::Chain::Object);
    chair(3);
    listWithScene(2, kGone, cobject::Chain::Animatable);
    listScene(5, sceneOf(cobject::Chain::Animatable, 5)); // of no listed object
    lamp(9);
    lamp(10);
    EXPECT_EQ(addNew(), countsOf({{LotSaveCounts::kNewObjects, 2}, {LotSaveCounts::kSceneRecords, 2}}));
    for (std::uint32_t id : {9u, 10u}) {
        std::optional<cobject::Record> record = scene(id);
        ASSERT_TRUE(record) << id;
        // sceneOf marks a record with its id, so values 2 to 6 must each be 4.
        EXPECT_EQ(std::vector(record->animatable.values.begin() + 2, record->animatable.values.begin() + 7),
                  std::vector<std::uint32_t>(5, 4))
            << id << ": lamp 4's five values";
    }
}

// Objects are placed in the order 12, 10, 11, so ascending ids in the image cannot come from the
// order of creation. Within one object the saved record comes first, then the aggregate or the
// scene record.
TEST_F(NewObjectsTest, keysEveryRecordByIdAndAppendsThemInIdOrder) {
    listRecord(3, kZora, RecordKind::Person, modelRecord(RecordKind::Person, "three"));
    zora(3);
    append({cobject::kResourceType, 0x1234, 12, 0}, Bytes{7, 7}); // another group: not the new record's key
    place(12, kNewGuid, 4);
    chair(10);
    zora(11);
    const std::size_t before = image.resources.size();

    // The blanks are chair 10 and object 12, whose types have no listed record. Zora 11 copies
    // person 3, but gets no scene record because no listed Zora has one.
    EXPECT_EQ(addNew(), countsOf({{LotSaveCounts::kNewObjects, 3},
                                  {LotSaveCounts::kBlankRecords, 2},
                                  {LotSaveCounts::kSceneRecords, 1}}));
    std::vector<dbpf::ResourceKey> keys;
    for (std::size_t i = before; i < image.resources.size(); ++i)
        keys.push_back(image.resources[i].key);
    EXPECT_EQ(keys, (std::vector<dbpf::ResourceKey>{newKey(xobj::kObjectResourceType, 10),
                                                    newKey(xobj::kPersonResourceType, 11), newKey(kAggregateType, 11),
                                                    newKey(xobj::kObjectResourceType, 12),
                                                    newKey(cobject::kResourceType, 12)}));
    std::vector<std::size_t> order(image.dataOrder.end() - 5, image.dataOrder.end());
    EXPECT_EQ(order, (std::vector<std::size_t>{before, before + 1, before + 2, before + 3, before + 4}));
    // Zora 3 is not among them: it continues, and this step adds just the ids it wrote itself.
    EXPECT_EQ(savedIds, (std::unordered_set<std::uint32_t>{10, 11, 12}));
}

// Nothing is rolled back when a record cannot be written. Chair 9 comes first by id and is already
// in the image when chair 10 fails, so a caller that catches the error must not take the image for
// the one it passed in.
TEST_F(NewObjectsTest, passesOnARecordWritersRefusalWithTheImagePartExtended) {
    // Maps the frame's code group to a type, so that the refusal comes from the number of values
    // and not from the group.
    owners.typeIdOfGroup[kGroup] = kChair;
    chair(9);
    SimObject& stuck = chair(10);
    Frame frame;
    frame.codeGroup = kGroup;
    frame.params.assign(256, 1);
    stuck.thread.frames.push_back(frame);
    const std::size_t before = image.resources.size();
    EXPECT_EQ(test::failureOf([&] { addNew(); }), "XOBJ: a stack frame has too many values to write");
    EXPECT_EQ(image.resources.size(), before + 1);
    EXPECT_TRUE(written(9, RecordKind::Object));
    EXPECT_FALSE(find(newKey(xobj::kObjectResourceType, 10)));
}

// Follows the steps of a save in order: add the objects, build the map from the saved ids, check
// the image against it, store the map and write the package. Then it reads the package both as an
// image and as a lot.
TEST(NewObjects, giveALotThatReadsBackWithEveryNewObject) {
    NewObjectsLot t;
    t.owners.groundHeight = [](int, float, float) { return 0.25f; };
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> listing{{3, kChair}, {4, kLamp}, {5, kZora}};
    test::LotPackageBuilder builder;
    builder.objectTypes(t.types)
        .objectMap(test::sampleObjectMap(listing))
        .raw(0x12345678, 7, Bytes(300, 'k'))
        .compressed()
        .savedObject(3, test::sampleLotObject(3, RecordKind::Object), RecordKind::Object)
        .savedObject(4, test::sampleLotObject(4, RecordKind::Object), RecordKind::Object)
        .sceneObject(4, sceneOf(cobject::Chain::Animatable, 4))
        .savedObject(5, test::sampleLotObject(5, RecordKind::Person), RecordKind::Person)
        .sceneObject(5, sceneOf(cobject::Chain::Person, 5))
        .raw(0x12345678, 8, Bytes{1, 2, 3});
    const dbpf::PackageImage original = dbpf::readImage(builder.build());
    t.image = original;
    for (auto [id, typeId] : listing)
        t.listed[id] = typeId;
    // Finds each type's first record in image order. Scene records carry their object's instance
    // number too, so the type of the resource must be looked at, or a scene record could be taken
    // for a model.
    for (std::size_t place = 0; place < t.image.resources.size(); ++place) {
        const dbpf::ResourceKey& key = t.image.resources[place].key;
        if (t.listed.contains(key.instance) && key.type != cobject::kResourceType && key.type != objm::kResourceType)
            t.firstOfType.try_emplace(static_cast<std::uint16_t>(t.listed[key.instance]), place);
    }
    t.chair(3);
    t.lamp(4);
    t.zora(5);
    t.chair(9);
    t.lamp(10);
    t.place(12, kNewGuid, 4);
    SimObject& master = t.place(20, kSofaGuid, 4);
    master.objectData[object_data::kGroup] = 20;
    SimObject& part = t.place(21, kSofaGuid, 4);
    part.objectData[object_data::kGroup] = 20;
    t.zora(22);

    SaveState state{.image = t.image, .world = t.world, .owners = t.owners};
    state.types = t.types;
    state.listed = t.listed;
    state.firstRecordOfType = t.firstOfType;
    addNewObjects(state);
    EXPECT_EQ(state.counts[LotSaveCounts::kNewObjects], 6u);
    // Looked up only after the new records are in, because appending may move the vector and leave
    // an earlier iterator dangling.
    auto mapAt = std::ranges::find_if(t.image.resources, [](const dbpf::StoredResource& resource) {
        return resource.key.type == objm::kResourceType && resource.key.instance == objm::kMapInstance;
    });
    ASSERT_NE(mapAt, t.image.resources.end());
    // state.savedIds is what brings the new objects into the map, so the map can be built only
    // after they have been added.
    objm::MapRecord map =
        objectMapRecord(*objm::readMapRecord(lot_save_detail::plainBytes(*mapAt)), t.types, t.world, state.savedIds);
    lot_save_detail::checkListedRecords(t.image, map, t.types, t.listed, false);
    *mapAt = dbpf::storeResource(mapAt->key, objm::writeMapRecord(map));

    Bytes bytes = dbpf::writeImage(t.image);
    const dbpf::PackageImage reread = dbpf::readImage(bytes);
    dbpf::Package package(bytes);
    const content::Lot lot = content::loadLot(package);

    for (const content::LotProblem& problem : lot.problems)
        ADD_FAILURE() << problem.instance << ": " << problem.message;
    std::vector<std::uint32_t> instances;
    for (const content::LotObject& object : lot.objects)
        instances.push_back(object.instance);
    EXPECT_EQ(instances, (std::vector<std::uint32_t>{3, 4, 5, 9, 10, 12, 20, 21, 22}));
    auto objectOf = [&](std::uint32_t instance) {
        return *std::ranges::find(lot.objects, instance, &content::LotObject::instance);
    };
    content::LotObject sofaPart = objectOf(21);
    EXPECT_EQ(sofaPart.recordType, xobj::kXmtoResourceType);
    ASSERT_TRUE(sofaPart.saved.tail);
    // place sets ids 20 and 21 one tile apart in x, at the same y and level, so the offset is 1,
    // 0, 0. The definition was given no part values, so the rest is 0 up to the master's id.
    EXPECT_EQ(sofaPart.saved.tail->materialBlock, partBlockOf(1, 0, 0, 0, 0, 0, 20));
    EXPECT_EQ(objectOf(22).recordType, xobj::kPersonResourceType);
    EXPECT_TRUE(lot.savedJoints.contains(22)) << "the new Zora's scene record";
    EXPECT_TRUE(lot.savedJoints.contains(10)) << "the new lamp's";

    auto stored = [&](const dbpf::ResourceKey& key) -> const dbpf::StoredResource* {
        auto found = std::ranges::find(reread.resources, key, &dbpf::StoredResource::key);
        return found == reread.resources.end() ? nullptr : &*found;
    };
    const dbpf::StoredResource* aggregate = stored(newKey(kAggregateType, 22));
    ASSERT_TRUE(aggregate);
    EXPECT_EQ(lot_save_detail::plainBytes(*aggregate),
              lotrecords::writeRoutingAggregate(lotrecords::RoutingAggregate{}));
    ASSERT_GE(reread.resources.size(), original.resources.size());
    // None of the new ids had an old record, so nothing is replaced and the old resources keep
    // their positions and stored bytes. Only the map differs, as it was written anew.
    for (std::size_t i = 0; i < original.resources.size(); ++i) {
        if (original.resources[i].key == mapAt->key) continue;
        EXPECT_EQ(reread.resources[i].key, original.resources[i].key) << i;
        EXPECT_EQ(reread.resources[i].bytes, original.resources[i].bytes) << i;
    }
}

} // namespace
} // namespace wrn::sim
