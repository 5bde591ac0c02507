/*
 * Builds a small save on disk and in memory, and reads back the packages made from it. `Save`
 * holds a world, a code source, a fake catalog and the maps that say which Zora has a file or a
 * look; a test adds Zoras, changes what it wants to try, then calls `newFiles`, which runs
 * `newCharacterFiles` over the current state. The free functions before it build input such as
 * packages, object types and property sets, and those after it turn a made file's bytes into sets
 * and maps that can be compared. The neighborhood object is shared with the world, so changes made
 * after construction still count.
 */
#pragma once

#include "sim/saving/characters/new_character_files.h"

#include "content/save/save_writer.h"
#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/hash.h"
#include "formats/nhood/faceshape.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"
#include "formats/package/package_writer.h"
#include "formats/scenegraph/rcol.h"
#include "sim/core/world.h"
#include "sim/saving/characters/face_materials.h"
#include "support/fake_character_assets.h"
#include "support/memory_code_source.h"
#include "support/raw_package.h"
#include "support/save_fixture.h"
#include "support/temp_folder.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The save folders, code, catalogs and looks the tests of a save's new character files share.
namespace wrn::sim::newfiles {

namespace fs = std::filesystem;
using dbpf::ResourceKey;
using test::FakeCharacterAssets;

inline constexpr std::uint32_t kTemplateGroup = 0x7F00B002;
inline constexpr std::uint32_t kTemplateGuid = 0x0000B002;
inline constexpr std::uint32_t kMaterialKey = 0x49596978;
inline constexpr std::uint32_t kTextureOverlay = 0x2C1FD8A1;
inline constexpr std::uint32_t kMeshOverlay = 0x0C1FE246;
// Tests search the captured error output for this text, so it must match the warning's wording up
// to the part that varies.
inline const std::string kUnreadable = "new character files: a character file that can't be read is passed over: ";
inline const std::string kNoStart = "a new Zora's character file has no free name, template or installed packs record";
inline const std::vector<std::uint8_t> kPacks{0x50, 0x41, 0x43, 0x4B};

// Keeps the resources in the order given, which matters to tests about the first record met in a
// file.
inline std::vector<std::uint8_t>
packageOf(const std::vector<std::pair<ResourceKey, std::vector<std::uint8_t>>>& resources) {
    dbpf::PackageImage image;
    for (const auto& [key, bytes] : resources) {
        // The size before the push is the index of the resource about to be added, so two
        // resources give the data order 0, 1.
        image.dataOrder.push_back(image.resources.size());
        image.resources.push_back(dbpf::storeResource(key, bytes));
    }
    // Both directory places equal the resource count, which puts the directory behind the last
    // resource in the index and in the data.
    image.directoryIndexPlace = image.directoryDataPlace = image.resources.size();
    return dbpf::writeImage(image);
}

// Splits each 32-bit id into two words, low half first: guid 0x5005 gives word 14 = 0x5005 and
// word 15 = 0. `words` must be at least 16, since those two are written without a check.
inline ObjectType typeOf(std::uint32_t guid, std::uint32_t group, std::uint32_t templateGuid, std::size_t words = 72) {
    ObjectType type;
    type.group = group;
    type.definition.words.assign(words, 0);
    type.definition.words[14] = static_cast<std::uint16_t>(guid);
    type.definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
    // These two guards let a test ask for a short definition: with 71 words the template's low
    // half is stored and its high half has no place.
    if (words > 70) type.definition.words[70] = static_cast<std::uint16_t>(templateGuid);
    if (words > 71) type.definition.words[71] = static_cast<std::uint16_t>(templateGuid >> 16);
    return type;
}

inline std::vector<std::uint8_t> templateDefinition() {
    std::vector<std::uint8_t> definition(294, 0);
    // The count at offset 280 agrees with the length: 280 bytes, 4 for the count itself and 10
    // after it make 294.
    const std::uint32_t trailing = 10;
    std::memcpy(definition.data() + 280, &trailing, 4);
    return definition;
}

// The links made here share one group, so type and instance are what tell them apart.
inline scenegraph::Link overlayLink(std::uint32_t type, std::uint32_t instance) {
    return {type, 0x1C000000, instance, 0};
}
inline std::vector<std::uint8_t> familySet(const std::string& family) {
    return propset::writeBinary({{propset::AnyString, "family", 0, family, {}}});
}

// A neighborhood "N001" whose "Characters" folder holds one file with an installed-packs record and a material;
// the template type and the Zora' types in a code source; the catalogs in a fake, with two parents whose files
// hold face shapes, eyebrows, eyes, makeup, glasses and a beard.
struct Save {
    test::TempFolder temp;
    // Initialized from `temp`, so it must stay declared after it.
    fs::path folder = temp / "N001";
    World world;
    test::MemoryCodeSource code;
    FakeCharacterAssets assets;
    // A Zora without an entry here counts as having no character file yet; `looks` works the same
    // way for made looks.
    std::map<std::int16_t, fs::path> files;
    std::map<std::int16_t, MadeZoraLook> looks;
    std::shared_ptr<SavedNeighborhood> hood = std::make_shared<SavedNeighborhood>();

