/*
 * Checks newCharacterFiles, which builds character files in memory for the added Zora that have
 * none and returns them with their paths, a set of Zora ids and, on refusal, a reason in leftOut.
 * The Save fixture holds all its inputs: the world and neighborhood, a code source with the
 * template, a fake catalog that logs its calls, and a folder on disk. A test changes the fixture
 * first and then calls newFiles(), which works on the state of that moment. Results are judged by
 * reading the built packages back and by the order of the logged calls. One Zora that can't be
 * made leaves the whole call without files; the last test hands the files to a SaveWriter, which
 * does the writing.
 */
#include "sim/saving/new_character_files.h"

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
#include "sim/saving/face_materials.h"
#include "support/fake_character_assets.h"
#include "support/memory_code_source.h"
#include "support/raw_package.h"
#include "support/save_fixture.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

namespace wrn::sim {
namespace {

namespace fs = std::filesystem;
using dbpf::ResourceKey;
using test::FakeCharacterAssets;

constexpr std::uint32_t kTemplateGroup = 0x7F00B002;
constexpr std::uint32_t kTemplateGuid = 0x0000B002;
constexpr std::uint32_t kMaterialKey = 0x49596978;
constexpr std::uint32_t kTextureOverlay = 0x2C1FD8A1;
constexpr std::uint32_t kMeshOverlay = 0x0C1FE246;
const std::string kUnreadable = "new character files: a character file that can't be read is passed over: ";
// One text covers three causes, so a test that expects it must set up just one of them to show
// which was met.
const std::string kNoStart = "a new Zora's character file has no free name, template or installed packs record";
const std::vector<std::uint8_t> kPacks{0x50, 0x41, 0x43, 0x4B};

// Builds a package whose data lie in the order of the list, which lets a test decide which of two
// records is met first. Both directory places are set to the resource count, one past the last
// resource.
std::vector<std::uint8_t> packageOf(const std::vector<std::pair<ResourceKey, std::vector<std::uint8_t>>>& resources) {
    dbpf::PackageImage image;
    for (const auto& [key, bytes] : resources) {
        image.dataOrder.push_back(image.resources.size());
        image.resources.push_back(dbpf::storeResource(key, bytes));
    }
    image.directoryIndexPlace = image.directoryDataPlace = image.resources.size();
    return dbpf::writeImage(image);
}

// Splits each 32-bit guid over two 16-bit words, low half first: template 0x0000B002 gives word 70
// = 0xB002 and word 71 = 0. A definition may be made too short for the template words, but it
// needs at least 16 words, as 14 and 15 are written without a check.
ObjectType typeOf(std::uint32_t guid, std::uint32_t group, std::uint32_t templateGuid, std::size_t words = 72) {
    ObjectType type;
    type.group = group;
    type.definition.words.assign(words, 0);
    type.definition.words[14] = static_cast<std::uint16_t>(guid);
    type.definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
    if (words > 70) type.definition.words[70] = static_cast<std::uint16_t>(templateGuid);
    if (words > 71) type.definition.words[71] = static_cast<std::uint16_t>(templateGuid >> 16);
    return type;
}

// The count at offset 280 has to fit the length: 280 bytes, 4 for the count and the 10 it
// announces make 294. Whoever changes one number must change the other.
std::vector<std::uint8_t> templateDefinition() {
    std::vector<std::uint8_t> definition(294, 0);
    const std::uint32_t trailing = 10;
    std::memcpy(definition.data() + 280, &trailing, 4);
    return definition;
}

scenegraph::Link overlayLink(std::uint32_t type, std::uint32_t instance) { return {type, 0x1C000000, instance, 0}; }
std::vector<std::uint8_t> familySet(const std::string& family) {
    return propset::writeBinary({{propset::AnyString, "family", 0, family, {}}});
}

// A neighborhood "N001" whose "Characters" folder holds one file with an installed-packs record and a material;
// the template type and the Zora' types in a code source; the catalogs in a fake, with two parents whose files
// hold face shapes, eyebrows, eyes, makeup, glasses and a beard.
struct Save {
    // Declared before folder, which is built from it; members are also destroyed in reverse order,
    // so the directory outlives the members below.
    test::TempFolder temp;
    fs::path folder = temp / "N001";
    World world;
    test::MemoryCodeSource code;
    FakeCharacterAssets assets;
    // Answers the question whether a Zora has a file; an id without an entry has none. The
    // parents' paths are never written to disk by the fixture and serve as keys into the catalog's
    // fileFaces.
    std::map<std::int16_t, fs::path> files;
    std::map<std::int16_t, MadeZoraLook> looks;
    // Shared with world.neighborhood, so a test can change a neighbor here after construction and
    // the next newFiles() sees it.
    std::shared_ptr<SavedNeighborhood> hood = std::make_shared<SavedNeighborhood>();

