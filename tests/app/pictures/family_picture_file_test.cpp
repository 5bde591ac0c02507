/*
 * Checks how a household's family picture is arranged, drawn and put into the neighborhood's
 * package, with a renderer that logs its calls and gives images of one flat colour. The fixture
 * plays the game's side through the callbacks of FamilyPictureLot. A test changes a fixture field,
 * runs familyPicture or familyPictureFile, and compares what the callbacks were asked with what
 * the renderer was told. familyPictureFile hands back a path and the package's new bytes, which a
 * test writes itself when a second save must find them. The last tests take the shadow, package
 * path and pose name helpers on their own.
 */
#include "app/pictures/family_picture.h"

#include "app/pictures/picture_scene.h"
#include "app/pictures/pictures.h"

#include "formats/package/dbpf_package.h"
#include "formats/picture/picture.h"
#include "support/captured_warnings.h"
#include "support/raw_package.h"
#include "support/sample_pictures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using test::SampleHousehold;

constexpr std::uint32_t kFamily = 3;
constexpr std::int16_t kFirstNeighbor = 21; // the sample's Zora n is neighbor 21 + n

// Ends in a colon and a space because the words of the arrangement's missingRule follow; a test
// appends them to get the whole warning.
const std::string kMissingRule =
    "save: the household's family picture is not drawn, as it needs a rule not known yet: ";
const std::string kNoStage = "save: the family picture's stage can't be read from the game's files";
const std::string kNoPackage =
    "save: the neighborhood has no family pictures package, so the household's picture is not written";
const std::string kNotEncoded = "save: the household's family picture can't be encoded";

// A file that can't be opened gives an empty vector, not an error.
std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

wrn::scene::Transform mark(float x) { return wrn::scene::Transform::at(x, 0, 0, 0); }

// The sample household in a picture arranged by the test on a stage of marks 1 and 2; each member's picture Zora
// is a copy of its own actor.
class FamilyPictureTest : public testing::Test {
protected:
    void SetUp() override {
        arranged.camera = "b";
        // Neighbors 21 and 23 are the household's actors 0 and 2; neighbor 22 has no place, so its
        // actor must stay out of the picture. One pose name ends in _anim and the other doesn't,
        // yet the library is to be asked for both without it.
        arranged.places = {{kFirstNeighbor, 1, "a-familyPose1_anim"}, {kFirstNeighbor + 2, 2, "a-familyPose3"}};
        stage.marks = {{1, mark(-1)}, {2, mark(1)}};
        stage.camera = {{0, 5, 1.5f}, {0, 0, 1}, {0, 0, 1}, 0.6f, 0.5f, 20};
        stage.lighting.ambient = {0.3f, 0.3f, 0.3f};
        // One flag for each of the scene's instances. When the renderer's last show equals this
        // list, the lot is being shown again after the picture.
        lotShown.assign(h.scene.instances.size(), 0);
        lotShown.front() = 1;
        // The callbacks capture this and look at the fields when called, so a test may flip
        // household, stageReadable, rigs or refused after SetUp has run.
        lot.household = [this]() -> std::optional<std::uint32_t> {
            if (!household) return std::nullopt;
            return kFamily;
        };
        lot.arrangement = [this] { return std::optional(arranged); };
        lot.stage = [this](const std::string& name) -> std::optional<wrn::scene::FamilyPictureStage> {
            // Noted before the check, so a stage that can't be read still counts as asked for.
            stagesAsked.push_back(name);
            if (!stageReadable) return std::nullopt;
            return stage;
        };
        lot.addZora = [this](wrn::scene::Scene& scene, std::int16_t neighbor,
                             const wrn::scene::Transform& place) -> std::optional<wrn::scene::Actor> {
            // Noted before anything is refused, so added counts the requests, not the Zora built.
            added.emplace_back(neighbor, place);
            // Neighbor 23 gives index 2. A neighbor below 21 would become a huge unsigned index,
            // which the size check below refuses as well.
            const auto n = static_cast<std::size_t>(neighbor - kFirstNeighbor);
            if (n >= scene.actors.size() || refused == neighbor) return std::nullopt;
            // The copy keeps the actor's id and its parts' instances, which lets the tests name
            // the expected removals and draws through idOf and partsOfBoth. It isn't put into the
            // scene, so removeZora has nothing to take out and just notes the id.
            wrn::scene::Actor actor = scene.actors[n];
            actor.world = place;
            if (!rigs) actor.rig.reset();
            return actor;
        };
        lot.removeZora = [this](wrn::scene::Scene&, const wrn::scene::Actor& actor) { removed.push_back(actor.id); };
        lot.animations = &h.library;
    }

