/*
 * Lists the hairs, tabs and overlays a Zora on the lot can be offered, puts the chosen ones on it,
 * and builds the figures that preview them. An object id is first resolved to a person with a
 * character file; the facts then gathered carry a copy of its age data, so later queries need no
 * lookup by object. Changed hair is kept in agedLooks and a picked face in pickedFaces, both under
 * the neighbor id, and redress then asks for the Zora to be dressed again. The assets are shared
 * and read one character file at a time, so a KeptCharacter is made before they are switched.
 */
#include "app/live_lot/kept_character.h"
#include "app/live_lot/lot_life.h"
#include "app/live_lot/zora_looks.h"

#include "diag/log.h"
#include "formats/code/propset.h"
#include "scene/pictures/portraits.h"
#include "scene/zora/made_zora_look.h"
#include "scene/zora/outfit_properties.h"
#include "sim/core/sim_object.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::AgeData;
using wrn::scene::CatalogPart;
using wrn::scenegraph::Link;

constexpr std::uint32_t kHairBin = 128;
constexpr std::uint32_t kCosmeticBin = 16;
// Key of the face list among an age data's outfits. Readers take the last entry as the face, so
// they check for a missing or empty list before calling back().
constexpr std::uint32_t kEverydayFaceList = 0x10002;
constexpr std::uint32_t kEveryday = 1;
// The person field redress reads, to dress the Zora in the category it already has.
constexpr std::size_t kOutfitCategoryField = 8;
// Elders are offered the overlays of the grey tone, whatever their hair colour.
constexpr std::uint32_t kElder = 16;
constexpr const char* kElderTone = "00000005-0000-0000-0000-000000000000";

// The overlays that offer tabs 2 to 7: their subtypes and, when named, their bins.
struct OverlayTab {
    // A part must have one of these subtypes.
    std::set<std::uint32_t> subtypes;
    // An empty set lets every bin through; otherwise the part's bin must be listed too.
    std::set<std::uint32_t> bins;
};
// The place in the array plus 2 is the tab number, so the order matters: subtypes 2, 6 and 7 stand
// first and offer tab 2. The last two entries share subtype 0 and are told apart by bin alone, bin
// 1 for tab 6 and bin 2 for tab 7.
const std::array<OverlayTab, 6>& overlayTabs() {
    static const std::array<OverlayTab, 6> tabs{
        {{{2, 6, 7}, {}}, {{5}, {}}, {{4}, {}}, {{1}, {}}, {{0}, {1}}, {{0}, {2}}}};
    return tabs;
}

// A person standing for a neighbor that has a character file.
struct FiledZora {
    // Borrowed from the lot, not owned. filedZora fills it only after its null check, so its
    // callers use it without another.
    wrn::sim::SimObject* zora = nullptr;
    std::int16_t neighborId = 0;
    std::filesystem::path file;
};

// Gives nothing for an unknown object, for one that isn't a person, for neighbor id 0 and for a
// neighbor without a character file. Callers take that as nothing to show or change.
std::optional<FiledZora> filedZora(LotLife& life, std::int16_t objectId) {
    wrn::sim::SimObject* zora = life.lotObject(static_cast<std::uint16_t>(objectId));
    if (!zora || !wrn::sim::isPerson(*zora)) return std::nullopt;
    const std::int16_t neighborId = life.simulation->world().neighborIdOf(*zora);
    const std::optional<std::filesystem::path> file =
        neighborId != 0 ? life.simulation->characterFile(neighborId) : std::nullopt;
    if (!file) return std::nullopt;
    return FiledZora{zora, neighborId, *file};
}

// The committed age data, else the file's; the assets are left on the character file.
std::optional<AgeData> currentAgeData(LotLife& life, const FiledZora& filed) {
    // The switch comes before the search in agedLooks, so that it happens even when committed data
    // is found: wearAppearanceFace goes on to read the face part from these assets. The caller has
    // to hold a KeptCharacter around this call.
    life.assets.useCharacterFile(filed.file);
    if (const auto aged = life.agedLooks.find(filed.neighborId); aged != life.agedLooks.end()) return aged->second;
    return wrn::scene::characterAgeData(life.assets, filed.file);
}

// A missing property reads as empty text, which the hair query takes as no tone asked for.
std::string propertyText(const AgeData& data, const std::string& name) {
    const auto found = data.properties.find(name);
    return found == data.properties.end() ? std::string() : found->second;
}

// The next outfit pass dresses the Zora again in what it wears now.
void redress(wrn::sim::SimObject& zora) {
    // This only leaves a request on the object. The category comes from the Zora's own field, so
    // the new look shows without a change of outfit category.
    zora.outfitChange = {.category = static_cast<std::uint16_t>(personField(zora, kOutfitCategoryField)),
                         .sourceGuid = std::nullopt};
    zora.outfitPending = true;
}

