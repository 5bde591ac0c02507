/*
 * Checks how a Zora without an actor gets a look and an actor, from whichever source the
 * simulation can offer: a background build, a character file, the type's group or the look of one
 * the game made. A test takes the actor out, arranges the neighbor, the object's definition and
 * the assets to lead to one source, and calls addCreatedZora or one of the steps beneath it. The
 * results are read from the scene's actors and from LotLife's caches, which also tell how far the
 * search went. The warned sites, the outfit generator and the processor-time hook live outside the
 * fixture, so tests that depend on them set them first.
 */
#include "app/live_lot/lot_life.h"
#include "app/live_lot/zora_looks.h"

#include "diag/log.h"
#include "formats/code/str.h"
#include "formats/nhood/faceshape.h"
#include "formats/package/dbpf_package.h"
#include "live_lot_case.h"
#include "scene/assets/assets.h"
#include "scene/zora/made_look.h"
#include "scene/zora/slot_bones.h"
#include "scene/zora/zora_look.h"
#include "sim/core/sim_object.h"
#include "support/captured_warnings.h"
#include "support/code_package_builder.h"
#include "support/outfit_object.h"
#include "support/scene_install.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::sim::SavedNeighbor;

constexpr std::int16_t kOwnNeighbor = 700;
// The neighbor and the object's definition both carry this GUID, and that is how the one is found
// from the other.
constexpr std::uint32_t kOwnGuid = 0x5A00F700;

class CreatedZora : public wrn::test::LiveLotCase {
protected:
    void SetUp() override {
        // Warned sites are remembered beyond a single test. Without this, a warning that an
        // earlier test had caused could be missing from the log this one captures.
        wrn::diag::forgetWarnedSites();
        LiveLotCase::SetUp();
    }

    wrn::sim::SimObject& zoraObject(std::size_t n) { return simulated(zora(n)); }
    std::int16_t neighborOf(std::size_t n) { return world().neighborIdOf(zoraObject(n)); }
    // The Zora stands for a neighbor of the test's own, who has no character file.
    std::int16_t standFor(std::size_t n, SavedNeighbor neighbor) {
        neighbor.guid = kOwnGuid;
        // Replaces whatever was stored under the id, so a repeated call starts from the given
        // neighbor alone.
        world().ownNeighborhood().neighbors[kOwnNeighbor] = std::move(neighbor);
        wrn::sim::SimObject& object = zoraObject(n);
        // The definition stores the GUID as two 16-bit words, low half first: 0x5A00F700 becomes
        // 0xF700 in word 14 and 0x5A00 in word 15.
        object.definition.words[14] = static_cast<std::uint16_t>(kOwnGuid & 0xFFFF);
        object.definition.words[15] = static_cast<std::uint16_t>(kOwnGuid >> 16);
        return world().neighborIdOf(object);
    }
    // Takes the Zora's actor out of the scene, as for one not drawn yet.
    void undraw(std::int16_t id) {
        std::erase_if(scene.actors, [id](const wrn::scene::Actor& actor) { return actor.id == id; });
    }
    std::size_t actorsOf(std::int16_t id) const {
        return static_cast<std::size_t>(std::count_if(scene.actors.begin(), scene.actors.end(),
                                                      [id](const wrn::scene::Actor& a) { return a.id == id; }));
    }
    // Passing nullopt leaves gene 6 out altogether, which differs from a gene that is present but
    // empty.
    static SavedNeighbor baby(std::optional<wrn::sim::Gene> skin) {
        SavedNeighbor neighbor;
        if (skin) neighbor.genes[6] = *skin;
        neighbor.madeValues = {12, 15};
        return neighbor;
    }
    static SavedNeighbor made(std::int16_t species) {
        SavedNeighbor neighbor;
        // The values are age, gender, skin tone and outfit GUID, in that order. With 0 as the last
        // there is no outfit to draw from.
        neighbor.madeAs = SavedNeighbor::MadeAs{{64, 1, 0, 0}};
        neighbor.personData.assign(187, 0);
        // Word 186 is the last of the 187 assigned. Species 0 is handled as a made Zora and 1 as a
        // pet, which takes its look from its type's group.
        neighbor.personData[186] = species;
        return neighbor;
    }
};