    FamilyPictureSources sources() {
        // The last source is a callback that returns a copy of lotShown as it stands when called.
        return FamilyPictureSources{h.renderer, h.scene, lot, folder / "N001", [this] { return lotShown; }};
    }
    // Spelled out, not built with familyPicturesPackage, so the tests that compare paths fail if
    // that function names the package otherwise.
    fs::path packagePath() { return folder / "N001" / "Thumbnails" / "N001_FamilyThumbnails.package"; }
    int idOf(std::int16_t neighbor) { return h.scene.actors.at(static_cast<std::size_t>(neighbor - 21)).id; }
    // Sorted, since shownOf lists instances in rising order while the two actors' parts are simply
    // joined one after the other.
    std::vector<std::size_t> partsOfBoth() {
        std::vector<std::size_t> parts = h.partsOf(h.scene.actors.at(0));
        for (const std::size_t part : h.partsOf(h.scene.actors.at(2)))
            parts.push_back(part);
        std::sort(parts.begin(), parts.end());
        return parts;
    }
    // A package holding another family's picture and a resource of another type.
    void writePackage(std::vector<std::uint8_t> familyBytes = {'o', 't', 'h', 'e', 'r'}) {
        wrn::test::RawPackageBuilder builder;
        // Family 9 is not the household's family 3, so the first save has to add a resource beside
        // this one instead of replacing it.
        builder.add({kFamilyPictureType, kFamilyPictureGroup, 9, 0, std::move(familyBytes), {}, {}});
        builder.add({0x12345678, 1, 2, 0, {1, 2, 3, 4}, {}, {}});
        wrn::test::writeFile(packagePath(), builder.build());
    }

    // Declared before lot and so destroyed after it: lot.animations points at this household's
    // library.
    SampleHousehold h;
    wrn::test::TempFolder folder;
    wrn::sim::FamilyPicture arranged;
    wrn::scene::FamilyPictureStage stage;
    std::vector<std::uint8_t> lotShown;
    FamilyPictureLot lot;
    bool household = true;
    bool stageReadable = true;
    bool rigs = true;
    // The neighbor addZora turns down; 0 refuses nobody, as the sample's neighbors start at 21.
    std::int16_t refused = 0;
    std::vector<std::string> stagesAsked;
    std::vector<std::pair<std::int16_t, wrn::scene::Transform>> added;
    std::vector<int> removed;
};

