/*
 * Lights the sample lot through lightLot and checks what that writes into the scene: light maps,
 * outdoor light, the Zoras' shadow light, object shadow kinds, bounce light and sky. The loaded
 * content is built once and shared by the suite. Each test lights its own copy of the unlit scene,
 * because lightLot changes the scene it is given, and several tests then compare that copy with
 * the original, which has to stay untouched.
 */
#include "app/lot_light/light_lot.h"

#include "app/lot_light/lot_light_passes.h"
#include "content/lot/lot_reader.h"
#include "scene/bounce/lit_ground.h"
#include "scene/lighting/lot_lighting_settings.h"
#include "scene/lot/lot_scene.h"
#include "scene/shadows/object_shadow_kinds.h"
#include "scene/shadows/zora_shadows.h"
#include "support/sample_lot_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

namespace test = wrn::test;
using testing::HasSubstr;

// The sample lot lit afresh in each test, with bounce light back off after it.
class LightLot : public testing::Test {
protected:
    // The sample comes first because the assets, the lot and the unlit scene are all made from it.
    static void SetUpTestSuite() {
        shared = std::make_unique<test::DrawnSample>();
        assets = std::make_unique<wrn::scene::Assets>(shared->sample.install());
        lot = std::make_unique<wrn::content::Lot>(wrn::content::loadLot(shared->sample.lotPackage()));
        unlit = std::make_unique<wrn::scene::Scene>(test::sampleLotScene(shared->sample));
    }
    // Releases in the reverse of the building order, so the sample outlives what was made from it.
    static void TearDownTestSuite() {
        unlit.reset();
        lot.reset();
        assets.reset();
        shared.reset();
    }
    // The switch is global to the process, so a test that left it on would change what the next
    // one lights.
    void TearDown() override { wrn::scene::litground::setOn(false); }

    // Writes into the scene passed in and returns the base that later relights start from, or null
    // when the state is unknown.
    std::shared_ptr<LotLightBase> light(wrn::scene::Scene& scene, const std::string& state = "day") {
        return lightLot(*assets, scene, *lot, shared->sample.lotPackage(), state, true);
    }

    static std::unique_ptr<test::DrawnSample> shared;
    static std::unique_ptr<wrn::scene::Assets> assets;
    static std::unique_ptr<wrn::content::Lot> lot;
    static std::unique_ptr<wrn::scene::Scene> unlit;
};

std::unique_ptr<test::DrawnSample> LightLot::shared;
std::unique_ptr<wrn::scene::Assets> LightLot::assets;
std::unique_ptr<wrn::content::Lot> LightLot::lot;
std::unique_ptr<wrn::scene::Scene> LightLot::unlit;

// The instance drawing a sample object: its name starts with the object's id.
const wrn::scene::Instance* instanceOf(const wrn::scene::Scene& scene, std::int16_t id) {
    // The space ends the number, so that id 1 doesn't match an instance whose name starts with "12
    // ".
    const std::string prefix = std::to_string(id) + " ";
    for (const wrn::scene::Instance& instance : scene.instances)
        if (instance.name.rfind(prefix, 0) == 0) return &instance;
    return nullptr;
}

TEST_F(LightLot, writesTheLightMapsAndTheStatesOutdoorLightIntoTheScene) {
    wrn::scene::Scene scene = *unlit;
    const std::shared_ptr<LotLightBase> base = light(scene);
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(scene.lightMaps.has_value());
    // The skirt's ground map was added before the base copied the maps.
    EXPECT_GE(scene.lightMaps->groundImage, 0);
    EXPECT_EQ(lightMapImages(*base->lightMapScene.lightMaps).size(), lightMapImages(*scene.lightMaps).size());
    // A negative index stands for a floor without an image and has to be tested before the cast,
    // which would turn it into a huge index. One floor whose pixels differ from the unlit scene's
    // is enough.
    bool floorLit = false;
    for (const int image : scene.lightMaps->floorImages)
        floorLit |= image >= 0 && scene.images[std::size_t(image)].pixels != unlit->images[std::size_t(image)].pixels;
    EXPECT_TRUE(floorLit);

    const wrn::content::Lighting::State& day = assets->lighting.states.at("day");
    // The scene's lighting is what outdoorLighting gives with the tint then set to the state's
    // environment colour, so the expected value is put together in the same two steps.
    wrn::scene::ObjectLighting outdoor = wrn::scene::outdoorLighting(day);
    outdoor.tint = day.environment;
    ASSERT_TRUE(scene.lighting.has_value());
    EXPECT_EQ(*scene.lighting, outdoor);
    EXPECT_TRUE(scene.thingSun);
    EXPECT_TRUE(scene.thingLights);
    ASSERT_TRUE(scene.roomAt);
    EXPECT_EQ(scene.roomAt(0, 0.5f, 8.5f), 0);  // open ground
    EXPECT_NE(scene.roomAt(0, 12.5f, 7.5f), 0); // a ground-floor room
    EXPECT_NE(scene.shadowLayout, nullptr);
    EXPECT_FALSE(scene.lightings.empty());
}

TEST_F(LightLot, setsTheZorasShadowLightFromTheStatesDaylight) {
    wrn::scene::Scene scene = *unlit;
    ASSERT_NE(light(scene), nullptr);
    // Works out the day's settings apart from the scene, so the shadow's direction and shade are
    // compared with values that didn't pass through lightLot.
    const std::optional<wrn::scene::lotlighting::Settings> settings =
        wrn::scene::lotlighting::settingsFor(assets->lighting, "day");
    ASSERT_TRUE(settings.has_value());
    ASSERT_TRUE(scene.sunShadow.has_value());
    EXPECT_EQ(scene.sunShadow->direction, settings->daylight.sunDirection);
    EXPECT_EQ(scene.sunShadow->shade, wrn::scene::zorahadows::shade(settings->daylight, settings->shadowStrength));
}