    static constexpr std::int16_t kMother = 3;
    static constexpr std::int16_t kFather = 4;
    const scenegraph::Link brows = overlayLink(kTextureOverlay, 1);
    const scenegraph::Link eyes = overlayLink(kTextureOverlay, 2);
    const scenegraph::Link makeup = overlayLink(kTextureOverlay, 3);

    Save() {
        // Takes the number 00000, so the first free name in an unchanged save is N001_User00001.
        // The packs record is needed too: without one no file can be started.
        test::writeFile(folder / "Characters" / "N001_User00000.package",
                        packageOf({{{0xEBFEE342, 0xFFFFFFFF, 1, 0}, kPacks}, {{kMaterialKey, 0xFFFFFFFF, 5, 6}, {1}}}));
        code.addType(typeOf(kTemplateGuid, kTemplateGroup, 0));
        // The definition comes first, and tests rely on that order, both to find the resource to
        // damage and to compare the start of a made file.
        code.everyResource[kTemplateGroup] = {{{0x4F424A44, kTemplateGroup, 0x80, 0}, templateDefinition()},
                                              {{0x0000ABCD, kTemplateGroup, 9, 0}, std::vector<std::uint8_t>(40, 'a')}};
        // The parents' paths are entered but nothing is written there; the fake catalog answers
        // for them from `fileFaces`. Each shape is made from the parent's id, so the call log
        // shows the pair as "3+4".
        for (const std::int16_t parent : {kMother, kFather}) {
            hood->neighbors[parent].guid = 0x100u + static_cast<std::uint32_t>(parent);
            files[parent] = folder / "Characters" / ("parent" + std::to_string(parent) + ".package");
            assets.fileFaces[files[parent]] = FakeCharacterAssets::someShape(static_cast<std::uint8_t>(parent));
        }
        // Registers an overlay twice under one key, its kind in `faceOverlayParts` and its family
        // in `skins`, so that a test can spoil one and leave the other intact.
        const auto part = [&](const scenegraph::Link& link, std::uint32_t subtype, std::string family,
                              std::uint32_t categories = 0) {
            assets.faceOverlayParts[FakeCharacterAssets::keyOf(link)] = {link.type, subtype, categories};
            assets.skins[FakeCharacterAssets::keyOf(link)] = familySet(family);
        };
        part(brows, 1, "browFamily");
        part(eyes, 3, "eyeFamily");
        part(makeup, 0, "makeup");
        part(FakeCharacterAssets::kGlasses, 5, "glassesFamily", 0x10);
        part(FakeCharacterAssets::kBeard, 0, "beardFamily", 0x20);
        // Shares the object instead of copying it, so neighbors added later through `hood` are
        // seen by `newCharacterFiles`.
        world.neighborhood = hood;
    }

