/*
 * Writes the records that describe a new character's look: the age data, the resource list, and
 * face parts for the face and for each overlay or later age of a newborn. The age data names parts
 * by their index in the resource list, so its order is a contract: face model, zero key, skeleton,
 * then outfit parts from index 3. addMadeLookRecords grows the list while it collects outfit
 * entries and writes it once complete; addBabyLookRecords uses a fixed list that a table of
 * indexes refers to.
 */
#include "sim/saving/characters/look_records.h"

#include "formats/hash.h"
#include "sim/saving/characters/character_file.h"
#include "sim/saving/characters/character_look.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <utility>

namespace wrn::sim {
namespace {

using propset::Property;
using Keys = std::vector<dbpf::ResourceKey>;

constexpr std::uint32_t kModelType = 0xE519C933;
constexpr std::uint32_t kMadeProduct = 0xFFFF;
constexpr std::uint32_t kElderFlag = 16;
constexpr std::uint32_t kBabyFlag = 32;
constexpr std::uint32_t kBabyAgeIndex = 5;
constexpr std::size_t kFirstOutfitEntry = 3; // entries 0 to 2 (face model, zero key, skeleton) are never matched
constexpr dbpf::ResourceKey kZeroKey{};
// Instance 1 is the character's own face part; overlays and a newborn's later ages are numbered
// from 2.
constexpr dbpf::ResourceKey kOwnFacePartKey{kFacePartType, kOwnGroup, 1, 0};
constexpr dbpf::ResourceKey kBabySkeleton{kModelType, 0x1C0532FA, 0xFFF2F1EC, 0x32F5382F}; // "buSkel_cres"

// A newborn's outfit lists: (list key, the entry of its one part).
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 12> kBabyLists = {{{0x00010002, 3},
                                                                                 {0x00010008, 4},
                                                                                 {0x00080002, 3},
                                                                                 {0x00100002, 3},
                                                                                 {0x00200002, 3},
                                                                                 {0x00400002, 3},
                                                                                 {0x00800001, 5},
                                                                                 {0x00800002, 7},
                                                                                 {0x00800008, 6},
                                                                                 {0x01000002, 3},
                                                                                 {0x02000002, 3},
                                                                                 {0x10000002, 3}}};
// A newborn's later ages: (age index, age flag), each with its own face part.
constexpr std::array<std::pair<int, std::uint32_t>, 6> kBabyAges = {{{0, 1}, {1, 2}, {2, 4}, {7, 64}, {3, 8}, {4, 16}}};

Property number(const char* key, std::uint32_t value) { return {propset::AnyUint32, key, value, {}, {}}; }
Property text(const char* key, std::string value) { return {propset::AnyString, key, 0, std::move(value), {}}; }
Property real(const char* key, float value) {
    // The number field holds the float's bit pattern, so 1.0f is stored as 0x3F800000 and not as
    // 1.
    return {propset::AnyFloat32, key, std::bit_cast<std::uint32_t>(value), {}, {}};
}

// 0x00010002 is a face list and 0x00010008 isn't; the upper half plays no part.
bool isFaceList(std::uint32_t listKey) { return (listKey & 0xFFFF) == 2; }

dbpf::ResourceKey facePartKey(std::size_t overlay) {
    return {kFacePartType, kOwnGroup, static_cast<std::uint32_t>(overlay + 2), 0};
}

// The entry's index in the list from the first outfit entry on, appended when it isn't there.
std::uint32_t entryOf(Keys& list, const dbpf::ResourceKey& key) {
    // min keeps the start within a list shorter than three entries. With four entries, a new key
    // is appended and gets index 4, and asking for it again gives 4 too, so outfit lists that
    // share a part share its entry.
    auto found = std::find(list.begin() + std::min(list.size(), kFirstOutfitEntry), list.end(), key);
    if (found != list.end()) return static_cast<std::uint32_t>(found - list.begin());
    list.push_back(key);
    return static_cast<std::uint32_t>(list.size() - 1);
}

void appendList(std::vector<Property>& properties, std::size_t number, std::uint32_t listKey,
                const std::vector<std::uint32_t>& entries) {
    // List 0 with key 0x00010002 and entries 3 and 4 becomes ls0 = "2", lk0 = "65538", le0_0 = 3
    // and le0_1 = 4. Size and key are stored as decimal text, the entries as numbers.
    const std::string r = std::to_string(number);
    properties.push_back({propset::AnyString, "ls" + r, 0, std::to_string(entries.size()), {}});
    properties.push_back({propset::AnyString, "lk" + r, 0, std::to_string(listKey), {}});
    for (std::size_t k = 0; k < entries.size(); ++k)
        properties.push_back({propset::AnyUint32, "le" + r + "_" + std::to_string(k), entries[k], {}, {}});
}

void addFacePart(dbpf::PackageImage& image, std::uint32_t instance, std::vector<std::uint8_t> part,
                 const dbpf::ResourceKey& model) {
    character_detail::add(image, {kFacePartType, kOwnGroup, instance, 0}, part);
    // The part's resourcekeyidx 0 and shapekeyidx 1 count into this list, so the model must come
    // first and the zero key second. The list takes the part's instance number, by which the face
    // rebuild's walk finds it.
    const Keys list = {model, kZeroKey};
    character_detail::add(image, {kResourceListKey.type, kOwnGroup, instance, 0}, resourceList(list));
}

} // namespace

dbpf::ResourceKey newFaceModelKey(int ageIndex, int overlayNumber) {
    const std::uint64_t key =
        hash::scenegraphKey("age" + std::to_string(ageIndex) + "_" + std::to_string(overlayNumber) + "_cres");
    return {kModelType, kOwnGroup, static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
}

// skeletonkeyidx is fixed at 2, so a caller must put the skeleton third in its resource list.
// listCount must equal the number of lists appended afterwards.
std::vector<Property> ageHead(std::uint32_t product, std::uint32_t age, std::uint32_t gender, float stretch,
                              const std::string& skinColor, const std::string& hairColor, const std::string& eyeColor,
                              std::uint32_t listCount) {
    return {number("product", product),   number("age", age),
            number("gender", gender),     number("species", 1),
            number("allowedparts", 63),   real("stretch", stretch),
            text("skincolor", skinColor), text("haircolor", hairColor),
            text("eyecolor", eyeColor),   number("skeletonkeyidx", 2),
            number("fitness", 0),         number("validparts", 0xFFFFFFFF),
            number("activecat", 1),       text("creatorid", kEmptyCreator),
            number("listcnt", listCount)};
}

// An elder gets the fixed elder hair tone in place of the one passed in. The test compares the
// whole age value with 16, so age must be a single flag here, not several combined.
std::vector<std::uint8_t> ownFacePart(std::uint32_t age, std::uint32_t gender, const std::string& skinTone,
                                      const std::string& hairTone, std::uint32_t category) {
    const std::vector<Property> properties = {number("version", 6),
                                              number("product", kMadeProduct),
                                              number("age", age),
                                              number("gender", gender),
                                              number("species", 1),
                                              number("parts", 2),
                                              number("outfit", 2),
                                              number("flags", 1),
                                              text("name", ""),
                                              text("creator", kEmptyCreator),
                                              text("family", kEmptyCreator),
                                              real("genetic", 0.0f),
                                              {propset::AnySint32, "priority", 0, {}, {}},
                                              text("type", "skin"),
                                              text("skintone", skinTone),
                                              text("hairtone", age == kElderFlag ? kElderHairTone : hairTone),
                                              number("category", category),
                                              number("shoe", 0),
                                              number("fitness", 0),
                                              number("resourcekeyidx", 0),
                                              number("shapekeyidx", 1),
                                              number("numoverrides", 0)};
    return propset::writeBinary(properties);
}

void addMadeLookRecords(dbpf::PackageImage& image, const MadeAgeLook& look) {
    Keys list = {newFaceModelKey(static_cast<int>(look.ageIndex), 0), kZeroKey, look.skeleton};
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> records;
    for (const auto& [listKey, keys] : look.outfits) {
        // An empty outfit list gets no record, and the numbers stay consecutive because they come
        // from the position in records.
        if (keys.empty()) continue;
        // The reference stays valid only until the next emplace_back, so it is used within this
        // pass alone.
        std::vector<std::uint32_t>& entries = records.emplace_back(listKey, std::vector<std::uint32_t>{}).second;
        // In a face list each given key is swapped for the character's own face part. If the first
        // list is a face list with one key and there are two overlays, its entries become 3, 4 and
        // 5, and later face lists reuse those indexes.
        for (const dbpf::ResourceKey& key : keys)
            entries.push_back(entryOf(list, isFaceList(listKey) ? kOwnFacePartKey : key));
        if (!isFaceList(listKey)) continue;
        for (std::size_t overlay = 0; overlay < look.overlayCategories.size(); ++overlay)
            entries.push_back(entryOf(list, facePartKey(overlay)));
    }
    std::vector<Property> properties =
        ageHead(kMadeProduct, look.age, look.gender, look.stretch, look.skinColor, look.hairColor, look.eyeColor,
                static_cast<std::uint32_t>(records.size()));
    for (std::size_t r = 0; r < records.size(); ++r)
        appendList(properties, r, records[r].first, records[r].second);

    character_detail::add(image, kAgeDataKey, propset::writeBinary(properties));
    character_detail::add(image, kResourceListKey, resourceList(list));
    // Added directly, because addFacePart would also write a separate list for it; entries 0 and 1
    // of the main list already are the face model and the zero key.
    character_detail::add(image, kOwnFacePartKey,
                          ownFacePart(look.age, look.gender, look.skinColor, look.hairColor, 0));
    // Overlay index 0 becomes part instance 2 with model number 1. The instance must match
    // facePartKey, or the outfit entries would name parts that were not written.
    for (std::size_t overlay = 0; overlay < look.overlayCategories.size(); ++overlay)
        addFacePart(image, static_cast<std::uint32_t>(overlay + 2),
                    ownFacePart(look.age, look.gender, look.skinColor, look.hairColor, look.overlayCategories[overlay]),
                    newFaceModelKey(static_cast<int>(look.ageIndex), static_cast<int>(overlay + 1)));
}

void addBabyLookRecords(dbpf::PackageImage& image, const BabyLook& look) {
    // kBabyLists refers to these positions: 3 is the own face part and 4 to 7 are look.parts[0] to
    // look.parts[3], so list 0x00800002 with entry 7 gets look.parts[3]. The order can't change
    // without changing that table.
    const Keys list = {newFaceModelKey(kBabyAgeIndex, 0),
                       kZeroKey,
                       kBabySkeleton,
                       kOwnFacePartKey,
                       look.parts[0],
                       look.parts[1],
                       look.parts[2],
                       look.parts[3]};
    std::vector<Property> properties = ageHead(0, kBabyFlag, look.gender, 1.0f, look.skinColor, look.hairColor,
                                               look.eyeColor, static_cast<std::uint32_t>(kBabyLists.size()));
    for (std::size_t r = 0; r < kBabyLists.size(); ++r)
        appendList(properties, r, kBabyLists[r].first, {kBabyLists[r].second});

    character_detail::add(image, kAgeDataKey, propset::writeBinary(properties));
    character_detail::add(image, kResourceListKey, resourceList(list));
    character_detail::add(image, kOwnFacePartKey,
                          ownFacePart(kBabyFlag, look.gender, look.skinColor, look.hairColor, 0));
    // Instances follow the table's order, not the age index: the fourth row, age index 7 with flag
    // 64, becomes instance 5 with the model named "age7_0_cres". The last row's flag 16 also
    // brings in the elder hair tone.
    for (std::size_t j = 0; j < kBabyAges.size(); ++j) {
        const auto [ageIndex, ageFlag] = kBabyAges[j];
        addFacePart(image, static_cast<std::uint32_t>(j + 2),
                    ownFacePart(ageFlag, look.gender, look.skinColor, look.hairColor, 0), newFaceModelKey(ageIndex, 0));
    }
}

} // namespace wrn::sim
