/*
 * Builds a character's look out of age data. The character is first made current in the assets,
 * then its property set and references are read; from these come the plain values, the skeleton
 * and the outfit lists, whose keys hold the category in the upper 16 bits and the part type in the
 * lower. Each list gets a role that decides whether its parts are worn, give skin materials or
 * give overlays. Failures met while reading parts and the skeleton are gathered as problems, so
 * the rest of the look survives them. The last functions find a default skin in the catalog with
 * the same part reader.
 */
#include "scene/zora/zora_look.h"

#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/hash.h"
#include "formats/leading_number.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/assets/assets.h"
#include "scene/posing/rig.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace wrn::scene {

namespace {

// The group of resources belonging to the current character. What it leads to changes with the
// character, so a model linked through it gets no modelKey.
constexpr std::uint32_t kOwnGroup = 0xFFFFFFFF;
constexpr std::uint32_t kRigType = 0xE519C933;
// Must stay lower-case, because alienSkin lowers only the tone it compares with this.
constexpr const char* kAlienTone = "6baf064a-85ad-4e37-8d81-a987e9f8da46";
constexpr const char* kAdultSkinTone = "00000002-0000-0000-0000-000000000000";

// Callers pass lower-case suffixes, so the name's side is compared without case.
std::string resourceName(const std::string& name, const char* suffix) {
    const std::string_view end(suffix);
    // A name no longer than the suffix stays whole, so a bare "_cres" doesn't become empty.
    // "Body_CRES" with "_cres" gives "Body".
    if (end.size() >= name.size()) return name;
    const std::string tail = hash::lowered(name.substr(name.size() - end.size()));
    return tail == end ? name.substr(0, name.size() - end.size()) : name;
}

// Key 0x00800004 splits into category 0x80 and part type 4.
std::uint32_t categoryOf(std::uint32_t listKey) { return listKey >> 16; }
std::uint32_t partTypeOf(std::uint32_t listKey) { return listKey & 0xFFFF; }
bool isClothing(std::uint32_t partType) { return partType == parttype::kTop || partType == parttype::kBottom; }
bool hasKey(const std::map<std::string, std::string>& values, const char* key) { return values.contains(key); }

scenegraph::Link referencesOf(const scenegraph::Link& part) {
    return {catalogtype::kReferences, part.group, part.instance, part.instanceHigh};
}

// The references share the part's group and instance and differ only in type. The skin resources
// are asked first, then the general lookup.
std::optional<Assets::Bytes> partReferences(Assets& assets, const scenegraph::Link& part) {
    std::optional<Assets::Bytes> bytes = assets.skinResource(referencesOf(part));
    return bytes ? bytes : assets.byKey(referencesOf(part));
}

// A part that names no categories fits everywhere; otherwise one shared bit is enough. A part with
// 0x28 passes for category 8 and fails for 0x10.
bool passesCategory(const propset::Map& values, std::uint32_t category) {
    if (category == 0 || (category & outfitcategory::kAnyPart)) return true;
    const std::uint32_t own = partCategories(values);
    return own == 0 || (own & category) != 0;
}

std::string partName(const propset::Map& values) {
    auto found = values.find("name");
    return found != values.end() ? found->second : "a part";
}

std::string firstNodeName(const scenegraph::ResourceNode& node) {
    return node.nodes.empty() ? std::string{} : resourceName(node.nodes.front().name, "_cres");
}

// The same bytes are parsed twice, once for the node name and once for the data lists. An error in
// either leaves the part unread, as readZoraPart catches it.
void readModel(const Assets::Bytes& bytes, ZoraPart& part) {
    part.model = firstNodeName(scenegraph::parseResourceNode(bytes));
    const std::vector<scenegraph::DataValue> lists = scenegraph::parseDataLists(bytes);
    part.jointAdjusts = jointAdjusts(lists);
}

void readOverrides(Assets& assets, const propset::Map& values, const std::vector<scenegraph::Link>& links,
                   ZoraPart& part, std::vector<std::string>& problems) {
    // Each usable override needs a subset property of its own, so there can't be more of them than
    // values. The cap keeps a damaged count from running the loop billions of times.
    const std::size_t count = std::min<std::size_t>(propset::number(values, "numoverrides"), values.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string stem = "override" + std::to_string(i);
        const std::uint32_t index = propset::number(values, stem + "resourcekeyidx");
        if (index >= links.size()) continue;
        const std::optional<Assets::Bytes> material = assets.byKey(links[index]);
        if (!material) continue;
        // The try sits inside the loop so that one bad material costs only its own override.
        try {
            const std::string name = resourceName(scenegraph::parseMaterial(*material).name, "_txmt");
            // A missing subset makes at() throw before anything is added, so no half-filled
            // override gets into the list.
            part.overrides.push_back({name, values.at(stem + "subset")});
        } catch (const std::exception& error) {
            problems.emplace_back(error.what());
        }
    }
}

} // namespace

