/*
 * Answers numbered questions about a character's clothes, hair, face overlays and pet body from
 * its age data, a property set paired with a list of resource links. Lookups by file or group make
 * that character current in the assets, do their work and put the former one back. Numbers in a
 * property set index its link list, so an entry leads to a link, then a part set, and for faces on
 * to model, shape and material. Answers are kept by name, category and question, and overlay
 * descriptions are read once, while outfit checks read the age data at every call.
 */
#include "scene/zora/outfit_properties.h"

#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/hash.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/assets/assets.h"
#include "scene/zora/outfit_catalog.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kOwnGroup = 0xFFFFFFFF;
constexpr std::uint32_t kShapeType = 0xFC6EB1F7;
// Laid out like the keys built in hasOutfitInUse: category 1 in the high half, part type 2 in the
// low half.
constexpr std::uint32_t kEverydayFaceList = 0x10002;
// Bounds a stored list length, so that a damaged count can't make listEntries loop and allocate
// almost without end.
constexpr std::uint32_t kMaxListEntries = 256;
constexpr std::uint32_t kMaxOverlayFamilies = 64;
// facePass clears all of these at once. Question 10 can be among them because that pass runs only
// for species 0 or 1, for which answerFor gives 10 the answer 0 as well.
constexpr std::array<std::uint16_t, 7> kFaceQuestions{3, 4, 5, 6, 9, 10, 11};

// An age-data or part property set with its reference list, as stored.
struct RawSet {
    propset::Map values{};
    // Entries in values are indexes into this vector, so the two must come from the same group and
    // instance.
    std::vector<scenegraph::Link> links{};
};

// Category 0x20 with question 5 gives 0x00200005. Widening before the shift keeps the arithmetic
// unsigned for categories of 0x8000 and up.
std::uint32_t answerKey(std::uint16_t category, std::uint16_t question) {
    return static_cast<std::uint32_t>(category) << 16 | question;
}

// The assets' current character file or group, put back when the call ends however it ends.
class CurrentZoraKept {
public:
    // Must be constructed before the assets switch character, since it copies whatever is current
    // at that moment.
    explicit CurrentZoraKept(Assets& assets)
        : assets(assets), group(assets.characterGroup), sceneGroup(assets.sceneCharacterGroup) {}
    ~CurrentZoraKept() {
        assets.characterGroup = group;
        assets.sceneCharacterGroup = sceneGroup;
    }
    // A copy would put the old character back a second time, whenever that copy ended.
    CurrentZoraKept(const CurrentZoraKept&) = delete;
    CurrentZoraKept& operator=(const CurrentZoraKept&) = delete;

private:
    Assets& assets;
    std::optional<std::uint32_t> group;
    std::optional<std::uint32_t> sceneGroup;
};

// Nothing when either resource is missing; the readers' errors pass on.
std::optional<RawSet> currentAgeData(Assets& assets) {
    // The lookup depends on which character is current in the assets, so the caller has to switch
    // to the right one first.
    const std::optional<Assets::Bytes> set = assets.byKey({catalogtype::kAgeData, kOwnGroup, 1, 0});
    const std::optional<Assets::Bytes> links = assets.byKey({catalogtype::kReferences, kOwnGroup, 1, 0});
    if (!set || !links) return std::nullopt;
    return RawSet{propset::parse(*set), reflist::parse(*links)};
}

// The reference list shares the part's group and instance and differs only in type. A part without
// one is treated as missing, because its indexes would lead nowhere.
std::optional<RawSet> partSet(Assets& assets, const scenegraph::Link& part) {
    const std::optional<Assets::Bytes> set = assets.skinResource(part);
    if (!set) return std::nullopt;
    const std::optional<Assets::Bytes> links =
        assets.skinResource({catalogtype::kReferences, part.group, part.instance, part.instanceHigh});
    if (!links) return std::nullopt;
    return RawSet{propset::parse(*set), reflist::parse(*links)};
}

// A part that can't be read counts as missing: a behaviour run must not end on one bad downloaded part.
std::optional<RawSet> entryPart(Assets& assets, const RawSet& data, std::uint32_t entry) {
    // The range test comes first so that a stored index past the end of the links is never used to
    // read them.
    if (entry >= data.links.size() || data.links[entry].type != catalogtype::kPart) return std::nullopt;
    try {
        return partSet(assets, data.links[entry]);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("outfits: a Zora's part that can't be read counts as missing: ") + error.what());
        return std::nullopt;
    }
}

std::string indexed(const char* stem, std::uint32_t i) { return stem + std::to_string(i); }

