/*
 * Checks how placeZora matches the persons of a lot to character files, stands them on their tiles
 * and moves the objects they hold to their joints, with fakes in place of the parts that build the
 * bodies. A test fills the lot, the folder and the fakes first; read() then writes the lot out,
 * loads it back and opens the assets, and build() runs the stages up to placeZora. Tests call
 * read() themselves only to alter what was loaded before build() uses it. Results are then read
 * from the notes, the scene's actors and the places of the shown objects.
 */
#include "scene/lot/lot_scene.h"

#include "content/lot/lot_reader.h"
#include "content/nhood/neighborhood_folders.h"
#include "formats/package/dbpf_package.h"
#include "scene/assets/open_assets.h"
#include "scene/builder/model_fixture.h"
#include "support/code_package_builder.h"
#include "support/fake_lot_makers.h"
#include "support/fake_zora_parts.h"
#include "support/lot_builder.h"
#include "support/neighborhood_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>

namespace wrn::test {
namespace {

using scene::lotscene::Shown;

constexpr std::uint32_t kGroup = 0x7F000001;
constexpr float kPi = std::numbers::pi_v<float>;
enum Type : std::uint16_t { kZoraA = 1, kZoraB, kZoraZero, kPlain };
constexpr std::uint32_t kGuidA = 0x00020001;
constexpr std::uint32_t kGuidB = 0x00030004;

// Compares the twelve values of a transform within a tolerance, since turned places come out of
// sines and matrix products and seldom match to the last bit. The index in the message tells which
// value is off.
void expectPlace(const scene::Transform& actual, const scene::Transform& expected) {
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "at " << i;
}

// A neighborhood folder with the lot in "Lots" and character files in "Characters"; the lot's ground storey rises
// 0.1 a tile along x from 0.5, the storey above stands at 3.2.
class PlacingZora : public testing::Test {
protected:
    PlacingZora() {
        // Heights belong to tile corners, not tiles, so 8 x 8 tiles need 9 x 9 of them and both
        // loops include 8.
        for (int x = 0; x <= 8; ++x)
            for (int y = 0; y <= 8; ++y) {
                lot.height(0, x, y, 0.5f + 0.1f * float(x));
                lot.height(1, x, y, 3.2f);
            }
        for (auto [id, guid] : {std::pair{kZoraA, kGuidA}, {kZoraB, kGuidB}, {kZoraZero, 0u}}) {
            objt::Entry entry = sampleTypeEntry(id, objt::kPersonKind);
            entry.guid = guid;
            // The type id ends the name, so in the expected notes zora1 is kZoraA, zora2 is kZoraB
            // and zora3 is kZoraZero, the type whose GUID is 0.
            entry.name = "zora" + std::to_string(id);
            lot.objectType(entry);
        }
        objt::Entry plain = sampleTypeEntry(kPlain);
        plain.guid = 0x1007;
        plain.name = "plain";
        lot.objectType(plain);
    }

    std::filesystem::path characters() const { return folder / "Hood" / "Characters"; }

    // Writes a package holding the one definition and returns its path. The folder is made here
    // and not in the constructor, so a test that writes no character has no "Characters" folder at
    // all.
    std::filesystem::path character(const std::string& name, const objd::ObjectDefinition& definition) {
        std::filesystem::create_directories(characters());
        CodePackageBuilder package;
        package.objd(kGroup, 0x80, definition.words);
        package.write(characters() / name);
        return characters() / name;
    }

    // Zeroed words at (x, y) on the storey, turned by `direction` eighths; with a model, drawn as a box.
    xobj::SavedObject& add(std::uint16_t id, std::uint16_t type, float x, float y, std::int16_t direction = 2,
                           std::string model = {}, std::int32_t storey = 1) {
        // The record's place is given as NAN, so the place a test relies on is the one standing()
        // is given: tile coordinates, a storey counted from 1 and a direction in eighths of a
        // turn.
        lot.object(id, type, model, {NAN, NAN, NAN, 0, 0, 0, 1}).standing(id, x, y, storey, direction);
        return savedOf(id);
    }

