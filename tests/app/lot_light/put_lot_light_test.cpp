/*
 * Tests how a worked-out light is put into a scene that is already shown, and which changes are
 * reported back. The suite lights the sample lot for the day once, which yields both the lit scene
 * and the base that later lights are gathered against. A test copies that scene, gets a solved
 * light from relit(), calls putLotLight and compares the copy with the untouched day scene. The
 * returned changes hold indexes into the scene's images and instances, so the lists must keep
 * their order between the copy and the original.
 */
#include "app/lot_light/put_lot_light.h"

#include "app/lot/scene_merge.h"
#include "app/lot_light/light_lot.h"
#include "app/lot_light/lot_light_passes.h"
#include "content/lot/lot_reader.h"
#include "scene/bounce/lit_ground.h"
#include "scene/lighting/object_lights.h"
#include "scene/shadows/zora_shadows.h"
#include "support/sample_lot_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace app {
namespace {

namespace test = wrn::test;
using wrn::scene::Image;
using wrn::scene::ObjectLighting;
using wrn::scene::Scene;
using wrn::scene::Transform;

// The sample lot lit for the day once; each test relights a copy of it.
class PutLotLight : public testing::Test {
protected:
    static void SetUpTestSuite() {
        shared = std::make_unique<test::DrawnSample>();
        assets = std::make_unique<wrn::scene::Assets>(shared->sample.install());
        lot = std::make_unique<wrn::content::Lot>(wrn::content::loadLot(shared->sample.lotPackage()));
        dayLit = std::make_unique<Scene>(test::sampleLotScene(shared->sample));
        // Lights dayLit in place and returns the base for later relights. It has to come last, as
        // it needs the assets, the scene and the lot, and from here on dayLit serves as the
        // reference that tests copy and don't write to.
        base = lightLot(*assets, *dayLit, *lot, shared->sample.lotPackage(), "day", true);
    }
    static void TearDownTestSuite() {
        base.reset();
        dayLit.reset();
        lot.reset();
        assets.reset();
        shared.reset();
    }
    // A failed lighting of the suite leaves a null base. Checking it here stops each test before
    // its body would use the pointer.
    void SetUp() override { ASSERT_NE(base, nullptr); }
    void TearDown() override { wrn::scene::litground::setOn(false); }

    // A relight worked out as the daylight works it out, with every lamp at `lamps`.
    static std::shared_ptr<LotLight> relit(const std::string& state, float lamps = 0) {
        std::shared_ptr<LotLight> light =
            gatherLotLight(*assets, base, state, [lamps](std::uint32_t) { return lamps; }, {});
        if (light) workOutLotLight(*light);
        return light;
    }