// The second-byte form stores the part type in the key's second byte and 0 in its lowest.
std::optional<std::vector<std::uint32_t>> listEntries(const RawSet& data, std::uint32_t listKey, bool secondByte) {
    // Each list needs a key property of its own, so there can't be more lists than there are
    // properties; this bounds a damaged count.
    const auto lists =
        static_cast<std::uint32_t>(std::min<std::size_t>(propset::number(data.values, "listcnt"), data.values.size()));
    // Stays unset when no list has the key, which differs from a list that is there but empty.
    // hairHasFlag relies on that difference.
    std::optional<std::vector<std::uint32_t>> found;
    for (std::uint32_t i = 0; i < lists; ++i) {
        std::uint32_t key = propset::number(data.values, indexed("lk", i));
        // The lowest byte tells the forms apart: 0x00200001 is ordinary and 0x00200100 is the
        // second-byte form. A low half of zero names no part type and is skipped in both.
        if ((key & 0xFFFF) == 0 || ((key & 0xFF) == 0) != secondByte) continue;
        // Brings the key to the ordinary layout so that callers pass one kind of key: 0x00200100
        // becomes 0x00200001.
        if (secondByte) key = (key & 0xFFFF0000) | ((key >> 8) & 0xFF);
        if (key != listKey) continue;
        const std::uint32_t length = std::min(propset::number(data.values, indexed("ls", i)), kMaxListEntries);
        // Starts the vector anew, so when two lists have the same key the later one replaces the
        // earlier.
        found.emplace();
        // Entry 3 of list 0 is stored under the name le0_3.
        const std::string stem = indexed("le", i) + "_";
        for (std::uint32_t j = 0; j < length; ++j)
            found->push_back(propset::number(data.values, stem + std::to_string(j)));
    }
    return found;
}

// For callers to whom a missing list and an empty one mean the same.
std::vector<std::uint32_t> ordinaryEntries(const RawSet& data, std::uint32_t listKey) {
    return listEntries(data, listKey, false).value_or(std::vector<std::uint32_t>{});
}

// Takes the first named face material in link order. Shapes that aren't found are skipped, but one
// that fails to parse ends the search, and faceMaterial then returns an empty name.
std::string shapeFaceMaterial(Assets& assets, const scenegraph::ResourceNode& model) {
    for (const scenegraph::Link& link : model.links) {
        if (link.type != kShapeType) continue;
        const std::optional<Assets::Bytes> bytes = assets.byKey(link);
        if (!bytes) continue;
        for (const scenegraph::ShapePart& part : scenegraph::parseShape(*bytes).parts)
            if (part.subset == "face" && !part.material.empty()) return part.material;
    }
    return {};
}

std::string faceMaterial(Assets& assets, const RawSet& part) {
    // The index points into the part's own links, not those of the age data, and leads to the
    // model whose links name the shapes.
    const std::uint32_t index = propset::number(part.values, "resourcekeyidx");
    if (index >= part.links.size()) return {};
    const std::optional<Assets::Bytes> model = assets.byKey(part.links[index]);
    if (!model) return {};
    try {
        return shapeFaceMaterial(assets, scenegraph::parseResourceNode(*model));
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("outfits: a face shape that can't be read gives no face material: ") + error.what());
        return {};
    }
}

std::vector<std::string> overlayFamilies(Assets& assets, const std::string& material) {
    // The name with the suffix is tried first and the bare name only when that finds nothing.
    std::optional<Assets::Bytes> bytes = assets.byName(assettype::kTxmt, material + "_txmt");
    if (!bytes) bytes = assets.byName(assettype::kTxmt, material);
    if (!bytes) return {};
    try {
        const scenegraph::Material definition = scenegraph::parseMaterial(*bytes);
        // Limits the loop whatever count the material states; gaps in the numbering are passed
        // over.
        const std::uint32_t count =
            std::min(propset::number(definition.properties, "cafNumOverlays"), kMaxOverlayFamilies);
        std::vector<std::string> families;
        for (std::uint32_t i = 0; i < count; ++i) {
            auto found = definition.properties.find(indexed("cafOverlay", i));
            // The family is the text before the first comma, or the whole value when there is
            // none. Lower case is needed because overlays() looks families up in that form:
            // "Blush,2" gives "blush".
            if (found != definition.properties.end())
                families.push_back(hash::lowered(found->second.substr(0, found->second.find(','))));
        }
        return families;
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("outfits: a material that can't be read gives no overlays: ") + error.what());
        return {};
    }
}

// A record with category 0 fits every category; otherwise one common bit is enough.
bool sharesCategory(const OverlayRecord& record, std::uint32_t category) {
    return record.category == 0 || (record.category & category) != 0;
}