// The catalog GUID of a tone that names one; an empty or all-zero tone names none.
std::optional<std::string> namedTone(const std::string& tone) {
    // The catalog form serves the test alone; the tone goes back to the caller as it was spelled.
    const std::string guid = wrn::scene::catalogGuid(tone);
    if (std::all_of(guid.begin(), guid.end(), [](char c) { return c == '0'; })) return std::nullopt;
    return tone;
}

} // namespace

// Gathers the facts that the other queries take. Without a filed Zora or age data, or when reading
// throws, the caller gets default facts, whose character file is empty.
LotLife::AppearanceHairs LotLife::appearanceHairs(std::int16_t objectId) {
    const std::optional<FiledZora> filed = filedZora(*this, objectId);
    if (!filed) return {};
    try {
        // Declared outside the block so that the data outlives the KeptCharacter, which is needed
        // just while the file is read.
        std::optional<AgeData> data;
        {
            const KeptCharacter kept(assets);
            data = currentAgeData(*this, *filed);
        }
        if (!data) return {};
        AppearanceHairs facts;
        facts.neighborId = filed->neighborId;
        facts.age = wrn::propset::number(data->properties, "age");
        // Any value but 1 counts as 2, so the queries are given one of these two.
        facts.gender = wrn::propset::number(data->properties, "gender") == 1 ? 1 : 2;
        // A species of 0 is raised to 1; higher values stay as they are.
        facts.species = std::max<std::uint32_t>(wrn::propset::number(data->properties, "species"), 1);
        facts.hairColour = propertyText(*data, "haircolor");
        facts.wornHairs = wrn::scene::hairSlots(*data);
        // The move empties data, so it has to come after the properties and worn hairs are read
        // from it.
        facts.ageData = std::move(*data);
        facts.characterFile = filed->file.string();
        // The first list isn't narrowed to hairs of the same tone; the tone only goes into the
        // query as its family.
        facts.hairs = appearanceHairs(facts, facts.hairColour, false);
        return facts;
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("Change Appearance: a character file that can't be read offers no hairs: ") +
                      error.what());
        return {};
    }
}

std::vector<Link> LotLife::appearanceHairs(const AppearanceHairs& facts, const std::string& tone, bool sameToneOnly) {
    // The hair parts are gathered on the first call and reused, since they depend on the catalog
    // and not on the Zora.
    if (!hairParts) hairParts = wrn::scene::binnedParts(readyCatalogBins(), readyOutfitCatalog(), kHairBin);
    // An empty tone leaves the family unset instead of asking for a family with an empty name.
    const wrn::scene::BuilderQuery query{.ages = facts.age,
                                         .genders = facts.gender,
                                         .species = facts.species,
                                         .parts = 1,
                                         .categories = 1,
                                         .family = tone.empty() ? std::nullopt : std::optional<std::string>(tone),
                                         .admitHidden = false};
    // Brought to the catalog's form because it is compared as text with each part's hairTone.
    const std::string wanted = wrn::scene::catalogGuid(tone);
    std::vector<Link> hairs;
    for (const CatalogPart* part : wrn::scene::builderParts(*hairParts, query))
        if (!sameToneOnly || part->hairTone == wanted) hairs.push_back(part->key);
    return hairs;
}

// Empty when the catalog has no such part.
std::string LotLife::hairTone(const Link& hair) {
    const CatalogPart* part = wrn::scene::findPart(readyOutfitCatalog(), hair);
    return part ? part->hairTone : std::string();
}

std::optional<Link> LotLife::outfitHair(const AppearanceHairs& facts, const Link& hair, unsigned category,
                                        const std::string& tone, bool keepCustomTone) {
    return wrn::scene::outfitHair(readyOutfitCatalog(), facts.ageData, hair, category, tone, keepCustomTone);
}

// Fills two members in one go: the list of parts and, for those with an icon, cosmeticKeys. That
// map is therefore complete only after this has run, which appearanceOverlays sees to by calling
// it before looking keys up. The list holds bare pointers, so the parts must outlive it.
const std::vector<const CatalogPart*>& LotLife::cosmetics() {
    if (cosmeticParts) return *cosmeticParts;
    cosmeticParts.emplace();
    for (const wrn::scene::BinnedPart& entry :
         wrn::scene::binnedEntries(readyCatalogBins(), readyOutfitCatalog(), kCosmeticBin)) {
        cosmeticParts->push_back(entry.part);
        // A part met twice keeps its first icon.
        if (entry.hasIcon) cosmeticKeys.try_emplace(entry.part, entry.icon);
    }
    return *cosmeticParts;
}