    static std::unique_ptr<test::DrawnSample> shared;
    static std::unique_ptr<wrn::scene::Assets> assets;
    static std::unique_ptr<wrn::content::Lot> lot;
    static std::unique_ptr<Scene> dayLit;
    static std::shared_ptr<LotLightBase> base;
};

std::unique_ptr<test::DrawnSample> PutLotLight::shared;
std::unique_ptr<wrn::scene::Assets> PutLotLight::assets;
std::unique_ptr<wrn::content::Lot> PutLotLight::lot;
std::unique_ptr<Scene> PutLotLight::dayLit;
std::shared_ptr<LotLightBase> PutLotLight::base;

// Whatever the instances are lit with, in one comparable list.
std::vector<std::vector<int>> instanceLightings(const Scene& scene) {
    std::vector<std::vector<int>> lightings;
    for (const wrn::scene::Instance& instance : scene.instances) {
        // The instance's own lighting comes first, then those of its primitives: a lighting of 5
        // with primitives 7 and 8 gives {5, 7, 8}. These are indexes into the scene's lightings,
        // so equal lists mean equal indexes and say nothing about the records behind them.
        std::vector<int> entry{instance.lighting};
        entry.insert(entry.end(), instance.primitiveLightings.begin(), instance.primitiveLightings.end());
        lightings.push_back(std::move(entry));
    }
    return lightings;
}

TEST_F(PutLotLight, replacesOnlyTheChangedLightMapsKeepingTheOldOnesAndNothingTheSecondTime) {
    Scene scene = *dayLit;
    const std::shared_ptr<LotLight> night = relit("night", 1);
    ASSERT_NE(night, nullptr);
    std::map<int, Image> replaced;
    const PutChanges changes = putLotLight(scene, *night, Transform{}, &replaced);
    ASSERT_FALSE(changes.changedImages.empty());
    EXPECT_EQ(replaced.size(), changes.changedImages.size());
    // Both lists name their light maps in the same order, so position i pairs a shown image with
    // its relit one even where the two scenes number their images differently.
    const std::vector<int> shown = lightMapImages(*scene.lightMaps);
    const std::vector<int> relitImages = lightMapImages(*night->scene.lightMaps);
    ASSERT_EQ(shown.size(), relitImages.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int u = shown[i];
        // A negative index marks a map this scene doesn't have, so there is nothing to compare.
        if (u < 0) continue;
        const Image& now = scene.images[std::size_t(u)];
        const Image& before = dayLit->images[std::size_t(u)];
        const bool listed =
            std::find(changes.changedImages.begin(), changes.changedImages.end(), u) != changes.changedImages.end();
        // An image is listed exactly when its pixels differ from the new ones. Either way the
        // scene ends up with the night's pixels, and for a listed image the map holds the day's,
        // which is what a fade or an undo would need.
        EXPECT_EQ(listed, before.pixels != night->scene.images[std::size_t(relitImages[i])].pixels) << u;
        EXPECT_EQ(now.pixels, night->scene.images[std::size_t(relitImages[i])].pixels) << u;
        if (listed) {
            ASSERT_TRUE(replaced.contains(u)) << u;
            EXPECT_EQ(replaced[u].pixels, before.pixels) << u;
        }
    }
    // The lamps' light reaches the windows and doors.
    EXPECT_FALSE(changes.changedInstances.empty());
    EXPECT_EQ(changes.environmentChanged, !night->environmentFaces.empty());

    std::map<int, Image> again;
    // The scene already shows this light, so nothing differs the second time and the map of
    // replaced images stays empty.
    const PutChanges second = putLotLight(scene, *night, Transform{}, &again);
    EXPECT_TRUE(second.changedImages.empty());
    EXPECT_TRUE(second.changedInstances.empty());
    EXPECT_TRUE(again.empty());
}

TEST_F(PutLotLight, relightsAnObjectNoPlacedObjectDrawsAndLeavesThePlacedOnesToTheLiveLot) {
    Scene scene = *dayLit;
    const std::shared_ptr<LotLight> lamps = relit("day", 1);
    ASSERT_NE(lamps, nullptr);
    ASSERT_FALSE(lamps->lampLights.empty());
    // A copy of a placed object's instance standing under the first lamp, drawn by no placed object.
    const wrn::scene::PlacedObject& placed = scene.placedObjects.front();
    wrn::scene::Instance loose = scene.instances[std::size_t(placed.instance)];
    ASSERT_EQ(loose.part, wrn::scene::Part::kObject);
    // Strips the copy of its lighting, with -1 for no shared record and no records of its own for
    // the primitives, so whatever it carries afterwards came from the put.
    loose.lightGroup = 0;
    loose.lighting = -1;
    loose.primitiveLightings.clear();
    const std::array<float, 3>& lamp = lamps->lampLights.front().position;
    // Stands at the lamp's x and y but at height 0, close enough for the lamp's light to count in
    // the expected records.
    loose.transform = Transform::at(lamp[0], lamp[1], 0, 0);
    scene.instances.push_back(loose);
    const std::size_t index = scene.instances.size() - 1;
    // Taken after the extra instance is added, so that the indexes match those of the list taken
    // after the put.
    const std::vector<std::vector<int>> before = instanceLightings(scene);

    const PutChanges changes = putLotLight(scene, *lamps, Transform{}, nullptr);
    EXPECT_NE(std::find(changes.changedInstances.begin(), changes.changedInstances.end(), index),
              changes.changedInstances.end());
    const wrn::scene::Instance& lit = scene.instances[index];
    // Works out the expected records straight from the light's result. The storey is counted from
    // the ground: an instance on level 2 with the ground at level 1 asks for storey 1.
    const std::vector<ObjectLighting> expected = wrn::scene::objectlights::propLights(
        scene, lit, lit.level - scene.groundLevel, lamps->result.rooms, lamps->outdoor,
        wrn::scene::objectlights::pointLights(lamps->result.portalLights, lamps->lampLights, lamps->lightRangeCutoff),
        base->roomAt);
    ASSERT_FALSE(expected.empty());
    std::vector<ObjectLighting> got;
    // An instance holds either one record shared by its primitives or one for each of them. The
    // shared one is repeated to the expected length, so both forms compare as the same list.
    if (lit.lighting >= 0) got.assign(expected.size(), scene.lightings[std::size_t(lit.lighting)]);
    for (const int part : lit.primitiveLightings)
        got.push_back(scene.lightings[std::size_t(part)]);
    EXPECT_EQ(got, expected);
    // Placed objects other than windows and doors keep what they had.
    const std::vector<std::vector<int>> after = instanceLightings(scene);
    for (const wrn::scene::PlacedObject& object : scene.placedObjects) {
        const wrn::scene::Instance& drawn = scene.instances[std::size_t(object.instance)];
        // Group 2, the windows and doors, may be relit by the put and is left out. For the rest
        // even the indexes have to stay the same.
        if (drawn.lightGroup != 2) {
            EXPECT_EQ(after[std::size_t(object.instance)], before[std::size_t(object.instance)]) << drawn.name;
        }
    }
}

TEST_F(PutLotLight, aLightWhosePassesDidNotRunChangesNothing) {
    Scene scene = *dayLit;
    const std::shared_ptr<LotLight> night = gatherLotLight(*assets, base, "night", {}, {});
    ASSERT_NE(night, nullptr);
    // With a full set of maps in place, the unset done flag is the one thing left to stop the put.
    // An empty scene could pass this test for the wrong reason.
    night->scene = base->lightMapScene; // as if worked out, but not marked done
    std::map<int, Image> replaced;
    const PutChanges changes = putLotLight(scene, *night, Transform{}, &replaced);
    EXPECT_TRUE(changes.changedImages.empty());
    EXPECT_TRUE(changes.changedInstances.empty());
    EXPECT_FALSE(changes.environmentChanged);
    EXPECT_TRUE(replaced.empty());
    EXPECT_EQ(scene.sunShadow->direction, dayLit->sunShadow->direction);
    EXPECT_EQ(instanceLightings(scene), instanceLightings(*dayLit));
    for (std::size_t i = 0; i < scene.images.size(); ++i)
        EXPECT_EQ(scene.images[i].pixels, dayLit->images[i].pixels) << i;
}

TEST_F(PutLotLight, leavesAnImageWhoseSizeChangedSinceTheBaseWasMade) {
    const std::shared_ptr<LotLight> night = relit("night");
    ASSERT_NE(night, nullptr);
    // Without a replaced map every paired image is put, whether or not it changed.
    Scene whole = *dayLit;
    // This run on an unaltered copy gives the full list of images to compare with, and its first
    // entry is the one resized below.
    const std::vector<std::int32_t> all = putLotLight(whole, *night, Transform{}, nullptr).changedImages;
    ASSERT_FALSE(all.empty());

    Scene scene = *dayLit;
    const int resized = all.front();
    Image& image = scene.images[std::size_t(resized)];
    // Only the width changes and the pixels stay, so the image no longer has the size the base
    // recorded. The put has to skip it, since the new pixels would not fit its rows.
    image.width += 1;
    const Image before = image;
    const std::vector<std::int32_t> put = putLotLight(scene, *night, Transform{}, nullptr).changedImages;
    EXPECT_EQ(std::find(put.begin(), put.end(), resized), put.end());
    // Exactly one image fewer than in the full run: a mismatch skips that image alone and doesn't
    // end the put for the others.
    EXPECT_EQ(put.size(), all.size() - 1);
    EXPECT_EQ(scene.images[std::size_t(resized)].pixels, before.pixels);
    EXPECT_EQ(scene.images[std::size_t(resized)].width, before.width);
}

TEST_F(PutLotLight, aFullLightingListTakesNoNewLightingAndItsInstanceKeepsTheOld) {
    const std::shared_ptr<LotLight> night = relit("night", 1);
    ASSERT_NE(night, nullptr);
    Scene open = *dayLit;
    // Run on a scene with room to spare, this shows which instances would get a new record. The
    // full scene is measured against it.
    const PutChanges roomy = putLotLight(open, *night, Transform{}, nullptr);
    ASSERT_GT(open.lightings.size(), dayLit->lightings.size()); // the night brings lightings of its own

    Scene scene = *dayLit;
    while (scene.lightings.size() < kMaxSceneLightings) {
        ObjectLighting filler;
        // Each filler's red ambient is its own index, so the fillers differ from one another and
        // really take up separate places in the list.
        filler.ambient = {float(scene.lightings.size()), 0, 0};
        scene.lightings.push_back(filler);
    }
    const PutChanges full = putLotLight(scene, *night, Transform{}, nullptr);
    EXPECT_EQ(scene.lightings.size(), kMaxSceneLightings);
    const std::vector<std::vector<int>> kept = instanceLightings(scene);
    const std::vector<std::vector<int>> before = instanceLightings(*dayLit);
    const std::vector<std::vector<int>> after = instanceLightings(open);
    std::size_t keptOld = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Picks the instances whose lighting changed in the roomy scene and points past the day's
        // records, that is, to one the night added. An instance that moved to a record already in
        // the list needs no new place, so it isn't held to keeping its old one.
        const bool newOne = after[i] != before[i] && std::any_of(after[i].begin(), after[i].end(), [&](int index) {
                                return index >= int(dayLit->lightings.size());
                            });
        if (!newOne) continue;
        EXPECT_EQ(kept[i], before[i]) << scene.instances[i].name;
        ++keptOld;
    }
    // Without this the loop could pass by finding no instance that needed a new record.
    EXPECT_GT(keptOld, 0u);
    EXPECT_LT(full.changedInstances.size(), roomy.changedInstances.size());
}

