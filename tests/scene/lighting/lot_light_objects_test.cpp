/*
 * Checks how gather() turns the objects of a saved lot into lamp sources, lamp lights and window
 * or door portals. The fixture writes model, definition and lot packages to a temporary folder,
 * opens them again and runs gather() on what was read, so the tests go through the real readers.
 * Objects have to be added before the fixture's gather() is called, because that call writes the
 * lot. It leaves the assets and the lot in members, and later calls in the same test reuse them
 * with other queries, state or lot contents.
 */
#include "scene/lighting/lot_light_objects.h"

#include "content/lot/lot_reader.h"
#include "scene/assets/open_assets.h"
#include "scene/lighting/lot_lighting.h"
#include "scene/lighting/wall_runs.h"
#include "support/code_package_builder.h"
#include "support/lot_builder.h"
#include "support/rcol_builder.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>

namespace wrn::test {
namespace {

using scene::lotlightobjects::Found;
using scene::lotlightobjects::Queries;
using testing::HasSubstr;

constexpr std::uint32_t kGroup = 0x7F000001;
constexpr std::uint32_t kCres = 0xE519C933;
constexpr std::uint32_t kLight = 0xC9C81B9B;
// Object type ids within the test lot. The constructor ties them to the guids 0x2001 to 0x2003,
// which the definitions written in gather() carry too.
enum Type : std::uint16_t { kLamp = 1, kWindow, kDoor };

dbpf::ResourceKey lightKey(std::string_view name) { return sceneKey(kLight, name); }

// A resource of one light block, keyed by its resource name. The light's own name sits in the spec
// and may differ from that key.
SceneResource light(std::string_view resource, const LightSpec& spec) {
    return {lightKey(resource), rcolResource({{0, lightBlock(spec)}})};
}

// A model whose root holds one light node per name, each 1 above the object and turned as given, linking the
// given light resources.
SceneResource model(std::string_view name, const std::vector<std::string>& nodes,
                    const std::vector<std::string>& lights, std::array<float, 4> turn = {0, 0, 0, 1}) {
    std::vector<std::uint32_t> children;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        children.push_back(std::uint32_t(i + 1));
    std::vector<BlockSpec> blocks{
        resourceNodeBlock({.resourceName = std::string(name) + "_cres", .nodeName = "root", .children = children})};
    for (const std::string& node : nodes)
        blocks.push_back(lightRefBlock({.transform = {.name = node, .position = {0, 0, 1}, .rotation = turn}}, 0, 0));
    std::vector<LinkSpec> links;
    for (const std::string& l : lights) {
        // Links follow the order of the list given, which matters when two lights share a name.
        // Nodes and links need not match in number: "mixed" has three nodes and four links.
        const dbpf::ResourceKey key = lightKey(l);
        links.push_back({key.type, key.group, key.instance, 0});
    }
    return {sceneKey(kCres, std::string(name) + "_cres"), rcolResource(blocks, links)};
}

SceneResources resources() {
    // Node and light names differ in case on purpose, such as "lampA" and "LampA", so they have to
    // be matched without regard to case. The "bare" model links no light at all and gets its
    // values from attributes alone.
    return {
        model("lamp", {"lampA"}, {"lampa_lght"}),
        light("lampa_lght", {.kind = "cPointLight", .name = "LampA", .values = {2, 0, 1, 0.5f, 0.25f, 0.75f, 0}}),
        model("spot", {"spotA"}, {"spota_lght"}),
        light("spota_lght", {.kind = "cSpotLight", .name = "spotA", .values = {1, 0, 1, 1, 1, 0.5f, 0.3f, 0.1f, 0}}),
        // A broken light, an ambient one and two of one name: the later one stays.
        model("mixed", {"dup", "amb", "broken"}, {"broken_lght", "amb_lght", "dup1_lght", "dup2_lght"}),
        {lightKey("broken_lght"), rcolResource({{0, lightBlock({.kind = "cLightT"})}})},
        light("amb_lght", {.kind = "cAmbientLight", .name = "amb", .values = {1, 0, 1, 1, 1}}),
        light("dup1_lght", {.kind = "cPointLight", .name = "Dup", .values = {1, 0, 1, 1, 1, 1, 0}}),
        light("dup2_lght", {.kind = "cPointLight", .name = "DUP", .values = {3, 0, 1, 1, 1, 1, 0}}),
        // Shining along +y, across a wall that runs along x.
        model("bare", {"bare"}, {}),
        model("window", {"winA"}, {"wina_lght"}, {0.70710678f, 0, 0, 0.70710678f}),
        light("wina_lght", {.kind = "cPointLight", .name = "winA", .values = {1, 0, 1, 1, 1, 1, 0}}),
    };
}

// Holds the package folder, the lot being built and what was read back from it. Derived fixtures
// add walls or storeys in their constructors, before a test adds its objects.
class LotLightObjects : public testing::Test {
protected:
    explicit LotLightObjects(int storeys = 1, int lowest = 0) : lot(8, 8, storeys, lowest) {
        for (auto [id, guid] : {std::pair{kLamp, 0x2001u}, {kWindow, 0x2002u}, {kDoor, 0x2003u}}) {
            objt::Entry entry = sampleTypeEntry(id);
            entry.guid = guid;
            lot.objectType(entry);
        }
        lot.floor(0, 0, 0, 0, 1); // makes the floor grid, grid 0, which gives the lot its size
        // Of the four numbers the first scales intensity and the third scales falloff: indoors 0.5
        // and 3, outdoors 0.25 and 2. The two sets differ so that a result shows which one was
        // applied.
        state.modifiers["insideObjects"] = {{0.5f, 2, 3, 1}};
        state.modifiers["outsideObjects"] = {{0.25f, 1, 2, 1}};
    }