TEST_F(FamilyPictureTest, standsEachMemberOnItsMarkDrawsThemAndTakesThemOutAgain) {
    h.renderer.colour = std::array<std::uint8_t, 4>{100, 50, 25, 128};
    FamilyPictureSources from = sources();
    const std::optional<wrn::tga::Pixels> picture = familyPicture(from);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, kFamilyPictureSide);
    EXPECT_EQ(picture->height, kFamilyPictureSide);
    EXPECT_EQ(stagesAsked, std::vector<std::string>{"b"});
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].first, kFirstNeighbor);
    EXPECT_EQ(added[0].second.m, mark(-1).m);
    EXPECT_EQ(added[1].first, kFirstNeighbor + 2);
    EXPECT_EQ(added[1].second.m, mark(1).m);
    // The first name has lost its _anim. The library's loader finds no animation for either, and
    // the picture is drawn all the same.
    EXPECT_EQ(h.asked, (std::vector<std::string>{"a-familyPose1", "a-familyPose3"}));
    EXPECT_EQ(removed, (std::vector<int>{idOf(kFirstNeighbor), idOf(kFirstNeighbor + 2)}));

    // The scene goes to the renderer, the picture Zora are posed and drawn, then sent again once freed.
    const std::vector<std::string>& calls = h.renderer.calls;
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "addMaterials");
    EXPECT_EQ(calls[1], "addMeshes");
    const auto drawn = std::find(calls.begin(), calls.end(), "drawInstancesToImage");
    ASSERT_NE(drawn, calls.end());
    // The flags have to be shown before the draw, or the picture would take in whatever the lot
    // was showing.
    EXPECT_EQ(*(drawn - 1), "show");
    EXPECT_EQ(calls.back(), "show");
    std::vector<std::size_t> sent = h.renderer.instancesSet;
    ASSERT_EQ(sent.size(), 2 * partsOfBoth().size()) << "sent before and after";
    // The log holds double the parts, so repeats are dropped before comparing. The sort has to
    // come first, as unique drops just adjacent repeats.
    std::sort(sent.begin(), sent.end());
    sent.erase(std::unique(sent.begin(), sent.end()), sent.end());
    EXPECT_EQ(sent, partsOfBoth());
    ASSERT_EQ(h.renderer.shows.size(), 2u);
    // The first show holds the two members' parts and nothing else of the lot; the second must be
    // the lot's own flags.
    EXPECT_EQ(SampleHousehold::shownOf(h.renderer.shows[0]), partsOfBoth());
    EXPECT_EQ(h.renderer.shows[1], lotShown);

    ASSERT_EQ(h.renderer.drawn.size(), 1u);
    const wrn::render::Camera& camera = h.renderer.drawn[0].camera;
    EXPECT_EQ(camera.eye, stage.camera.eye);
    EXPECT_EQ(camera.target, stage.camera.target);
    EXPECT_EQ(camera.fovY, stage.camera.fieldOfView);
    EXPECT_EQ(camera.fovX, 0.0f);
    EXPECT_EQ(camera.near, stage.camera.near);
    EXPECT_EQ(camera.far, stage.camera.far);
    EXPECT_EQ(h.renderer.drawn[0].lighting, stage.lighting);
    // The colour stays premultiplied: not divided by the alpha.
    std::size_t asDrawn = 0;
    // Dividing would turn the red 100 into 100 * 255 / 128, about 199, and break the bound. The
    // shadow can change pixels, so the loop asks just for some that are exactly as drawn.
    for (std::size_t at = 0; at < picture->rgba.size(); at += 4) {
        ASSERT_LE(picture->rgba[at], 100) << at / 4;
        if (picture->rgba[at] == 100 && picture->rgba[at + 1] == 50 && picture->rgba[at + 3] == 128) ++asDrawn;
    }
    EXPECT_GT(asDrawn, 0u);
}

