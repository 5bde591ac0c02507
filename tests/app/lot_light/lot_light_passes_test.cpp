/*
 * Tests that gathering and solving a lot's light give the expected maps, portals, lamps, grids and
 * bounce light. The sample lot and scene are read once for the suite, while each test makes its
 * own assets and a base from them. A test takes a LotLight from gather(), may alter its inputs,
 * then runs workOutLotLight, which fills the result, marks the light done and writes the maps into
 * the light's own scene or into a target passed in. Lighting values and options are therefore set
 * before the step that reads them. The base serves as the unlit reference when maps are compared.
 */
#include "app/lot_light/lot_light_passes.h"

#include "content/lot/lot_reader.h"
#include "content/lot/storey_levels.h"
#include "scene/bounce/lit_ground.h"
#include "scene/lighting/lot_light_maps.h"
#include "scene/lighting/wall_light.h"
#include "scene/lot/lot_scene.h"
#include "support/sample_lot_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

namespace test = wrn::test;
using testing::HasSubstr;

// The sample lot's base, over assets of its own whose lighting a test may change; every switch back as it was.
class LotLightPasses : public testing::Test {
protected:
    // The sample comes first because the lot and the scene are both read from it. Tests share
    // these three and leave them unaltered; what a test edits hangs off the assets, the base or
    // the light.
    static void SetUpTestSuite() {
        shared = std::make_unique<test::DrawnSample>();
        lot = std::make_unique<wrn::content::Lot>(wrn::content::loadLot(shared->sample.lotPackage()));
        scene = std::make_unique<wrn::scene::Scene>(test::sampleLotScene(shared->sample));
    }
    // Released in the reverse of the order they were made, so the sample outlives the lot and
    // scene read from it.
    static void TearDownTestSuite() {
        scene.reset();
        lot.reset();
        shared.reset();
    }
    void SetUp() override {
        assets = std::make_unique<wrn::scene::Assets>(shared->sample.install());
        base = makeLotLightBase(*assets, *scene, *lot, shared->sample.lotPackage(), nullptr);
        ASSERT_NE(base, nullptr);
    }
    // Both switches live outside the fixture, so a test that sets one would otherwise change the
    // tests that run after it in the same process.
    void TearDown() override {
        setLotLightOptions({});
        wrn::scene::litground::setOn(false);
    }

    // The default arguments are empty callbacks, and they mean different things: with no lamp
    // level the lamps stay dark, while with no room percent the lot's own description decides
    // which rooms are lit.
    std::shared_ptr<LotLight> gather(const std::string& state = "day", const LampLevel& level = {},
                                     const RoomPercent& percent = {}) {
        return gatherLotLight(*assets, base, state, level, percent);
    }

    // Lamps lit indoors, as a state with modifiers lights them.
    void lightIndoorLamps() { assets->lighting.states.at("day").modifiers["insideObjects"] = {{0.5f, 2, 3, 1}}; }

    static std::unique_ptr<test::DrawnSample> shared;
    static std::unique_ptr<wrn::content::Lot> lot;
    static std::unique_ptr<wrn::scene::Scene> scene;
    std::unique_ptr<wrn::scene::Assets> assets;
    std::shared_ptr<LotLightBase> base;
};

std::unique_ptr<test::DrawnSample> LotLightPasses::shared;
std::unique_ptr<wrn::content::Lot> LotLightPasses::lot;
std::unique_ptr<wrn::scene::Scene> LotLightPasses::scene;

// True as soon as one colour channel of one lamp is not zero. It tells lamps that are listed but
// dark from lamps that shine, which the size of the list can't show; an empty list gives false.
bool anyLight(const std::vector<wrn::scene::objectlights::LampLight>& lights) {
    for (const auto& light : lights)
        for (const float channel : light.colour)
            if (channel != 0) return true;
    return false;
}