// Tab 0 is always offered and tab 1 stays false here; the others need at least one overlay that
// fits the Zora. A candidate of subtype 6 turns on tab 2, and one of subtype 0 in bin 2 turns on
// tab 7.
std::array<bool, 8> LotLife::appearanceTabs(const AppearanceHairs& facts) {
    const wrn::scene::OverlayQuery query{.ages = facts.age,
                                         .genders = facts.gender,
                                         .species = facts.species,
                                         .family = facts.age == kElder ? std::string(kElderTone) : facts.hairColour};
    const std::vector<const CatalogPart*> candidates = wrn::scene::builderOverlays(cosmetics(), query);
    std::array<bool, 8> tabs{};
    tabs[0] = true;
    for (std::size_t kind = 0; kind < overlayTabs().size(); ++kind) {
        const OverlayTab& tab = overlayTabs()[kind];
        tabs[kind + 2] = std::any_of(candidates.begin(), candidates.end(), [&tab](const CatalogPart* part) {
            return tab.subtypes.contains(part->subtype) && (tab.bins.empty() || tab.bins.contains(part->bin));
        });
    }
    return tabs;
}

// Gives one entry per family, in the order builderOverlays returns the parts; the first part that
// passes the filters stands for its family.
std::vector<LotLife::AppearanceOverlay> LotLife::appearanceOverlays(const AppearanceHairs& facts,
                                                                    const std::string& tone,
                                                                    const std::vector<unsigned>& subtypes,
                                                                    const std::vector<unsigned>& bins) {
    const wrn::scene::OverlayQuery query{
        .ages = facts.age, .genders = facts.gender, .species = facts.species, .family = namedTone(tone)};
    const auto among = [](const std::vector<unsigned>& values, std::uint32_t value) {
        return std::find(values.begin(), values.end(), value) != values.end();
    };
    std::vector<AppearanceOverlay> row;
    std::set<std::string> families;
    for (const CatalogPart* part : wrn::scene::builderOverlays(cosmetics(), query)) {
        // An empty list of bins admits every bin, but an empty list of subtypes admits nothing.
        if (!among(subtypes, part->subtype) || (!bins.empty() && !among(bins, part->bin))) continue;
        // Comes after the filter, so that a part turned away doesn't use up its family's place.
        if (!families.insert(part->family).second) continue;
        // A part without an icon is still listed, with no key.
        const auto key = cosmeticKeys.find(part);
        row.push_back({.family = part->family,
                       .product = part->product,
                       .key = key == cosmeticKeys.end() ? std::nullopt : std::optional<Link>(key->second)});
    }
    return row;
}

// A face picked earlier wins over the file, even when its list of overlays is empty: that means a
// bare face was chosen. Otherwise the overlays are read from the last everyday face part.
std::vector<std::string> LotLife::appearanceWornOverlays(const AppearanceHairs& facts) {
    if (const auto picked = pickedFaces.find(facts.neighborId); picked != pickedFaces.end())
        return picked->second.overlays;
    const auto faces = facts.ageData.outfits.find(kEverydayFaceList);
    if (faces == facts.ageData.outfits.end() || faces->second.empty() || facts.characterFile.empty()) return {};
    try {
        const KeptCharacter kept(assets);
        assets.useCharacterFile(facts.characterFile);
        std::vector<std::string> worn = wrn::scene::faceOverlayFamilies(assets, faces->second.back());
        for (std::string& family : worn)
            family = wrn::scene::catalogGuid(family);
        return worn;
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("Change Appearance: a character file that can't be read shows no makeup worn: ") +
                      error.what());
        return {};
    }
}

// Changes the committed age data, not the character file. With no age data the function returns
// before redress, so the Zora is left as it was.
void LotLife::wearAppearanceHairs(std::int16_t objectId, const wrn::scene::HairSlots& hairs, const std::string& tone) {
    const std::optional<FiledZora> filed = filedZora(*this, objectId);
    if (!filed) return;
    try {
        {
            const KeptCharacter kept(assets);
            assets.useCharacterFile(filed->file);
            auto aged = agedLooks.find(filed->neighborId);
            // The first change starts from the file's data; later ones build on the entry already
            // in agedLooks, so earlier changes aren't lost.
            if (aged == agedLooks.end()) {
                std::optional<AgeData> data = wrn::scene::characterAgeData(assets, filed->file);
                if (!data) return;
                aged = agedLooks.emplace(filed->neighborId, std::move(*data)).first;
            }
            const wrn::scene::OutfitCatalog& catalog = readyOutfitCatalog();
            wrn::scene::wearHairs(aged->second, catalog, hairs, tone);
            changedLookIds.insert(filed->neighborId);
            // Outfits being worked on are a second copy of the data and need the same hairs, or
            // the two would disagree.
            if (const auto working = workingOutfits.find(filed->neighborId); working != workingOutfits.end())
                wrn::scene::wearHairs(working->second, catalog, hairs, tone);
        }
        // Reached only once the hairs are stored, and after the KeptCharacter's block has closed.
        redress(*filed->zora);
    } catch (const std::exception& error) {
        wrn::diag::write(wrn::diag::Level::warning,
                         fmt::format("Zora {} keeps its hair: its age data can't be read: {}", objectId, error.what()));
    }
}