// Questions outside this set get 0 from answerFor at once, without reading age data or storing
// anything.
bool isAnswered(std::uint16_t question) {
    switch (question) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

// The presence of a property with this prefix is enough; its value isn't looked at.
bool hasPetBodyOption(const RawSet& data) {
    return std::any_of(data.values.begin(), data.values.end(),
                       [](const auto& value) { return value.first.starts_with("petbodyoption"); });
}

// The hair list's key with the part type in its second byte wins over the ordinary one.
bool hairHasFlag(Assets& assets, const RawSet& data, std::uint16_t category) {
    const std::uint32_t key = static_cast<std::uint32_t>(category) << 16 | parttype::kHair;
    std::optional<std::vector<std::uint32_t>> entries = listEntries(data, key, true);
    // Falls back only when the second-byte list is absent. One that is present but empty still
    // wins, and the answer is then no.
    if (!entries) entries = listEntries(data, key, false);
    if (!entries || entries->empty()) return false;
    // The last entry alone decides, and the part's flag with value 2 gives the answer.
    const std::optional<RawSet> part = entryPart(assets, data, entries->back());
    return part && (propset::number(part->values, "flags") & 2) != 0;
}

// Sets the face answers of the category that the record allows.
void allowOverlay(std::map<std::uint32_t, std::int16_t>& stored, std::uint16_t category, const OverlayRecord& record) {
    // Answers are only ever raised to 1 here, so the order of records doesn't matter and facePass
    // has to write the zeros beforehand.
    const auto allow = [&](std::uint16_t question) { stored[answerKey(category, question)] = 1; };
    switch (record.subtype) {
    case 0:
        allow(3);
        break;
    case 2:
    case 6:
    case 7:
        allow(5);
        break;
    case 4:
        allow(6);
        break;
    case 5:
        // For category 0x20, a record with subtype 5, bin 15 and category 0x20 allows questions 11
        // and 4; with category 0x40 it allows neither.
        if (!sharesCategory(record, category)) break;
        allow(11);
        if (record.bin == 15) allow(4);
        if (record.bin == 16) allow(9);
        break;
    case 8:
        if (sharesCategory(record, category)) allow(11);
        break;
    default:
        break;
    }
}

// Questions 3, 4, 5, 6, 9 and 11 are all answered by one pass over the face's overlay families.
std::int16_t facePass(OutfitProperties& outfits, const std::string& name, const RawSet& data, std::uint16_t category,
                      std::uint16_t question) {
    std::map<std::uint32_t, std::int16_t>& stored = outfits.answers[name];
    // Zeros are stored for the whole set first, so a question that no overlay allows is also
    // remembered and doesn't start another pass.
    for (std::uint16_t face : kFaceQuestions)
        stored[answerKey(category, face)] = 0;
    std::string material;
    // The face comes from this one list whatever category is asked; the category matters only in
    // allowOverlay. When several entries give a material, the last one is used.
    for (std::uint32_t entry : ordinaryEntries(data, kEverydayFaceList))
        if (std::optional<RawSet> part = entryPart(outfits.assets, data, entry))
            if (std::string found = faceMaterial(outfits.assets, *part); !found.empty()) material = std::move(found);
    if (!material.empty())
        for (const std::string& family : overlayFamilies(outfits.assets, material))
            if (const std::vector<OverlayRecord>* records = outfits.overlays(family))
                for (const OverlayRecord& record : *records)
                    allowOverlay(stored, category, record);
    return stored[answerKey(category, question)];
}

} // namespace

// Follows the same path as the face pass, but from a part key handed in directly, so no character
// needs to be current. Links of another type give an empty name.
std::string facePartMaterial(Assets& assets, const scenegraph::Link& part) {
    if (part.type != catalogtype::kPart) return {};
    std::optional<RawSet> set;
    try {
        set = partSet(assets, part);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("outfits: a face part that can't be read names no material: ") + error.what());
        return {};
    }
    return set ? faceMaterial(assets, *set) : std::string{};
}

std::vector<std::string> faceOverlayFamilies(Assets& assets, const scenegraph::Link& part) {
    const std::string material = facePartMaterial(assets, part);
    return material.empty() ? std::vector<std::string>{} : overlayFamilies(assets, material);
}

std::int16_t OutfitProperties::get(const std::filesystem::path& characterFile, std::uint16_t category,
                                   std::uint16_t question) {
    // The guard stands before the switch so that it keeps the earlier character, and it outlives
    // answerFor, which reads through the assets.
    CurrentZoraKept kept(assets);
    assets.useCharacterFile(characterFile);
    return answerFor(characterFile.string(), category, question);
}

