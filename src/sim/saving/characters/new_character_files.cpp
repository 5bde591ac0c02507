/*
 * Builds character packages in memory for the ids in world.addedNeighbors that have no character
 * file yet, and returns their bytes and target paths. The "Characters" folder is scanned once into
 * a FileMaker, then the ids are taken in order: a neighbor with madeAs set goes to made(), any
 * other to newborn(). Both throw on missing input, get name and templates from fileStart(), fill a
 * parts struct and end in finish(), which adds the new file name and material numbers to the
 * shared folder state for the next file. The first exception discards the files made so far and
 * its text becomes leftOut.
 */
#include "sim/saving/characters/new_character_files.h"

#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/nhood/faceshape.h"
#include "formats/package/package_image.h"
#include "sim/core/code_source.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/world.h"
#include "sim/saving/characters/character_file.h"
#include "sim/saving/characters/character_materials.h"
#include "sim/saving/characters/character_package.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace wrn::sim {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMaterialKind = 0x49596978;
constexpr std::uint32_t kInstalledPacksType = 0xEBFEE342;
constexpr std::uint32_t kTextureOverlayType = 0x2C1FD8A1;
constexpr std::uint32_t kMeshOverlayType = 0x0C1FE246;
constexpr std::uint32_t kFirstOwnGroup = 0x6F000000;
// An index into personData; made() goes on just when the value there is 0.
constexpr std::size_t kSpeciesValue = 186;
constexpr std::size_t kFemaleValue = 65;
// The low half of the template's GUID in the definition's words; the high half is the word after
// it.
constexpr std::size_t kTemplateGuidWord = 70;
constexpr const char* kNoStart = "a new Zora's character file has no free name, template or installed packs record";

// What the "Characters" folder holds, kept up to date as files are made.
struct CharacterFolder {
    std::vector<std::string> fileNames;
    // Bytes of the first installed packs record met in the scan. While this is empty fileStart()
    // refuses to begin a file.
    std::vector<std::uint8_t> installedPacks;
    // Numbers as materialNumber() packs them, passed to the package builders together with the
    // first number to try.
    std::set<std::uint64_t> takenMaterials;
};

// Joins the two halves of an instance id, so high 0x1 and low 0x2 give 0x0000000100000002. The
// high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
std::uint64_t materialNumber(const dbpf::ResourceKey& key) {
    return std::uint64_t{key.instanceHigh} << 32 | key.instance;
}

CharacterFolder scanFolder(const fs::path& folder) {
    CharacterFolder found;
    bool packsFound = false;
    CharacterFolderScan scan;
    scan.entry = [&](const std::string& name) { found.fileNames.push_back(name); };
    scan.package = [&](dbpf::Package& package) {
        for (const dbpf::IndexEntry& entry : package.entries) {
            // A material in another group doesn't reserve its number.
            if (entry.key.type == kMaterialKind && entry.key.group == kOwnGroup)
                found.takenMaterials.insert(materialNumber(entry.key));
            // The flag keeps the record found first, so later packages aren't read for it again.
            if (entry.key.type == kInstalledPacksType && !packsFound) {
                packsFound = true;
                found.installedPacks = package.read(entry);
            }
        }
    };
    // An unreadable package doesn't stop the save; it just adds no material numbers and no packs
    // record.
    scan.unreadable = [](const std::string& error) {
        WRN_WARN_ONCE("new character files: a character file that can't be read is passed over: " + error);
    };
    scanCharacterFolder(folder / "Characters", scan);
    return found;
}

// Everything one call reads, and the folder it keeps up to date.
struct FileMaker {
    // The members up to madeLooks are references to the caller's arguments, so a FileMaker must
    // not outlive the call that made it.
    const World& world;
    CodeSource& code;
    const CharacterFileOf& characterFile;
    CharacterAssets& assets;
    const fs::path& neighborhoodFolder;
    const MadeLooks& madeLooks;
    CharacterFolder folder;
    std::uint32_t filesMade = 0;

    struct FileStart {
        NewCharacter character;
        std::vector<TemplateResource> templates;
    };

    // The pointer leads into the map itself and holds while that entry stays; a missing id gives
    // null.
    template <typename Map> static const typename Map::mapped_type* found(const Map& map, std::int16_t id) {
        const auto at = map.find(id);
        return at == map.end() ? nullptr : &at->second;
    }

