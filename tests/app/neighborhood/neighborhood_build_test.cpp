/*
 * Checks how a neighborhood folder, the install's lighting, terrain rules and effects become a
 * scene, on small made-up data. The first fixture writes those inputs, and its build() writes the
 * folder, opens models and effects if a case hasn't, and runs the whole build, leaving the result
 * in `builder`, `times` and the returned stats. The second fixture skips the build and runs the
 * dressing steps over hand-made stats, times and terrain, so sky, sea and ponds can be checked
 * alone. The ini offset reader and the terrain height lookup are called directly. Since builder,
 * effects and times outlive a build within a case, cases that build again mostly drop the builder
 * first.
 */
#include "app/neighborhood/neighborhood_build.h"

#include "app/neighborhood/neighborhood_install.h"
#include "formats/nhood/nhoodid.h"
#include "scene/nhood/neighborhood_decals.h"
#include "scene/nhood/nhood_light_map.h"
#include "support/byte_builder.h"
#include "support/comma_locale.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>

namespace app {
namespace {

using neighborhood_detail::imposterZOffset;
using wrn::test::append;
using wrn::test::SceneResources;
using wrn::test::TempFolder;
using wrn::test::texture;
using wrn::test::writeFile;

// Written as decimal text (16962) in the object types and as a number in the placed records; the
// two must agree for a decoration to find its model.
constexpr std::uint32_t kFountain = 0x4242;

// Day and night states, their pictures 7 and 8 differing, the night's state asking for its own outdoor lights.
constexpr const char* kBothTimes = "lightingState neighbourhood\n"
                                   "  skylight (0.5 0.5 0.5) 1\n"
                                   "  environment (1 0.9 0.8) 1\n"
                                   "  lightMap 7 -tint (1 1 1)\n"
                                   "end\n"
                                   "lightingState neighborhoodnight\n"
                                   "  skylight (0.1 0.1 0.2) 1\n"
                                   "  environment (0.2 0.2 0.5) 1\n"
                                   "  lightMap 8 -tint (0.5 0.5 0.5)\n"
                                   "end\n";
// With no neighborhoodnight state here, `times.night` stays empty after a build.
constexpr const char* kDayOnly = "lightingState neighbourhood\n"
                                 "  environment (1 0.9 0.8) 1\n"
                                 "  lightMap 7\n"
                                 "end\n";

// An identity record of the version, asking for night (from version 6 on) as `night` says.
std::vector<std::uint8_t> identity(std::uint32_t version, std::uint32_t type, std::uint32_t night) {
    test::ByteBuilder out;
    out.u32(version).text32("Hood").u32(42);
    // The thresholds add up, so a version-5 record ends after "Second" and the `night` argument is
    // dropped, while a version-7 record carries the night word and one more.
    if (version >= 4) out.u32(type);
    if (version >= 5) out.text32("Second");
    if (version >= 6) out.u32(night);
    if (version >= 7) out.u32(0);
    return out.bytes;
}

// Cases change the inputs between SetUp and build(), since the folder's package is written by
// build() and not before.
class BuildNeighborhood : public test::NeighborhoodInstall {
protected:
    // The least that a build succeeds with: both lighting states, a picture for each, the terrain
    // rules and a terrain. Cases then take away or replace one of these.
    void SetUp() override {
        writeLighting(kBothTimes);
        writePictures({{7, test::greyPicture(200)}, {8, test::greyPicture(60)}});
        writeTerrainRules();
        // 4 x 3 corners make 3 x 2 cells, and each corner's height is its x, so expected heights
        // can be worked out by hand.
        folder.terrain(test::terrainRecord(4, 3, [](int x, int) { return float(x); }));
    }

    // The effects "water", which lays one of two decals (as the twister chooses), and "sky", the day's sky cube.
    wrn::effects::File decalEffects() const {
        wrn::effects::File file;
        file.decals = {{.name = "paving", .curveA = {{0}}, .curveB = {{2}}, .curveC = {{1}}},
                       {.name = "gravel", .curveA = {{0}}, .curveB = {{3}}, .curveC = {{1}}}};
        // The component's number is its place in `file.decals`: 0 is paving, 1 is gravel. Sharing
        // a choice group with equal weights makes them alternatives, so one "water" lays one
        // decal, not two.
        wrn::effects::Component first = test::component(wrn::effects::kDecalKind, 0);
        first.choiceGroup = 1;
        first.choiceWeight = 32768;
        wrn::effects::Component second = test::component(wrn::effects::kDecalKind, 1);
        second.choiceGroup = 1;
        second.choiceWeight = 32768;
        test::addEffect(file, "water", {first, second});
        return file;
    }