TEST_F(FamilyPictureTest, withNobodyPosedThereIsNoPictureAndEveryAddedZoraLeavesAgain) {
    struct Case {
        const char* what;
        std::map<int, wrn::scene::Transform> marks;
        bool rigs;
        std::int16_t refused;
        std::size_t added;
    };
    // In the first case both Zora are built without a rig, so both must be removed though neither
    // can be posed. In the last, mark 1 is missing and neighbor 21 isn't asked for, while neighbor
    // 23 is asked for and refused: one request, and no Zora to remove.
    const std::vector<Case> cases{
        {"no member has a rig", {{1, mark(0)}, {2, mark(1)}}, false, 0, 2},
        {"the stage lacks every member's mark", {{5, mark(0)}}, true, 0, 0},
        {"one mark lacking, the other Zora not built", {{2, mark(0)}}, true, kFirstNeighbor + 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.marks = c.marks;
        rigs = c.rigs;
        refused = c.refused;
        // The cases share one fixture, so the logs are emptied to count one case at a time.
        added.clear();
        removed.clear();
        h.renderer.shows.clear();
        FamilyPictureSources from = sources();
        EXPECT_FALSE(familyPicture(from));
        EXPECT_EQ(added.size(), c.added);
        EXPECT_EQ(removed.size(), c.added - (c.refused ? 1 : 0));
        // Even without a picture the flags last shown must be the lot's, or the lot would stay as
        // the attempt left it.
        ASSERT_FALSE(h.renderer.shows.empty());
        EXPECT_EQ(h.renderer.shows.back(), lotShown);
        // The list of draws isn't emptied between cases, so this covers the cases run so far.
        EXPECT_TRUE(h.renderer.drawn.empty());
    }
}

TEST_F(FamilyPictureTest, eachSaveWarningIsLoggedEachTimeAtWarningLevelAndNoFileIsMade) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string warning;
    };
    // A file of no bytes counts as no package and gets the same warning as a missing one, whereas
    // text that is no package throws, as a later test shows.
    const std::vector<Case> cases{
        {"a rule the arrangement lacks", [&] { arranged.missingRule = "twins on a pet"; },
         kMissingRule + "twins on a pet"},
        {"a stage that can't be read", [&] { stageReadable = false; }, kNoStage},
        {"no package", [&] { fs::remove(packagePath()); }, kNoPackage},
        {"an empty package", [&] { wrn::test::writeFile(packagePath(), std::string_view{}); }, kNoPackage},
        {"a picture that can't be encoded", [&] { h.renderer.withoutPixels = true; }, kNotEncoded},
    };
    for (const Case& c : cases) {
        // Run again for each case because it sets the places, marks and callbacks anew. It leaves
        // missingRule, stageReadable and withoutPixels alone, which is why the end of the loop
        // resets them.
        SetUp();
        // An earlier case may have removed or emptied the package.
        writePackage();
        c.arrange();
        FamilyPictureSources from = sources();
        const std::string log = wrn::test::warned([&] {
            // Asked twice inside one capture: a warning held back after its first time would be
            // counted once.
            EXPECT_FALSE(familyPictureFile(from)) << c.what;
            EXPECT_FALSE(familyPictureFile(from)) << c.what;
        });
        // The newline ties the match to the end of the message. The count of the bare prefix then
        // shows that no other save warning came along, since the expected text holds that prefix
        // once.
        EXPECT_EQ(wrn::test::occurrences(log, "warning: " + c.warning + "\n"), 2u) << c.what << "\n" << log;
        EXPECT_EQ(wrn::test::occurrences(log, "save: "), 2u) << c.what << "\n" << log;
        h.renderer.withoutPixels = false;
        arranged.missingRule.clear();
        stageReadable = true;
    }
}

TEST_F(FamilyPictureTest, withoutAHouseholdThereIsNoFileAndNothingIsDrawnOrSaid) {
    writePackage();
    household = false;
    FamilyPictureSources from = sources();
    // Having no household is no fault, so the result is none without a warning. The empty logs
    // show that this is settled before the renderer is told anything or a Zora is asked for.
    const std::string log = wrn::test::warned([&] { EXPECT_FALSE(familyPictureFile(from)); });
    EXPECT_EQ(log, "");
    EXPECT_TRUE(h.renderer.calls.empty());
    EXPECT_TRUE(added.empty());
}

// The package's resources by key, decompressed; the compression directory left out.
std::vector<std::pair<wrn::dbpf::ResourceKey, std::vector<std::uint8_t>>> entriesOf(std::vector<std::uint8_t> bytes) {
    wrn::dbpf::Package package(std::move(bytes));
    std::vector<std::pair<wrn::dbpf::ResourceKey, std::vector<std::uint8_t>>> entries;
    // The directory would otherwise count as a resource and upset the sizes the tests expect.
    for (const wrn::dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type != wrn::test::kCompressionDirectoryType)
            entries.emplace_back(entry.key, package.read(entry));
    return entries;
}