    // The part shared by made and newborn Zora: file name, names, GUIDs and the template's
    // resources. It throws when something it needs is missing, but an absent surname is accepted
    // and leaves lastName as it was.
    FileStart fileStart(std::int16_t id, const SavedNeighbor& neighbor) {
        const std::string* firstName = found(world.firstNames, id);
        const ObjectType* type = code.objectType(neighbor.guid);
        if (!firstName || firstName->empty() || !type)
            throw std::runtime_error("a new Zora has no name or object type yet");
        FileStart start;
        // A path with a trailing separator has an empty filename(): for "N001/" the name comes
        // from parent_path() and is "N001", the same as for "N001".
        const fs::path last = neighborhoodFolder.filename().empty() ? neighborhoodFolder.parent_path().filename()
                                                                    : neighborhoodFolder.filename();
        start.character.fileName = newCharacterFileName(diag::utf8(last), folder.fileNames);
        start.character.firstName = *firstName;
        if (const std::string* lastName = found(world.surnames, id)) start.character.lastName = *lastName;
        start.character.guid = neighbor.guid;
        const std::vector<std::uint16_t>& words = type->definition.words;
        // Two words are read, so at least 72 must be there. Words 0x1234 and 0x5678 give the GUID
        // 0x56781234; a shorter definition leaves templateGuid at its default for the lookup
        // below.
        if (words.size() > kTemplateGuidWord + 1)
            start.character.templateGuid = words[kTemplateGuidWord] | std::uint32_t{words[kTemplateGuidWord + 1]} << 16;
        const ObjectType* templateType = code.objectType(start.character.templateGuid);
        if (start.character.fileName.empty() || !templateType || folder.installedPacks.empty())
            throw std::runtime_error(kNoStart);
        for (auto& [key, bytes] : code.everyGroupResource(templateType->group))
            start.templates.push_back({key, std::move(bytes)});
        return start;
    }

