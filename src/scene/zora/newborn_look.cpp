/*
 * Builds a newborn's look out of a catalog of baby-age property sets. readBabyCatalog indexes the
 * packages, then the downloads, and keeps the parts and texture overlays; newbornOutfit and
 * drawnBabyBrow choose from that catalog without changing it, and newbornLook turns the choices
 * into a ZoraLook. The first fitting entry in catalog order wins, except for the brow, which
 * browDraw picks, so the same catalog and Newborn give the same outfit and brow on every call.
 * Failures while reading the catalog are logged; an overlay that fails later goes into the look's
 * problems instead.
 */
#include "scene/zora/newborn_look.h"

#include "content/downloads/downloads.h"
#include "content/install/resource_index.h"
#include "diag/log.h"
#include "formats/code/propset.h"
#include "scene/zora/outfit_catalog.h"
#include "scene/zora/skin_composites.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kBabyAge = 0x20;
constexpr std::uint32_t kEverydayCategory = 0x1;
constexpr std::uint32_t kPersonSpecies = 0x1;
constexpr std::uint32_t kBrowSubtype = 1;
constexpr std::uint32_t kEyeSubtype = 3;
constexpr std::uint32_t kHiddenBrowFlag = 0x1;

using Properties = std::map<std::string, std::string>;

// A missing key reads as empty text, which toneFits takes as a tone that fits everyone.
std::string text(const Properties& values, const char* key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string{} : found->second;
}

std::uint32_t number(const Properties& values, const char* key) { return propset::number(values, key); }

// Age and gender are bit masks, so one shared bit is enough. A set without a skin tone fits too,
// unlike in takeSkinPart.
bool fitsNewborn(const Properties& values, const Newborn& newborn) {
    const std::string tone = text(values, "skintone");
    return (number(values, "age") & kBabyAge) && (number(values, "gender") & newborn.gender) &&
           toneFits(tone, newborn.skinTone);
}

scenegraph::Link linkOf(const dbpf::ResourceKey& key) { return {key.type, key.group, key.instance, key.instanceHigh}; }

void readEntries(content::ResourceIndex& index, BabyCatalog& catalog) {
    for (const content::ResourceIndex::Resource* resource : index.resources()) {
        const std::uint32_t type = resource->entry.key.type;
        if (type != catalogtype::kPart && type != catalogtype::kTextureOverlay) continue;
        try {
            // Read and parsed inside the try, so one bad resource costs only its own entry and the
            // loop goes on.
            Properties values = propset::parse(index.read(*resource));
            if (!(number(values, "age") & kBabyAge)) continue;
            auto& list = type == catalogtype::kPart ? catalog.parts : catalog.overlays;
            list.push_back({linkOf(resource->entry.key), std::move(values)});
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("skins: a resource that can't be read is left out: ") + error.what());
        }
    }
}

// The tone must equal the newborn's, so a set that names no tone isn't taken as skin for a newborn
// that has one.
void takeSkinPart(const BabyCatalog::Entry& entry, const Newborn& newborn, NewbornOutfit& outfit) {
    const std::uint32_t outfitBits = number(entry.properties, "outfit");
    const std::string tone = text(entry.properties, "skintone");
    // One set can fill several slots: outfit bits 3 give both hair (1) and face (2). try_emplace
    // leaves a filled slot alone, so the earliest entry in catalog order keeps it.
    for (std::uint32_t type : {parttype::kFace, parttype::kHair, parttype::kBody})
        if ((outfitBits & type) && sameGuid(tone, newborn.skinTone)) outfit.skin.try_emplace(type, entry.key);
}

using OverlayPair = std::pair<std::uint32_t, std::string>; // layer, texture

// An overlay's reference list that can't be read is a problem of the look, as any part that can't be read is.
void addOverlay(Assets& assets, const BabyCatalog::Entry& entry, std::vector<OverlayPair>& pairs, ZoraLook& look) {
    try {
        // The texture is worked out before the pair is added, so an error leaves the pairs as they
        // were.
        pairs.emplace_back(number(entry.properties, "layer"),
                           overlayLayer(assets, entry.key, entry.properties).texture);
    } catch (const std::exception& error) {
        look.problems.push_back(std::string("a face overlay can't be read: ") + error.what());
    }
}

const BabyCatalog::Entry* eyeOverlay(const BabyCatalog& catalog, const Newborn& newborn) {
    for (const BabyCatalog::Entry& entry : catalog.overlays)
        if (fitsNewborn(entry.properties, newborn) && number(entry.properties, "subtype") == kEyeSubtype &&
            sameGuid(text(entry.properties, "family"), newborn.eyeColour))
            return &entry;
    return nullptr;
}

void addFaceOverlays(Assets& assets, const BabyCatalog& catalog, const Newborn& newborn, ZoraLook& look) {
    std::vector<OverlayPair> pairs;
    if (const BabyCatalog::Entry* eyes = eyeOverlay(catalog, newborn)) addOverlay(assets, *eyes, pairs, look);
    if (const BabyCatalog::Entry* brow = drawnBabyBrow(catalog, newborn)) addOverlay(assets, *brow, pairs, look);
    // Lower layers come first in the look. The sort is stable, so on equal layers the eyes, added
    // first, stay before the brow.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const OverlayPair& a, const OverlayPair& b) { return a.first < b.first; });
    for (OverlayPair& pair : pairs)
        if (!pair.second.empty()) look.faceOverlays.push_back(std::move(pair.second));
}