// A part property set that can't be parsed is a problem of the look, not its end: one bad downloaded part
// would otherwise hide the whole Zora.
std::optional<ZoraPart> readZoraPart(Assets& assets, const scenegraph::Link& key, std::uint32_t partType,
                                     std::vector<std::string>& problems, std::uint32_t category) {
    // Both resources are needed: the property set holds only indices, and the reference list turns
    // them into keys.
    const std::optional<Assets::Bytes> set = assets.skinResource(key);
    const std::optional<Assets::Bytes> references = set ? partReferences(assets, key) : std::nullopt;
    if (!set || !references) {
        problems.emplace_back("part property set not found");
        return std::nullopt;
    }
    try {
        const propset::Map values = propset::parse(*set);
        // A part of another category is no error, so it is turned away without a problem and
        // before its references are parsed.
        if (!passesCategory(values, category)) return std::nullopt;
        const std::vector<scenegraph::Link> links = reflist::parse(*references);
        const std::uint32_t modelIndex = propset::number(values, "resourcekeyidx");
        if (modelIndex >= links.size()) return std::nullopt;
        const std::optional<Assets::Bytes> model = assets.byKey(links[modelIndex]);
        if (!model) {
            problems.push_back("model of " + partName(values) + " not found");
            return std::nullopt;
        }
        ZoraPart part;
        part.kind = partType;
        if (links[modelIndex].group != kOwnGroup) part.modelKey = links[modelIndex];
        readModel(*model, part);
        readOverrides(assets, values, links, part, problems);
        return part;
    } catch (const std::exception& error) {
        problems.emplace_back(error.what());
        return std::nullopt;
    }
}

namespace {

bool youngAge(std::uint32_t age) { return age == 1 || age == 2 || age == 4 || age == 32; }

// The age matters differently by species: pets only split into young and older, while people have
// own skeletons at ages 1, 2 and 32 and share "auskel" at the rest. Species 4 at age 2 gives
// "wuskel", species 1 at age 4 "auskel".
std::string ruleSkeleton(std::uint32_t age, std::uint32_t species) {
    switch (species) {
    case 8:
        return youngAge(age) ? "kuskel" : "fuskel";
    case 4:
        return youngAge(age) ? "wuskel" : "luskel";
    case 2:
        return youngAge(age) ? "wuskel" : "duskel";
    default:
        break;
    }
    switch (age) {
    case 1:
        return "puskel";
    case 2:
        return "cuskel";
    case 32:
        return "buskel";
    default:
        return "auskel";
    }
}

// The order decides: a "skeltype" property makes the properties win as a whole, then comes the
// skeleton already held in the data, and only then a group or instance without a type, which is
// passed on as type 0.
std::optional<scenegraph::Link> skeletonKey(const AgeData& data) {
    const auto& values = data.properties;
    if (hasKey(values, "skeltype"))
        return scenegraph::Link{propset::number(values, "skeltype"), propset::number(values, "skelgroup"),
                                propset::number(values, "skelinst"), 0};
    if (data.skeleton) return data.skeleton;
    if (hasKey(values, "skelgroup") || hasKey(values, "skelinst"))
        return scenegraph::Link{0, propset::number(values, "skelgroup"), propset::number(values, "skelinst"), 0};
    return std::nullopt;
}

} // namespace