    static constexpr std::int16_t kMother = 3;
    static constexpr std::int16_t kFather = 4;
    const scenegraph::Link brows = overlayLink(kTextureOverlay, 1);
    const scenegraph::Link eyes = overlayLink(kTextureOverlay, 2);
    const scenegraph::Link makeup = overlayLink(kTextureOverlay, 3);

    Save() {
        // This file takes the name with number 00000, so the first free one is 00001, and it
        // supplies the packs record without which no file can be started.
        test::writeFile(folder / "Characters" / "N001_User00000.package",
                        packageOf({{{0xEBFEE342, 0xFFFFFFFF, 1, 0}, kPacks}, {{kMaterialKey, 0xFFFFFFFF, 5, 6}, {1}}}));
        // The template is found in two steps: a Zora's definition words name this guid, and the
        // type's group then leads to the resources a new file starts with.
        code.addType(typeOf(kTemplateGuid, kTemplateGroup, 0));
        code.everyResource[kTemplateGroup] = {{{0x4F424A44, kTemplateGroup, 0x80, 0}, templateDefinition()},
                                              {{0x0000ABCD, kTemplateGroup, 9, 0}, std::vector<std::uint8_t>(40, 'a')}};
        for (const std::int16_t parent : {kMother, kFather}) {
            // The parents get the guids 0x103 and 0x104 but no object type, so without a file a
            // parent has no face shape unless a test adds one.
            hood->neighbors[parent].guid = 0x100u + static_cast<std::uint32_t>(parent);
            files[parent] = folder / "Characters" / ("parent" + std::to_string(parent) + ".package");
            assets.fileFaces[files[parent]] = FakeCharacterAssets::someShape(static_cast<std::uint8_t>(parent));
        }
        // Enters an overlay in both tables the code asks, the part with its subtype and the
        // property set with its family. The refusal tests break one of the two at a time.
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
        world.neighborhood = hood;
    }

    void name(std::int16_t id) {
        world.firstNames[id] = "Zora" + std::to_string(id);
        world.surnames[id] = "Lee";
    }
    // Leaves a newborn that can be made: parents, genes, object type and name are there, and files
    // has no entry for it. The distinct texts and the number 77 turn up in the catalog's call log,
    // which shows where each value went.
    void addNewborn(std::int16_t id, std::uint32_t guid) {
        SavedNeighbor& baby = hood->neighbors[id];
        baby.guid = guid;
        baby.personData.assign(231, 0);
        // With 1 here the logged call starts "newbornOutfit 1"; a test that sets 0 gets
        // "newbornOutfit 2".
        baby.personData[65] = 1;
        // The log shows gene 6 passed as skin, 1 as hair and 3 as eyes, each by its dominant text;
        // "skinRecessive" must not turn up there.
        baby.genes = {{6, {"skinDominant", "skinRecessive"}}, {1, {"hairDominant", ""}}, {3, {"eyeDominant", ""}}};
        baby.madeValues = {kMother, kFather};
        baby.madeTexts = {{"eyes", true}};
        baby.madeNumber = 77;
        code.addType(typeOf(guid, 0x7F000000 + guid, kTemplateGuid));
        world.addedNeighbors.insert(id);
        name(id);
    }
    // Leaves a made Zora that passes every check, so a refusal test has to spoil just one thing.
    // madeAs marks it as made and not born, and its last value, 0x2A, comes back in the text about
    // parts not made.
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
        // The order matters: eyebrows, eyes, then makeup, then glasses or facial hair. The glasses
        // give the file a second material beside that of the face.
        look.faceOverlays = {brows, eyes, makeup, FakeCharacterAssets::kGlasses};
    }

    // Every call scans the folder again, so files written between two calls count in the second.
    // The callbacks refer to this fixture and are used during the call.
    NewCharacterFiles newFiles() {
        const CharacterFileOf characterFile = [this](std::int16_t id) -> std::optional<fs::path> {
            const auto found = files.find(id);
            return found == files.end() ? std::nullopt : std::optional<fs::path>(found->second);
        };
        // Hands out a pointer into looks, or null for a Zora whose look isn't known.
        const MadeLooks madeLooks = [this](std::int16_t id) -> const MadeZoraLook* {
            const auto found = looks.find(id);
            return found == looks.end() ? nullptr : &found->second;
        };
        return newCharacterFiles(world, code, characterFile, assets, folder, madeLooks);
    }
};

// Joins the two instance halves into one number, the high half on top: instance 5 with
// instanceHigh 6 gives 0x0000000600000005. The group is left out, so materials of different groups
// with the same instance would count once.
std::set<std::uint64_t> materialsOf(const std::vector<std::uint8_t>& file) {
    std::set<std::uint64_t> found;
    for (const dbpf::StoredResource& resource : dbpf::readImage(file).resources)
        if (resource.key.type == kMaterialKey)
            found.insert(std::uint64_t{resource.key.instanceHigh} << 32 | resource.key.instance);
    return found;
}

TEST(NewCharacterFiles, MakeNothingWithoutZoraAddedAndTakeTheIdsOfThoseWithFiles) {
    Save save;
    // The damaged file is a probe: with no Zora added, no warning about it may appear.
    test::writeFile(save.folder / "Characters" / "damaged.package", test::bytesOf("not a package"));
    testing::internal::CaptureStderr();
    const NewCharacterFiles none = save.newFiles();
    EXPECT_TRUE(none.files.empty());
    EXPECT_TRUE(none.zoraIds.empty());
    EXPECT_EQ(none.leftOut, "");
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::Not(testing::HasSubstr(kUnreadable)));
    fs::remove(save.folder / "Characters" / "damaged.package"); // the one warning is another test's

