#include "app/live_lot/lot_life.h"
#include "app/live_lot/zora_looks.h"

#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/nhood/faceshape.h"
#include "scene/zora/made_zora_look.h"
#include "scene/zora/skin_composites.h"
#include "scene/zora/slot_bones.h"
#include "scene/zora/standing_poses.h"
#include "sim/core/sim_object.h"

#include <fmt/format.h>

#include <ctime>
#include <exception>
#include <map>
#include <memory>
#include <utility>

namespace app {
namespace {

using wrn::scene::AgeData;
using wrn::scene::Scene;
using wrn::scene::ZoraLook;
using wrn::sim::SavedNeighbor;
using wrn::sim::SimObject;

constexpr std::uint32_t kOutfitAgeDataType = 0xAC598EAC;
constexpr std::uint32_t kOutfitReferencesType = 0xAC506764;
constexpr std::uint32_t kFacePart = 2;
constexpr std::size_t kAgeField = 58;
constexpr std::size_t kGenderField = 65;
constexpr std::size_t kSpeciesField = 186;
constexpr std::int16_t kBabyAge = 1;
constexpr std::uint32_t kSkinGene = 6;
constexpr std::uint32_t kHairGene = 1;
constexpr std::uint32_t kEyeGene = 3;
constexpr std::size_t kSecondKeyLow = 70;
constexpr std::size_t kSecondKeyHigh = 71;

template <typename Catalog>
const Catalog& readyCatalog(std::future<Catalog>& load, std::optional<Catalog>& read, const char* name) {
    if (read) return *read;
    try {
        read = load.valid() ? load.get() : Catalog{};
    } catch (const std::exception& error) {
        wrn::diag::write(wrn::diag::Level::warning,
                         fmt::format("live lot: the {} catalog can't be read: {}", name, error.what()));
        read = Catalog{};
    }
    return *read;
}

std::string geneText(const SavedNeighbor& neighbor, std::uint32_t gene) {
    const auto found = neighbor.genes.find(gene);
    return found == neighbor.genes.end() ? std::string() : found->second.dominant;
}

// The second 32-bit key of the definition, which names a Zora's slots when it has no file and no group look.
std::uint32_t secondKey(const SimObject& zora) {
    const std::vector<std::uint16_t>& words = zora.definition.words;
    const std::uint32_t low = words.size() > kSecondKeyLow ? words[kSecondKeyLow] : 0u;
    const std::uint32_t high = words.size() > kSecondKeyHigh ? words[kSecondKeyHigh] : 0u;
    return low | high << 16;
}

bool fits(std::uint32_t value, std::uint32_t mask) { return value == 0 || (value & mask) != 0; }

} // namespace

std::function<std::uint32_t()>& processorTime() {
    static std::function<std::uint32_t()> clock = [] { return static_cast<std::uint32_t>(std::clock()); };
    return clock;
}

wrn::scene::OutfitRandom& outfitRandom() {
    static wrn::scene::OutfitRandom random{processorTime()()};
    return random;
}

std::vector<int> boneNodes(const wrn::scene::Rig* rig, const std::vector<std::string>& names) {
    std::vector<int> joints;
    joints.reserve(names.size());
    for (const std::string& name : names)
        joints.push_back(rig && !name.empty() ? rig->find(name) : -1);
    return joints;
}

std::int16_t personField(const SimObject& zora, std::size_t index) {
    return zora.personData && index < zora.personData->size() ? (*zora.personData)[index] : std::int16_t{0};
}

std::set<std::uint32_t> wornOutfitKeys(const AgeData& data) {
    std::set<std::uint32_t> keys;
    for (const auto& [key, parts] : data.outfits)
        if (!parts.empty()) keys.insert(key);
    return keys;
}

void sayLookProblems(std::int16_t objectId, const ZoraLook& look) {
    for (const std::string& problem : look.problems)
        wrn::diag::warnOnce(fmt::format("Zora {}: {}", objectId, problem), __FILE__, __LINE__);
}

const wrn::scene::BabyCatalog& LotLife::readyBabyCatalog() {
    return readyCatalog(babyCatalog, babyCatalogRead, "baby");
}
const wrn::scene::OutfitCatalog& LotLife::readyOutfitCatalog() {
    return readyCatalog(outfitCatalog, outfitCatalogRead, "outfit");
}
const wrn::scene::CatalogBins& LotLife::readyCatalogBins() {
    return readyCatalog(catalogBins, catalogBinsRead, "catalog bins");
}

namespace {} // namespace

std::string newbornFaceName(const SavedNeighbor& baby) {
    std::string name = fmt::format("newborn face {} {}", baby.madeValues[0], baby.madeValues[1]);
    for (const auto& [region, fromFirst] : baby.madeTexts)
        name += fmt::format(" {}={}", region, fromFirst ? 'a' : 'b');
    return name;
}

std::optional<wrn::faceshape::FaceShape> parentFaceShape(LotLife& life, std::int16_t parent) {
    if (parent == 0) return std::nullopt;
    if (const std::optional<std::filesystem::path> file = life.simulation->characterFile(parent))
        return wrn::scene::faceShapeOf(*file);
    const SavedNeighbor* saved = life.simulation->world().neighbor(parent);
    const wrn::sim::ObjectType* type = saved ? life.simulation->code().objectType(saved->guid) : nullptr;
    if (!type) return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> bytes =
        life.simulation->code().characterResource(wrn::faceshape::kResourceType, type->group);
    if (!bytes) return std::nullopt;
    try {
        return wrn::faceshape::parse(*bytes);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("newborn face: a parent's face shape can't be read: ") + error.what());
        return std::nullopt;
    }
}