std::string zoraSkeletonName(Assets& assets, const AgeData& data, std::uint32_t age, std::uint32_t species,
                             std::vector<std::string>& problems) {
    // The name by age and species is tried only when the data names no skeleton. A key that finds
    // nothing is reported and not replaced by the rule.
    const std::optional<scenegraph::Link> key = skeletonKey(data);
    const std::optional<Assets::Bytes> bytes =
        key ? assets.byKey(*key) : assets.byName(kRigType, ruleSkeleton(age, species) + "_cres");
    if (!bytes) {
        problems.emplace_back("no skeleton");
        return {};
    }
    try {
        return firstNodeName(scenegraph::parseResourceNode(*bytes));
    } catch (const std::exception& error) {
        problems.emplace_back(error.what());
        return {};
    }
}

namespace {

float stretchOf(const std::map<std::string, std::string>& values) {
    auto found = values.find("stretch");
    if (found == values.end()) return 1.0f;
    const std::optional<float> stretch = detail::parseLeading<float>(found->second);
    // Has to come before the clamp, which would let a NaN through. Text without a number also
    // counts as no stretch, while "0" or "-3" becomes 0.02, so the result is always positive.
    if (!stretch || !std::isfinite(*stretch)) return 1.0f;
    return std::clamp(*stretch, 0.02f, 50.0f);
}

void readValues(const AgeData& data, std::optional<std::uint32_t> category, ZoraLook& look) {
    const auto& values = data.properties;
    // A given category of 0 still counts as given and keeps "activecat" from being read.
    look.category = category ? *category : propset::number(values, "activecat");
    look.age = propset::number(values, "age");
    look.gender = propset::number(values, "gender");
    // Species is raised to at least 1, so 0 is treated as species 1 from here on.
    look.species = std::max(propset::number(values, "species"), 1u);
    if (auto tone = values.find("skincolor"); tone != values.end()) look.skinTone = tone->second;
    look.stretch = stretchOf(values);
}

// How one outfit list is read for the look.
struct ListRole {
    bool skin = false;
    bool overlay = false;
    // Can be set together with skin, when the look's own category is the skin one; skin and
    // overlay exclude each other.
    bool worn = false;
    std::uint32_t wanted = 0; // the category a worn list's parts are read for
};

// With look category 0x80, hair and face are worn from the lists of category 8, while the other
// types are worn from the skin lists themselves. A worn body drops tops and bottoms from what is
// worn, but their skin lists are still read for materials.
ListRole roleOf(std::uint32_t listKey, std::uint32_t category, bool wearsBody) {
    const std::uint32_t c = categoryOf(listKey);
    const std::uint32_t p = partTypeOf(listKey);
    ListRole role;
    role.skin = c == outfitcategory::kSkin && wearsLastEntryOnly(p);
    role.overlay = c == outfitcategory::kOverlay && (p == parttype::kHair || p == parttype::kBody);
    const bool headPart = p == parttype::kHair || p == parttype::kFace;
    role.wanted = category == outfitcategory::kSkin && headPart ? 8 : category;
    role.worn = c == role.wanted && !(wearsBody && isClothing(p));
    return role;
}

// Reads the lists into the look; a skin hair comes back to stand in for a missing worn one.
class LookReader {
public:
    LookReader(Assets& assets, ZoraLook& look) : assets(assets), look(look) {}