// Leaves the age data alone and records the face part's material with the chosen overlays. Without
// a face part or a material nothing is recorded and no redress is asked for.
void LotLife::wearAppearanceFace(std::int16_t objectId, const std::vector<std::string>& overlays) {
    const std::optional<FiledZora> filed = filedZora(*this, objectId);
    if (!filed) return;
    try {
        {
            const KeptCharacter kept(assets);
            const std::optional<AgeData> data = currentAgeData(*this, *filed);
            if (!data) return;
            const auto faces = data->outfits.find(kEverydayFaceList);
            if (faces == data->outfits.end() || faces->second.empty()) return;
            // Relies on currentAgeData having left the assets on this Zora's file.
            std::string material = wrn::scene::facePartMaterial(assets, faces->second.back());
            if (material.empty()) return;
            // Replaces an earlier pick whole: the overlays are the full new list, not additions to
            // the old one.
            pickedFaces.insert_or_assign(filed->neighborId, PickedFace{std::move(material), overlays});
        }
        redress(*filed->zora);
    } catch (const std::exception& error) {
        wrn::diag::write(wrn::diag::Level::warning,
                         fmt::format("Zora {} keeps its face: its age data can't be read: {}", objectId, error.what()));
    }
}

// Builds a preview from the facts and the choices passed in, so trying a hair or overlay changes
// nothing stored for the Zora. Gives none when the look has no parts or building it throws.
std::optional<wrn::scene::Actor> LotLife::addZoraViewZora(wrn::scene::Scene& scene, const AppearanceHairs& facts,
                                                          const wrn::scene::HairSlots& hairs,
                                                          const std::vector<std::string>& overlays,
                                                          const std::string& tone) {
    try {
        const KeptCharacter kept(assets);
        // The default facts read no file.
        if (!facts.characterFile.empty()) assets.useCharacterFile(facts.characterFile);
        // A copy, because wearHairs writes to the data while the facts must stay as gathered.
        AgeData dressed = facts.ageData;
        wrn::scene::wearHairs(dressed, readyOutfitCatalog(), hairs, tone);
        wrn::scene::ZoraLook look = wrn::scene::zoraLook(assets, dressed, kEveryday);
        // Problems are logged and the figure is still built from the parts that were found.
        for (const std::string& problem : look.problems)
            wrn::diag::warnOnce("Change Appearance: the Zora view's Zora: " + problem, __FILE__, __LINE__);
        if (const auto faces = dressed.outfits.find(kEverydayFaceList);
            faces != dressed.outfits.end() && !faces->second.empty())
            wearFace(look, wrn::scene::facePartMaterial(assets, faces->second.back()), overlays);
        if (look.parts.empty()) return std::nullopt;
        return materials.zora(look, "view", wrn::scene::Transform{}, scene.groundLevel,
                              wrn::scene::zoraViewPose(static_cast<int>(look.age)), scene, freeInstanceSlots);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("Change Appearance: the Zora view's Zora can't be built: ") + error.what());
        return std::nullopt;
    }
}

// Needs no character facts: age, gender and hair alone decide the look.
std::optional<wrn::scene::Actor> LotLife::addHairPictureZora(wrn::scene::Scene& scene, unsigned age, unsigned gender,
                                                             const Link& hair) {
    try {
        const KeptCharacter kept(assets);
        const wrn::scene::ZoraLook look = wrn::scene::hairPictureLook(assets, readyOutfitCatalog(), age, gender, hair);
        for (const std::string& problem : look.problems)
            wrn::diag::warnOnce("Change Appearance: a hair picture's Zora: " + problem, __FILE__, __LINE__);
        if (look.parts.empty()) return std::nullopt;
        // The pose goes by the picture age, as does the view in hairPictureView, so the two have
        // to keep using the same mapping.
        const std::string pose = wrn::scene::picturePose(wrn::scene::pictureAge(static_cast<int>(age)));
        return materials.zora(look, "picture", wrn::scene::Transform{}, scene.groundLevel, pose, scene,
                              freeInstanceSlots);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("Change Appearance: a hair picture's Zora can't be built: ") + error.what());
        return std::nullopt;
    }
}

std::optional<wrn::scene::PictureView> LotLife::hairPictureView(unsigned age) {
    return wrn::scene::hairPictureView(assets, wrn::scene::pictureAge(static_cast<int>(age)));
}

} // namespace app