TEST_F(PutLotLight, aNightStateSwitchesTheSkirtAndPoolWaterToTheirNightLightLast) {
    Scene scene = *dayLit;
    wrn::scene::Instance sea;
    // The name is all that is set on the sea, and noMerge with a shade is all that is set on the
    // pool, so the put has to tell both from these fields.
    sea.name = "lot skirt sea";
    wrn::scene::Instance pool;
    pool.noMerge = true;
    pool.shade = 0.75f;
    scene.instances.push_back(sea);
    scene.instances.push_back(pool);
    // The sea was added next to last and the pool last, so the pool is always at seaIndex + 1.
    const std::uint64_t seaIndex = scene.instances.size() - 2;
    const std::shared_ptr<LotLight> night = relit("night");
    ASSERT_NE(night, nullptr);
    ASSERT_EQ(wrn::content::stateTime(night->stateName), wrn::content::StateTime::night);
    const PutChanges changes = putLotLight(scene, *night, Transform{}, nullptr);
    // Checked first because stepping two back from the end of a shorter list would be undefined.
    // The water's two indexes have to close the list, sea before pool.
    ASSERT_GE(changes.changedInstances.size(), 2u);
    const std::vector<std::uint64_t> last(changes.changedInstances.end() - 2, changes.changedInstances.end());
    EXPECT_EQ(last, (std::vector<std::uint64_t>{seaIndex, seaIndex + 1}));
    EXPECT_TRUE(scene.instances[seaIndex].night);
    EXPECT_LT(scene.instances[seaIndex + 1].shade, 0.75f);

    // The day switches them back.
    const std::shared_ptr<LotLight> day = relit("day");
    ASSERT_NE(day, nullptr);
    const PutChanges back = putLotLight(scene, *day, Transform{}, nullptr);
    ASSERT_GE(back.changedInstances.size(), 2u);
    EXPECT_EQ(back.changedInstances.back(), seaIndex + 1);
    EXPECT_FALSE(scene.instances[seaIndex].night);
    // The shade has to come back to exactly 0.75. A put that scaled the present value on each
    // switch could drift away from it.
    EXPECT_EQ(scene.instances[seaIndex + 1].shade, 0.75f);
}