namespace {

// What a newborn looks like before it has a file: its genes' tones, its drawn brow and a face from its parents'.
ZoraLook newbornLookOf(LotLife& life, const SimObject& zora, const SavedNeighbor& baby) {
    wrn::scene::Newborn newborn;
    newborn.gender = personField(zora, kGenderField) == 1 ? 1u : 2u;
    newborn.skinTone = geneText(baby, kSkinGene);
    newborn.hairTone = geneText(baby, kHairGene);
    newborn.eyeColour = geneText(baby, kEyeGene);
    newborn.browDraw = baby.madeNumber;
    newborn.faceEdit = std::make_shared<const wrn::scene::MeshEdit>(wrn::scene::newbornFaceEdit(
        life.assets, life.newbornFaceData, newbornFaceName(baby), parentFaceShape(life, baby.madeValues[0]),
        parentFaceShape(life, baby.madeValues[1]), baby.madeTexts));
    return wrn::scene::newbornLook(life.assets, life.readyBabyCatalog(), newborn);
}

bool madeByTheGame(const SavedNeighbor& neighbor) {
    return neighbor.madeAs && neighbor.personData.size() > kSpeciesField && neighbor.personData[kSpeciesField] == 0;
}

struct ChosenLook {
    ZoraLook look{};
    bool fromGroup = false;
    bool waits = false; // a baby whose skin tone isn't known yet
};

ChosenLook chooseLook(LotLife& life, const SimObject& zora, std::int16_t neighborId,
                      const std::optional<std::filesystem::path>& file) {
    ChosenLook chosen;
    if (file) {
        chosen.look = wrn::scene::zoraLook(life.assets, *file);
        life.wearPickedFace(neighborId, chosen.look);
        return chosen;
    }
    const SavedNeighbor* neighbor = neighborId != 0 ? life.simulation->world().neighbor(neighborId) : nullptr;
    if (neighbor && personField(zora, kAgeField) == kBabyAge) {
        chosen.waits = geneText(*neighbor, kSkinGene).empty();
        if (!chosen.waits) chosen.look = newbornLookOf(life, zora, *neighbor);
        return chosen;
    }
    if (neighbor && madeByTheGame(*neighbor)) {
        chosen.look = wrn::scene::madeZoraLook(life.assets, life.readyOutfitCatalog(),
                                               life.madeLook(neighborId, *neighbor->madeAs), 1);
        return chosen;
    }
    chosen.fromGroup = true;
    if (const std::optional<AgeData> data = wrn::scene::characterGroupAgeData(life.assets, zora.group))
        chosen.look = wrn::scene::zoraLook(life.assets, *data);
    return chosen;
}

} // namespace