    void name(std::int16_t id) {
        world.firstNames[id] = "Zora" + std::to_string(id);
        world.surnames[id] = "Lee";
    }
    // Sets up everything a newborn's file needs: genes, both parents, a name and an object type
    // that points to the template. No entry goes into `files`, which is what makes it a Zora still
    // to be written.
    void addNewborn(std::int16_t id, std::uint32_t guid) {
        SavedNeighbor& baby = hood->neighbors[id];
        baby.guid = guid;
        baby.personData.assign(231, 0);
        // 1 is a girl, logged as "newbornOutfit 1"; a test that sets it to 0 gets "newbornOutfit
        // 2".
        baby.personData[65] = 1;
        baby.genes = {{6, {"skinDominant", "skinRecessive"}}, {1, {"hairDominant", ""}}, {3, {"eyeDominant", ""}}};
        baby.madeValues = {kMother, kFather};
        baby.madeTexts = {{"eyes", true}};
        baby.madeNumber = 77;
        // The group follows from the guid, as 0x5000 gives 0x7F005000, so Zoras with different
        // guids get different groups.
        code.addType(typeOf(guid, 0x7F000000 + guid, kTemplateGuid));
        world.addedNeighbors.insert(id);
        name(id);
    }
    // Unlike a newborn, a made Zora also needs names in the world's languages and a look in
    // `looks`; its outfit number 0x2A reappears in the refusal for parts that aren't made.
    void addMade(std::int16_t id, std::uint32_t guid) {
        SavedNeighbor& zora = hood->neighbors[id];
        zora.guid = guid;
        zora.personData.assign(231, 0);
        zora.madeAs = SavedNeighbor::MadeAs{{0, 0, 0, 0x2A}};
        code.addType(typeOf(guid, 0x7F000000 + guid, kTemplateGuid));
        world.addedNeighbors.insert(id);
        name(id);
        world.languageNames[id] = {{"Zora", "Lee"}};
        MadeZoraLook& look = looks[id];
        look.properties = {{"age", "8"}, {"gender", "2"}, {"skincolor", "s"}, {"haircolor", "h"}, {"eyecolor", "e"}};
        look.face = "face";
        // The order is part of the input: eyebrows and eyes first, then makeup, then glasses or
        // facial hair. The face and the glasses' frame each take a material number, so this look
        // uses two.
        look.faceOverlays = {brows, eyes, makeup, FakeCharacterAssets::kGlasses};
    }

    // The lookups read the maps at the time of the call, so a test may change them between two
    // calls. The look is handed out as a pointer into `looks`, not as a copy.
    NewCharacterFiles newFiles() {
        const CharacterFileOf characterFile = [this](std::int16_t id) -> std::optional<fs::path> {
            const auto found = files.find(id);
            return found == files.end() ? std::nullopt : std::optional<fs::path>(found->second);
        };
        const MadeLooks madeLooks = [this](std::int16_t id) -> const MadeZoraLook* {
            const auto found = looks.find(id);
            return found == looks.end() ? nullptr : &found->second;
        };
        return newCharacterFiles(world, code, characterFile, assets, folder, madeLooks);
    }
};

// Joins the two instance halves into one 64-bit key: instance 5 with high half 6 becomes
// 0x0000000600000005. The group isn't looked at, and a repeated key counts once.
inline std::set<std::uint64_t> materialsOf(const std::vector<std::uint8_t>& file) {
    std::set<std::uint64_t> found;
    for (const dbpf::StoredResource& resource : dbpf::readImage(file).resources)
        if (resource.key.type == kMaterialKey)
            found.insert(std::uint64_t{resource.key.instanceHigh} << 32 | resource.key.instance);
    return found;
}

// The resources of a made file, by key.
inline std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>>
resourcesOf(const std::vector<std::uint8_t>& file) {
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> found;
    dbpf::Package package{std::span<const std::uint8_t>(file)};
    for (const dbpf::IndexEntry& entry : package.entries)
        found[{entry.key.type, entry.key.group, entry.key.instance, entry.key.instanceHigh}] = package.read(entry);
    return found;
}

inline std::uint64_t adultMaterial(std::uint32_t number) {
    return hash::scenegraphKey(faceMaterialName(number, 3, 0) + "_txmt");
}
// Splits a key the way `materialsOf` joins it. The default group is the one whose materials count
// as taken when the folder is scanned.
inline ResourceKey materialResource(std::uint64_t key, std::uint32_t group = 0xFFFFFFFF) {
    return {kMaterialKey, group, std::uint32_t(key), std::uint32_t(key >> 32)};
}

} // namespace wrn::sim::newfiles