    // A parent with a character file is answered from that file alone, even if the answer is
    // empty. Without one, the face shape comes from the resource in the parent's object group, and
    // bytes that don't parse count as no face shape.
    std::optional<faceshape::FaceShape> parentFaceShape(std::int16_t id) {
        if (const auto path = characterFile ? characterFile(id) : std::nullopt) return assets.faceShapeOf(*path);
        const SavedNeighbor* parent = world.neighbor(id);
        const ObjectType* type = parent ? code.objectType(parent->guid) : nullptr;
        const auto bytes = type ? code.characterResource(faceshape::kResourceType, type->group) : std::nullopt;
        if (!bytes) return std::nullopt;
        try {
            return faceshape::parse(*bytes);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // Serializes the image, then records its name and material numbers in the folder state. The
    // file isn't on disk yet, so without this the next file of the same call would be named and
    // numbered as if this one didn't exist.
    NewCharacterFile finish(std::int16_t id, const NewCharacter& character, const dbpf::PackageImage& image) {
        NewCharacterFile file{id, neighborhoodFolder / "Characters" / (character.fileName + ".package"),
                              dbpf::writeImage(image)};
        folder.fileNames.push_back(character.fileName + ".package");
        for (const dbpf::StoredResource& resource : image.resources)
            if (resource.key.type == kMaterialKind) folder.takenMaterials.insert(materialNumber(resource.key));
        return file;
    }

    // Counts up before use: the first file gets 0x6F000001, the second 0x6F000002. The count
    // starts again with each FileMaker.
    std::uint32_t nextGroup() { return kFirstOwnGroup + ++filesMade; }

    NewCharacterFile newborn(std::int16_t id);
    NewCharacterFile made(std::int16_t id, const SavedNeighbor& neighbor);
    std::string overlayFamily(const scenegraph::Link& overlay);
    void judgeOverlays(const MadeZoraLook& look, MadeLookParts& parts);
};

// Takes the dominant allele; a gene the genome lacks gives an empty string.
std::string alleleOf(const Genome& genes, std::uint32_t gene) {
    const auto found = genes.find(gene);
    return found == genes.end() ? std::string() : found->second.dominant;
}

// The parents are the neighbor ids in madeValues[0] and [1], where zero means none. Both need a
// face shape, and the baby's looks come from its genes, its seed and the catalog outfit.
NewCharacterFile FileMaker::newborn(std::int16_t id) {
    const SavedNeighbor* neighbor = world.neighbor(id);
    if (!neighbor || neighbor->genes.empty() || !neighbor->madeValues[0] || !neighbor->madeValues[1])
        throw std::runtime_error("a newborn has no genes or parents");
    const FileStart start = fileStart(id, *neighbor);
    const auto first = parentFaceShape(neighbor->madeValues[0]);
    const auto second = parentFaceShape(neighbor->madeValues[1]);
    if (!first || !second) throw std::runtime_error("a newborn's parent has no face shape");

    Newborn baby;
    const auto& data = neighbor->personData;
    // Value 1 at index 65 gives gender 1; anything else, including person data too short to hold
    // it, gives 2.
    baby.gender = data.size() > kFemaleValue && data[kFemaleValue] == 1 ? 1 : 2;
    baby.skinTone = alleleOf(neighbor->genes, 6);
    baby.hairColor = alleleOf(neighbor->genes, 1);
    baby.eyeColor = alleleOf(neighbor->genes, 3);
    baby.seed = neighbor->madeNumber;
    const auto outfit = assets.newbornOutfit(baby);
    // All three parts are tested here because at() below would throw on a missing one with a far
    // less useful message.
    if (!outfit || !outfit->parts.contains(1) || !outfit->parts.contains(2) || !outfit->parts.contains(8))
        throw std::runtime_error("the catalog has no baby outfit for a newborn's skin tone");

    NewbornLookParts parts;
    parts.gender = baby.gender;
    parts.skinColor = baby.skinTone;
    parts.hairColor = baby.hairColor;
    parts.eyeColor = baby.eyeColor;
    // The order is by position, not by part number: the outfit's key, then parts 1, 8 and 2.
    parts.parts = {outfit->key, outfit->parts.at(1), outfit->parts.at(8), outfit->parts.at(2)};
    parts.firstParentFace = *first;
    parts.secondParentFace = *second;
    parts.faceRegions = neighbor->madeTexts;
    parts.browFamily = assets.newbornBrowFamily(baby);
    parts.group = nextGroup();
    parts.firstMaterialNumber = neighbor->guid;
    parts.takenMaterials = folder.takenMaterials;
    const dbpf::PackageImage image =
        newbornCharacterPackage(assets, start.templates, start.character, folder.installedPacks, parts);
    return finish(id, start.character, image);
}

// A missing resource, one that doesn't parse and one without a "family" property all end in the
// same message, which reaches the caller as leftOut.
std::string FileMaker::overlayFamily(const scenegraph::Link& overlay) {
    const char* const noFamily = "a made Zora's face overlay has no family";
    const auto bytes = assets.skinResource(overlay);
    if (!bytes) throw std::runtime_error(noFamily);
    propset::Map values;
    try {
        values = propset::parse(*bytes);
    } catch (const std::exception&) {
        throw std::runtime_error(noFamily);
    }
    const auto family = values.find("family");
    if (family == values.end()) throw std::runtime_error(noFamily);
    return family->second;
}

// Checks the overlays by position and sorts them into parts. Entry 0 must be a texture of subtype
// 1 and entry 1 a texture of subtype 3; the rest become texture or mesh overlays in their given
// order.
void FileMaker::judgeOverlays(const MadeZoraLook& look, MadeLookParts& parts) {
    const auto& overlays = look.faceOverlays;
    const auto isTexture = [](const std::optional<FaceOverlayPart>& part, std::uint32_t subtype) {
        return part && part->type == kTextureOverlayType && part->subtype == subtype;
    };
    // The size test comes first, as the tests after it index entries 0 and 1.
    if (overlays.size() < 2 || !isTexture(assets.faceOverlayPart(overlays[0]), 1) ||
        !isTexture(assets.faceOverlayPart(overlays[1]), 3))
        throw std::runtime_error("a made Zora's face overlays aren't its eyebrows and eyes");
    for (std::size_t i = 2; i < overlays.size(); ++i) {
        const auto part = assets.faceOverlayPart(overlays[i]);
        // Textures are accepted until the first mesh overlay. Texture, texture, mesh passes, while
        // mesh, texture falls through to the throw.
        if (parts.meshOverlays.empty() && isTexture(part, 0)) {
            parts.textureOverlays.push_back(overlayFamily(overlays[i]));
        } else if (part && part->type == kMeshOverlayType && (part->subtype == 0 || part->subtype == 5)) {
            parts.meshOverlays.push_back({overlays[i], overlayFamily(overlays[i]), part->categories});
        } else {
            throw std::runtime_error("a made Zora's face overlay isn't facial hair or glasses");
        }
    }
    parts.browFamily = overlayFamily(overlays[0]);
}

// The checks run from cheap to costly, and all of them come before nextGroup(), so a refused look
// uses up no group number.
NewCharacterFile FileMaker::made(std::int16_t id, const SavedNeighbor& neighbor) {
    const MadeZoraLook* look = madeLooks ? madeLooks(id) : nullptr;
    if (!look || !assets.hasOutfitCatalog()) throw std::runtime_error("a made Zora's look isn't known");
    if (neighbor.personData.size() <= kSpeciesValue || neighbor.personData[kSpeciesValue] != 0)
        throw std::runtime_error("a made Zora that isn't human can't be written yet");
    if (!look->partsNotMade.empty()) {
        char text[96];
        // The fixed text with the longest id, -32768, and eight hex digits takes 86 characters
        // plus the terminator, so it fits in 96. Longer wording needs a larger buffer or it is cut
        // off.
        std::snprintf(text, sizeof text,
                      "a made Zora's look isn't fully made yet (neighbor %d, made in outfit 0x%08X): ", int{id},
                      neighbor.madeAs ? unsigned{neighbor.madeAs->values[3]} : 0u);
        // Just the first missing part is named, even when several are missing.
        throw std::runtime_error(text + look->partsNotMade.front());
    }
    const auto* names = found(world.languageNames, id);
    if (!names || names->empty()) throw std::runtime_error("a made Zora's names in every language aren't known");

    MadeLookParts parts;
    judgeOverlays(*look, parts);
    FileStart start = fileStart(id, neighbor);
    start.character.languageNames = *names;
    parts.properties = look->properties;
    parts.outfitParts = look->outfitParts;
    parts.face = look->face;
    parts.group = nextGroup();
    parts.firstMaterialNumber = neighbor.guid;
    parts.takenMaterials = folder.takenMaterials;
    const dbpf::PackageImage image =
        madeCharacterPackage(assets, start.templates, start.character, folder.installedPacks, parts);
    return finish(id, start.character, image);
}

} // namespace

NewCharacterFiles newCharacterFiles(const World& world, CodeSource& code, const CharacterFileOf& characterFile,
                                    CharacterAssets& assets, const fs::path& neighborhoodFolder,
                                    const MadeLooks& madeLooks) {
    NewCharacterFiles result;
    // With nobody added the folder isn't scanned at all.
    if (world.addedNeighbors.empty()) return result;
    try {
        // The initializers follow the order of FileMaker's fields; filesMade is left out and
        // starts at 0.
        FileMaker maker{
            world, code, characterFile, assets, neighborhoodFolder, madeLooks, scanFolder(neighborhoodFolder)};
        for (const std::int16_t id : world.addedNeighbors) {
            // A Zora that already has a file gets no new one, but its id is still reported in
            // zoraIds.
            if (characterFile && characterFile(id)) {
                result.zoraIds.insert(id);
                continue;
            }
            const SavedNeighbor* neighbor = world.neighbor(id);
            result.files.push_back(neighbor && neighbor->madeAs ? maker.made(id, *neighbor) : maker.newborn(id));
            result.zoraIds.insert(id);
        }
    } catch (const std::exception& failure) {
        // Those that had a file keep it: the lot and neighborhood saves still name them.
        result.files.clear();
        result.zoraIds.clear();
        // Ids of files made before the failure must not stay in the set, so it is rebuilt from
        // those that already had a file.
        for (const std::int16_t id : world.addedNeighbors)
            if (characterFile && characterFile(id)) result.zoraIds.insert(id);
        result.leftOut = failure.what();
    }
    return result;
}

NewCharacterFiles newCharacterFiles(LotSimulation& simulation, CharacterAssets& assets,
                                    const fs::path& neighborhoodFolder, const MadeLooks& madeLooks) {
    const CharacterFileOf characterFile = [&simulation](std::int16_t id) { return simulation.characterFile(id); };
    return newCharacterFiles(simulation.world(), simulation.code(), characterFile, assets, neighborhoodFolder,
                             madeLooks);
}

} // namespace wrn::sim