    void readList(std::uint32_t listKey, const std::vector<scenegraph::Link>& entries, const ListRole& role) {
        const std::uint32_t p = partTypeOf(listKey);
        // Skin and overlay lists are read whole because every entry may add materials. A worn
        // hair, top, body or bottom list counts only by its last entry, and an earlier one doesn't
        // step in if that can't be read.
        const bool all = role.skin || role.overlay || !wearsLastEntryOnly(p);
        // The test for an empty list keeps size() - 1 from wrapping round.
        const std::size_t first = all || entries.empty() ? 0 : entries.size() - 1;
        for (std::size_t i = first; i < entries.size(); ++i) {
            if (entries[i].type != catalogtype::kPart) {
                look.problems.emplace_back("an outfit list holds no part property set");
                continue;
            }
            // Category 0 switches the filter off for skin and overlay parts, which are wanted for
            // their materials whatever categories they name.
            const std::uint32_t category = role.skin || role.overlay ? 0 : role.wanted;
            std::optional<ZoraPart> part = readZoraPart(assets, entries[i], p, look.problems, category);
            if (!part) continue;
            // Skin is tested first since such a list may be worn too. Its entries all give
            // materials, but only the last is put on, which matches the rule for other worn lists.
            if (role.skin)
                takeSkin(std::move(*part), role.worn && i + 1 == entries.size());
            else if (role.overlay)
                takeOverlay(std::move(*part));
            else
                look.parts.push_back(std::move(*part));
        }
    }

    void finish() {
        if (!fallbackHair || fallbackHair->model.empty()) return;
        const bool hasHair = std::any_of(look.parts.begin(), look.parts.end(),
                                         [](const ZoraPart& part) { return part.kind == parttype::kHair; });
        if (!hasHair) look.parts.push_back(std::move(*fallbackHair));
    }

private:
    // Several entries of one type are kept differently: the material comes from the last one with
    // overrides, the override list from the first entry read. With A then B, both having
    // overrides, topSkin is B's and skinOverrides holds A's. The overrides are copied because the
    // part itself may still be moved on below.
    void takeSkin(ZoraPart part, bool wear) {
        if (!part.overrides.empty()) setSkinMaterial(look, part.kind, part.overrides.front().material);
        look.skinOverrides.try_emplace(part.kind, part.overrides);
        // Hair is never worn directly from here; finish decides once all lists are read.
        if (part.kind == parttype::kHair)
            fallbackHair = std::move(part);
        else if (wear)
            look.parts.push_back(std::move(part));
    }

    void takeOverlay(ZoraPart part) {
        const bool body = part.kind == parttype::kBody;
        // roleOf lets only hair and body through, so whatever isn't a body is hair. The last
        // material wins, while the body override lists all pile up, and they are moved only after
        // the material has been taken.
        if (!part.overrides.empty()) (body ? look.bodyOverlay : look.hairOverlay) = part.overrides.front().material;
        if (body) look.bodyOverlayOverrides.push_back(std::move(part.overrides));
    }

    // Both are borrowed and must outlive the reader.
    Assets& assets;
    ZoraLook& look;
    std::optional<ZoraPart> fallbackHair{};
};

// Answers for whichever character was made current last, so callers must select one first.
std::optional<AgeData> currentAgeData(Assets& assets) {
    const std::optional<Assets::Bytes> set = assets.byKey({catalogtype::kAgeData, kOwnGroup, 1, 0});
    const std::optional<Assets::Bytes> references = assets.byKey({catalogtype::kReferences, kOwnGroup, 1, 0});
    if (!set || !references) return std::nullopt;
    return readAgeData(propset::parse(*set), reflist::parse(*references));
}

} // namespace

std::optional<AgeData> characterAgeData(Assets& assets, const std::filesystem::path& characterFile) {
    // The choice stays in force after the return, and later reads of the character's own resources
    // depend on it.
    assets.useCharacterFile(characterFile);
    return currentAgeData(assets);
}

std::optional<AgeData> characterGroupAgeData(Assets& assets, std::uint32_t group) {
    assets.useCharacterGroup(group);
    return currentAgeData(assets);
}

ZoraLook zoraLook(Assets& assets, const std::filesystem::path& characterFile, std::optional<std::uint32_t> category) {
    const std::optional<AgeData> data = characterAgeData(assets, characterFile);
    if (data) return zoraLook(assets, *data, category);
    ZoraLook empty;
    empty.problems.emplace_back("no age data");
    return empty;
}