TEST_F(LotLightPasses, gathersNothingQuietlyForAnUnknownStateOrNoBase) {
    // Both streams are captured around the two failing calls alone, so a message on either one
    // fails the test. Null is the whole answer to an unknown state or a null base.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(gather("noon"), nullptr);
    EXPECT_EQ(gatherLotLight(*assets, nullptr, "day", {}, {}), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Names are resolved as the lighting stores them.
    const std::shared_ptr<LotLight> day = gather("DAY");
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(lotLightState(*day), "day");
    EXPECT_EQ(day->base, base);
    EXPECT_FALSE(day->done);
}

TEST_F(LotLightPasses, readsTheStatesOutdoorLightEnvironmentAndNumbers) {
    // Set before gather(), which turns the text "0.5" into the number 0.5 checked below. A change
    // made after gathering would not reach this light.
    assets->lighting.values["lightRangeCutoff"] = "0.5";
    const std::shared_ptr<LotLight> light = gather();
    ASSERT_NE(light, nullptr);
    const wrn::content::Lighting::State& day = assets->lighting.states.at("day");
    wrn::scene::ObjectLighting outdoor = wrn::scene::outdoorLighting(day);
    // The expected record is the state's outdoor lighting with its tint replaced by the state's
    // environment colour, so a gather that left out that replacement fails the comparison.
    outdoor.tint = day.environment;
    EXPECT_EQ(light->outdoor, outdoor);
    EXPECT_EQ(lotLightEnvironment(*light), day.environment);
    EXPECT_FLOAT_EQ(light->lightRangeCutoff, 0.5f);
    EXPECT_FLOAT_EQ(light->sunTransitionZone, 1);
    EXPECT_TRUE(light->environmentFaces.empty()); // the sample has no skybox
}

TEST_F(LotLightPasses, lampsAreDarkWithoutALampLevelAndLitByTheLevelGiven) {
    lightIndoorLamps();
    // Without a level the two lamps keep their entries in lampLights with black colours, yet add
    // nothing to lamps, the list of light sources that the solve takes.
    const std::shared_ptr<LotLight> dark = gather();
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->lampLights.size(), 2u);
    EXPECT_FALSE(anyLight(dark->lampLights));
    EXPECT_TRUE(dark->lamps.empty());

    // The callback notes each id it is asked for. Comparing that set with the ids of the sample's
    // lamp objects shows that no lamp was missed and no other object was asked about; repeated
    // questions for one lamp don't matter.
    std::set<std::uint32_t> asked;
    const std::shared_ptr<LotLight> lit = gather("day", [&](std::uint32_t id) {
        asked.insert(id);
        return 1.0f;
    });
    ASSERT_NE(lit, nullptr);
    EXPECT_TRUE(anyLight(lit->lampLights));
    EXPECT_EQ(lit->lamps.size(), 2u);
    std::set<std::uint32_t> lamps;
    for (const test::SampleObject& object : shared->sample.objects())
        if (object.guid == test::sample::kLampGuid) lamps.insert(static_cast<std::uint32_t>(object.id));
    EXPECT_EQ(asked, lamps);
}

TEST_F(LotLightPasses, roomLightsAreOnAbove99Percent) {
    lightIndoorLamps();
    // Builds a callback that gives the same percent for whichever room it is asked about, so one
    // number sets the whole lot.
    const auto lit = [](std::int16_t percent) { return [percent](std::int16_t) { return percent; }; };
    const auto level = [](std::uint32_t) { return 1.0f; };
    // The limit lies between 99 and 100. Here the lamps are left out of lampLights altogether,
    // unlike lamps with no level, which stay listed in black.
    const std::shared_ptr<LotLight> off = gather("day", level, lit(99));
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->lampLights.empty());
    EXPECT_TRUE(off->lamps.empty());
    const std::shared_ptr<LotLight> on = gather("day", level, lit(100));
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->lampLights.size(), 2u);
    // Without percents the lot's description lights every room.
    const std::shared_ptr<LotLight> described = gather("day", level);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->lampLights.size(), 2u);
}

// A window in the south wall of a ground-floor room, letting the daylight in northwards.
wrn::scene::portalrecords::Built southWindow(std::int16_t room) {
    // The opening runs along y = 1 from x = 12 to x = 11 and faces (0, 1). The light stands at x =
    // 11.5, the middle of that span, and at y = 1.2, which is 0.2 inside the wall line.
    wrn::scene::portalrecords::Built window;
    window.portal = {.room = room,
                     .directionX = 0,
                     .directionY = 1,
                     .x0 = 12,
                     .y0 = 1,
                     .x1 = 11,
                     .y1 = 1,
                     .strength = 1,
                     .color = {1, 1, 1},
                     .falloff = 1};
    window.lightX = 11.5f;
    window.lightY = 1.2f;
    window.lightZ = 1.5f;
    window.axisY = 1;
    return window;
}