TEST_F(CreatedZora, eachSourceOfALookIsTriedInTurn) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool added;
        bool babyCatalogRead;
        bool madeLook;
    };
    // Besides the result, each case says which caches may be filled. This tells failures apart: a
    // baby with its gene gets as far as the baby catalog, and one without stops before it, though
    // neither gains an actor.
    const std::vector<Case> cases{
        {"a character file", [] {}, true, false, false},
        {"a baby without a skin gene",
         [this] {
             standFor(0, baby(std::nullopt));
             zoraObject(0).ensurePersonData()[58] = 1;
         },
         false, false, false},
        {"a baby whose skin gene is empty",
         [this] {
             standFor(0, baby(wrn::sim::Gene{"", "00000000-0000-0000-0000-000000000001"}));
             zoraObject(0).ensurePersonData()[58] = 1;
         },
         false, false, false},
        {"a baby with its skin gene",
         [this] {
             standFor(0, baby(wrn::sim::Gene{"00000000-0000-0000-0000-000000000001", ""}));
             zoraObject(0).ensurePersonData()[58] = 1;
         },
         false, true, false},
        {"a Zora the game made", [this] { standFor(0, made(0)); }, false, false, true},
        {"a made pet, from its group", [this] { standFor(0, made(1)); }, true, false, false},
        {"no height function", [this] { scene.heightAt = {}; }, false, false, false},
    };
    for (const Case& c : cases) {
        // A new life for each case, so that a catalog or look cached by one case can't satisfy the
        // next.
        SetUp();
        const std::int16_t id = zora(0);
        undraw(id);
        c.setUp();
        // Read after the case's own preparation, since standFor changes which neighbor the object
        // belongs to.
        const std::int16_t neighbor = neighborOf(0);
        EXPECT_EQ(life->addCreatedZora(scene, zoraObject(0)), c.added) << c.name;
        EXPECT_EQ(actorsOf(id), c.added ? 1u : 0u) << c.name;
        EXPECT_EQ(life->babyCatalogRead.has_value(), c.babyCatalogRead) << c.name;
        EXPECT_EQ(life->madeLooks.contains(neighbor), c.madeLook) << c.name;
        EXPECT_EQ(life->zoraParts.contains(id), c.added) << c.name;
    }
}

TEST_F(CreatedZora, aZoraFromItsFileStandsInTheLotWithItsSlotsAndThePickedFace) {
    const std::int16_t id = zora(0);
    undraw(id);
    const std::filesystem::path file = *life->simulation->characterFile(neighborOf(0));
    life->pickedFaces[neighborOf(0)] = {.faceMaterial = "picked-face", .overlays = {}};
    // Kept for the last check: building a look may switch the assets' character group, and it must
    // be put back for whoever uses the assets next.
    const std::optional<std::uint32_t> character = shared()->assets->characterGroup;
    ASSERT_TRUE(life->addCreatedZora(scene, zoraObject(0)));
    const wrn::scene::Actor& actor = scene.actors.back();
    EXPECT_EQ(actor.id, id);
    EXPECT_TRUE(actor.heightAt);
    ASSERT_TRUE(actor.rig);
    // The expected joints are read from the file separately. The flag picks the kind of slot:
    // false for the container slots, true for those of type 4.
    EXPECT_EQ(actor.slots, boneNodes(actor.rig.get(), wrn::scene::zoraSlotBones(*shared()->assets, file, false)));
    EXPECT_EQ(actor.typeFourSlots,
              boneNodes(actor.rig.get(), wrn::scene::zoraSlotBones(*shared()->assets, file, true)));
    EXPECT_FALSE(actor.skinned.empty());
    EXPECT_EQ(life->zoraParts.at(id).size(), actor.skinned.size());
    // Each part has to point at an existing instance and be reported as changed, or it wouldn't be
    // known that there is something new to draw.
    for (const wrn::scene::Actor::Skinned& part : actor.skinned) {
        EXPECT_LT(part.instance, scene.instances.size());
        EXPECT_TRUE(std::count(life->changedInstances.begin(), life->changedInstances.end(), part.instance));
    }
    // Meshes built on the spot are kept in zoraMeshes. The test of background builds uses the same
    // list to tell the two ways apart.
    EXPECT_FALSE(life->materials.zoraMeshes.empty()) << "built here";
    EXPECT_EQ(shared()->assets->characterGroup, character) << "the assets' character is put back";
}