    xobj::SavedObject& savedOf(std::uint32_t id) {
        for (content::LotObject& object : lot.lot().objects)
            if (object.instance == id) return object.saved;
        throw std::invalid_argument("no such object");
    }

    // Puts one object into a slot of another by writing the saved words of the held object only:
    // word 2 names the container, word 3 the slot. Nothing checks that the container exists, which
    // lets a test name one that doesn't. The held object must have been added before, or savedOf
    // throws.
    void hold(std::uint16_t container, std::uint16_t held, std::int16_t slot) {
        xobj::SavedObject& saved = savedOf(held);
        saved.data[2] = static_cast<std::int16_t>(container);
        saved.data[3] = slot;
        saved.valueD = 0;
    }

    // Installs the models and objects before openAssets, which reads that install, then sends the
    // lot through a real file. After this call lotRead is a separate copy: later changes to `lot`
    // or to the install's files don't show up in it, while changes to lotRead or `assets` still
    // reach build().
    void read() {
        const ModelSpec box = oneShapeModel("box", {triangle("body")}, {{"body", "boxmat"}});
        SceneResources models = modelResources(box);
        models.push_back(definition("boxmat", "StandardMaterial"));
        install.scenePackage("The Zora 2", "models.package", models);
        CodePackageBuilder objects;
        objects.objd(kGroup, kPlain, definitionWords(0x1007, 73));
        objects.write(install.objectsPackage("The Zora 2", {}));
        assets = openAssets(install);
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        lotFile = folder / "Hood" / "Lots" / "Hood_Lot1.package";
        std::filesystem::create_directories(lotFile.parent_path());
        lot.package().write(lotFile);
        lotRead = content::loadLot(lotFile);
        makers = fakes.makers();
        makers.zora = zora.parts();
    }

    // The stages placing Zora needs, by hand, so the notes and places of the earlier ones can be told apart.
    void build() {
        // A set `assets` means that the test has already called read(); reading again would throw
        // away what it changed in between.
        if (!assets) read();
        lotScene = std::make_unique<scene::lotscene::LotSceneBuilder>(*builder, lotRead, lotFile, true, makers);
        scene::setLotHeights(builder->scene, lotRead);
        lotScene->placeObjects();
        // Marks where the notes of placeObjects end, so zoraNotes() can return just those that
        // placeZora adds.
        firstZoraNote = lotScene->stats.notes.size();
        // The places must be copied now, because placeZora moves held objects within these same
        // records. Without the copy a test couldn't tell an object that stayed from one that was
        // moved.
        for (const Shown& s : lotScene->shownObjects)
            placedFirst[s.object->instance] = s.place;
        lotScene->placeZora();
    }

    const Shown& shown(std::uint32_t id) const {
        for (const Shown& s : lotScene->shownObjects)
            if (s.object->instance == id) return s;
        throw std::invalid_argument("not shown");
    }
    bool noted(const std::string& line) const {
        const std::vector<std::string>& notes = lotScene->stats.notes;
        return std::find(notes.begin(), notes.end(), line) != notes.end();
    }
    std::vector<std::string> zoraNotes() const {
        const std::vector<std::string>& notes = lotScene->stats.notes;
        return {notes.begin() + static_cast<std::ptrdiff_t>(firstZoraNote), notes.end()};
    }
    const std::vector<scene::Actor>& actors() const { return builder->scene.actors; }