    // Adds the pictures of both decals to whatever the case brings. A case with models of its own
    // must call this before build(), which otherwise opens a set without models.
    void openWith(SceneResources more = {}) {
        append(more, texture("paving"));
        append(more, texture("gravel"));
        openModels({}, std::move(more));
    }

    // An existing builder is kept, so a second call adds to the same scene unless the case resets
    // or replaces it. Effects are kept too, and `times` is filled through its pointer for the case
    // to inspect.
    wrn::scene::NeighborhoodSceneStats build(std::optional<std::uint32_t> seed = 3) {
        folder.write();
        if (!builder) openWith();
        if (!effects) effectsOf(decalEffects());
        return buildNeighborhood(*builder, install.install(), folder.folder, *effects, seed, &times, {});
    }

    // An empty string means the build went through, so comparing with a message also fails when
    // nothing was thrown.
    std::string failure() {
        try {
            build();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    // The pointers lead into the builder's own instance list and hold until that list grows or the
    // builder is replaced.
    std::vector<const wrn::scene::Instance*> decals() const {
        std::vector<const wrn::scene::Instance*> found;
        for (const wrn::scene::Instance& instance : builder->scene.instances)
            if (instance.name == "decal") found.push_back(&instance);
        return found;
    }

    // Must stay above `folder`, whose initializer uses its path; members are initialized in the
    // order they are declared.
    TempFolder temp{};
    test::NeighborhoodFolder folder{temp.path() / "Neighborhoods", "N001"};
    NeighborhoodTimes times{};
};

// The rules are put back after the first check, as their absence would otherwise end the build
// before the lighting is reached.
TEST_F(BuildNeighborhood, withoutTerrainRulesOrADayLightItEndsWithItsReason) {
    std::filesystem::remove(data() / "Sys" / "NeighborhoodTerrain.ini");
    EXPECT_EQ(failure(), "NeighborhoodTerrain.ini was not found");
    writeTerrainRules();
    // Three ways to lack a day light: no day state at all, a day state naming picture 9, which
    // SetUp doesn't write, and a day state with no lightMap line. They share one message.
    const char* const unusable[] = {"lightingState neighborhoodnight\n  lightMap 8\nend\n",
                                    "lightingState neighbourhood\n  lightMap 9\nend\n",
                                    "lightingState neighbourhood\n  environment (1 1 1) 1\nend\n"};
    for (const char* lighting : unusable) {
        SCOPED_TRACE(lighting);
        writeLighting(lighting);
        EXPECT_EQ(failure(), "the neighborhood light map image was not found");
    }
}

TEST_F(BuildNeighborhood, showsTheTimeItsIdentityAsksForWhenTheLightingHasIt) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> identity;
        bool nightFlag;
    };
    // The third and fourth cases use type 3 to show that the type alone doesn't bring night.
    // Version 5 has no night word, so it shows by day.
    const Case cases[] = {
        {"no identity", std::nullopt, false},
        {"a version-6 identity asking for night", identity(6, 1, 1), true},
        {"a version-6 identity asking for day", identity(6, 3, 0), false},
        {"a version-5 record of type 3", identity(5, 3, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps the last case's identity record out of this one. The terrain
        // has to be given again, because SetUp gave it to the folder replaced here.
        folder = test::NeighborhoodFolder(temp.path() / c.name, "N001");
        folder.terrain(test::terrainRecord(4, 3, [](int x, int) { return float(x); }));
        if (c.identity) folder.raw(wrn::nhoodid::kResourceType, 1, *c.identity);
        // Makes build() open a new scene instead of adding to the last case's.
        builder.reset();
        build();
        EXPECT_EQ(times.nightFlag, c.nightFlag);
        // The night is loaded even when the day is shown, so both times are at hand after the
        // build.
        ASSERT_TRUE(times.night.has_value());
        const NeighborhoodTime& shown = c.nightFlag ? *times.night : times.day;
        EXPECT_EQ(builder->scene.lighting, shown.outdoorLighting);
        // The light map is worked out again from the scene's own heights and normals with the
        // light of the expected time; equal pixels mean that this light was the one used.
        EXPECT_EQ(builder->scene.paintedTerrain->lightMap.pixels,
                  wrn::scene::neighborhoodLightMap(4, 3, builder->scene.paintedTerrain->heights,
                                                   builder->scene.paintedTerrain->normals, 10, shown.light, {})
                      .pixels);
    }
    // Keeps the comparisons above meaningful: were the two lookups the same, a map made with the
    // wrong time's light could pass.
    EXPECT_NE(times.day.light.lookup.pixels, times.night->light.lookup.pixels);
}

// The flag records what the identity asks for, not what is shown. It can be true while
// `times.night` is empty, so code that follows the flag must check the night before using it.
TEST_F(BuildNeighborhood, nightAskedForWithoutANightStateShowsByDayAndKeepsTheFlag) {
    writeLighting(kDayOnly);
    folder.raw(wrn::nhoodid::kResourceType, 1, identity(7, 1, 1));
    const std::string log = warned([&] { build(); });
    EXPECT_EQ(occurrences(log, "neighborhood: the lighting has no usable neighborhoodnight state, it shows by day"), 1u)
        << log;
    EXPECT_TRUE(times.nightFlag);
    EXPECT_FALSE(times.night.has_value());
    EXPECT_EQ(builder->scene.lighting, times.day.outdoorLighting);
}

TEST_F(BuildNeighborhood, anIdentityThatCantBeReadShowsByDay) {
    // The version word 6 and a single byte after it, too short for the name that should follow.
    folder.raw(wrn::nhoodid::kResourceType, 1, {6, 0, 0, 0, 9});
    const std::string log = warned([&] { build(); });
    EXPECT_EQ(occurrences(log, "neighborhood: its identity can't be read, it shows by day: "), 1u) << log;
    EXPECT_FALSE(times.nightFlag);
}

TEST(ImposterZOffset, isTheLastOffsetLineOrNothing) {
    struct Case {
        const char* text;
        float offset;
    };
    // The last matching line wins, so 1.5 gives way to -2.25. A line without "=" counts for
    // nothing, and neither do names in other letter case. Blanks before the number, text after it
    // and a missing line end are accepted, and hexadecimal floats are read: 0x1p2 is 1 x 2
    // squared, or 4.
    const Case cases[] = {
        {"", 0},
        {"ImposterZOffset=1.5\nImposterZOffset=-2.25\n", -2.25f},
        {"ImposterZOffset\n", 0},
        {"Other=3\n imposterZOffset=4\nimposterzoffset=5\n", 0},
        {"ImposterZOffset= 0x1p2 tail\r\n", 4},
        {"ImposterZOffset=7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        EXPECT_EQ(imposterZOffset(in), c.offset);
    }
    // Numbers read the same in a locale whose decimal point is a comma.
    const wrn::test::CommaDecimalLocale comma;
    // Stops with the reason if the locale couldn't be set, because the check below would then pass
    // without proving anything. Under a decimal comma, a reader that follows the locale would stop
    // at the point and give 0.
    ASSERT_TRUE(comma.active()) << comma.why();
    std::istringstream in("ImposterZOffset=0.5\n");
    EXPECT_EQ(imposterZOffset(in), 0.5f);
}

// In the second text the bad line throws before the good line after it can count. 1e99 is a
// well-formed number beyond a float's largest, about 3.4e38, hence the other exception type.
TEST(ImposterZOffset, aNumberStofRefusesThrowsAsStofDoes) {
    std::istringstream empty("ImposterZOffset=\n");
    EXPECT_THROW(imposterZOffset(empty), std::invalid_argument);
    std::istringstream words("ImposterZOffset=high\nImposterZOffset=1\n");
    EXPECT_THROW(imposterZOffset(words), std::invalid_argument);
    std::istringstream huge("ImposterZOffset=1e99\n");
    EXPECT_THROW(imposterZOffset(huge), std::out_of_range);
}

// The last of the two lines, 2.5, has to reach both the returned stats and the painted terrain.
// With an empty value the reader's exception leaves the whole build instead of turning into an
// offset of 0.
TEST_F(BuildNeighborhood, liftsTheImpostersByTheNeighborhoodIniOffset) {
    writeNeighborhoodIni("ImposterZOffset=1\nImposterZOffset=2.5\n");
    EXPECT_EQ(build().imposterLift, 2.5f);
    EXPECT_EQ(builder->scene.paintedTerrain->imposterLift, 2.5f);
    writeNeighborhoodIni("ImposterZOffset=\n");
    builder.reset();
    EXPECT_THROW(build(), std::invalid_argument);
}

// The fountain's model has two slots, and the effects file knows "water" but not "lost". The
// unknown one costs a warning and no more: the other slot still gives its ground effect and its
// decal.
TEST_F(BuildNeighborhood, aDecorationSlotPlaysItsEffectWhereTheDecorationPutsIt) {
    writeObjectTypes({{{std::to_string(kFountain), "fountain", "effects"}}});
    openWith({test::slotModel("fountain", {"water", "lost"})});
    wrn::nhood::ObjectsRecord objects;
    objects.decorations = {test::placedRecord({15, 5, 1}, kFountain, 90)};
    folder.objects(objects);
    std::string log;
    wrn::scene::NeighborhoodSceneStats stats;
    log = warned([&] { stats = build(); });
    ASSERT_EQ(stats.groundEffects.size(), 1u);
    const wrn::scene::EffectDecoration& placed = stats.groundEffects[0];
    EXPECT_EQ(placed.model, "water");
    // Degrees to radians, about 1.5708 for 90. The comparison below is exact, so the order of the
    // operations matters as well as the constant.
    const float turn = 90 * 3.1415927f / 180;
    EXPECT_EQ(placed.angle, turn);
    // The slot's position is relative to the model. Turning and moving it by the decoration's
    // placement gives the point in the neighborhood where the effect must stand.
    std::array<float, 3> expected = wrn::scene::effectSlots(*assets, "fountain").at(0).position;
    wrn::scene::Transform::at(15, 5, 1, turn).apply(expected.data(), true);
    EXPECT_EQ((std::array<float, 3>{placed.x, placed.y, placed.z}), expected);
    EXPECT_EQ(decals().size(), 1u);
    EXPECT_EQ(occurrences(log, "neighborhood: no effects file has lost"), 1u) << log;
}

TEST_F(BuildNeighborhood, theSameSeedLaysTheSameDecals) {
    writeObjectTypes({{{std::to_string(kFountain), "fountain", "effects"}}});
    openWith({test::slotModel("fountain", {"water"})});
    wrn::nhood::ObjectsRecord objects;
    // Six decorations at x = 5, 8, 11, 14, 17 and 20, so that six choices between the two decals
    // have to repeat, not just one.
    for (int i = 0; i < 6; ++i)
        objects.decorations.push_back(test::placedRecord({5.0f + 3 * float(i), 10, 0}, kFountain));
    folder.objects(objects);
    const auto laid = [&] {
        // Each run needs an empty scene, or the second would also count the first run's decals.
        // The assets are shared by both.
        builder = std::make_unique<wrn::scene::SceneBuilder>(wrn::scene::SceneBuilder{.assets = *assets});
        build(11);
        std::vector<std::pair<std::string, std::vector<float>>> shapes;
        for (const wrn::scene::Instance* decal : decals()) {
            // The mesh's name, positions and texture coordinates go into the comparison, so a
            // decal of the same name that is laid or mapped differently counts as a difference.
            const wrn::scene::Mesh& mesh = builder->scene.meshes.at(std::size_t(decal->mesh));
            shapes.emplace_back(mesh.name, mesh.primitives.at(0).positions);
            shapes.back().second.insert(shapes.back().second.end(), mesh.primitives.at(0).uvs.begin(),
                                        mesh.primitives.at(0).uvs.end());
        }
        return shapes;
    };
    const auto first = laid();
    // Without this, two runs that laid nothing would compare as equal.
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(laid(), first);
}

TEST_F(BuildNeighborhood, theCameraTargetIsTheTerrainsHeightAtItsMiddle) {
    // Heights x: the middle of 3 x 2 cells is x = 15 units, 1.5 cells in.
    EXPECT_FLOAT_EQ(build().cameraTargetHeight, 1.5f);
}

// The corners are 10 units apart, with heights 0, 1, 2 in the first row and 4, 5, 9 in the second.
// At (7.5, 2.5) the point is 0.75 along x and 0.25 along y in the first cell: 0.75 x 1 + 0.25 x 4
// = 1.75. Points outside take the height of the nearest edge, so (50, 50) gives the last corner's
// 9.
TEST(TerrainHeightAt, followsTheTrianglesOfTheCellAndClampsToTheTerrain) {
    wrn::scene::PaintedTerrain terrain;
    terrain.width = 3;
    terrain.height = 2;
    terrain.heights = {0, 1, 2, 4, 5, 9};
    struct Case {
        float x, y, height;
    };
    const Case cases[] = {
        {0, 0, 0},   {10, 0, 1},  {7.5f, 2.5f, 0.75f + 0.25f * 4}, {2.5f, 7.5f, 0.75f * 4 + 0.25f}, {-50, -5, 0},
        {50, 50, 9}, {20, 10, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_FLOAT_EQ(neighborhood_detail::terrainHeightAt(terrain, c.x, c.y), c.height);
    }
    // A single column of corners makes no cell to interpolate in, and the height is then 0.
    terrain.width = 1;
    EXPECT_EQ(neighborhood_detail::terrainHeightAt(terrain, 0, 0), 0);
}

// The steps after the scene's build, over a terrain whose first cell is sea.
class DressScene : public test::NeighborhoodInstall {
protected:
    // Everything the dressing steps look up: pictures, an effect naming the two skies, both times
    // and a lot with a pond. The painted terrain is left to withSeaTerrain(), since one case goes
    // without it.
    void SetUp() override {
        SceneResources resources = texture("poolShape-body-bump");
        append(resources, texture("neighborhood-sky2-envcube", 4, 4, 6));
        append(resources, texture("causticsTiled"));
        // The sky cubes differ in size, 4 and 8 pixels a side, so one taken for the other shows up
        // when pixels are compared.
        append(resources, texture("daysky", 4, 4, 6));
        append(resources, texture("nightsky", 8, 8, 6));
        openModels({}, resources);
        wrn::effects::File file;
        file.screens = {{.kind = 5, .name = "daysky"}, {.kind = 5, .name = "nightsky"}};
        // Component 0 leads to the "daysky" screen and is bound to a state value; component 1
        // leads to "nightsky" and is left as the helper makes it.
        wrn::effects::Component day = test::component(wrn::effects::kScreenKind, 0);
        day.stateValue = 0x2801;
        day.stateMask = 0xFFFF;
        test::addEffect(file, "neighborhoodfxdaynight", {day, test::component(wrn::effects::kScreenKind, 1)});
        effectsOf(std::move(file));
        times.day.outdoorLighting = wrn::scene::ObjectLighting{.ambient = {0.5f, 0.5f, 0.5f}};
        // The night is optional and must exist before its lighting and light colour are set below.
        times.night.emplace();
        times.night->outdoorLighting = wrn::scene::ObjectLighting{.ambient = {0.1f, 0.1f, 0.2f}};
        times.night->light.lightColor = {0.25f, 0.25f, 0.25f};
        // A pond lot shown by its imposter.
        test::LotBuilder lot(2, 1);
        for (int x = 0; x <= 2; ++x)
            for (int y = 0; y <= 1; ++y)
                lot.height(0, x, y, 2);
        // Has to follow the loop, which would raise this corner back to 2.
        lot.height(0, 0, 0, -20).pond(0, 0, 1);
        writeFile(folder / "Lots" / "N001_Lot3.package", lot.package().build());
        wrn::scene::LotFootprint footprint;
        // The lot number must match the 3 in the package's file name above, which ties the
        // footprint to the lot holding the pond.
        footprint.lotId = 3;
        footprint.hasImposter = true;
        stats.lotFootprints.push_back(footprint);
    }

    // 3 x 3 corners make 2 x 2 cells. The one corner at -3 lies below the water level of 0 and
    // belongs to the first cell, the one marked as water. The terrain is replaced whole, so a sky
    // or sea set by an earlier pass is gone.
    void withSeaTerrain() {
        wrn::scene::PaintedTerrain terrain;
        terrain.width = 3;
        terrain.height = 3;
        terrain.heights = {-3, 1, 1, 1, 1, 1, 1, 1, 1};
        terrain.waterLevel = 0;
        terrain.waterCells = {1, 0, 0, 0};
        builder->scene.paintedTerrain = terrain;
    }

    std::size_t instancesNamed(const std::string& name) const {
        std::size_t count = 0;
        for (const wrn::scene::Instance& instance : builder->scene.instances)
            count += instance.name == name;
        return count;
    }

    void dress() { neighborhood_detail::dressScene(*builder, *effects, stats, times, folder, false); }

    // Declared before `folder`, which is built from it.
    TempFolder temp{};
    std::filesystem::path folder = temp / "N001";
    wrn::scene::NeighborhoodSceneStats stats{};
    NeighborhoodTimes times{};
};

TEST_F(DressScene, theTimesGetTheirSkiesAndTheTerrainAndSceneTheShownTimes) {
    // Both times get their own sky in either pass; the flag decides which of them the terrain and
    // the scene lighting take.
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night);
        withSeaTerrain();
        times.nightFlag = night;
        dress();
        const std::vector<wrn::scene::Image> daySky = assets->textureFaces("daysky");
        const std::vector<wrn::scene::Image> nightSky = assets->textureFaces("nightsky");
        ASSERT_EQ(times.day.skyFaces.size(), 6u);
        ASSERT_EQ(times.night->skyFaces.size(), 6u);
        EXPECT_EQ(times.day.skyFaces[2].pixels, daySky[2].pixels);
        EXPECT_EQ(times.night->skyFaces[2].pixels, nightSky[2].pixels);
        const std::vector<wrn::scene::Image>& shownSky = night ? nightSky : daySky;
        ASSERT_EQ(builder->scene.paintedTerrain->skyFaces.size(), 6u);
        EXPECT_EQ(builder->scene.paintedTerrain->skyFaces[5].pixels, shownSky[5].pixels);
        EXPECT_EQ(builder->scene.lighting, (night ? *times.night : times.day).outdoorLighting);
    }
}

TEST_F(DressScene, theSeaAndThenThePondsComeOnlyAsTheWaterSwitchesAsk) {
    struct Case {
        const char* name;
        bool terrain, sea, ponds;
        std::size_t seas, pondCount;
    };
    // Ponds come with the sea: with the pond switch on and the sea switch off, neither appears.
    // Without a painted terrain both switches have no effect.
    const Case cases[] = {
        {"both switches", true, true, true, 1, 1},
        {"the sea without its ponds", true, true, false, 1, 0},
        {"ponds without a sea", true, false, true, 0, 0},
        {"no painted terrain", false, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new builder leaves no instances to be counted twice and no terrain behind, which the
        // last case depends on.
        builder = std::make_unique<wrn::scene::SceneBuilder>(wrn::scene::SceneBuilder{.assets = *assets});
        if (c.terrain) withSeaTerrain();
        builder->poolStyleSea = c.sea;
        builder->poolStylePonds = c.ponds;
        // Night, so that the lighting check below shows that the scene takes the shown time's
        // lighting even without a terrain.
        times.nightFlag = true;
        dress();
        EXPECT_EQ(instancesNamed("neighborhood sea"), c.seas);
        EXPECT_EQ(instancesNamed("neighborhood ponds"), c.pondCount);
        EXPECT_EQ(builder->scene.lighting, times.night->outdoorLighting);
        // The remaining checks read the painted terrain, which this case doesn't have.
        if (!c.terrain) continue;
        EXPECT_EQ(builder->scene.paintedTerrain->hasSea, c.seas == 1);
        // Without a sea the terrain's light factor is a neutral 1; with one it must match what
        // seaLight() works out from the same times.
        EXPECT_FLOAT_EQ(builder->scene.paintedTerrain->seaLight, c.seas == 1 ? seaLight(times) : 1);
    }
}

} // namespace
} // namespace app