TEST_F(LotLightPasses, withPortalLightingOffTheSolveGetsNoWindowsButTheLineCountsThem) {
    for (const bool portals : {true, false}) {
        setLotLightOptions({.heightMapShadows = true, .portalLighting = portals});
        const std::shared_ptr<LotLight> light = gather();
        ASSERT_NE(light, nullptr);
        // Replaces the portals that gather() found, so exactly one window goes into the solve. Its
        // room is looked up at (11.5, 2.5), a point north of the opening and so on the side the
        // light falls to.
        light->portals = {southWindow(base->roomAt(0, 11.5f, 2.5f))};
        testing::internal::CaptureStdout();
        workOutLotLight(*light);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(light->done);
        // The switch decides whether portal lights come out of the solve, while the logged count
        // stays at 1 in both rounds because it follows the light's own portal list.
        EXPECT_EQ(light->result.portalLights.empty(), !portals) << portals;
        EXPECT_THAT(log, HasSubstr("info: lot light (day): 0 lamps, 1 windows and doors, " +
                                   std::to_string(light->result.rooms.size()) + " rooms in "));
    }
}

TEST_F(LotLightPasses, withHeightMapShadowsOffTheMapsAreFilledWithoutSunAndNoGridsAreBuilt) {
    setLotLightOptions({.heightMapShadows = false, .portalLighting = true});
    const std::shared_ptr<LotLight> light = gather();
    ASSERT_NE(light, nullptr);
    // The target gets a ground map on purpose. Without one the grid around the lot would be empty
    // anyway, and its zero width would prove nothing about the shadow option.
    wrn::scene::Scene target = base->lightMapScene;
    wrn::scene::lotlightmaps::addSkirtLamps(target);
    ASSERT_GE(target.lightMaps->groundImage, 0);
    workOutLotLight(*light, target);
    // Turning the shadows off still leaves a sun grid object behind, with width 0. Code that asks
    // whether a grid was built has to look at the width and not just at the pointer.
    ASSERT_NE(light->sunGrid, nullptr);
    EXPECT_EQ(light->sunGrid->width, 0);
    EXPECT_EQ(light->aroundGrid.width, 0);
    // The reference is prepared exactly like the target and then filled from the same result and
    // settings with a null sun grid. Equal pixels in each image show that the solve used no sun
    // grid either.
    wrn::scene::Scene reference = base->lightMapScene;
    wrn::scene::lotlightmaps::addSkirtLamps(reference);
    wrn::scene::lotlightmaps::fill(reference, light->result, light->settings, nullptr);
    ASSERT_EQ(reference.images.size(), target.images.size());
    for (std::size_t i = 0; i < target.images.size(); ++i)
        EXPECT_EQ(target.images[i].pixels, reference.images[i].pixels) << i;
}

TEST_F(LotLightPasses, theRingAroundTheLotIsShadedOnlyWhenTheTargetHasAGroundMap) {
    for (const bool groundMap : {false, true}) {
        const std::shared_ptr<LotLight> light = gather();
        ASSERT_NE(light, nullptr);
        wrn::scene::Scene target = base->lightMapScene;
        if (groundMap) wrn::scene::lotlightmaps::addSkirtLamps(target);
        workOutLotLight(*light, target);
        // The lot's own grid has eight columns to a tile and is built in both rounds. Only the
        // grid around the lot depends on the target's ground map.
        EXPECT_EQ(light->sunGrid->width, 8 * test::sample::kLotSide) << groundMap;
        EXPECT_EQ(light->aroundGrid.width > 0, groundMap) << groundMap;
    }
}

TEST_F(LotLightPasses, theSolveKeepsTheShownSceneAsItWas) {
    const std::shared_ptr<LotLight> light = gather();
    ASSERT_NE(light, nullptr);
    // Copied before the solve, because the base is shared by pointer and a stray write to it would
    // otherwise alter both sides of the comparison.
    const std::vector<wrn::scene::Image> before = base->lightMapScene.images;
    workOutLotLight(*light);
    ASSERT_EQ(light->scene.images.size(), before.size());
    EXPECT_EQ(base->lightMapScene.images[0].pixels, before[0].pixels);
    // One differing image is enough. It shows that the solve did write its maps, so the unchanged
    // base above isn't simply the outcome of a solve that did nothing.
    bool changed = false;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed |= light->scene.images[i].pixels != before[i].pixels;
    EXPECT_TRUE(changed);
}