    // Both parents have an entry in files, so they are reported by id and nothing is built for
    // them.
    save.world.addedNeighbors = {Save::kMother, Save::kFather};
    const NewCharacterFiles had = save.newFiles();
    EXPECT_TRUE(had.files.empty());
    EXPECT_EQ(had.zoraIds, (std::set<std::int16_t>{Save::kMother, Save::kFather}));
    EXPECT_EQ(had.leftOut, "");
}

// The own group named in front of the file's first geometry node.
std::string ownGroupOf(const NewCharacterFile& file) {
    dbpf::Package package{std::span<const std::uint8_t>(file.bytes)};
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type == 0x7BA3838C) {
            // Reads the first block as a geometry node; another kind of block would throw here.
            // The first 12 characters are exactly the group prefix, as in "#0x6f000001!".
            const rcol::Resource node = rcol::read(package.read(entry));
            return std::get<rcol::GeometryNode>(node.blocks.at(0)).resource.name.substr(0, 12);
        }
    return "";
}

TEST(NewCharacterFiles, MakeANewbornsAndAMadeZorasFilesInIdOrderUnderFreeNamesAndNumbers) {
    Save save;
    // The higher id is added first, so the order of the result can't come from the order of
    // adding.
    save.addMade(12, 0x5005);
    save.addNewborn(9, 0x5000);
    save.hood->neighbors[9].personData[65] = 0; // a boy, whose adult face takes the number 0x5005
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    ASSERT_EQ(made.files.size(), 2u);
    EXPECT_EQ(made.zoraIds, (std::set<std::int16_t>{9, 12}));
    EXPECT_EQ(made.files[0].zoraId, 9);
    EXPECT_EQ(made.files[0].path, save.folder / "Characters" / "N001_User00001.package");
    EXPECT_EQ(made.files[1].zoraId, 12);
    EXPECT_EQ(made.files[1].path, save.folder / "Characters" / "N001_User00002.package");
    // The own group follows the number in the file name: 00001 gives 0x6f000001 and 00002 gives
    // 0x6f000002.
    EXPECT_EQ(ownGroupOf(made.files[0]), "#0x6f000001!");
    EXPECT_EQ(ownGroupOf(made.files[1]), "#0x6f000002!");
    for (const NewCharacterFile& file : made.files)
        EXPECT_NO_THROW(dbpf::verifyPackage(file.bytes));

    const auto key = [](std::uint32_t number, int age) {
        return hash::scenegraphKey(faceMaterialName(number, age, 0) + "_txmt");
    };
    const std::set<std::uint64_t> first = materialsOf(made.files[0].bytes);
    EXPECT_TRUE(first.contains(key(0x5005, 3)));
    // Zora 12 has guid 0x5005, but the newborn's file of the same call took that number. The face
    // therefore moves on to 0x5006 and the glasses to 0x5007, so numbers given out in this call
    // count as taken along with those on disk.
    EXPECT_EQ(materialsOf(made.files[1].bytes), (std::set<std::uint64_t>{key(0x5006, 3), key(0x5007, 3)}));

    // The log also holds other catalog calls, so it is filtered by name before the order is
    // compared.
    std::vector<std::string> asked;
    for (const std::string& call : save.assets.calls)
        if (call.starts_with("newbornFaceShape") || call.starts_with("madeFaceShape") ||
            call.starts_with("newbornOutfit") || call.starts_with("newbornBrowFamily"))
            asked.push_back(call);
    EXPECT_EQ(asked, (std::vector<std::string>{"newbornOutfit 2 skinDominant hairDominant eyeDominant 77",
                                               "newbornBrowFamily 2 skinDominant hairDominant eyeDominant 77",
                                               "newbornFaceShape 3+4 eyes=1 skinDominant", "madeFaceShape face s"}));
}

// The resources of a made file, by key.
std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>>
resourcesOf(const std::vector<std::uint8_t>& file) {
    // Keyed by type, group, instance and instanceHigh, in that order. A second resource with the
    // same key would replace the first.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> found;
    dbpf::Package package{std::span<const std::uint8_t>(file)};
    for (const dbpf::IndexEntry& entry : package.entries)
        found[{entry.key.type, entry.key.group, entry.key.instance, entry.key.instanceHigh}] = package.read(entry);
    return found;
}