    SceneInstall install;
    TempFolder folder;
    LotBuilder lot{8, 8, 2};
    FakeLotMakers fakes;
    FakeZoraParts zora;
    scene::lotscene::Makers makers;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    std::filesystem::path lotFile;
    content::Lot lotRead;
    // Declared after the assets, the builder and the loaded lot it is made from, so it is
    // destroyed before them, members going in reverse order.
    std::unique_ptr<scene::lotscene::LotSceneBuilder> lotScene;
    std::size_t firstZoraNote = 0;
    std::map<std::uint32_t, scene::Transform> placedFirst{}; // where placeObjects put each shown object
};

// Gets the package reader's own message for a bad file, so the expected warning doesn't repeat its
// wording. An empty result means that the file opened after all, which the caller must rule out.
std::string notAPackageError(const std::filesystem::path& file) {
    try {
        dbpf::Package package(file);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// Two files carry kGuidA and the one first in path order wins, whatever the order of writing. The
// GUID 0 is a key like the others: d.package has it because its definition ends after word 13, so
// the 0x55 meant for word 14 is not there, and zora3 finds the file by it.
TEST_F(PlacingZora, CharacterFilesAreKeyedByTheirFirstDefinitionsGuidFirstFileFirst) {
    character("c.package", personWithGuid(kGuidA)); // written first, but after b in path order
    character("b.package", personWithGuid(kGuidA));
    character("d.package", definitionOf({{14, 0x55}}, 14)); // too short to hold a GUID: 0
    // Word 14 is the low half of the GUID and word 15 the high half: 3 * 65536 + 4 is 0x00030004,
    // which is kGuidB.
    character("e.package", definitionOf({{14, 4}, {15, 3}}, 16));
    add(1, kZoraA, 1, 1);
    add(2, kZoraZero, 2, 2);
    add(3, kZoraB, 3, 3);
    build();
    EXPECT_EQ(zoraNotes(), (std::vector<std::string>{"1 zora1 (b.package) at 1 1 level 1 dir 2: placed",
                                                     "2 zora3 (d.package) at 2 2 level 1 dir 2: placed",
                                                     "3 zora2 (e.package) at 3 3 level 1 dir 2: placed"}));
    EXPECT_EQ(zora.state->looks,
              (std::vector<std::filesystem::path>{characters() / "b.package", characters() / "d.package",
                                                  characters() / "e.package"}));
}

TEST_F(PlacingZora, AFileThatIsNoPackageIsWarnedOfOnceAndItsZoraHaveNoFile) {
    std::filesystem::create_directories(characters());
    for (const char* name : {"a.package", "b.package"})
        std::ofstream(characters() / name) << "not a package";
    const std::string error = notAPackageError(characters() / "a.package");
    ASSERT_FALSE(error.empty());
    add(1, kZoraA, 1, 1);
    testing::internal::CaptureStderr();
    build();
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "lot: an object file that can't be read is left out: " + error;
    // Two files are unreadable but the warning must appear exactly once, so a second search starts
    // just past the first hit and has to fail.
    const std::size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    EXPECT_EQ(zoraNotes(), (std::vector<std::string>{"1 zora1 () at 1 1 level 1 dir 2: no character file"}));
    EXPECT_TRUE(actors().empty());
}

// The bound is 256 tiles in each direction and not the size of this 8 x 8 lot: 256 is still on it,
// while 256.5, -0.5 and NAN are off. Persons off the lot get a note with empty brackets even
// though a.package fits them, and objects that are no persons get no note at all.
TEST_F(PlacingZora, OnlyPersonsWithAFileOnTheLotArePlacedInLotOrder) {
    character("a.package", personWithGuid(kGuidA));
    add(1, kPlain, 1, 1);
    add(2, kZoraB, 2, 2);      // no file
    add(3, kZoraB, 300, 2);    // no file, and off the lot too
    add(4, kZoraA, 256.5f, 1); // off the lot
    add(5, kZoraA, 1, -0.5f);  // off the lot
    add(6, kZoraA, NAN, 1);    // off the lot
    add(7, kZoraA, 5, 6);
    add(8, kZoraA, 256, 0); // the edge is on the lot
    read();
    // The types are taken away after loading, since the lot builder gives each object one. The
    // indices follow the order of the add() calls: 0 is object 1 and 2 is object 3.
    lotRead.objects[0].type.reset(); // object 1 without a type entry
    lotRead.objects[2].type.reset(); // nor the person 3: no person
    build();
    EXPECT_EQ(zoraNotes(), (std::vector<std::string>{"2 zora2 () at 2 2 level 1 dir 2: no character file",
                                                     "4 zora1 () at 256.5 1 level 1 dir 2: off the lot",
                                                     "5 zora1 () at 1 -0.5 level 1 dir 2: off the lot",
                                                     "6 zora1 () at nan 1 level 1 dir 2: off the lot",
                                                     "7 zora1 (a.package) at 5 6 level 1 dir 2: placed",
                                                     "8 zora1 (a.package) at 256 0 level 1 dir 2: placed"}));
    EXPECT_EQ(lotScene->stats.zora, 2u);
    ASSERT_EQ(actors().size(), 2u);
    EXPECT_EQ(actors()[0].id, 7);
    EXPECT_EQ(actors()[1].id, 8);
}

// Both reasons to leave the person out apply here, 300 being past the bound and kGuidB having no
// file. The note names the missing file, so that check comes first.
TEST_F(PlacingZora, APersonOffTheLotWithoutAFileHasNoFile) {
    character("a.package", personWithGuid(kGuidA));
    add(3, kZoraB, 300, 2);
    build();
    EXPECT_EQ(zoraNotes(), (std::vector<std::string>{"3 zora2 () at 300 2 level 1 dir 2: no character file"}));
}

TEST_F(PlacingZora, WithoutACharactersFolderNoZoraIsDrawn) {
    add(1, kZoraA, 1, 1);
    add(2, kZoraB, 2, 2);
    build();
    EXPECT_EQ(zoraNotes(), (std::vector<std::string>{"1 zora1 () at 1 1 level 1 dir 2: no character file",
                                                     "2 zora2 () at 2 2 level 1 dir 2: no character file"}));
    EXPECT_TRUE(actors().empty());
    EXPECT_EQ(lotScene->stats.zora, 0u);
    EXPECT_TRUE(zora.state->builds.empty());
}

TEST_F(PlacingZora, APlacedZoraStandsOnItsTileTurnedAndAsksForItsPartsByName) {
    const std::filesystem::path file = character("a.package", personWithGuid(kGuidA));
    add(12, kZoraA, 2.5f, 3.5f, 1);
    add(13, kZoraA, 4.25f, 1.5f, 0, {}, 2);
    zora.state->age = 8;
    zora.state->species = 2;
    zora.state->slotBones = {"hand", "", "nojoint", "root"};
    read();
    // Two recognisable values, set before build(), show at the end that placing a person puts both
    // groups back after using the group of its own file.
    assets->characterGroup = 77;
    assets->sceneCharacterGroup = 88;
    build();
    ASSERT_EQ(zora.state->builds.size(), 2u);
    const FakeZoraParts::Build& first = zora.state->builds[0];
    // The tile (2, 3) of the ground storey has corners 0.7 and 0.8; one eighth turns a quarter less.
    expectPlace(first.place, scene::Transform::at(2.5f, 3.5f, 0.75f, -kPi / 4 + kPi / 2));
    EXPECT_EQ(first.level, 0);
    EXPECT_EQ(first.namePrefix, "12");
    EXPECT_EQ(first.idle, "idle8_2");
    EXPECT_EQ(first.characterGroup, content::localGroupFor(file));
    const FakeZoraParts::Build& second = zora.state->builds[1];
    expectPlace(second.place, scene::Transform::at(4.25f, 1.5f, 3.2f, kPi / 2));
    EXPECT_EQ(second.level, 1);
    EXPECT_EQ(second.namePrefix, "13");

    ASSERT_EQ(actors().size(), 2u);
    const scene::Actor& actor = actors()[0];
    EXPECT_EQ(actor.id, 12);
    EXPECT_EQ(actor.standingPose, "stand8_2");
    ASSERT_TRUE(actor.heightAt);
    ASSERT_TRUE(builder->scene.heightAt);
    for (auto [level, x, y] : {std::tuple{1, 2.5f, 3.5f}, {2, 1.0f, 1.0f}, {1, 7.9f, 0.1f}})
        EXPECT_EQ(actor.heightAt(level, x, y), builder->scene.heightAt(level, x, y));
    // Each slot's bone name becomes an index into the rig's joints: "hand" is 2 and "root" is 0,
    // while the empty name and "nojoint" both give -1. The list keeps its length, so a slot number
    // can still be used as an index.
    EXPECT_EQ(actor.slots, (std::vector<int>{2, -1, -1, 0}));
    EXPECT_EQ(actor.typeFourSlots, (std::vector<int>{1, -1}));
    EXPECT_EQ(lotScene->stats.zora, 2u);
    EXPECT_TRUE(noted("12 zora1 (a.package) at 2.5 3.5 level 1 dir 1: placed"));
    EXPECT_EQ(assets->characterGroup, 77u);
    EXPECT_EQ(assets->sceneCharacterGroup, 88u);
}

TEST_F(PlacingZora, WithoutARigEverySlotHasNoJoint) {
    character("a.package", personWithGuid(kGuidA));
    add(1, kZoraA, 1, 1);
    zora.state->noRig = true;
    build();
    ASSERT_EQ(actors().size(), 1u);
    EXPECT_EQ(actors()[0].slots, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(actors()[0].typeFourSlots, (std::vector<int>{-1, -1}));
}

TEST_F(PlacingZora, AZoraWhoseBuildThrowsPutsTheCharacterGroupsBackAndEndsTheBuild) {
    character("a.package", personWithGuid(kGuidA));
    add(1, kZoraA, 1, 1);
    zora.state->throws = true;
    read();
    assets->characterGroup = 77;
    assets->sceneCharacterGroup = std::nullopt;
    EXPECT_THROW(
        {
            try {
                // Goes through addLot instead of build() to show that the error leaves the whole
                // lot build. The inner catch checks the message and throws again, because
                // EXPECT_THROW looks at the type alone.
                scene::addLot(*builder, lotRead, lotFile, true, makers);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "fake zora: no body");
                throw;
            }
        },
        std::runtime_error);
    ASSERT_EQ(zora.state->builds.size(), 1u);
    // The group was set while the body was being built, so finding 77 and no value afterwards
    // proves that they were restored and not merely left untouched.
    EXPECT_TRUE(zora.state->builds[0].characterGroup.has_value());
    EXPECT_EQ(assets->characterGroup, 77u);
    EXPECT_EQ(assets->sceneCharacterGroup, std::nullopt);
}

// A Zora at (2, 3) turned a quarter, whose joint 2 ("hand", slot 1) lies 0.5 up and 0.25 ahead.
class HoldingObjects : public PlacingZora {
protected:
    HoldingObjects() {
        character("a.package", personWithGuid(kGuidA));
        add(kZora, kZoraA, 2, 3, 0);
        zora.state->joints = {scene::Transform{}, scene::Transform::at(0, 0, 0.2f, 0),
                              scene::Transform::at(0.25f, 0, 0.5f, 0)};
    }
    // The height is 0.75 although the ground corner at x = 2 is 0.7: a person stands at the height
    // of its tile's middle, halfway between 0.7 and 0.8, not at that of the exact point.
    scene::Transform world() const { return scene::Transform::at(2, 3, 0.75f, kPi / 2); }
    scene::Transform onHand() const { return world() * zora.state->joints[2]; }

    // Object 1 lies in 2, which lies in 3, and so on; the last container in the Zora's slot 1.
    void chain(std::uint16_t between) {
        // Makes one object more than `between`, since the first is the one being held: chain(8)
        // adds objects 1 to 9, and object 1 passes through 2 to 9 before it reaches the Zora. It
        // calls build() itself, so a test must set everything else up beforehand.
        for (std::uint16_t id = 1; id <= between + 1; ++id)
            add(id, kPlain, 1, float(id) / 4, 2, "box");
        for (std::uint16_t id = 1; id <= between; ++id)
            hold(std::uint16_t(id + 1), id, 0);
        hold(kZora, std::uint16_t(between + 1), 1);
        build();
    }

    static constexpr std::uint16_t kZora = 50;
};

TEST_F(HoldingObjects, APlateOnATableHeldByTheZoraMovesToTheTablesJoint) {
    add(1, kPlain, 6, 6, 2, "box"); // the plate
    add(2, kPlain, 7, 7, 2, "box"); // the table
    add(3, kPlain, 5, 5, 2, "box"); // held by no one
    hold(2, 1, 0);
    hold(kZora, 2, 1);
    build();
    // The plate gets the same place as the table: both go to the hand joint itself, with no offset
    // of their own, which is why the held places below are identities.
    const scene::Transform expected = world() * zora.state->joints[2];
    for (std::uint32_t id : {1u, 2u}) {
        expectPlace(shown(id).place, expected);
        expectPlace(builder->scene.instances.at(shown(id).instance).transform, expected);
    }
    expectPlace(shown(3).place, placedFirst.at(3));
    ASSERT_EQ(actors().size(), 1u);
    const std::vector<scene::Actor::Held>& held = actors()[0].held;
    ASSERT_EQ(held.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(held[k].instance, shown(std::uint32_t(k + 1)).instance);
        EXPECT_EQ(held[k].joint, 2);
        expectPlace(held[k].place, scene::Transform{});
    }
}

TEST_F(HoldingObjects, AnObjectReachesTheZoraThroughEightContainers) {
    chain(8);
    expectPlace(shown(1).place, onHand());
    for (std::uint32_t id = 2; id <= 9; ++id)
        expectPlace(shown(id).place, onHand());
    EXPECT_EQ(actors()[0].held.size(), 9u);
}

TEST_F(HoldingObjects, ThroughNineContainersAnObjectStaysInItsContainer) {
    chain(9);
    expectPlace(shown(1).place, placedFirst.at(1));
    // Guards the check above: if the first place were close to the hand, an object wrongly moved
    // there would pass as one that stayed.
    EXPECT_GT(std::abs(placedFirst.at(1).m[3] - onHand().m[3]), 0.1f);
    // Every container nearer the Zora reaches it, though the object asked first.
    for (std::uint32_t id = 2; id <= 10; ++id)
        expectPlace(shown(id).place, onHand());
    EXPECT_EQ(actors()[0].held.size(), 9u);
}

// Both objects fall back to the person's own place and are still listed as held, with joint -1.
// One slot has a bone name that no joint bears, the other lies past the end of the list.
TEST_F(HoldingObjects, ASlotBoneThatIsNoJointHoldsAtTheZorasPlace) {
    add(1, kPlain, 6, 6, 2, "box");
    hold(kZora, 1, 2); // "nojoint"
    add(2, kPlain, 6, 7, 2, "box");
    hold(kZora, 2, 7); // past the slot list: no bone
    build();
    for (std::uint32_t id : {1u, 2u})
        expectPlace(shown(id).place, world());
    ASSERT_EQ(actors()[0].held.size(), 2u);
    EXPECT_EQ(actors()[0].held[0].joint, -1);
    EXPECT_EQ(actors()[0].held[1].joint, -1);
}

TEST_F(HoldingObjects, AJointPastThePosedJointsHoldsAtTheZorasPlace) {
    // Two transforms remain, for joints 0 and 1, so joint 2 has none to multiply with. The object
    // then stands at the person's place, yet its record keeps joint 2 and not -1.
    zora.state->joints.resize(2); // "hand" is a rig joint, but no posed transform reaches it
    add(1, kPlain, 6, 6, 2, "box");
    hold(kZora, 1, 1);
    build();
    expectPlace(shown(1).place, world());
    EXPECT_EQ(actors()[0].held.at(0).joint, 2);
}

TEST_F(HoldingObjects, AnObjectInAContainerThatIsNoLotObjectStays) {
    add(1, kPlain, 6, 6, 2, "box");
    // No object 77 exists, so the search for a person ends there and the object keeps the place
    // that placeObjects gave it, in the shown record and in the scene instance alike.
    hold(77, 1, 0);
    build();
    expectPlace(shown(1).place, placedFirst.at(1));
    expectPlace(builder->scene.instances.at(shown(1).instance).transform, placedFirst.at(1));
    EXPECT_TRUE(actors()[0].held.empty());
}

} // namespace
} // namespace wrn::test