bool LotLife::addCreatedZora(Scene& scene, const SimObject& zora) {
    const std::int16_t neighborId = simulation->world().neighborIdOf(zora);
    const std::optional<std::filesystem::path> file =
        neighborId != 0 ? simulation->characterFile(neighborId) : std::nullopt;
    if (!scene.heightAt) return false;
    if (zoraLoader && file) {
        // A build that can't be merged is made again here.
        std::optional<ZoraLoader::Built> built = zoraLoader->take(neighborId, *file);
        if (built && built->complete && addLoadedZora(scene, zora, std::move(*built))) return true;
    }
    const KeptCharacter kept(assets);
    ChosenLook chosen = chooseLook(*this, zora, neighborId, file);
    if (chosen.waits) return false;
    const ZoraLook& look = chosen.look;
    sayLookProblems(zora.id, look);
    if (look.parts.empty()) return false;

    wrn::scene::Actor actor =
        materials.zora(look, std::to_string(zora.id), lotTransform, scene.groundLevel + zora.level - 1,
                       wrn::scene::standingIdle(assets, look.age, look.species), scene, freeInstanceSlots);
    actor.id = zora.id;
    actor.standingPose = wrn::scene::standingPose(assets, look.age, look.species);
    actor.root = lotTransform;
    actor.heightAt = scene.heightAt;
    if (file) {
        actor.slots = boneNodes(actor.rig.get(), wrn::scene::zoraSlotBones(assets, *file, false));
        actor.typeFourSlots = boneNodes(actor.rig.get(), wrn::scene::zoraSlotBones(assets, *file, true));
    } else {
        const std::uint32_t key = chosen.fromGroup ? wrn::sim::guidOf(zora) : secondKey(zora);
        actor.slots = boneNodes(actor.rig.get(), wrn::scene::npcSlotBones(assets, key, false));
        actor.typeFourSlots = boneNodes(actor.rig.get(), wrn::scene::npcSlotBones(assets, key, true));
    }
    keepZoraParts(zora.id, actor, true);
    scene.actors.push_back(std::move(actor));
    return true;
}

const wrn::scene::MadeLook& LotLife::madeLook(std::int16_t neighborId, const SavedNeighbor::MadeAs& madeAs) {
    if (const auto found = madeLooks.find(neighborId); found != madeLooks.end()) return found->second;
    const auto& [ages, genders, third, outfitGuid] = madeAs.values;
    std::vector<AgeData> sources;
    if (outfitGuid != 0)
        for (AgeData& data : outfitAgeData(outfitGuid))
            if (fits(wrn::propset::number(data.properties, "age"), ages) &&
                fits(wrn::propset::number(data.properties, "gender"), genders))
                sources.push_back(std::move(data));
    if (sources.size() >= 2) {
        // A draw of its own, so that which outfit a made Zora wears doesn't depend on the looks made before.
        wrn::scene::OutfitRandom draw{processorTime()()};
        AgeData drawn = std::move(sources[draw.below(static_cast<std::uint32_t>(sources.size()))]);
        sources.assign(1, std::move(drawn));
    }
    const wrn::scene::NewCharacter character{.age = ages, .gender = genders, .skinTone = third};
    return madeLooks.emplace(neighborId, wrn::scene::makeLook(character, sources, readyOutfitCatalog(), outfitRandom()))
        .first->second;
}

std::vector<AgeData> LotLife::outfitAgeData(std::uint32_t guid) {
    wrn::sim::CodeSource& code = simulation->code();
    const wrn::sim::ObjectType* type = code.objectType(guid);
    if (!type) return {};
    std::map<std::uint32_t, std::vector<std::uint8_t>> references;
    for (auto& [instance, bytes] : code.groupResources(kOutfitReferencesType, type->group))
        references[instance] = std::move(bytes);
    std::vector<AgeData> outfits;
    for (const auto& [instance, bytes] : code.groupResources(kOutfitAgeDataType, type->group)) {
        try {
            const wrn::propset::Map values = wrn::propset::parse(bytes);
            const auto list = references.find(instance);
            outfits.push_back(wrn::scene::readAgeData(values, list == references.end()
                                                                  ? std::vector<wrn::scenegraph::Link>{}
                                                                  : wrn::reflist::parse(list->second)));
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(fmt::format("an outfit of 0x{:08X} can't be read: {}", instance, error.what()));
        }
    }
    return outfits;
}

void LotLife::wearPickedFace(std::int16_t neighborId, ZoraLook& look) {
    if (const auto found = pickedFaces.find(neighborId); found != pickedFaces.end())
        wearFace(look, found->second.faceMaterial, found->second.overlays);
}

void LotLife::wearFace(ZoraLook& look, const std::string& faceMaterial, const std::vector<std::string>& overlays) {
    if (faceMaterial.empty()) return;
    look.faceOverlays =
        wrn::scene::faceOverlayTextures(assets, readyOutfitCatalog(), look.age, look.gender, look.species, overlays);
    for (wrn::scene::ZoraPart& part : look.parts)
        if (part.kind == kFacePart && part.overrides.empty()) part.overrides.push_back({faceMaterial, "face"});
}

} // namespace app