// The second argument, 3, is the age part of the name. Tests use this number-to-key step both to
// occupy a number on disk and to look for it in a made file.
std::uint64_t adultMaterial(std::uint32_t number) {
    return hash::scenegraphKey(faceMaterialName(number, 3, 0) + "_txmt");
}
// Takes the joined key apart again, low half to instance and high half to instanceHigh, the
// reverse of what materialsOf does. The default group is the one in which a material counts as
// taken.
ResourceKey materialResource(std::uint64_t key, std::uint32_t group = 0xFFFFFFFF) {
    return {kMaterialKey, group, std::uint32_t(key), std::uint32_t(key >> 32)};
}

TEST(NewCharacterFiles, ScanTheFoldersNamesMaterialsAndFirstPacksRecord) {
    Save save;
    save.addMade(12, 0x6000);
    const fs::path characters = save.folder / "Characters";
    // Taken: the own group's material; not: another group's, or one in a file whose extension isn't ".package".
    test::writeFile(characters / "n001_user00001.PACKAGE",
                    packageOf({{materialResource(adultMaterial(0x6001)), {1}}, {{0xEBFEE342, 0xFFFFFFFF, 1, 0}, {9}}}));
    // Number 0x6000 is taken by the first resource. The second has number 0x6001 in another group,
    // so 0x6001 stays free.
    test::writeFile(characters / "other.package",
                    packageOf({{materialResource(adultMaterial(0x6000)), {1}},
                               {materialResource(adultMaterial(0x6001), 0x1C000000), {1}}}));
    test::writeFile(characters / "notes.txt", test::bytesOf("N001_User00002.package"));
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    ASSERT_EQ(made.files.size(), 1u);
    // The name 00001 counts as taken although it is written in other letter case, while the name
    // inside notes.txt is mere content and leaves 00002 free.
    EXPECT_EQ(made.files[0].path.filename(), "N001_User00002.package");
    const auto resources = resourcesOf(made.files[0].bytes);
    // The face passes over 0x6000; the glasses' frame takes the next number.
    EXPECT_EQ(materialsOf(made.files[0].bytes),
              (std::set<std::uint64_t>{adultMaterial(0x6001), adultMaterial(0x6002)}));
    // The record {9} lies in the file with the upper-case extension, whose resources aren't used;
    // the one from file 00000 must win.
    EXPECT_EQ(resources.at({0xEBFEE342, 0xFFFFFFFF, 1, 0}), kPacks);
}

TEST(NewCharacterFiles, TakeTheFirstPacksRecordMetAndRefuseEveryZoraWithoutOne) {
    Save save;
    save.addMade(12, 0x6000);
    const fs::path first = save.folder / "Characters" / "N001_User00000.package";
    // Two records in one file: {7, 7} stands first and must be the one copied.
    test::writeFile(first,
                    packageOf({{{0xEBFEE342, 0xFFFFFFFF, 1, 0}, {7, 7}}, {{0xEBFEE342, 0xFFFFFFFF, 2, 0}, {8}}}));
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    EXPECT_EQ(resourcesOf(made.files[0].bytes).at({0xEBFEE342, 0xFFFFFFFF, 1, 0}), (std::vector<std::uint8_t>{7, 7}));

    // Overwrites the only file with one that has no packs record. Zora 12 and the newborn added
    // next are then both refused, for the record is shared by all new files.
    test::writeFile(first, packageOf({{{kMaterialKey, 0xFFFFFFFF, 1, 0}, {1}}}));
    save.addNewborn(9, 0x7000);
    const NewCharacterFiles none = save.newFiles();
    EXPECT_EQ(none.leftOut, kNoStart);
    EXPECT_TRUE(none.files.empty());
    EXPECT_TRUE(none.zoraIds.empty());
}