// Red, green and blue of a floor light-map texel of the ground storey at a point, in tiles.
int floorLight(const wrn::scene::Scene& scene, float x, float y) {
    // The floor images start at firstLevel, so the ground storey sits at index -firstLevel: with a
    // first level of -1 that is index 1. A negative or missing entry makes at() throw rather than
    // read a wrong image.
    const wrn::scene::LightMaps& maps = *scene.lightMaps;
    const wrn::scene::Image& image = scene.images.at(std::size_t(maps.floorImages.at(std::size_t(-maps.firstLevel))));
    // Eight texels to a tile and four values to a texel: the point (7.5, 2.5) is column 60 of row
    // 20. The sum leaves out the fourth value.
    const std::size_t at = (std::size_t(8 * y) * image.width + std::size_t(8 * x)) * 4;
    return image.pixels.at(at) + image.pixels.at(at + 1) + image.pixels.at(at + 2);
}

TEST_F(LotLightPasses, theSamplesDoorsLetTheDayInAndItsRoomsTakeTheStatesAmbient) {
    const std::shared_ptr<LotLight> light = gather();
    ASSERT_NE(light, nullptr);
    // The front door and the inner one.
    ASSERT_EQ(light->portals.size(), 2u);
    workOutLotLight(*light);
    ASSERT_EQ(light->result.portalLights.size(), 2u);
    // floorLight adds three channels, so the limits below are written as three times a channel
    // average: the corner must sum to more than 120, and the floor by the front door to at least
    // 61 more than the corner.
    const int corner = floorLight(light->scene, 14.5f, 14.5f);
    EXPECT_GT(corner, 3 * 40) << "a room's far corner";
    EXPECT_GT(floorLight(light->scene, 7.5f, 2.5f), corner + 3 * 20) << "inside the front door";

    const std::shared_ptr<LotLight> night = gather("night");
    ASSERT_NE(night, nullptr);
    workOutLotLight(*night);
    EXPECT_LT(floorLight(night->scene, 14.5f, 14.5f), corner);
}

TEST_F(LotLightPasses, everyWallFaceTheSolveLightsHasItsCellWritten) {
    const std::shared_ptr<LotLight> light = gather();
    ASSERT_NE(light, nullptr);
    workOutLotLight(*light);
    const wrn::scene::LightMaps& maps = *light->scene.lightMaps;
    ASSERT_GE(maps.wallImage, 0);
    const wrn::scene::Image& lit = light->scene.images.at(std::size_t(maps.wallImage));
    // The base's wall image is the state before the solve. A cell counts as written when it
    // differs from this image, so no particular brightness is expected.
    const wrn::scene::Image& flat = base->lightMapScene.images.at(std::size_t(maps.wallImage));
    std::size_t faces = 0;
    for (const wrn::scene::walllight::Run& run : light->result.walls.runs)
        for (const wrn::scene::walllight::Segment& segment : run.segments) {
            // Cells are keyed by storey and whole-tile end points. The segment's ends are floats,
            // so they are rounded to the nearest integer; plain truncation would turn 2.9999 into
            // 2 and miss the cell.
            const wrn::scene::LightMaps::FaceKey key{run.level, int(std::lround(segment.x0)),
                                                     int(std::lround(segment.y0)), int(std::lround(segment.x1)),
                                                     int(std::lround(segment.y1))};
            const auto cell = maps.wallRects.find(key);
            ASSERT_NE(cell, maps.wallRects.end())
                << key[0] << " " << key[1] << " " << key[2] << " " << key[3] << " " << key[4];
            bool written = false;
            // The rectangle's y1 and x1 are exclusive. One changed red, green or blue value
            // anywhere in the cell is enough.
            for (int y = cell->second.y0; y < cell->second.y1; ++y)
                for (int x = cell->second.x0; x < cell->second.x1; ++x)
                    for (std::size_t c = 0; c < 3; ++c) {
                        const std::size_t at = (std::size_t(y) * lit.width + std::size_t(x)) * 4 + c;
                        written |= lit.pixels.at(at) != flat.pixels.at(at);
                    }
            EXPECT_TRUE(written) << key[0] << " " << key[1] << " " << key[2] << " " << key[3] << " " << key[4];
            ++faces;
        }
    // The loop shows that each lit face has a cell. Equal counts add the other direction, that no
    // cell is left without a face, as long as the solve lists no face twice.
    EXPECT_EQ(faces, maps.wallRects.size());
}