TEST_F(FamilyPictureTest, putsThePictureIntoThePackageUnderTheFamilysKeyAndReplacesItTheNextTime) {
    h.renderer.colour = std::array<std::uint8_t, 4>{100, 50, 25, 128};
    writePackage();
    const auto before = entriesOf(bytesOf(packagePath()));
    ASSERT_EQ(before.size(), 2u);
    const wrn::dbpf::ResourceKey ours{kFamilyPictureType, kFamilyPictureGroup, kFamily, 0};
    EXPECT_EQ(familyPictureKey(kFamily), ours);

    // The first pass adds the picture, 2 resources becoming 3; the second finds it there and must
    // replace it, so the count stays 3.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save == 0 ? "first save" : "second save");
        FamilyPictureSources from = sources();
        const auto file = familyPictureFile(from);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->first, packagePath());
        const auto after = entriesOf(file->second);
        ASSERT_EQ(after.size(), 3u);
        // The list is of the package as first written, so both passes are held to the original
        // bytes.
        for (const auto& [key, bytes] : before) {
            const auto kept = std::find_if(after.begin(), after.end(), [&](const auto& e) { return e.first == key; });
            ASSERT_NE(kept, after.end());
            EXPECT_EQ(kept->second, bytes) << "another resource is kept byte for byte";
        }
        const auto picture = std::find_if(after.begin(), after.end(), [&](const auto& e) { return e.first == ours; });
        ASSERT_NE(picture, after.end());
        EXPECT_EQ(std::count_if(after.begin(), after.end(), [&](const auto& e) { return e.first == ours; }), 1);
        const std::optional<wrn::tga::Pixels> decoded = wrn::image::decode(picture->second, 4096);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, kFamilyPictureSide);
        EXPECT_EQ(decoded->height, kFamilyPictureSide);
        // The first pixel keeps the renderer's alpha of 128 through encoding and decoding.
        EXPECT_EQ(decoded->rgba[3], 128) << "the alpha plane comes along";
        // Without this write the second pass would start from the original package and merely add
        // the picture again.
        wrn::test::writeFile(packagePath(), file->second); // as the save writes it
    }
}

TEST_F(FamilyPictureTest, theSampleNeighborhoodTakesTheHouseholdsPictureBesideTheOtherFamilysUnchanged) {
    const fs::path hood = h.drawn.sample.neighborhoodFolder();
    const auto before = entriesOf(bytesOf(wrn::test::sampleFamilyPictures(hood)));
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].first, familyPictureKey(wrn::test::kOtherFamily));
    ASSERT_TRUE(wrn::image::decode(before[0].second, 4096));
    // Built by hand instead of through sources(), to aim at the sample's own neighborhood folder.
    FamilyPictureSources from{h.renderer, h.scene, lot, hood, [this] { return lotShown; }};
    const auto file = familyPictureFile(from);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->first, wrn::test::sampleFamilyPictures(hood));
    const auto after = entriesOf(file->second);
    ASSERT_EQ(after.size(), 2u);
    // Comparing by position fixes the order too: the other family's resource stays first and the
    // new one follows it.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1].first, familyPictureKey(kFamily));
}

TEST_F(FamilyPictureTest, theSampleStageStandsNineMarksInARowLitBeforeEachCamera) {
    for (const char* letter : {"A", "F"}) {
        const std::optional<wrn::scene::FamilyPictureStage> sample = wrn::scene::familyPictureStage(h.assets, letter);
        ASSERT_TRUE(sample) << letter;
        // Marks are numbered from 1, so 1 and 9 are the two ends of the row, 4.8 apart along x.
        EXPECT_EQ(sample->marks.size(), 9u);
        EXPECT_NEAR(sample->marks.at(1).m[3], -2.4f, 1e-5f);
        EXPECT_NEAR(sample->marks.at(9).m[3], 2.4f, 1e-5f);
        EXPECT_NEAR(sample->camera.eye[1], 7, 1e-5f);
        EXPECT_NEAR(sample->camera.target[1], 6, 1e-4f);
        EXPECT_NEAR(sample->lighting.ambient[0], 0.6f, 1e-5f) << "its fill light";
        EXPECT_EQ(sample->lighting.lights.size(), 1u) << "its key light";
    }
    // A letter without a stage gives none instead of falling back to another stage.
    EXPECT_FALSE(wrn::scene::familyPictureStage(h.assets, "G"));
}

TEST_F(FamilyPictureTest, aPackageTheReaderRefusesThrowsItsErrorAndIsLeftAlone) {
    wrn::test::writeFile(packagePath(), std::string_view("not a package at all"));
    FamilyPictureSources from = sources();
    EXPECT_THROW(familyPictureFile(from), std::runtime_error);
    // The text above is 20 characters long, so the same size shows the file was neither emptied
    // nor replaced by a new package.
    EXPECT_EQ(bytesOf(packagePath()).size(), 20u);
    EXPECT_EQ(removed.size(), 2u) << "the picture was drawn and its Zora taken out";
}