TEST(NewCharacterFiles, PassOverADamagedFileWithOneWarningAndNoFileThatIsntRegular) {
    Save save;
    save.addMade(12, 0x6000);
    const fs::path characters = save.folder / "Characters";
    test::writeFile(characters / "a.package", test::bytesOf("not a package"));
    // Two damaged files must give one warning between them, not one each.
    test::writeFile(characters / "b.package", test::bytesOf("nor this one"));
    // A readable file beside the damaged ones, whose material must still count: number 0x6000 is
    // passed over, and face and glasses get 0x6001 and 0x6002.
    test::writeFile(characters / "c.package", packageOf({{materialResource(adultMaterial(0x6000)), {1}}}));
    // Opening a FIFO for reading blocks until a writer comes. The name ends in ".package", so the
    // scan has to tell by the kind of file, not by the name, that it must be left alone.
    ASSERT_EQ(::mkfifo((characters / "pipe.package").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    // Runs in a thread of its own so that a blocked scan fails the test after ten seconds and
    // doesn't hang it. The thread uses save by reference, so nothing here touches the fixture
    // before get().
    std::future<NewCharacterFiles> call = std::async(std::launch::async, [&] { return save.newFiles(); });
    const bool answered = call.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!answered) ::close(::open((characters / "pipe.package").c_str(), O_WRONLY)); // lets the stuck open end
    EXPECT_TRUE(answered) << "the scan opened a FIFO";
    const NewCharacterFiles made = call.get();
    const std::string log = testing::internal::GetCapturedStderr();
    std::size_t warnings = 0;
    // Steps one character past each hit so that the same warning isn't found twice.
    for (std::size_t at = log.find(kUnreadable); at != std::string::npos; at = log.find(kUnreadable, at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << log;
    ASSERT_EQ(made.leftOut, "");
    EXPECT_EQ(materialsOf(made.files[0].bytes),
              (std::set<std::uint64_t>{adultMaterial(0x6001), adultMaterial(0x6002)}));
}

TEST(NewCharacterFiles, RefuseAMadeZoraInTheOrderOfItsChecks) {
    // A case spoils one thing in a made Zora that would otherwise pass, and gives the exact text
    // expected for it.
    struct Case {
        const char* what;
        std::function<void(Save&)> change;
        std::string leftOut;
    };
    const std::string notGlasses = "a made Zora's face overlay isn't facial hair or glasses";
    const std::string notBrows = "a made Zora's face overlays aren't its eyebrows and eyes";
    // The list is copied into the returned function, because the parameter is gone by the time the
    // case runs.
    const auto overlays = [](std::vector<scenegraph::Link> links) {
        return [links](Save& s) { s.looks[12].faceOverlays = links; };
    };
    // Used just for its links. They are the same in every Save, so they also fit the fresh
    // fixtures made in the loop.
    Save shown;
    const auto b = shown.brows, e = shown.eyes, m = shown.makeup;
    const auto g = FakeCharacterAssets::kGlasses, h = FakeCharacterAssets::kBeard;
    // No part is entered under this key, so the catalog has no answer for it.
    const scenegraph::Link unknown = overlayLink(kMeshOverlay, 99);
    const std::vector<Case> cases = {
        {"no look", [](Save& s) { s.looks.clear(); }, "a made Zora's look isn't known"},
        {"no outfit catalog", [](Save& s) { s.assets.outfitCatalog = false; }, "a made Zora's look isn't known"},
        {"186 person data", [](Save& s) { s.hood->neighbors[12].personData.resize(186); },
         "a made Zora that isn't human can't be written yet"},
        {"not human", [](Save& s) { s.hood->neighbors[12].personData[186] = 1; },
         "a made Zora that isn't human can't be written yet"},
        {"parts left",
         [](Save& s) {
             // Two parts are left, but the text names just the first. Neighbor 12 and outfit
             // 0x0000002A in it come from addMade.
             s.looks[12].partsNotMade = {"hair", "top"};
         },
         "a made Zora's look isn't fully made yet (neighbor 12, made in outfit 0x0000002A): hair"},
        {"no language names", [](Save& s) { s.world.languageNames.erase(12); },
         "a made Zora's names in every language aren't known"},
        {"empty language names", [](Save& s) { s.world.languageNames[12].clear(); },
         "a made Zora's names in every language aren't known"},
        {"glasses before makeup", overlays({b, e, g, m}), notGlasses},
        {"a key the catalog lacks", overlays({b, e, unknown}), notGlasses},
        {"eyes as a further overlay", overlays({b, e, e}), notGlasses},
        {"a mesh overlay of subtype 1",
         [&](Save& s) {
             // The glasses keep their place in the look and change subtype from 5 to 1, which
             // shows that the subtype is checked and not the key alone.
             s.assets.faceOverlayParts[FakeCharacterAssets::keyOf(g)].subtype = 1;
             s.looks[12].faceOverlays = {b, e, g};
         },
         notGlasses},
        {"one overlay", overlays({b}), notBrows},
        {"eyes first", overlays({e, b}), notBrows},
        {"brows of another subtype",
         [&](Save& s) { s.assets.faceOverlayParts[FakeCharacterAssets::keyOf(b)].subtype = 2; }, notBrows},
        {"no family",
         [&](Save& s) {
             // The beard is still a known part here; just its property set is gone, so the check
             // of the part passes and the one for the family refuses.
             s.assets.skins.erase(FakeCharacterAssets::keyOf(h)), s.looks[12].faceOverlays = {b, e, h};
         },
         "a made Zora's face overlay has no family"},
        {"a family set that doesn't read",
         [&](Save& s) {
             // Two bytes that are no property set. They must lead to the same refusal as an absent
             // set, not to an exception.
             s.assets.skins[FakeCharacterAssets::keyOf(b)] = {1, 2};
         },
         "a made Zora's face overlay has no family"},
        {"a set without a family",
         [&](Save& s) {
             // A set that reads well but has "name" in place of "family". It is the makeup's, so
             // the makeup needs a family as well as the eyebrows.
             s.assets.skins[FakeCharacterAssets::keyOf(m)] =
                 propset::writeBinary({{propset::AnyString, "name", 0, "x", {}}});
         },
         "a made Zora's face overlay has no family"},
        {"no first name", [](Save& s) { s.world.firstNames.erase(12); }, "a new Zora has no name or object type yet"},
        {"an empty first name", [](Save& s) { s.world.firstNames[12] = ""; },
         "a new Zora has no name or object type yet"},
        {"no type", [](Save& s) { s.code.types.erase(0x6000); }, "a new Zora has no name or object type yet"},
        {"a builder's refusal", [](Save& s) { s.looks[12].properties["gender"] = "0"; },
         "made character file: a gender that isn't known"},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, since the changes would otherwise add up and an earlier
        // check would hide a later one.
        Save save;
        save.addMade(12, 0x6000);
        c.change(save);
        const NewCharacterFiles made = save.newFiles();
        EXPECT_EQ(made.leftOut, c.leftOut) << c.what;
        EXPECT_TRUE(made.files.empty()) << c.what;
        EXPECT_TRUE(made.zoraIds.empty()) << c.what;
    }
    // Eyebrows, eyes, makeup, glasses and a beard are taken as the look's overlays, in order.
    Save save;
    save.addMade(12, 0x6000);
    save.looks[12].faceOverlays = {b, e, m, g, h};
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    std::vector<std::string> asked;
    for (const std::string& call : save.assets.calls)
        if (call.starts_with("newbornFaceMaterialParts") || call.starts_with("meshOverlayCatalog"))
            asked.push_back(call);
    // The face material gets age, gender, skin, eye and hair color and then the families of
    // eyebrows and makeup; the eyes' family isn't among them. The two mesh overlays are asked for
    // one by one, in the order of the look.
    EXPECT_EQ(asked, (std::vector<std::string>{"newbornFaceMaterialParts 8 2 s e h browFamily makeup",
                                               "meshOverlayCatalog 97", "meshOverlayCatalog 98"}));
}

TEST(NewCharacterFiles, TakeANewbornsLookFromItsGenesParentsAndTheBabyCatalog) {
    Save save;
    save.addNewborn(9, 0x7000);
    // Without the hair gene the newborn isn't refused: an empty text is passed on, which is why
    // the expected outfit call has two spaces in a row.
    save.hood->neighbors[9].genes.erase(1);
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    std::vector<std::string> asked;
    for (const std::string& call : save.assets.calls)
        if (call.starts_with("newbornOutfit") || call.starts_with("faceShapeOf") ||
            call.starts_with("newbornFaceShape"))
            asked.push_back(call);
    // Both parents' face shapes are fetched before the outfit, and the blend comes last. "3+4" are
    // the numbers the two shapes were made from, mother first.
    EXPECT_EQ(asked, (std::vector<std::string>{"faceShapeOf " + save.files[Save::kMother].string(),
                                               "faceShapeOf " + save.files[Save::kFather].string(),
                                               "newbornOutfit 1 skinDominant  eyeDominant 77",
                                               "newbornFaceShape 3+4 eyes=1 skinDominant"}));
    // The outfit's own key, then its parts 1, 8 and 2, in the resource list after the look's first four.
    const auto list = reflist::parse(resourcesOf(made.files[0].bytes).at({0xAC506764, 0xFFFFFFFF, 1, 0}));
    // Four entries of the look, one for the outfit itself and three for its parts make eight. The
    // parts come as 1, 8, 2, so the instances aren't in rising order.
    ASSERT_EQ(list.size(), 8u);
    std::vector<std::uint32_t> instances;
    for (std::size_t i = 4; i < 8; ++i)
        instances.push_back(list[i].instance);
    EXPECT_EQ(instances, (std::vector<std::uint32_t>{0x100, 0x101, 0x108, 0x102}));

    // A parent without a file gives the face shape its type's group holds; bytes that don't read give none.
    Save other;
    other.addNewborn(9, 0x7000);
    other.files.erase(Save::kFather);
    // 0x104 is the father's guid. Type and group together replace his file as the source of the
    // shape, and the 44 in the expected call proves that it came from there.
    other.code.addType(typeOf(0x104, 0x7F000104, 0));
    other.code.characterResources[{0xCCCEF852, 0x7F000104}] = faceshape::write(FakeCharacterAssets::someShape(44));
    ASSERT_EQ(other.newFiles().leftOut, "");
    EXPECT_EQ(std::ranges::count(other.assets.calls, std::string("newbornFaceShape 3+44 eyes=1 skinDominant")), 1);
    // The same resource, now unreadable: the parent counts as having no face shape, and the call
    // still returns normally.
    other.code.characterResources[{0xCCCEF852, 0x7F000104}] = {1, 2, 3};
    EXPECT_EQ(other.newFiles().leftOut, "a newborn's parent has no face shape");

    // Shows which causes share a text. A parent id of 0 counts as no parent, and an outfit that
    // lacks part 8 is treated like no outfit.
    const std::vector<std::pair<std::function<void(Save&)>, std::string>> refusals = {
        {[](Save& s) { s.hood->neighbors.erase(9); }, "a newborn has no genes or parents"},
        {[](Save& s) { s.hood->neighbors[9].genes.clear(); }, "a newborn has no genes or parents"},
        {[](Save& s) { s.hood->neighbors[9].madeValues[1] = 0; }, "a newborn has no genes or parents"},
        {[](Save& s) { s.assets.babyOutfit.reset(); }, "the catalog has no baby outfit for a newborn's skin tone"},
        {[](Save& s) { s.assets.babyOutfit->parts.erase(8); },
         "the catalog has no baby outfit for a newborn's skin tone"},
        {[](Save& s) { s.files.erase(Save::kMother); }, "a newborn's parent has no face shape"},
        {[](Save& s) { s.assets.newbornShape.reset(); },
         "newborn character file: its face shape can't be blended from its parents'"},
    };
    for (const auto& [change, refusal] : refusals) {
        Save refused;
        refused.addNewborn(9, 0x7000);
        change(refused);
        EXPECT_EQ(refused.newFiles().leftOut, refusal);
    }
}

TEST(NewCharacterFiles, MakeNoFileWhenAnyZorasCantBeMadeButKeepThoseThatHadOne) {
    Save save;
    save.addNewborn(9, 0x7000);
    save.addNewborn(10, 0x7100);
    // Parent 7 has neither a neighbor nor a file. Newborn 9 comes first and could be made, yet its
    // file must not be handed out when 10 fails.
    save.hood->neighbors[10].madeValues = {Save::kMother, 7};
    const NewCharacterFiles none = save.newFiles();
    EXPECT_EQ(none.leftOut, "a newborn's parent has no face shape");
    EXPECT_TRUE(none.files.empty());
    EXPECT_TRUE(none.zoraIds.empty());

    // A Zora that had its file stays among the ids, before and after the one that fails.
    save.world.addedNeighbors.insert(Save::kMother);
    save.world.addedNeighbors.insert(20);
    // Zora 20 has no neighbor entry and nothing on disk; the answer of the characterFile callback
    // is enough to count it as having a file.
    save.files[20] = save.folder / "Characters" / "x.package";
    const NewCharacterFiles kept = save.newFiles();
    EXPECT_EQ(kept.leftOut, "a newborn's parent has no face shape");
    EXPECT_TRUE(kept.files.empty());
    // With ids in rising order, 3 comes before the failing 10 and 20 after it, so the walk must go
    // on past a failure to collect 20. Ids 9 and 10 are absent because their files weren't made.
    EXPECT_EQ(kept.zoraIds, (std::set<std::int16_t>{Save::kMother, 20}));
}

TEST(NewCharacterFiles, StartAFileFromTheTemplateItsDefinitionNames) {
    Save save;
    save.addNewborn(9, 0x7000);
    // A resource of any type in the template's group belongs to the start of the file, so a third
    // one is added to check.
    save.code.everyResource[kTemplateGroup].push_back({{0x00001234, kTemplateGroup, 1, 0}, {4, 5, 6}});
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    const dbpf::PackageImage image = dbpf::readImage(made.files[0].bytes);
    // Type, instance and order are kept from the template. Just the group changes, from the
    // template's own to 0xFFFFFFFF.
    EXPECT_EQ(image.resources[0].key, (ResourceKey{0x4F424A44, 0xFFFFFFFF, 0x80, 0}));
    EXPECT_EQ(image.resources[1].key, (ResourceKey{0x0000ABCD, 0xFFFFFFFF, 9, 0}));
    EXPECT_EQ(image.resources[2].key, (ResourceKey{0x00001234, 0xFFFFFFFF, 1, 0}));

    // Below 72 definition words the template is 0, which no type has.
    Save shortDefinition;
    shortDefinition.addNewborn(9, 0x7000);
    // Replaces the type that addNewborn entered. Word 70 still holds 0xB002 and the high half
    // would be 0 anyway, so the refusal can come just from the length of 71 words.
    shortDefinition.code.addType(typeOf(0x7000, 0x7F007000, kTemplateGuid, 71));
    EXPECT_EQ(shortDefinition.newFiles().leftOut, kNoStart);
    Save noTemplate;
    noTemplate.addNewborn(9, 0x7000);
    noTemplate.code.types.erase(kTemplateGuid);
    EXPECT_EQ(noTemplate.newFiles().leftOut, kNoStart);
    Save damaged;
    damaged.addNewborn(9, 0x7000);
    // Cuts the definition from 294 to 100 bytes, which ends before the count at offset 280. The
    // builder's own text must arrive in leftOut.
    damaged.code.everyResource[kTemplateGroup][0].second.resize(100);
    EXPECT_EQ(damaged.newFiles().leftOut, "character file: template object definition too short");
}

// A code source whose template group can't be read.
struct UnreadableTemplates : test::MemoryCodeSource {
    // The exception comes from deep inside the call, and its text must end up in leftOut.
    std::vector<KeyedResource> everyGroupResource(std::uint32_t) override {
        throw std::runtime_error("DBPF: a resource's data lies past the end of the file");
    }
};

TEST(NewCharacterFiles, NeverThrowAndLeaveTheFolderAsItWas) {
    Save save;
    save.addNewborn(9, 0x7000);
    UnreadableTemplates code;
    // The types are copied so that the template is found and the call gets as far as reading its
    // group.
    code.types = save.code.types;
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(save.folder / "Characters"))
            names.push_back(entry.path().filename().string());
        return names;
    };
    const std::vector<std::string> before = listing();
    const CharacterFileOf files = [&](std::int16_t id) -> std::optional<fs::path> {
        const auto found = save.files.find(id);
        return found == save.files.end() ? std::nullopt : std::optional<fs::path>(found->second);
    };
    // Called directly because newFiles() passes the fixture's own code source. The look callback
    // is left empty, as a newborn doesn't use it.
    const NewCharacterFiles refused = newCharacterFiles(save.world, code, files, save.assets, save.folder, {});
    EXPECT_EQ(refused.leftOut, "DBPF: a resource's data lies past the end of the file");
    EXPECT_TRUE(refused.files.empty());
    // The same fixture with the readable source succeeds, so the refusal above left nothing behind
    // that stands in the way. Neither call may add or remove a name in the folder.
    EXPECT_EQ(save.newFiles().leftOut, "");
    EXPECT_EQ(listing(), before);
}

class NewCharacterFilesSave : public content::SaveFolderTest {};

TEST_F(NewCharacterFilesSave, QueueTheFilesToCreateAndLeaveNoneWhenTheCommitFails) {
    Save save;
    // Moves the fixture to the neighborhood folder of the base class, to which its lock belongs.
    // The parents' paths were built from the old folder and stay valid as keys of the catalog.
    save.folder = neighborhood;
    // The constructor wrote its file into the old folder, so this one needs a packs record of its
    // own, under the name with number 00000.
    test::writeFile(neighborhood / "Characters" / "N001_User00000.package",
                    packageOf({{{0xEBFEE342, 0xFFFFFFFF, 1, 0}, kPacks}}));
    save.addNewborn(9, 0x7000);
    save.addMade(12, 0x6000);
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    ASSERT_EQ(made.files.size(), 2u);
    {
        // The block ends the writer's life before the next one is made on the same lock.
        content::SaveWriter writer(*lock);
        for (const NewCharacterFile& file : made.files)
            writer.add(file.path, file.bytes, content::SaveTarget::create);
        writer.commit();
    }
    // Up to the commit the files existed just in memory; now the bytes on disk must be the ones
    // that were built.
    for (const NewCharacterFile& file : made.files)
        EXPECT_EQ(test::readFile(file.path), file.bytes);

    // The next save makes new names; a failed commit leaves none of them.
    for (const NewCharacterFile& file : made.files)
        save.files[file.zoraId] = file.path;
    save.addNewborn(10, 0x7100);
    const NewCharacterFiles next = save.newFiles();
    ASSERT_EQ(next.files.size(), 1u);
    // The names 00001 and 00002 are now on disk, where the scan finds them.
    EXPECT_EQ(next.files[0].path.filename(), "N001_User00003.package");
    // Makes the commit fail at the moment the new file is put in place, after the writer has taken
    // it on.
    content::refuseSwapOnto(next.files[0].path);
    {
        content::SaveWriter writer(*lock);
        writer.add(next.files[0].path, next.files[0].bytes, content::SaveTarget::create);
        EXPECT_THROW(writer.commit(), content::SaveError);
    }
    // Restores the real file calls; the writes below and later tests would otherwise run with the
    // refusal still set.
    content::useSystemFileCalls();
    EXPECT_FALSE(fs::exists(next.files[0].path));

    // A file of the same name made after the scan: the writer refuses, and nothing new is left.
    test::writeFile(next.files[0].path, content::packageOf("someone else's"));
    // The whole use of the writer lies in the try block, since the refusal may come from add() as
    // well as from commit().
    bool refused = false;
    try {
        content::SaveWriter writer(*lock);
        writer.add(next.files[0].path, next.files[0].bytes, content::SaveTarget::create);
        writer.commit();
    } catch (const content::SaveError&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    // The refused save must leave the other file's content as it was, not just report an error.
    EXPECT_EQ(test::readFile(next.files[0].path), content::packageOf("someone else's"));
}

} // namespace
} // namespace wrn::sim