    // An object standing on the ground storey, turned 0, its scene record naming the model.
    void add(std::uint16_t id, std::uint16_t type, const std::string& modelName, float x, float y) {
        lot.object(id, type, modelName);
        // lot.object() creates the record, and the loop finds it again by id to fill in its saved
        // fields. An id used twice would have both records overwritten, so ids must be unique
        // within a test.
        for (content::LotObject& object : lot.lot().objects) {
            if (object.instance != id) continue;
            object.saved.data.fill(0);
            object.saved.data[0x0B] = std::int16_t(id);
            object.saved.data[1] = 2;
            object.saved.floats[4] = x;
            object.saved.floats[5] = y;
            object.saved.valueA = 1;
            object.saved.valueC = std::bit_cast<std::uint32_t>(0.0f);
            object.saved.valueD = 0xFFFFFFFF;
        }
    }

    // Writes the packages, reads them back and only then calls the function under test. The order
    // is fixed: the packages must exist before openAssets, the attributes go into the opened
    // assets, and the lot is saved with whatever add() has put into it so far.
    Found gather(const Queries& queries = {}) {
        install.scenePackage("The Zora 2", "models.package", resources());
        CodePackageBuilder objects;
        // The window and door definitions set word 9, to 9 and 8, while the lamp's leaves it
        // alone. The portal tests rely on this to tell a door from a window.
        objects.objd(kGroup, kLamp, definitionWords(0x2001, 16))
            .objd(kGroup, kWindow, definitionWords(0x2002, 16, {{9, 9}}))
            .objd(kGroup, kDoor, definitionWords(0x2003, 16, {{9, 8}}));
        objects.write(install.objectsPackage("The Zora 2", {}));
        assets = openAssets(install);
        // Attributes are stored under lower-case names. This lamp's intensity 4 competes with the
        // 2 in its light resource, so the results show which one wins.
        content::Lighting::LightAttributes lamp;
        lamp.intensity = 4;
        lamp.diffusionSourceIntensity = 1;
        assets->lighting.lightAttributes["lampa"] = lamp;
        // Sets nothing but the cone angle, in degrees; the other values of the spot have to come
        // from its resource.
        content::Lighting::LightAttributes spot;
        spot.coneAngle = 90;
        assets->lighting.lightAttributes["spota"] = spot;
        assets->lighting.lightAttributes["bare"] = lamp;
        const std::filesystem::path file = folder.path() / "lot.package";
        lot.package().write(file);
        read = content::loadLot(file);
        return scene::lotlightobjects::gather(*assets, read, file, state, queries);
    }