TEST_F(LightLot, resolvesTheShadowKindOfEveryObjectAndLeavesTheRestAlone) {
    wrn::scene::Scene scene = *unlit;
    constexpr std::uint8_t kMarked = 9; // a kind no resolution gives
    // Marking each instance beforehand makes both outcomes visible: an object must lose the mark,
    // and an instance with object id 0 must keep it.
    for (wrn::scene::Instance& instance : scene.instances)
        instance.shadowKind = kMarked;
    ASSERT_NE(light(scene), nullptr);
    std::size_t objects = 0;
    for (const wrn::scene::Instance& instance : scene.instances) {
        if (instance.objectId == 0) {
            EXPECT_EQ(instance.shadowKind, kMarked) << instance.name;
            continue;
        }
        ++objects;
        EXPECT_NE(instance.shadowKind, kMarked) << instance.name;
    }
    // Without this the loop above would also pass on a scene that had no objects at all.
    EXPECT_GT(objects, 10u);
    // The mailbox stands outdoors, the fridge indoors.
    for (const test::SampleObject& object : shared->sample.objects()) {
        // Besides choosing the object, this flag is passed to resolved below as the place where
        // the object stands, so the mailbox and the fridge cover both values.
        const bool outdoors = object.guid == test::sample::kMailboxGuid;
        if (!outdoors && object.guid != test::sample::kFridgeGuid) continue;
        const wrn::scene::Instance* instance = instanceOf(scene, object.id);
        ASSERT_NE(instance, nullptr) << object.id;
        const wrn::scene::objectshadow::Facts& facts = instance->shadowFacts;
        EXPECT_EQ(instance->shadowKind,
                  wrn::scene::objectshadow::resolved(wrn::scene::objectshadow::requested(facts), outdoors, facts))
            << object.id;
    }
}

TEST_F(LightLot, lampsGiveNoLightInTheFirstLighting) {
    wrn::scene::Scene scene = *unlit;
    const std::shared_ptr<LotLightBase> base = light(scene);
    ASSERT_NE(base, nullptr);
    // The only lights with a place are the doors' daylight.
    const std::shared_ptr<LotLight> gathered = gatherLotLight(*assets, base, "day", {}, {});
    ASSERT_NE(gathered, nullptr);
    std::vector<std::array<float, 3>> doors;
    // The positions are later compared for exact equality, so they are taken as they are, with no
    // rounding or arithmetic.
    for (const wrn::scene::portalrecords::Built& door : gathered->portals)
        doors.push_back({door.lightX, door.lightY, door.lightZ});
    // With no doors in the list, a scene free of point lights would pass the loop below without
    // showing anything.
    ASSERT_FALSE(doors.empty());
    for (const wrn::scene::ObjectLighting& lighting : scene.lightings)
        for (const wrn::scene::ObjectLighting::Light& lit : lighting.lights)
            if (lit.point) {
                EXPECT_NE(std::find(doors.begin(), doors.end(), lit.position), doors.end())
                    << lit.position[0] << " " << lit.position[1] << " " << lit.position[2];
            }
}

TEST_F(LightLot, addsTheBounceLightAndTheObjectsOnesOnlyWhileBounceLightIsOn) {
    // Each pass sets the switch before lighting a new copy of the scene, so the second doesn't
    // start from the first one's result.
    for (const bool on : {false, true}) {
        wrn::scene::litground::setOn(on);
        wrn::scene::Scene scene = *unlit;
        // The log line is the outward sign that the objects' share was worked out, so standard
        // output is captured around the lighting and searched for it.
        testing::internal::CaptureStdout();
        ASSERT_NE(light(scene), nullptr);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(scene.litGround != nullptr, on) << on;
        EXPECT_EQ(log.find("lot light: objects' bounce light in ") != std::string::npos, on) << log;
        // The lit ground is null while bounce light is off, so its objects can be read just in the
        // other pass.
        if (on) {
            EXPECT_NE(scene.litGround->objects, nullptr);
        }
    }
}

TEST_F(LightLot, aStateWithoutSkyboxFacesLeavesTheSkyAsBuilt) {
    wrn::scene::Scene scene = *unlit;
    // A single pixel with known bytes takes the sky's place, so a sky rebuilt for the night state
    // would differ in size or content.
    scene.skybox = {wrn::scene::Image{.width = 1, .height = 1, .pixels = {1, 2, 3, 4}}};
    ASSERT_NE(light(scene, "night"), nullptr);
    ASSERT_EQ(scene.skybox.size(), 1u);
    EXPECT_EQ(scene.skybox[0].pixels, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(LightLot, anUnknownStateLeavesTheSceneUnlit) {
    wrn::scene::Scene scene = *unlit;
    // Null is the one sign of failure the caller gets. The checks below show that the scene was
    // left as it came, down to the bytes of its images.
    EXPECT_EQ(lightLot(*assets, scene, *lot, shared->sample.lotPackage(), "noon", false), nullptr);
    EXPECT_EQ(scene.lighting, unlit->lighting);
    EXPECT_FALSE(scene.thingLights);
    EXPECT_FALSE(scene.sunShadow.has_value());
    for (std::size_t i = 0; i < scene.images.size(); ++i)
        EXPECT_EQ(scene.images[i].pixels, unlit->images[i].pixels) << i;
}

} // namespace
} // namespace app