// Goes through the slots in ascending type: hair, face, body. The body skin gives only its
// material, since newbornLook adds the everyday body as the mesh to wear.
void wearSkinParts(Assets& assets, const NewbornOutfit& outfit, const Newborn& newborn, ZoraLook& look) {
    for (const auto& [type, key] : outfit.skin) {
        std::optional<ZoraPart> part = readZoraPart(assets, key, type, look.problems, 0);
        if (!part) continue;
        const std::string material = part->overrides.empty() ? std::string{} : part->overrides.front().material;
        if (type == parttype::kHair && !material.empty()) look.scalpSkin = material;
        if (type == parttype::kBody && !material.empty()) look.bodySkin = material;
        // Must be set before the part is moved into the look below.
        if (type == parttype::kFace) part->meshEdit = newborn.faceEdit;
        if (type != parttype::kBody) look.parts.push_back(std::move(*part));
    }
}

} // namespace

BabyCatalog readBabyCatalog(const std::vector<std::filesystem::path>& packages) {
    content::ResourceIndex index;
    for (const std::filesystem::path& path : packages) {
        try {
            index.addPackage(path);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("skins: a package that can't be read is left out: ") + error.what());
        }
    }
    content::addDownloads(index);
    BabyCatalog catalog;
    readEntries(index, catalog);
    return catalog;
}

NewbornOutfit newbornOutfit(const BabyCatalog& catalog, const Newborn& newborn) {
    NewbornOutfit outfit;
    for (const BabyCatalog::Entry& entry : catalog.parts) {
        const Properties& values = entry.properties;
        const std::uint32_t species = number(values, "species");
        if (!(number(values, "age") & kBabyAge) || !(number(values, "gender") & newborn.gender)) continue;
        // Species 0 passes as unrestricted; otherwise the person bit must be set, so 3 passes and
        // 2 doesn't.
        if (species != 0 && !(species & kPersonSpecies)) continue;
        const std::uint32_t category = number(values, "category");
        // The category bits are tested independently, so one entry can serve both as skin and as
        // the everyday body.
        if (category & outfitcategory::kSkin) takeSkinPart(entry, newborn, outfit);
        const std::string tone = text(values, "skintone");
        if ((category & kEverydayCategory) && (number(values, "outfit") & parttype::kBody) && !outfit.body &&
            toneFits(tone, newborn.skinTone))
            outfit.body = entry.key;
    }
    return outfit;
}

// Candidates keep the catalog's order, so a draw repeats its brow only over a catalog in the same
// order.
const BabyCatalog::Entry* drawnBabyBrow(const BabyCatalog& catalog, const Newborn& newborn) {
    std::vector<const BabyCatalog::Entry*> candidates;
    for (const BabyCatalog::Entry& entry : catalog.overlays) {
        const Properties& values = entry.properties;
        const std::string hairTone = text(values, "hairtone");
        if (fitsNewborn(values, newborn) && number(values, "subtype") == kBrowSubtype &&
            !(number(values, "flags") & kHiddenBrowFlag) && toneFits(hairTone, newborn.hairTone))
            candidates.push_back(&entry);
    }
    if (candidates.empty()) return nullptr;
    // Scales the 32-bit draw to an index: with 3 candidates, 0x80000000 gives 1 and 0xFFFFFFFF
    // gives 2, so it stays below the size. The product needs 64 bits.
    return candidates[(std::uint64_t{newborn.browDraw} * candidates.size()) >> 32];
}

// Repeats the draw rather than storing it, so the family belongs to the brow that newbornLook
// shows.
std::string newbornBrowFamily(const BabyCatalog& catalog, const Newborn& newborn) {
    const BabyCatalog::Entry* brow = drawnBabyBrow(catalog, newborn);
    return brow ? text(brow->properties, "family") : std::string{};
}

ZoraLook newbornLook(Assets& assets, const BabyCatalog& catalog, const Newborn& newborn) {
    ZoraLook look;
    look.category = 1;
    look.age = kBabyAge;
    look.gender = newborn.gender;
    look.species = 1;
    look.stretch = 1.0f;
    look.skinTone = newborn.skinTone;
    // There is no age data for a newborn yet, so an empty AgeData stands in its place.
    look.skeleton = zoraSkeletonName(assets, AgeData{}, kBabyAge, 1, look.problems);
    const NewbornOutfit outfit = newbornOutfit(catalog, newborn);
    wearSkinParts(assets, outfit, newborn, look);
    // No fitting body and one that readZoraPart gives nothing for end alike: the look is still
    // returned, with a problem noted.
    std::optional<ZoraPart> body =
        outfit.body ? readZoraPart(assets, *outfit.body, parttype::kBody, look.problems, 0) : std::nullopt;
    if (body)
        look.parts.push_back(std::move(*body));
    else
        look.problems.emplace_back("no baby body");
    addFaceOverlays(assets, catalog, newborn, look);
    return look;
}

} // namespace wrn::scene