// Tells whether a record list has a light with a position. Directional lights alone would only
// show that the lot's turn was applied, not its shift.
bool holdsPointLight(const std::vector<ObjectLighting>& records) {
    for (const ObjectLighting& record : records)
        for (const ObjectLighting::Light& light : record.lights)
            if (light.point) return true;
    return false;
}

TEST_F(PutLotLight, movesEveryLightByTheLotsPlacementAndPlacesTheLitGroundAtItsInverse) {
    // Switched on before the relight, since the lit ground is worked out during the solve and
    // would otherwise be null.
    wrn::scene::litground::setOn(true);
    const std::shared_ptr<LotLight> night = relit("day", 1); // the day's sun and sky, and the lamps on
    ASSERT_NE(night, nullptr);
    ASSERT_NE(night->litGround, nullptr);
    ASSERT_FALSE(night->lampLights.empty());
    const Transform placement = Transform::at(10, 20, 0, std::numbers::pi_v<float> / 2);

    // The outdoor lighting installed for the fade.
    const ObjectLighting outdoor = outdoorLotLight(*night, placement);
    ASSERT_EQ(outdoor.lights.size(), night->outdoor.lights.size());
    ASSERT_FALSE(outdoor.lights.empty());
    for (std::size_t i = 0; i < outdoor.lights.size(); ++i) {
        const std::array<float, 3>& from = night->outdoor.lights[i].direction;
        const std::array<float, 3>& to = outdoor.lights[i].direction;
        // The placed directions come out at unit length, so the source is divided by its own
        // length before comparing: (3, 0, 4) has length 5 and turns into (0, 0.6, 0.8).
        const float length = std::hypot(from[0], from[1], from[2]);
        // A quarter turn takes (x, y, z) to (-y, x, z).
        EXPECT_NEAR(to[0], -from[1] / length, 1e-5f) << i;
        EXPECT_NEAR(to[1], from[0] / length, 1e-5f) << i;
        EXPECT_NEAR(to[2], from[2] / length, 1e-5f) << i;
    }

    Scene scene = *dayLit;
    putLotLight(scene, *night, placement, nullptr);
    ASSERT_NE(scene.litGround, nullptr);
    // The lights move from the lot's coordinates into the world, but the lit ground carries the
    // opposite transform, which takes a world point back to the lot where its grid was worked out.
    const Transform inverse = placement.rigidInverse();
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(scene.litGround->transform.m[i], inverse.m[i]) << i;
    // The put replaces the lit ground but carries over the objects the day scene had, or leaves
    // them null if it had no lit ground.
    EXPECT_EQ(scene.litGround->objects, dayLit->litGround ? dayLit->litGround->objects : nullptr);

    // Turned by the same call and compared exactly, not within a tolerance. As a direction it
    // takes the lot's quarter turn but not its shift of 10 and 20.
    std::array<float, 3> sun = night->settings.daylight.sunDirection;
    placement.apply(sun.data(), false);
    ASSERT_TRUE(scene.sunShadow.has_value());
    EXPECT_EQ(scene.sunShadow->direction, sun);

    // The object-lights query at a lamp answers the unplaced answer with its lights moved.
    ASSERT_TRUE(scene.thingLights);
    const wrn::scene::objectlights::ThingLights unplaced =
        wrn::scene::objectlights::thingLights(night->result.rooms, night->outdoor, night->result.portalLights,
                                              night->lampLights, night->lightRangeCutoff, base->roomAt);
    const wrn::scene::objectlights::LampLight& lamp = night->lampLights.front();
    const Transform at = Transform::at(lamp.position[0], lamp.position[1], 0, 0);
    const wrn::scene::Instance& drawn = scene.instances[std::size_t(scene.placedObjects.front().instance)];
    const wrn::scene::Mesh& mesh = scene.meshes[std::size_t(drawn.mesh)];
    // Both queries are asked with the same transform in the lot's own coordinates. Only the
    // answers differ, by the placement applied to each record's lights.
    std::vector<ObjectLighting> expected = unplaced(mesh, at, 0, 0);
    ASSERT_TRUE(holdsPointLight(expected));
    for (ObjectLighting& record : expected)
        wrn::scene::objectlights::placeLights(record, placement);
    EXPECT_EQ(scene.thingLights(mesh, at, 0, 0), expected);
    // Guards the comparison above: if the placement changed nothing, both queries would agree and
    // a put that ignored it would pass.
    EXPECT_NE(unplaced(mesh, at, 0, 0), expected);
}

} // namespace
} // namespace app