std::int16_t OutfitProperties::get(std::uint32_t group, std::uint16_t category, std::uint16_t question) {
    CurrentZoraKept kept(assets);
    assets.useCharacterGroup(group);
    // The prefix and number form the name under which answers are stored, so group 12 is kept as
    // "group 12".
    return answerFor("group " + std::to_string(group), category, question);
}

// A stored answer is returned without looking at the age data, so it outlasts a change to the
// character until its entry is removed from answers. The name must therefore belong to the
// character that is current in the assets.
std::int16_t OutfitProperties::answerFor(const std::string& name, std::uint16_t category, std::uint16_t question) {
    const std::uint32_t key = answerKey(category, question);
    if (auto zora = answers.find(name); zora != answers.end())
        if (auto found = zora->second.find(key); found != zora->second.end()) return found->second;
    if (!isAnswered(question)) return 0;
    // Missing and unreadable age data both leave this empty, and the answer worked out from it is
    // stored like any other.
    RawSet data;
    try {
        data = currentAgeData(assets).value_or(RawSet{});
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("outfits: a Zora's age data that can't be read is left empty: ") + error.what());
    }
    const std::uint32_t species = propset::number(data.values, "species");
    std::int16_t answer = 0;
    // Questions 7 and 10 are worked out singly. The others go to facePass for species 0 or 1,
    // which stores its own results, hence the early return; for higher species they stay 0.
    if (question == 7)
        answer = hairHasFlag(assets, data, category) ? 1 : 0;
    else if (question == 10)
        answer = species > 1 && hasPetBodyOption(data) ? 1 : 0;
    else if (species <= 1)
        return facePass(*this, name, data, category, question);
    answers[name][key] = answer;
    return answer;
}

bool OutfitProperties::hasOutfit(const std::filesystem::path& characterFile, std::uint32_t category) {
    CurrentZoraKept kept(assets);
    assets.useCharacterFile(characterFile);
    return hasOutfitInUse(category);
}

bool OutfitProperties::hasOutfit(std::uint32_t group, std::uint32_t category) {
    CurrentZoraKept kept(assets);
    assets.useCharacterGroup(group);
    return hasOutfitInUse(category);
}

// Works on whichever character is current in the assets and stores nothing, so a change of clothes
// shows at the next call.
bool OutfitProperties::hasOutfitInUse(std::uint32_t category) {
    std::optional<RawSet> data;
    try {
        data = currentAgeData(assets);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("outfits: a Zora's age data that can't be read has no outfits: ") + error.what());
        return false;
    }
    if (!data) return false;
    // A list counts only if it has entries and each one leads to a readable part. The test for
    // emptiness is needed because all_of is true for an empty range.
    const auto counts = [&](std::uint32_t partType) {
        const std::vector<std::uint32_t> entries = ordinaryEntries(*data, category << 16 | partType);
        return !entries.empty() && std::all_of(entries.begin(), entries.end(), [&](std::uint32_t entry) {
            return entryPart(assets, *data, entry).has_value();
        });
    };
    // A full body outfit is enough by itself; otherwise both a top and a bottom are required.
    return counts(parttype::kBody) || (counts(parttype::kTop) && counts(parttype::kBottom));
}

// The family must already be lower case. The pointer leads into the map, whose vectors don't grow
// again once the first call has read the descriptions.
const std::vector<OverlayRecord>* OutfitProperties::overlays(const std::string& family) {
    if (!overlaysRead) {
        // Set before reading, so a read that fails part way isn't started again and can't add the
        // same records twice.
        overlaysRead = true;
        const auto read = [this](const Assets::Bytes& bytes) {
            // Catching inside the visitor loses just the one description and lets the walk go on
            // to the rest.
            try {
                const propset::Map values = propset::parse(bytes);
                auto named = values.find("family");
                if (named == values.end()) return;
                // Several descriptions may share a family, and texture and mesh overlays are
                // gathered in the same map.
                overlaysByFamily[hash::lowered(named->second)].push_back({propset::number(values, "subtype"),
                                                                          propset::number(values, "bin"),
                                                                          propset::number(values, "category")});
            } catch (const std::exception& error) {
                WRN_WARN_ONCE(std::string("outfits: an overlay description that can't be read is left out: ") +
                              error.what());
            }
        };
        assets.forEachSkinResource(catalogtype::kTextureOverlay, Assets::SkinBytesVisit(read));
        assets.forEachSkinResource(catalogtype::kMeshOverlay, Assets::SkinBytesVisit(read));
    }
    auto found = overlaysByFamily.find(family);
    return found == overlaysByFamily.end() ? nullptr : &found->second;
}

} // namespace wrn::scene