// A skinned primitive of the vertices (x, 0, 0) for each x, every vertex on joint 0.
wrn::scene::Primitive skinnedLine(int material, std::vector<float> xs, std::vector<std::uint32_t> indices) {
    wrn::scene::Primitive primitive{.material = material};
    for (const float x : xs) {
        primitive.positions.insert(primitive.positions.end(), {x, 0, 0});
        // Each vertex has four joint slots: joint 0 at full weight, and three holding 255 at
        // weight 0. The test below has a single joint, so looking up a slot of weight 0 would run
        // past the list.
        primitive.boneIndices.insert(primitive.boneIndices.end(), {0, 255, 255, 255});
        primitive.boneWeights.insert(primitive.boneWeights.end(), {1, 0, 0, 0});
    }
    primitive.indices = std::move(indices);
    return primitive;
}

TEST(FamilyShadow, takesThePlacedTrianglesOfSkinnedPrimitivesButNullMaterialsAndStopsAtAnIndexPastThePoints) {
    wrn::scene::Mesh mesh;
    // The first primitive gives x 1, 2, 3 and 3, 4, 1. The second is dropped for its material -2.
    // The third gives 8, 9, 10, then meets index 9 with just 3 points and stops, so its last
    // triangle 2, 1, 0 is lost although its indices are in range.
    mesh.primitives = {skinnedLine(0, {1, 2, 3, 4}, {0, 1, 2, 2, 3, 0}), skinnedLine(-2, {5, 6, 7}, {0, 1, 2}),
                       skinnedLine(1, {8, 9, 10}, {0, 1, 2, 0, 1, 9, 2, 1, 0})};
    wrn::scene::Primitive unskinned = skinnedLine(0, {11, 12, 13}, {0, 1, 2});
    // Without joint indices the primitive counts as unskinned, though its weights are still there;
    // 111 to 113 must not turn up in the result.
    unskinned.boneIndices.clear();
    mesh.primitives.push_back(unskinned);
    // The joint shifts z by 1 and the placement below shifts x by 100, so each shift can be seen
    // on its own axis.
    const std::vector<wrn::scene::Transform> joints{wrn::scene::Transform::at(0, 0, 1, 0)};
    std::vector<float> triangles;
    addShadowTriangles(mesh, joints, wrn::scene::Transform::at(100, 0, 0, 0), triangles);
    std::vector<float> xs, zs;
    // Three floats a point: the nine expected points are 27 floats.
    for (std::size_t at = 0; at < triangles.size(); at += 3) {
        xs.push_back(triangles[at]);
        zs.push_back(triangles[at + 2]);
    }
    EXPECT_EQ(xs, (std::vector<float>{101, 102, 103, 103, 104, 101, 108, 109, 110}));
    EXPECT_EQ(zs, std::vector<float>(9, 1.0f)) << "posed by the joints";
}

TEST(FamilyPicturePlaces, thePackageIsNamedAfterTheNeighborhoodsFolder) {
    // With the trailing slash the path's own filename() is empty, so the folder's name has to be
    // found another way.
    EXPECT_EQ(familyPicturesPackage("/saves/N002"), fs::path("/saves/N002/Thumbnails/N002_FamilyThumbnails.package"));
    EXPECT_EQ(familyPicturesPackage("/saves/N002/"), fs::path("/saves/N002/Thumbnails/N002_FamilyThumbnails.package"));
}

TEST(FamilyPicturePlaces, aPoseNameLongerThanFourCharactersLosesAFinalAnim) {
    // The whole ending _anim must match, in lower case, and goes once: a_anim_anim keeps its first
    // one. A bare _anim becomes an empty name, while anim, being too short to hold the ending,
    // stays.
    const std::vector<std::pair<std::string, std::string>> names{
        {"a-familyPose1_anim", "a-familyPose1"}, {"x_anim", "x"},           {"_anim", ""}, {"anim", "anim"},
        {"a-pose_ANIM", "a-pose_ANIM"},          {"a_anim_anim", "a_anim"}, {"", ""}};
    for (const auto& [name, expected] : names)
        EXPECT_EQ(withoutAnimSuffix(name), expected) << name;
}

} // namespace
} // namespace app