TEST_F(LotLightPasses, aSolveStoppedAtItsSafetyLimitIsWarnedOfAndStillUsed) {
    const std::shared_ptr<LotLight> light = gather();
    ASSERT_NE(light, nullptr);
    // Enough lamps over the whole ground storey that putting their light down spends the floor pass's work budget.
    const auto side = static_cast<float>(test::sample::kLotSide);
    const wrn::scene::LightSource lamp{.color = {1, 1, 1},
                                       .maxX = side,
                                       .maxY = side,
                                       .falloff = 0.5f,
                                       .floorScale = 1,
                                       .wallScale = 1,
                                       .interFloorFalloff = 1};
    // Replaces the gathered lamps with 40000 copies reaching to the lot's far sides. The number
    // only has to be large enough to use up the budget, so a larger budget would call for more
    // lamps here.
    light->lamps.assign(40000, lamp);
    testing::internal::CaptureStderr();
    workOutLotLight(*light);
    const std::string log = testing::internal::GetCapturedStderr();
    // A stopped pass clears complete but not done, and the floors worked out are still there, so a
    // caller can show the partial light.
    EXPECT_FALSE(light->result.complete);
    EXPECT_THAT(log, HasSubstr("warning: lot light: a pass stopped at its safety limit"));
    EXPECT_TRUE(light->done);
    EXPECT_FALSE(light->result.floors.empty());
}

TEST_F(LotLightPasses, wallStylesAboveSixteenBitsNeverBlockLight) {
    base->lightPassingStyles = {4};
    struct Row {
        std::uint32_t style;
        bool blocks;
    };
    // The rows sit on both sides of the limit: 0xFFFF still blocks and 0x10000 doesn't. Cut to
    // sixteen bits, 0x10000 would become 0 and 0xFFFFFFFF would become 0xFFFF, both of which
    // block, so a narrowing conversion would show up here.
    for (const Row& row :
         {Row{0, true}, Row{4, false}, Row{5, true}, Row{0xFFFF, true}, Row{0x10000, false}, Row{0xFFFFFFFF, false}})
        EXPECT_EQ(wallBlocksLight(*base, row.style), row.blocks) << row.style;
}

TEST_F(LotLightPasses, bounceLightTakesNamedFloorsAndTheTerrainOutdoors) {
    const int storey = wrn::content::groundGridLevel(base->lot);
    // The grid gives a signed value, and the cast brings it back to the unsigned pattern id: a
    // stored -1 stands for 65535. Without it, ids above 32767 would not be found in the pattern
    // map.
    const auto id = static_cast<std::uint16_t>(base->lot.grids.at(0).i16(storey, 12, 7, 0));
    ASSERT_NE(id, 0);
    const std::string name = base->lot.floorPatterns.at(id).name;
    base->floorColours[name] = {0.1f, 0.2f, 0.3f};
    base->terrainColour = Colour{0, 0.9f, 0.3f};
    // With the list of terrain colours emptied and its width at 0, the single terrainColour has to
    // answer for open ground.
    base->terrainColours = {};
    base->terrainColoursWidth = 0;
    // Inside the east room the ground storey has a floor; tile (0, 8) is open ground.
    EXPECT_EQ(bounceFloorColour(*base, 0, 12, 7, 0), (Colour{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(bounceFloorColour(*base, 0, 0, 8, 0), (Colour{0, 0.9f, 0.3f}));
    EXPECT_EQ(bounceFloorColour(*base, 1, 0, 8, 0), std::nullopt); // no ground above the ground storey
    // A floor the pattern map doesn't name is no floor.
    base->lot.floorPatterns.clear();
    // The tile still holds its floor id, so it gives no colour at all and doesn't fall back to the
    // terrain, while open ground keeps its answer.
    EXPECT_EQ(bounceFloorColour(*base, 0, 12, 7, 0), std::nullopt);
    EXPECT_EQ(bounceFloorColour(*base, 0, 0, 8, 0), (Colour{0, 0.9f, 0.3f}));
}

TEST_F(LotLightPasses, bounceLightIsWorkedOutOnlyWhileItIsOn) {
    for (const bool on : {false, true}) {
        // Set before both gathering and solving, so that the whole run sees one value. With it
        // off, the light keeps a null litGround and the log has no bounce line.
        wrn::scene::litground::setOn(on);
        const std::shared_ptr<LotLight> light = gather();
        ASSERT_NE(light, nullptr);
        testing::internal::CaptureStdout();
        workOutLotLight(*light);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(light->litGround != nullptr, on) << on;
        EXPECT_EQ(log.find("lot light: bounce light in ") != std::string::npos, on) << log;
        if (on) {
            EXPECT_GT(light->litGround->columns, 0);
        }
    }
}

} // namespace
} // namespace app