ZoraLook zoraLook(Assets& assets, const AgeData& data, std::optional<std::uint32_t> category) {
    const AgeData working = workingCopy(data);
    ZoraLook look;
    // Must come first: the skeleton needs the age and species, and the list roles need the
    // category set here.
    readValues(working, category, look);
    look.skeleton = zoraSkeletonName(assets, working, look.age, look.species, look.problems);
    auto body = working.outfits.find(look.category << 16 | parttype::kBody);
    // An empty body list doesn't count as wearing one, so tops and bottoms stay on.
    const bool wearsBody = body != working.outfits.end() && !body->second.empty();
    LookReader reader(assets, look);
    for (const auto& [listKey, entries] : working.outfits) {
        const ListRole role = roleOf(listKey, look.category, wearsBody);
        if (role.skin || role.overlay || role.worn) reader.readList(listKey, entries, role);
    }
    reader.finish();
    return look;
}

void setSkinMaterial(ZoraLook& look, std::uint32_t partType, const std::string& material) {
    switch (partType) {
    case parttype::kHair:
        look.scalpSkin = material;
        break;
    case parttype::kTop:
        look.topSkin = material;
        break;
    case parttype::kBody:
        look.bodySkin = material;
        break;
    case parttype::kBottom:
        look.bottomSkin = material;
        break;
    default:
        break;
    }
}

// Other types, such as the face, are worn with every entry of their list. roleOf also uses this to
// decide which skin lists matter, so a type added here starts giving skin parts as well.
bool wearsLastEntryOnly(std::uint32_t partType) {
    return partType == parttype::kHair || partType == parttype::kTop || partType == parttype::kBody ||
           partType == parttype::kBottom;
}

std::string skinUnderClothes(const ZoraLook& look, bool bottom) {
    if (bottom) return look.bottomSkin;
    return look.bodySkin.empty() ? look.topSkin : look.bodySkin;
}

bool alienSkin(const std::string& tone) { return hash::lowered(tone) == kAlienTone; }

// Tries a whole body first, then a bottom, then a top, and takes the first match of the first type
// that has one. Null when none of the three is found; the caller doesn't own the part.
const CatalogPart* defaultSkinPart(const OutfitCatalog& catalog, std::uint32_t age, std::uint32_t gender,
                                   std::uint32_t species) {
    PartQuery query;
    query.ages = catalogAgeOf(age);
    query.genders = gender;
    query.species = species;
    query.categories = outfitcategory::kSkin;
    query.skinTone = kAdultSkinTone;
    for (std::uint32_t partType : {parttype::kBody, parttype::kBottom, parttype::kTop}) {
        query.parts = partType;
        const std::vector<const CatalogPart*> found = findParts(catalog, query);
        if (!found.empty()) return found.front();
    }
    return nullptr;
}

std::vector<scenegraph::MaterialOverride> defaultSkinSet(Assets& assets, const OutfitCatalog& catalog,
                                                         std::uint32_t age, std::uint32_t gender,
                                                         std::uint32_t species) {
    const std::string warning = "Zora: the default skin can't be read: ";
    try {
        const CatalogPart* skin = defaultSkinPart(catalog, age, gender, species);
        if (!skin) return {};
        std::vector<std::string> problems;
        // The part is read as a body even if a bottom or top was found. That sets only its kind,
        // which is dropped here, as nothing but the overrides is returned.
        std::optional<ZoraPart> part = readZoraPart(assets, skin->key, parttype::kBody, problems, 0);
        // Problems are reported only when no part came back; a part that lost some overrides is
        // used without a warning.
        if (!part && !problems.empty()) WRN_WARN_ONCE(warning + problems.front());
        return part ? std::move(part->overrides) : std::vector<scenegraph::MaterialOverride>{};
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(warning + error.what());
        return {};
    }
}

} // namespace wrn::scene