TEST_F(CreatedZora, aCompleteBackgroundBuildIsMergedAndAFailedOneIsBuiltHere) {
    // Each reading of this clock is two seconds later, so a build is ready as soon as it is done.
    auto clock = [now = std::make_shared<std::atomic<std::int64_t>>(0)] { return now->fetch_add(2'000'000'000); };
    // An empty folder stands in for the install, so the background build finds nothing to read and
    // fails.
    wrn::test::TempFolder empty;
    struct Case {
        const char* name;
        std::filesystem::path folder;
        bool merged;
    };
    for (const Case& c : {Case{"complete", shared()->sample().install(), true}, Case{"failed", empty.path(), false}}) {
        SetUp();
        const std::int16_t id = zora(0);
        undraw(id);
        const std::int16_t neighbor = neighborOf(0);
        const std::filesystem::path file = *life->simulation->characterFile(neighbor);
        testing::internal::CaptureStdout();
        life->zoraLoader = std::make_unique<ZoraLoader>(c.folder, clock);
        // load is called over and over: the first call starts the build, and a true answer says
        // that it has finished, whether it succeeded or not.
        EXPECT_TRUE(wrn::test::waitUntil([&] { return life->zoraLoader->load(neighbor, file, life->lotTransform); }))
            << c.name;
        // Succeeds in both cases. A failed background build makes the look be built here from the
        // file instead.
        EXPECT_TRUE(life->addCreatedZora(scene, zoraObject(0))) << c.name;
        life->zoraLoader.reset();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(actorsOf(id), 1u) << c.name;
        // The two lists are opposites: a merged build fills loadedMeshes and leaves zoraMeshes
        // empty, and building here does the reverse.
        EXPECT_EQ(life->materials.zoraMeshes.empty(), c.merged) << c.name;
        EXPECT_EQ(life->loadedMeshes.empty(), !c.merged) << c.name;
    }
}

TEST_F(CreatedZora, aLookWithoutPartsAddsNoActorButSaysItsProblems) {
    const std::int16_t id = zora(0);
    undraw(id);
    // No outfit is given and the sample offers no parts for this look, so nothing can be drawn and
    // no actor may be added.
    standFor(0, made(0));
    const std::string log = wrn::test::warned([&] { EXPECT_FALSE(life->addCreatedZora(scene, zoraObject(0))); });
    EXPECT_NE(log.find("Zora " + std::to_string(id) + ": "), std::string::npos) << log;
    EXPECT_EQ(actorsOf(id), 0u);
}

TEST_F(CreatedZora, theNewbornFaceIsNamedForItsParentsAndRegions) {
    SavedNeighbor newborn;
    newborn.madeValues = {12, 15};
    // The flag picks the letter, true giving "a" and false "b", and the regions keep their given
    // order: nose stays ahead of chin.
    newborn.madeTexts = {{"nose", true}, {"chin", false}};
    EXPECT_EQ(newbornFaceName(newborn), "newborn face 12 15 nose=a chin=b");
    EXPECT_FALSE(parentFaceShape(*life, 0)) << "no parent";
}

// The group under which the added type's package holds its face shape.
constexpr std::uint32_t kFaceGroup = 0x7F00F900;

TEST_F(CreatedZora, aParentWithoutAFileTakesTheFaceShapeOfItsTypesGroup) {
    wrn::faceshape::FaceShape shape;
    // One mesh with one moved point is enough to see that the shape read back equals the one
    // written.
    shape.meshes.push_back({.key = {1, 2, 3}, .points = {{.offset = {0.25f, 0, 0}, .uv = {0.5f, 0.5f}}}});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool read;
        bool warned;
    };
    const Case cases[] = {{"a face shape", wrn::faceshape::write(shape), true, false},
                          {"a damaged one", {1, 2, 3}, false, true}};
    wrn::test::TempFolder folder;
    for (const Case& c : cases) {
        SetUp();
        wrn::diag::forgetWarnedSites();
        SavedNeighbor parent;
        parent.guid = kOwnGuid;
        world().ownNeighborhood().neighbors[kOwnNeighbor] = parent;
        // The neighbor is known but no type has its GUID, so there is no group to look in. Adding
        // the package below supplies it.
        EXPECT_FALSE(parentFaceShape(*life, kOwnNeighbor)) << c.name << ": its type isn't known yet";
        wrn::test::addOutfitObject(*life->simulation, folder / "face.package", kOwnGuid, kFaceGroup,
                                   {{{wrn::faceshape::kResourceType, kFaceGroup, 1, 0}, c.bytes}});
        std::optional<wrn::faceshape::FaceShape> read;
        const std::string log = wrn::test::warned([&] { read = parentFaceShape(*life, kOwnNeighbor); });
        // A damaged shape gives no value and a warning, and doesn't throw. A good one must leave
        // the log free of that warning.
        ASSERT_EQ(read.has_value(), c.read) << c.name << log;
        if (read) {
            EXPECT_EQ(read->meshes, shape.meshes) << c.name;
        }
        EXPECT_EQ(log.find("newborn face: a parent's face shape can't be read: ") != std::string::npos, c.warned)
            << c.name << ": " << log;
    }
}

// A type of the install's objects whose slot table hangs a container slot on "head" and a type-4 slot on "spine",
// two joints of the sample Zora's skeleton.
constexpr std::uint32_t kSlotGuid = 0x5A00F7A0;
constexpr std::uint32_t kSlotGroup = 0x7F00F7A0;

// The string list that holds the joint names. A slot entry's bone number is an index into it.
constexpr std::uint16_t kSlotNames = 144;

wrn::test::SlotSpec headAndSpineSlots() {
    // Marks an entry whose place is a joint, so that its bone number counts.
    constexpr std::uint32_t kBoneSlot = 0x20000;
    // Bone 0 is "head" and bone 1 is "spine" in the names below, so the two lists have to stay in
    // step.
    const wrn::test::SlotEntrySpec held{.type = 0, .targetFlags = kBoneSlot, .bone = 0};
    const wrn::test::SlotEntrySpec target{.type = 4, .targetFlags = kBoneSlot, .bone = 1};
    return {.entries = {held, target}};
}

std::vector<wrn::str::Entry> headAndSpineNames() { return {{1, "head", ""}, {1, "spine", ""}}; }

void writeSlotType(const std::filesystem::path& package) {
    constexpr std::uint16_t kSlotTable = 0x82;
    const wrn::test::CodePackageBuilder code =
        wrn::test::CodePackageBuilder{}
            .objd(kSlotGroup, 0x80, wrn::test::definitionWords(kSlotGuid, 80, {{20, kSlotTable}}), "slots")
            .slot(kSlotGroup, kSlotTable, headAndSpineSlots())
            .strings(wrn::test::codetype::kStr, kSlotGroup, kSlotNames, headAndSpineNames());
    wrn::test::writeFile(package, code.build());
}

// The character file with those slots as its definition's table 0 (it names none) and their joint names.
void addSlotsToFile(const std::filesystem::path& file) {
    wrn::test::SceneResources all;
    {
        // The inner scope closes the package before the same path is written again below.
        wrn::dbpf::Package package(file);
        // The compression directory is left out, as it describes the entries of the package being
        // replaced. The other resources are carried over.
        for (const wrn::dbpf::IndexEntry& entry : package.entries)
            if (entry.key.type != wrn::dbpf::kCompressionDirectoryType) all.push_back({entry.key, package.read(entry)});
    }
    all.push_back({{wrn::test::codetype::kSlot, 0xFFFFFFFF, 0, 0}, wrn::test::slotResource(headAndSpineSlots()).bytes});
    all.push_back({{wrn::test::codetype::kStr, 0xFFFFFFFF, kSlotNames, 0},
                   wrn::str::writeRecord({.name = "", .entries = headAndSpineNames()})});
    wrn::test::writeFile(file, wrn::test::packageBytes(all));
}

TEST_F(CreatedZora, aZoraWithoutAFileHangsItsSlotsOnTheJointsOfItsTypesOrItsTemplatesSlotTable) {
    wrn::test::TempFolder folder;
    writeSlotType(folder / "slots.package");
    // These are the test's own assets, so that the added slot type doesn't reach the shared ones
    // that other tests use.
    wrn::scene::Assets assets(shared()->sample().install());
    // Added before a LotLife is made over the assets, so the slot type is already known when the
    // lot loads.
    ASSERT_TRUE(assets.objectIndex.addPackage(folder / "slots.package"));
    // The sample's Zora types come with their files: the group's look reads once the assets know the file.
    wrn::scene::characterAgeData(assets, *life->simulation->characterFile(neighborOf(0)));
    const std::optional<wrn::scene::AgeData> groupLook = wrn::scene::characterGroupAgeData(assets, zoraObject(0).group);
    ASSERT_TRUE(groupLook) << "the sample's Zora group has a look";
    struct Case {
        const char* name;
        std::uint32_t objectGuid;   // the neighbor's and the object's
        std::uint32_t templateGuid; // definition fields 70 and 71
        SavedNeighbor neighbor;
    };
    const Case cases[] = {
        // A pet falls through to its type's group, whose GUID keys the slots; its template names no type.
        {"from its group", kSlotGuid, 0, made(1)},
        // A made Zora is dressed by its made look; the template in fields 70 and 71 keys the slots.
        {"made by the game", kOwnGuid, kSlotGuid, made(0)},
    };
    for (const Case& c : cases) {
        // Does the fixture's SetUp by hand, because that one would build the life over the shared
        // assets, which lack the slot type.
        life = std::make_unique<LotLife>(shared()->load(), assets, nullptr);
        scene = shared()->scene;
        shown.assign(scene.instances.size(), 1);
        life->traceIn(scene, pose, shown);
        const std::int16_t id = zora(0);
        undraw(id);
        SavedNeighbor neighbor = c.neighbor;
        neighbor.guid = c.objectGuid;
        world().ownNeighborhood().neighbors[kOwnNeighbor] = neighbor;
        std::vector<std::uint16_t>& words = zoraObject(0).definition.words;
        // The object's GUID goes into words 14 and 15 and the template's into 70 and 71, low half
        // first: 0x5A00F7A0 is split into 0xF7A0 and 0x5A00.
        words[14] = static_cast<std::uint16_t>(c.objectGuid & 0xFFFF);
        words[15] = static_cast<std::uint16_t>(c.objectGuid >> 16);
        words[70] = static_cast<std::uint16_t>(c.templateGuid & 0xFFFF);
        words[71] = static_cast<std::uint16_t>(c.templateGuid >> 16);
        ASSERT_EQ(neighborOf(0), kOwnNeighbor) << c.name;
        // Puts a finished look in the cache. The made Zora then has parts to draw without an
        // outfit, and the test can be about its slots.
        life->madeLooks[kOwnNeighbor] = wrn::scene::MadeLook{.look = *groupLook};

        ASSERT_TRUE(life->addCreatedZora(scene, zoraObject(0))) << c.name;
        const wrn::scene::Actor& actor = scene.actors.back();
        ASSERT_EQ(actor.id, id) << c.name;
        ASSERT_TRUE(actor.rig) << c.name;
        const std::vector<int> head = boneNodes(actor.rig.get(), {"head"});
        const std::vector<int> spine = boneNodes(actor.rig.get(), {"spine"});
        // Both joints must exist in the rig. A missing one would be negative on both sides, and
        // the comparison below would pass without showing anything.
        ASSERT_GE(head[0], 0);
        ASSERT_GE(spine[0], 0);
        EXPECT_EQ(actor.slots, head) << c.name;
        EXPECT_EQ(actor.typeFourSlots, spine) << c.name;
    }
    life.reset(); // made over this test's assets
}

TEST_F(CreatedZora, aZoraFromAFileWithSlotsHangsThemOnTheJointsItsFileNames) {
    wrn::test::LiveLotFixture own; // a sample of its own, whose first Zora's file gains the slots
    // The fixture's life is let go before the character file under it is rewritten.
    own.life.reset();
    // Has to come before the assets are made and the lot is loaded, so that both see the file with
    // its slots.
    addSlotsToFile(own.sample().characterFile(0));
    wrn::scene::Assets assets(own.sample().install());
    life = std::make_unique<LotLife>(own.load(), assets, nullptr);
    scene = own.scene;
    shown.assign(scene.instances.size(), 1);
    life->traceIn(scene, pose, shown);
    const std::int16_t id = own.sample().zora().front();
    undraw(id);
    ASSERT_TRUE(life->addCreatedZora(scene, simulated(id)));
    const wrn::scene::Actor& actor = scene.actors.back();
    ASSERT_EQ(actor.id, id);
    ASSERT_TRUE(actor.rig);
    const std::vector<int> head = boneNodes(actor.rig.get(), {"head"});
    const std::vector<int> spine = boneNodes(actor.rig.get(), {"spine"});
    ASSERT_GE(head[0], 0);
    ASSERT_GE(spine[0], 0);
    EXPECT_EQ(actor.slots, head);
    EXPECT_EQ(actor.typeFourSlots, spine);
    life.reset(); // made over this test's assets
}

TEST_F(CreatedZora, aMadeLookWithoutAnOutfitHasNoSourcesAndIsMadeOnce) {
    const SavedNeighbor::MadeAs madeAs{{64, 1, 0, 0}};
    // The generator is set to a known state and a second one starts from the same state, so the
    // expected look is made with the same draws.
    outfitRandom().state = 77;
    wrn::scene::OutfitRandom same{77};
    const wrn::scene::MadeLook expected =
        wrn::scene::makeLook({.age = 64, .gender = 1, .skinTone = 0}, {}, life->readyOutfitCatalog(), same);
    const wrn::scene::MadeLook& first = life->madeLook(kOwnNeighbor, madeAs);
    EXPECT_EQ(first.look.properties, expected.look.properties);
    EXPECT_EQ(wornOutfitKeys(first.look), wornOutfitKeys(expected.look));
    EXPECT_EQ(first.faceTemplate, expected.faceTemplate);
    // Equal states at the end mean that the look took as many draws from the shared generator as
    // the expected one took from its twin.
    EXPECT_EQ(outfitRandom().state, same.state) << "drawn from the process-wide generator";
    // Looks are cached by neighbor alone: asking again with another age and gender returns the
    // very same object.
    EXPECT_EQ(&life->madeLook(kOwnNeighbor, SavedNeighbor::MadeAs{{8, 2, 0, 0}}), &first);
    EXPECT_TRUE(life->outfitAgeData(0).empty());
}

constexpr std::uint32_t kOutfitGuid = 0x5A00F800;
constexpr std::uint32_t kOutfitGroup = 0x7F00F800;

// The hair colour serves as a label. It tells which set was taken, while age and gender decide
// whether a set fits.
wrn::test::OutfitSet grownSet(std::uint32_t instance, const std::string& hair, const char* age = "8") {
    return {.instance = instance, .values = {{"age", age}, {"gender", "1"}, {"haircolor", hair}}};
}

TEST_F(CreatedZora, anOutfitsAgeDataComeByInstanceWithTheLatestListOfEachAndWithoutTheDamagedOnes) {
    wrn::test::TempFolder folder;
    // Listed as 3, 1, 2 so that the sorted result can't come from the order in which they were
    // added.
    std::vector<wrn::test::OutfitSet> sets{grownSet(3, "third"), grownSet(1, "first"), grownSet(2, "second")};
    const std::vector<std::uint32_t> lists{1u << 16 | 4}; // the everyday tops
    // The list's entry 0 is an index into the set's references and not a reference itself.
    // Replacing the reference list later therefore changes what it leads to.
    sets[2].values = wrn::test::ageDataValues(sets[2].values, {{.key = lists[0], .entries = {0}}});
    sets[2].references = {{wrn::test::charactertype::kPartSet, kOutfitGroup, 0x111, 0}};
    wrn::test::SceneResources resources = wrn::test::outfitResources(kOutfitGroup, sets);
    // Instance 4 is too short to be read as age data. It must cost one warning and its own place,
    // leaving three of the four.
    resources.push_back({{wrn::test::charactertype::kAgeData, kOutfitGroup, 4, 0}, {0xE0, 0x50, 0xE7, 0xCB, 1}});
    wrn::test::addOutfitObject(*life->simulation, folder / "first.package", kOutfitGuid, kOutfitGroup, resources);
    // A later package's list of instance 2 takes the earlier's place.
    wrn::test::addOutfitObject(
        *life->simulation, folder / "later.package", kOutfitGuid, kOutfitGroup,
        {{{wrn::test::charactertype::kReferences, kOutfitGroup, 2, 0},
          wrn::test::referenceList({{wrn::test::charactertype::kPartSet, kOutfitGroup, 0x222, 0}})}});

    std::vector<wrn::scene::AgeData> outfits;
    const std::string log = wrn::test::warned([&] { outfits = life->outfitAgeData(kOutfitGuid); });
    ASSERT_EQ(outfits.size(), 3u) << log;
    EXPECT_EQ(outfits[0].properties.at("haircolor"), "first");
    EXPECT_EQ(outfits[1].properties.at("haircolor"), "second");
    EXPECT_EQ(outfits[2].properties.at("haircolor"), "third");
    ASSERT_EQ(outfits[1].outfits.at(lists[0]).size(), 1u);
    // The age data still come from the first package, but index 0 now resolves through the later
    // package's list, giving 0x222 and not 0x111.
    EXPECT_EQ(outfits[1].outfits.at(lists[0])[0].instance, 0x222u);
    EXPECT_NE(log.find("an outfit of 0x00000004 can't be read: "), std::string::npos) << log;
    EXPECT_TRUE(life->outfitAgeData(kOutfitGuid + 1).empty()) << "no such object";
}

TEST_F(CreatedZora, aMadeLookDrawsOneOfSeveralFittingOutfitsByTheProcessorTimeAndTakesALoneOneWithoutADraw) {
    wrn::test::TempFolder folder;
    // The elder's set comes first but has another age, so it doesn't fit and the draw must count
    // among the five after it alone.
    std::vector<wrn::test::OutfitSet> sets{grownSet(9, "elder", "16")};
    for (std::uint32_t n = 0; n < 5; ++n)
        sets.push_back(grownSet(n + 1, "hair " + std::to_string(n)));
    const wrn::test::SceneResources outfits = wrn::test::outfitResources(kOutfitGroup, sets);
    // The clock is a hook outside the fixture, so the real one is kept here and put back at the
    // end.
    const std::function<std::uint32_t()> realClock = processorTime();
    int reads = 0;
    for (const std::uint32_t time : {1u, 5000u, 123456789u}) {
        // A new life has no look cached for the neighbor. Without it the second and third times
        // would return the first look.
        SetUp();
        wrn::test::addOutfitObject(*life->simulation, folder / "outfits.package", kOutfitGuid, kOutfitGroup, outfits);
        processorTime() = [time, &reads] {
            ++reads;
            return time;
        };
        // A generator seeded with the same time foretells the choice: if below(5) gives 2, the
        // look must have "hair 2".
        wrn::scene::OutfitRandom draw{time};
        const std::string drawn = "hair " + std::to_string(draw.below(5));
        EXPECT_EQ(life->madeLook(kOwnNeighbor, {{8, 1, 0, kOutfitGuid}}).look.properties.at("haircolor"), drawn)
            << time;
    }
    // At least one reading for each of the three times shows that the seed really came from the
    // hook.
    EXPECT_GE(reads, 3);

    // Only the elder's outfit fits an elder: it is taken without a draw, so the clock isn't read.
    SetUp();
    wrn::test::addOutfitObject(*life->simulation, folder / "outfits.package", kOutfitGuid, kOutfitGroup, outfits);
    reads = 0;
    EXPECT_EQ(life->madeLook(kOwnNeighbor, {{16, 1, 0, kOutfitGuid}}).look.properties.at("haircolor"), "elder");
    EXPECT_EQ(reads, 0);
    processorTime() = realClock;
}

TEST_F(CreatedZora, aPickedFaceGoesOnFacePartsWithoutLayersAndAnEmptyOneChangesNothing) {
    wrn::scene::ZoraLook look;
    look.faceOverlays = {"old overlay"};
    // Three parts cover the choices: a face part with nothing on it, a face part with an override
    // of its own, and a part of another kind. Only the first may take the picked face.
    look.parts.push_back({.kind = 2});
    look.parts.push_back({.kind = 2, .overrides = {{"own", "skin"}}});
    look.parts.push_back({.kind = 1});
    const wrn::scene::ZoraLook before = look;

    // An empty face material stops the whole step, so the overlays passed along with it are
    // ignored too.
    life->wearFace(look, "", {"overlay"});
    EXPECT_EQ(look.faceOverlays, before.faceOverlays);
    EXPECT_TRUE(look.parts[0].overrides.empty());
    life->wearPickedFace(kOwnNeighbor, look);
    EXPECT_TRUE(look.parts[0].overrides.empty()) << "no face picked";

    // With a face picked, the look's old overlays are replaced even though the picked list is
    // empty.
    life->pickedFaces[kOwnNeighbor] = {.faceMaterial = "picked-face", .overlays = {}};
    life->wearPickedFace(kOwnNeighbor, look);
    EXPECT_TRUE(look.faceOverlays.empty()) << "replaced by the catalog's overlays, none here";
    ASSERT_EQ(look.parts[0].overrides.size(), 1u);
    EXPECT_EQ(look.parts[0].overrides[0].material, "picked-face");
    EXPECT_EQ(look.parts[0].overrides[0].subset, "face");
    ASSERT_EQ(look.parts[1].overrides.size(), 1u);
    EXPECT_EQ(look.parts[1].overrides[0].material, "own");
    EXPECT_TRUE(look.parts[2].overrides.empty());
}

TEST_F(CreatedZora, aCatalogThatCantBeReadIsSaidOnceAndReadsEmpty) {
    std::promise<wrn::scene::OutfitCatalog> failing;
    failing.set_exception(std::make_exception_ptr(std::runtime_error("damaged")));
    // Lets the reading of the catalog that is already under way finish before its future is
    // replaced.
    life->outfitCatalog.wait();
    life->outfitCatalog = failing.get_future();
    const std::string log = wrn::test::warned([&] {
        EXPECT_TRUE(life->readyOutfitCatalog().parts.empty());
        // A std::future can be read just once, so the second call has to use the empty catalog
        // kept from the first. It must not warn again either.
        EXPECT_TRUE(life->readyOutfitCatalog().parts.empty());
    });
    EXPECT_EQ(wrn::test::occurrences(log, "live lot: the outfit catalog can't be read: damaged"), 1u) << log;
}

} // namespace
} // namespace app
