/*
 * Runs the record adders on hand-made looks, writes the package out and reads the records back.
 * The age data refers to other resources by their position in a reference list, so the tests check
 * that list and the positions together: a model key, a zero key and the skeleton come first, and
 * face parts and outfit keys follow from position 3. The order in which records are appended is
 * pinned as well.
 */
#include "sim/saving/characters/look_records.h"

#include "formats/code/reflist.h"
#include "formats/hash.h"
#include "formats/package/package_writer.h"
#include "sim/saving/characters/character_file.h"
#include "sim/saving/characters/character_look.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::sim {
namespace {

using Keys = std::vector<dbpf::ResourceKey>;
using propset::Property;

constexpr dbpf::ResourceKey kZero{};
// Instance 1, the same as the main reference list, so this part brings no list of its own; later
// parts have instances from 2 up and each brings one.
constexpr dbpf::ResourceKey kOwnFacePart{kFacePartType, 0xFFFFFFFF, 1, 0};
constexpr dbpf::ResourceKey kSkeleton{0xE519C933, 0x1C000000, 77, 0};

dbpf::ResourceKey part(std::uint32_t n) { return {0x0C560F39, 0x1C000000, n, 0}; }

// The records the adders appended, decompressed, by key.
struct Added {
    dbpf::PackageImage image;
    // Writes and reopens the whole package on each call, so a test sees the stored form of a
    // record. A missing key throws, which fails the test instead of passing for an empty record.
    std::vector<std::uint8_t> bytes(const dbpf::ResourceKey& key) const {
        const std::vector<std::uint8_t> written = dbpf::writeImage(image);
        dbpf::Package package{std::vector<std::uint8_t>(written)};
        for (const dbpf::IndexEntry& entry : package.entries)
            if (entry.key == key) return package.read(entry);
        throw std::runtime_error("no such resource");
    }
    std::vector<Property> properties(const dbpf::ResourceKey& key) const {
        return propset::readBinary(bytes(key)).value();
    }
    // Keeps the order of the stored links, because the "le" entries hold positions in this list.
    Keys list(std::uint32_t instance) const {
        Keys keys;
        for (const scenegraph::Link& link : reflist::parse(bytes({kResourceListKey.type, 0xFFFFFFFF, instance, 0})))
            keys.push_back({link.type, link.group, link.instance, link.instanceHigh});
        return keys;
    }
    std::vector<dbpf::ResourceKey> order() const {
        std::vector<dbpf::ResourceKey> keys;
        for (const dbpf::StoredResource& resource : image.resources)
            keys.push_back(resource.key);
        return keys;
    }
};

// Returns a reference into the caller's vector. Passing a temporary works only when the field is
// read in the same expression, as with named(...).word; a reference kept past that would dangle.
const Property& named(const std::vector<Property>& properties, const std::string& key) {
    for (const Property& property : properties)
        if (property.key == key) return property;
    throw std::runtime_error("no property " + key);
}

std::vector<std::uint32_t> entriesOf(const std::vector<Property>& properties, std::size_t list) {
    std::vector<std::uint32_t> entries;
    // The closing underscore keeps list 1 from taking in le10_ and le11_ entries, which a look of
    // twelve lists has.
    const std::string prefix = "le" + std::to_string(list) + "_";
    for (const Property& property : properties)
        if (property.key.starts_with(prefix)) entries.push_back(property.word);
    return entries;
}

// Outfits and overlay categories stay empty for each test to fill. The stretch of 1.25 is exact in
// binary, so its bits can be compared.
MadeAgeLook madeLook() {
    MadeAgeLook look;
    look.age = 8;
    look.gender = 2;
    look.ageIndex = 3;
    look.stretch = 1.25f;
    look.skinColor = "skin";
    look.hairColor = "hair";
    look.eyeColor = "eyes";
    look.skeleton = kSkeleton;
    return look;
}

TEST(LookRecords, FaceModelKeysAreTheKeysOfTheirNames) {
    // A fixed key pins the hash itself, which the computed one below can't do since it calls the
    // same hash function.
    EXPECT_EQ(newFaceModelKey(7, 0), (dbpf::ResourceKey{0xE519C933, 0xFFFFFFFF, 0xFF073E95, 0x96F05F56}));
    const std::uint64_t key = hash::scenegraphKey("age3_2_cres");
    EXPECT_EQ(newFaceModelKey(3, 2),
              (dbpf::ResourceKey{0xE519C933, 0xFFFFFFFF, std::uint32_t(key), std::uint32_t(key >> 32)}));
}

TEST(LookRecords, TheAgeHeadAndTheFacePartHoldTheirPropertiesInOrder) {
    const std::vector<Property> head = ageHead(0xFFFF, 8, 2, 1.25f, "skin", "hair", "eyes", 4);
    // A float is held in the word as its bits. The order counts, as whole vectors are compared.
    // skeletonkeyidx 2 is the skeleton's position in the main list, and listcnt is the last
    // argument.
    const std::vector<Property> expectedHead = {
        {propset::AnyUint32, "product", 0xFFFF, {}, {}},
        {propset::AnyUint32, "age", 8, {}, {}},
        {propset::AnyUint32, "gender", 2, {}, {}},
        {propset::AnyUint32, "species", 1, {}, {}},
        {propset::AnyUint32, "allowedparts", 63, {}, {}},
        {propset::AnyFloat32, "stretch", std::bit_cast<std::uint32_t>(1.25f), {}, {}},
        {propset::AnyString, "skincolor", 0, "skin", {}},
        {propset::AnyString, "haircolor", 0, "hair", {}},
        {propset::AnyString, "eyecolor", 0, "eyes", {}},
        {propset::AnyUint32, "skeletonkeyidx", 2, {}, {}},
        {propset::AnyUint32, "fitness", 0, {}, {}},
        {propset::AnyUint32, "validparts", 0xFFFFFFFF, {}, {}},
        {propset::AnyUint32, "activecat", 1, {}, {}},
        {propset::AnyString, "creatorid", 0, kEmptyCreator, {}},
        {propset::AnyUint32, "listcnt", 4, {}, {}}};
    EXPECT_EQ(head, expectedHead);
    EXPECT_EQ(propset::readBinary(propset::writeBinary(head)), head);

    const std::optional<std::vector<Property>> part = propset::readBinary(ownFacePart(8, 2, "skin", "hair", 4));
    ASSERT_TRUE(part);
    // resourcekeyidx 0 and shapekeyidx 1 match the positions of the model key and the zero key
    // that start the reference lists. The last argument, 4, comes out as category.
    const std::vector<Property> expectedPart = {{propset::AnyUint32, "version", 6, {}, {}},
                                                {propset::AnyUint32, "product", 0xFFFF, {}, {}},
                                                {propset::AnyUint32, "age", 8, {}, {}},
                                                {propset::AnyUint32, "gender", 2, {}, {}},
                                                {propset::AnyUint32, "species", 1, {}, {}},
                                                {propset::AnyUint32, "parts", 2, {}, {}},
                                                {propset::AnyUint32, "outfit", 2, {}, {}},
                                                {propset::AnyUint32, "flags", 1, {}, {}},
                                                {propset::AnyString, "name", 0, "", {}},
                                                {propset::AnyString, "creator", 0, kEmptyCreator, {}},
                                                {propset::AnyString, "family", 0, kEmptyCreator, {}},
                                                {propset::AnyFloat32, "genetic", 0, {}, {}},
                                                {propset::AnySint32, "priority", 0, {}, {}},
                                                {propset::AnyString, "type", 0, "skin", {}},
                                                {propset::AnyString, "skintone", 0, "skin", {}},
                                                {propset::AnyString, "hairtone", 0, "hair", {}},
                                                {propset::AnyUint32, "category", 4, {}, {}},
                                                {propset::AnyUint32, "shoe", 0, {}, {}},
                                                {propset::AnyUint32, "fitness", 0, {}, {}},
                                                {propset::AnyUint32, "resourcekeyidx", 0, {}, {}},
                                                {propset::AnyUint32, "shapekeyidx", 1, {}, {}},
                                                {propset::AnyUint32, "numoverrides", 0, {}, {}}};
    EXPECT_EQ(*part, expectedPart);
    // At age 16 the hair argument gives way to the elder tone; at age 8 above it was kept.
    EXPECT_EQ(named(propset::readBinary(ownFacePart(16, 2, "skin", "hair", 0)).value(), "hairtone").text,
              kElderHairTone);
}

TEST(LookRecords, AMadeLookListsItsFacePartsAndOutfitsAfterTheSkeleton) {
    const dbpf::ResourceKey f = part(1), a = part(2), b = part(3);
    MadeAgeLook look = madeLook();
    // The first list holds a face key that must give way to the made face parts; the second is
    // carried over as it is.
    look.outfits = {{0x00010002, {f}}, {0x00010008, {a, b}}};
    look.overlayCategories = {4};
    Added added;
    addMadeLookRecords(added.image, look);

    EXPECT_EQ(added.order(), (Keys{kAgeDataKey,
                                   kResourceListKey,
                                   kOwnFacePart,
                                   {kFacePartType, 0xFFFFFFFF, 2, 0},
                                   {kResourceListKey.type, 0xFFFFFFFF, 2, 0}}));
    const dbpf::ResourceKey facePart2{kFacePartType, 0xFFFFFFFF, 2, 0};
    // Positions are 0 model, 1 zero key, 2 skeleton, 3 and 4 face parts, 5 and 6 the second
    // outfit. So list 0 holds 3 and 4, list 1 holds 5 and 6, and the old face key part(1) is gone.
    EXPECT_EQ(added.list(1), (Keys{newFaceModelKey(3, 0), kZero, kSkeleton, kOwnFacePart, facePart2, a, b}));
    const std::vector<Property> properties = added.properties(kAgeDataKey);
    EXPECT_EQ(named(properties, "listcnt").word, 2u);
    // Outfit keys are stored as decimal text: 0x00010002 is 65536 + 2 = 65538, and 0x00010008 is
    // 65544.
    EXPECT_EQ(named(properties, "lk0").text, "65538");
    EXPECT_EQ(named(properties, "ls1").text, "2");
    EXPECT_EQ(named(properties, "lk1").text, "65544");
    EXPECT_EQ(entriesOf(properties, 0), (std::vector<std::uint32_t>{3, 4}));
    EXPECT_EQ(entriesOf(properties, 1), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(named(properties, "stretch").word, std::bit_cast<std::uint32_t>(1.25f));
    EXPECT_EQ(named(added.properties(facePart2), "category").word, 4u);
    EXPECT_EQ(named(added.properties(kOwnFacePart), "category").word, 0u);
    // Overlay numbers start at 1, so the first overlay has part instance 2 but model key (3, 1).
    EXPECT_EQ(added.list(2), (Keys{newFaceModelKey(3, 1), kZero}));
    EXPECT_NO_THROW(dbpf::verifyPackage(dbpf::writeImage(added.image)));
}

TEST(LookRecords, AMadeLookListsEachKeyOnceFromTheFirstOutfitEntryOn) {
    struct Case {
        const char* name;
        std::map<std::uint32_t, Keys> outfits;
        std::vector<std::uint32_t> overlays;
        Keys after; // the list past the skeleton
        std::vector<std::vector<std::uint32_t>> entries;
    };
    // In the face list both old keys become position 3 and the overlay adds 4, giving 3, 3, 4. A
    // key in two outfits reuses its position, so part(1) stays 3 in the second list. The
    // skeleton's own place doesn't count as a match, so an outfit holding that key stores it again
    // at 3. An empty outfit takes no list number: the outfit after it becomes list 0.
    const Case cases[] = {
        {"a face list of two keys",
         {{0x00020002, {part(1), part(2)}}},
         {5},
         {kOwnFacePart, {kFacePartType, 0xFFFFFFFF, 2, 0}},
         {{3, 3, 4}}},
        {"a key of two lists", {{0x10, {part(1)}}, {0x20, {part(2), part(1)}}}, {}, {part(1), part(2)}, {{3}, {4, 3}}},
        {"the skeleton again", {{0x10, {kSkeleton}}}, {}, {kSkeleton}, {{3}}},
        {"an empty list", {{0x10, {}}, {0x20, {part(1)}}}, {}, {part(1)}, {{3}}},
    };
    for (const Case& c : cases) {
        MadeAgeLook look = madeLook();
        look.outfits = c.outfits;
        look.overlayCategories = c.overlays;
        Added added;
        addMadeLookRecords(added.image, look);
        Keys expected = {newFaceModelKey(3, 0), kZero, kSkeleton};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(added.list(1), expected) << c.name;
        const std::vector<Property> properties = added.properties(kAgeDataKey);
        EXPECT_EQ(named(properties, "listcnt").word, c.entries.size()) << c.name;
        for (std::size_t r = 0; r < c.entries.size(); ++r)
            EXPECT_EQ(entriesOf(properties, r), c.entries[r]) << c.name << " list " << r;
    }
}

TEST(LookRecords, ABabyLookNamesItsEightKeysTwelveListsAndAFacePartForEveryLaterAge) {
    BabyLook look;
    look.gender = 1;
    look.skinColor = "skin";
    look.hairColor = "hair";
    look.eyeColor = "eyes";
    look.parts = {part(10), part(11), part(12), part(13)};
    dbpf::PackageImage image =
        newCharacterPackage(std::vector<TemplateResource>{{{0x4F424A44, 1, 0x80, 0},
                                                           [] {
                                                               std::vector<std::uint8_t> bytes(294, 0);
                                                               bytes[280] = 10;
                                                               return bytes;
                                                           }()}},
                            {"N001_User00000", "Ann", "", 5, 6, {}}, std::vector<std::uint8_t>{1});
    // The package already holds resources, so the count before the call marks where the added ones
    // start.
    const std::size_t before = image.resources.size();
    Added added;
    addBabyLookRecords(image, look);
    added.image = image;

    // The baby skeleton has a group of its own, not 0xFFFFFFFF as the face models have; the
    // literal key below pins the name hash.
    const std::uint64_t skeleton = hash::scenegraphKey("buSkel_cres");
    const dbpf::ResourceKey babySkeleton{0xE519C933, 0x1C0532FA, std::uint32_t(skeleton),
                                         std::uint32_t(skeleton >> 32)};
    EXPECT_EQ(babySkeleton, (dbpf::ResourceKey{0xE519C933, 0x1C0532FA, 0xFFF2F1EC, 0x32F5382F}));
    EXPECT_EQ(added.list(1),
              (Keys{newFaceModelKey(5, 0), kZero, babySkeleton, kOwnFacePart, part(10), part(11), part(12), part(13)}));

    const std::vector<Property> properties = added.properties(kAgeDataKey);
    EXPECT_EQ(named(properties, "product").word, 0u);
    // Age index 5 gives flag 1 << 5 = 32, to go with model key (5, 0) above.
    EXPECT_EQ(named(properties, "age").word, 32u);
    EXPECT_EQ(named(properties, "stretch").word, std::bit_cast<std::uint32_t>(1.0f));
    EXPECT_EQ(named(properties, "listcnt").word, 12u);
    // Rows follow the numeric order of the outfit keys, not that of their text: 65538 comes before
    // 1048578. Position 3 is the made face part, and 4 to 7 are part(10) to part(13). 8388610 is
    // 0x00800002 and ends in 2 like the face lists, yet it takes part(13).
    const std::vector<std::pair<const char*, std::uint32_t>> rows = {
        {"65538", 3},   {"65544", 4},   {"524290", 3},  {"1048578", 3},  {"2097154", 3},  {"4194306", 3},
        {"8388609", 5}, {"8388610", 7}, {"8388616", 6}, {"16777218", 3}, {"33554434", 3}, {"268435458", 3}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(named(properties, "ls" + std::to_string(r)).text, "1") << r;
        EXPECT_EQ(named(properties, "lk" + std::to_string(r)).text, rows[r].first) << r;
        EXPECT_EQ(entriesOf(properties, r), std::vector<std::uint32_t>{rows[r].second}) << r;
    }

    const Keys all = added.order();
    const Keys order(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    Keys expectedOrder = {kAgeDataKey, kResourceListKey, kOwnFacePart};
    for (std::uint32_t instance = 2; instance <= 7; ++instance) {
        expectedOrder.push_back({kFacePartType, 0xFFFFFFFF, instance, 0});
        expectedOrder.push_back({kResourceListKey.type, 0xFFFFFFFF, instance, 0});
    }
    EXPECT_EQ(order, expectedOrder);
    // Three of the six later parts, as instance, age flag and age index. The flag can't be worked
    // out as 1 << index: index 4 has 16, but index 7 has 64. It isn't baseFaceAgeFlag either,
    // which gives 8 for 7.
    const std::vector<std::tuple<std::uint32_t, std::uint32_t, int>> ages = {{2, 1, 0}, {5, 64, 7}, {7, 16, 4}};
    for (const auto& [instance, flag, ageIndex] : ages) {
        EXPECT_EQ(named(added.properties({kFacePartType, 0xFFFFFFFF, instance, 0}), "age").word, flag) << instance;
        EXPECT_EQ(added.list(instance), (Keys{newFaceModelKey(ageIndex, 0), kZero})) << instance;
    }
    const std::vector<std::uint8_t> written = dbpf::writeImage(image);
    EXPECT_NO_THROW(dbpf::verifyPackage(written));
}

} // namespace
} // namespace wrn::sim