    TempFolder folder;
    SceneInstall install;
    LotBuilder lot;
    content::Lot read;
    content::Lighting::State state;
    std::unique_ptr<scene::Assets> assets;
};

TEST_F(LotLightObjects, LampsGiveSourcesAndLampLightsFromAttributesThenTheirResource) {
    add(1, kLamp, "lamp", 2.5f, 3.5f);
    const Found found = gather();
    ASSERT_EQ(found.lamps.size(), 1u);
    EXPECT_EQ(found.lamps[0].level, 0);
    EXPECT_EQ(found.lamps[0].room, 0);
    ASSERT_EQ(found.lampLights.size(), 1u);
    const scene::objectlights::LampLight& l = found.lampLights[0];
    EXPECT_EQ(l.room, 0);
    // The light node sits 1 above its object, which stands on a floor at height 0.
    EXPECT_EQ(l.position, (std::array<float, 3>{2.5f, 3.5f, 1}));
    // Intensity 4 from the attributes, colour (1, 0.5, 0.25) and falloff 0.75 from the resource; outdoors the
    // "outsideObjects" modifier's first number 0.25 and third number 2 apply.
    EXPECT_EQ(l.colour, (std::array<float, 3>{1, 0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(l.falloff, 1.5f);
    EXPECT_FALSE(l.spot);
    EXPECT_EQ(l.axis, (std::array<float, 3>{0, 0, 1}));
    EXPECT_TRUE(found.portals.empty());
}

TEST_F(LotLightObjects, IndoorLampsTakeTheInsideModifierAndSwitchedOffRoomsGiveNothing) {
    add(1, kLamp, "lamp", 2.5f, 3.5f);
    Queries queries;
    // Puts every point in room 4; with no such query the room is 0, which counts as outdoors.
    queries.roomAt = [](int, float, float) -> short { return 4; };
    queries.lightLevel = [](unsigned id) { return id == 1 ? 0.5f : 1.0f; };
    const Found inside = gather(queries);
    ASSERT_EQ(inside.lampLights.size(), 1u);
    EXPECT_EQ(inside.lampLights[0].room, 4);
    // 4 x 0.5 (inside) x 0.5 (light level) = 1 on the resource's colour, falloff 0.75 x 3.
    EXPECT_EQ(inside.lampLights[0].colour, (std::array<float, 3>{1, 0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(inside.lampLights[0].falloff, 2.25f);
    ASSERT_EQ(inside.lamps.size(), 1u);
    EXPECT_EQ(inside.lamps[0].room, 4);

    // A state without "insideObjects" takes 0, 0, 1, 1: dark indoor lamp lights, their falloff kept, no sources.
    state.modifiers.erase("insideObjects");
    // From here on gather() is called directly on the lot already read, so only the changed state
    // and queries can alter the outcome.
    const std::filesystem::path file = folder.path() / "lot.package";
    const Found unmodified = scene::lotlightobjects::gather(*assets, read, file, state, queries);
    ASSERT_EQ(unmodified.lampLights.size(), 1u);
    // The missing modifier has intensity factor 0, so 4 x 0 leaves black, while the falloff is
    // 0.75 x 1. The light stays listed although it adds nothing, but a source of no strength is
    // dropped.
    EXPECT_EQ(unmodified.lampLights[0].colour, (std::array<float, 3>{}));
    EXPECT_FLOAT_EQ(unmodified.lampLights[0].falloff, 0.75f);
    EXPECT_TRUE(unmodified.lamps.empty());

    // Switching the room off goes further than darkness: not even a black lamp light is listed.
    queries.roomLightsOn = [](short room) { return room != 4; };
    const Found off = scene::lotlightobjects::gather(*assets, read, file, state, queries);
    EXPECT_TRUE(off.lamps.empty());
    EXPECT_TRUE(off.lampLights.empty());
}

TEST_F(LotLightObjects, LightLevelZeroListsDarkLampLightsAndNoSources) {
    add(1, kLamp, "lamp", 2.5f, 3.5f);
    Queries queries;
    queries.lightLevel = [](unsigned) { return 0.0f; };
    const Found found = gather(queries);
    // Level 0 makes the strength 0, which removes the source but keeps the lamp light with a black
    // colour, as a missing modifier does.
    EXPECT_TRUE(found.lamps.empty());
    ASSERT_EQ(found.lampLights.size(), 1u);
    EXPECT_EQ(found.lampLights[0].colour, (std::array<float, 3>{}));
}

TEST_F(LotLightObjects, SpotsTurnTheirConeToRadiansAndBareAttributesMakeNoSpot) {
    add(1, kLamp, "spot", 1.5f, 1.5f);
    add(2, kLamp, "mixed", 5.5f, 5.5f);
    // The warning is written while gather() runs, so the capture has to start before the call and
    // end right after it.
    testing::internal::CaptureStderr();
    const Found found = gather();
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning =
        "lights: a light resource that can't be read is left out: scenegraph: light kind cLightT is not read";
    EXPECT_THAT(log, HasSubstr(warning));
    // First and last position are the same, so the warning appears exactly once.
    EXPECT_EQ(log.find(warning), log.rfind(warning));
    // The spot, then of the mixed model only "dup": "amb" is no point light and "broken" was left out.
    ASSERT_EQ(found.lampLights.size(), 2u);
    const scene::objectlights::LampLight& spot = found.lampLights[0];
    EXPECT_TRUE(spot.spot);
    // The attribute's 90 degrees become about 1.5708 radians and take the place of the resource's
    // own cone angle; the penumbra angle, which the attributes leave unset, is taken over
    // unconverted.
    EXPECT_FLOAT_EQ(spot.coneAngle, 90 * 0.017453292f);
    EXPECT_FLOAT_EQ(spot.penumbraAngle, 0.1f); // the resource's
    // Compared with a tolerance because the axis is turned by the node's rotation, which may leave
    // tiny rounding errors.
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(spot.axis[k], (std::array<float, 3>{0, 0, 1})[k], 1e-6f);
    EXPECT_FLOAT_EQ(spot.colour[0], 0.25f); // intensity 1 x colour 1 x 0.25
    // The later "DUP" link replaced "Dup": intensity 3.
    EXPECT_FLOAT_EQ(found.lampLights[1].colour[0], 3 * 0.25f);
}

TEST_F(LotLightObjects, AttributesWithoutAModelLightMakeAPlainLampLight) {
    add(1, kLamp, "bare", 2.5f, 3.5f);
    const Found found = gather();
    ASSERT_EQ(found.lampLights.size(), 1u);
    const scene::objectlights::LampLight& l = found.lampLights[0];
    // Intensity 4, the default colour (1, 1, 1) and falloff 1, outdoors: times 0.25 and 2.
    EXPECT_EQ(l.colour, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(l.falloff, 2);
    EXPECT_FALSE(l.spot);
    EXPECT_EQ(l.coneAngle, 0);
    EXPECT_EQ(l.penumbraAngle, 0);
    EXPECT_EQ(l.axis, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(found.lamps.size(), 1u);
}

TEST_F(LotLightObjects, EdgesOfTheLotAndMissingPiecesAreHandled) {
    // x = 256 is still accepted and 256.5 is not, although the lot is only 8 tiles wide: lamp
    // lights may stand beyond the grid up to that limit.
    add(1, kLamp, "lamp", 256, 2);
    add(2, kLamp, "lamp", 256.5f, 2);
    add(3, kLamp, "nomodel", 2, 2);
    add(4, kLamp, "lamp", 2, 2);
    testing::internal::CaptureStderr();
    const Found found = gather();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // the missing model is left out silently
    ASSERT_EQ(found.lampLights.size(), 2u);
    // The lights keep the order of the objects, so the lamp at 256 comes first and the fourth
    // object second.
    EXPECT_EQ(found.lampLights[0].position[0], 256);
    EXPECT_EQ(found.lampLights[1].position[0], 2);
    // Only the lamp on the lot's grid gets a light source.
    ASSERT_EQ(found.lamps.size(), 1u);
}

TEST_F(LotLightObjects, LotsWithNothingToReadGiveNothing) {
    // This first call also fills the members assets and read that the two cases below work on.
    EXPECT_TRUE(gather().lampLights.empty());
    const std::filesystem::path file = folder.path() / "lot.package";
    content::Lot withoutGrids = read;
    // Without grids the lot has no size to place anything on, so the result is empty even though
    // an object is listed.
    withoutGrids.grids.clear();
    withoutGrids.objects = {content::LotObject{}};
    const Found none = scene::lotlightobjects::gather(*assets, withoutGrids, file, state, {});
    EXPECT_TRUE(none.lamps.empty() && none.portals.empty() && none.lampLights.empty());
    // Objects without scene records.
    content::Lot objectsOnly = read;
    objectsOnly.objects = {content::LotObject{}};
    // No scene record was saved for id 99, so the object has neither a place nor a model and is
    // passed over without an error.
    objectsOnly.objects[0].instance = 99;
    const Found unrecorded = scene::lotlightobjects::gather(*assets, objectsOnly, file, state, {});
    EXPECT_TRUE(unrecorded.lamps.empty() && unrecorded.portals.empty() && unrecorded.lampLights.empty());
}

// Adds one wall along y = 3 from x = 0 to 4, which gives four tile-long edges for windows and
// doors to be matched to.
class LotPortalObjects : public LotLightObjects {
protected:
    LotPortalObjects() { lot.wall(1, 0, {0, 3}, {4, 3}, 1); }
};

TEST_F(LotPortalObjects, WindowsAndDoorsBecomePortalsOnTheNearestWallEdge) {
    add(1, kWindow, "window", 2.4f, 3.0f);
    add(2, kDoor, "window", 1.2f, 3.0f);
    add(3, kWindow, "window", 2.4f, 5.0f); // two tiles from the wall
    Queries queries;
    // The wall separates room 1, below y = 3, from the outdoors, so an opening in it has a lit
    // room on one side.
    queries.roomAt = [](int, float, float y) -> short { return y < 3 ? 1 : 0; };
    const Found found = gather(queries);
    const std::vector<scene::wallruns::Wall> walls = scene::wallruns::wallsOf(read, {});
    ASSERT_EQ(walls.size(), 1u);
    ASSERT_EQ(walls[0].level, 0);
    EXPECT_TRUE(found.lamps.empty());
    EXPECT_TRUE(found.lampLights.empty());
    ASSERT_FALSE(found.portals.empty());
    // Portals with the same middle share one entry, so the check holds whether an opening yields
    // one portal or several on its edge.
    std::map<float, bool> doorAt; // by the middle of the portal's span
    for (const scene::portalrecords::Built& built : found.portals) {
        EXPECT_EQ(built.portal.level, 0);
        EXPECT_FLOAT_EQ(built.portal.y0, 3);
        EXPECT_FLOAT_EQ(built.portal.y1, 3);
        // An edge from x = 2 to 3 has its middle at 2.5. These values are exact in a float, so
        // they can serve as map keys.
        doorAt[(built.portal.x0 + built.portal.x1) / 2] = built.portal.doorOrArch;
    }
    // The window's node at x 2.4 is nearest the edge (2, 3)-(3, 3), the door's at 1.2 the edge (1, 3)-(2, 3).
    EXPECT_EQ(doorAt, (std::map<float, bool>{{1.5f, true}, {2.5f, false}}));

    // Room 1 is the indoor side of both openings, and with its lights off neither the window nor
    // the door gives a portal.
    queries.roomLightsOn = [](short room) { return room != 1; };
    const Found off = scene::lotlightobjects::gather(*assets, read, folder.path() / "lot.package", state, queries);
    EXPECT_TRUE(off.portals.empty());
}

TEST_F(LotPortalObjects, OfEquallyNearEdgesTheFirstInOrderIsTaken) {
    // A second wall one tile further on leaves a strip of room 1 between them, with the window's
    // node exactly in the middle. The distances tie at 0.5 and only the order of the walls can
    // decide.
    lot.wall(2, 0, {0, 4}, {4, 4}, 1);
    add(1, kWindow, "window", 2.5f, 3.5f); // half a tile from (2, 3)-(3, 3) and from (2, 4)-(3, 4)
    Queries queries;
    queries.roomAt = [](int, float, float y) -> short { return y > 3 && y < 4 ? 1 : 0; };
    const Found found = gather(queries);
    ASSERT_FALSE(found.portals.empty());
    // Every portal must lie on y = 3, the wall added first by the fixture; one at y = 4 would mean
    // that a later edge replaced an equally near one.
    for (const scene::portalrecords::Built& built : found.portals) {
        EXPECT_FLOAT_EQ(built.portal.y0, 3);
        EXPECT_FLOAT_EQ(built.portal.y1, 3);
    }
}

TEST_F(LotPortalObjects, AWindowFarFromEveryWallGivesNothing) {
    // Two tiles from the wall at y = 3. The window stands alone here, because a nearer one on the
    // edge from 2 to 3 would give a portal with the same middle.
    add(1, kWindow, "window", 2.4f, 5.0f);
    const Found found = gather();
    EXPECT_TRUE(found.portals.empty());
    EXPECT_TRUE(found.lamps.empty());
    EXPECT_TRUE(found.lampLights.empty());
}

// Two storeys with the lowest at -1, so storey indices and level numbers differ by one: the ground
// storey is the second in the lists but still level 0.
class LotWithBasement : public LotLightObjects {
protected:
    LotWithBasement() : LotLightObjects(2, -1) {}
};

TEST_F(LotWithBasement, LampsOnTheGroundStoreyStandOnLevelZero) {
    add(1, kLamp, "lamp", 2.5f, 3.5f);
    const Found found = gather();
    ASSERT_EQ(found.lamps.size(), 1u);
    EXPECT_EQ(found.lamps[0].level, 0);
    // The solve's floors start at the basement, so the ground storey's floor is floors[1], lit by the lamp as
    // brightly as its own level is; the basement only gets what falls through.
    scene::lotlighting::Inputs in;
    in.lot = &read;
    // Solved once without lamps to get the light the floor has anyway. The input only points at
    // the lot, so read must stay alive and unchanged for both solves.
    const scene::lotlighting::Result dark = scene::lotlighting::compute(in, {});
    in.lights = found.lamps;
    const scene::lotlighting::Result lit = scene::lotlighting::compute(in, {});
    ASSERT_EQ(lit.firstLevel, -1);
    ASSERT_EQ(lit.floors.size(), 2u);
    // Level 0 minus the first level -1 gives index 1. The sample is taken right below the lamp and
    // only the first colour channel is compared.
    const float ground = scene::floorlight::sample(lit.floors[1], 2.5f, 3.5f)[0];
    const float basement = scene::floorlight::sample(lit.floors[0], 2.5f, 3.5f)[0];
    // Both comparisons are needed: the first shows that the lamp adds light to the ground storey,
    // the second that this storey and not the basement gets the larger part.
    EXPECT_GT(ground, scene::floorlight::sample(dark.floors[1], 2.5f, 3.5f)[0]);
    EXPECT_GT(ground, basement);
}

} // namespace
} // namespace wrn::test
