/*
 * Checks how objects get their light: from the room they stand in, from the outdoor record, and
 * from lamps in reach. propLights() answers for one instance, light() fills a whole scene, and a
 * ThingLights function answers for a mesh at a given place. light() stores records in
 * scene.lightings and leaves an instance either one index in `lighting` or one per part in
 * primitiveLightings, where -1 means no record. The fixtures give each source its own ambient,
 * tint or colour, so a record shows where it came from.
 */
#include "scene/lighting/object_lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wrn::scene {
namespace {

using objectlights::LampLight;
using objectlights::Rooms;

// Room 1 covers x < 10 of every storey; the rest is outdoors.
short roomOf(int, float x, float) { return x < 10 ? 1 : 0; }

roomlight::Lights roomLights(float ambient) {
    roomlight::Lights lights;
    lights.ambient = {ambient, ambient, ambient};
    lights.directionals = {{{1, 1, 1}, {0, 0, -1}}};
    return lights;
}

// The ambient tells which of the room's lights was used: 0.2 for objects, 0.3 for Zora, 0.4 for
// walls. The average turns up as the record's tint.
Rooms oneRoom() {
    lotlighting::Room room;
    room.objectLights = roomLights(0.2f);
    room.zoraLights = roomLights(0.3f);
    room.wallLights = roomLights(0.4f);
    room.average = {0.5f, 0.6f, 0.7f};
    return {{1, room}};
}

// The sun, at strength 2, outranks the Zora light at 1, so merging the two lists puts the sun
// first.
ObjectLighting outdoorRecord() {
    ObjectLighting outdoor;
    outdoor.ambient = {0.05f, 0.05f, 0.05f};
    ObjectLighting::Light sun;
    sun.colour = {2, 2, 2};
    sun.sun = true;
    outdoor.lights = {sun};
    ObjectLighting::Light forZora;
    forZora.colour = {1, 0, 0};
    outdoor.zoraLights = {forZora};
    return outdoor;
}

// The short reach lets a test light one part of a mesh and leave the part next to it dark.
LampLight lampAt(std::array<float, 3> position, std::int16_t room) {
    LampLight lamp;
    lamp.room = room;
    lamp.position = position;
    lamp.colour = {4, 0, 0};
    lamp.falloff = 20; // reaches about 0.82
    return lamp;
}

// A box half a unit wide and deep and one unit high, with its origin at the centre.
Primitive cube(float x, float y) {
    Primitive p;
    p.positions = {x, y, 0, x + 0.5f, y + 0.5f, 1};
    p.origin = {x + 0.25f, y + 0.25f, 0.5f};
    return p;
}

// One mesh of the given parts placed at (x, y) as an object.
Scene sceneWith(std::vector<Primitive> parts, float x, float y, LightGroup group = 0) {
    Scene scene;
    scene.meshes.push_back({});
    scene.meshes[0].primitives = std::move(parts);
    Instance instance;
    instance.mesh = 0;
    instance.part = Part::kObject;
    instance.transform = Transform::at(x, y, 0, 0);
    instance.lightGroup = group;
    instance.sunTest = group == 2 ? SunTest::eachPart : SunTest::middle;
    scene.instances.push_back(instance);
    return scene;
}

// Lights with the shared outdoor record and ground level 0. A test can call it again on the same
// scene, since each call replaces the indices of the last.
void light(Scene& scene, const Rooms& rooms, const std::vector<LampLight>& lamps) {
    objectlights::light(scene, rooms, outdoorRecord(), {}, lamps, 0.275f, roomOf, 0);
}

TEST(ObjectLightsScene, OutdoorsWithoutALampKeepsTheDefaultAndIndoorsTakesTheRoom) {
    const Rooms rooms = oneRoom();
    Scene outside = sceneWith({cube(0, 0)}, 20, 0);
    // Stale indices, planted to show that light() clears them when it has no record to give.
    outside.instances[0].lighting = 5;
    outside.instances[0].primitiveLightings = {1, 2};
    EXPECT_TRUE(objectlights::propLights(outside, outside.instances[0], 0, rooms, outdoorRecord(), {}, roomOf).empty());
    // The only lamp belongs to room 1, so the outdoor object still has nothing beyond the default.
    light(outside, rooms, {lampAt({3, 3, 1}, 1)});
    EXPECT_EQ(outside.instances[0].lighting, -1);
    EXPECT_TRUE(outside.instances[0].primitiveLightings.empty());
    EXPECT_TRUE(outside.lightings.empty());

    Scene inside = sceneWith({cube(0, 0)}, 2, 0);
    const std::vector<ObjectLighting> records =
        objectlights::propLights(inside, inside.instances[0], 0, rooms, outdoorRecord(), {}, roomOf);
    ASSERT_EQ(records.size(), 1u);
    // An indoor record is the room's object light with the room's average as its tint; no lamps
    // were passed in to add to it.
    ObjectLighting expected = objectlights::fromRoom(*rooms.at(1).objectLights);
    expected.tint = rooms.at(1).average;
    EXPECT_EQ(records[0], expected);
}

TEST(ObjectLightsScene, AnOutdoorLampInReachLightsTheOutdoorRecord) {
    Scene scene = sceneWith({cube(0, 0)}, 20, 0);
    light(scene, oneRoom(), {lampAt({20, 0, 1}, 0)});
    ASSERT_EQ(scene.lightings.size(), 1u);
    EXPECT_EQ(scene.instances[0].lighting, 0);
    const ObjectLighting& lit = scene.lightings[0];
    // The lamp goes after the record's own sun. The Zora light stays in its separate list, because
    // this instance is an ordinary object.
    ASSERT_EQ(lit.lights.size(), 2u);
    EXPECT_TRUE(lit.lights[0].sun);
    EXPECT_TRUE(lit.lights[1].point);
    EXPECT_EQ(lit.zoraLights, outdoorRecord().zoraLights);
}

TEST(ObjectLightsScene, ZoraTakeTheirOwnLightsIndoorsAndMergedOnesOutdoors) {
    const objectlights::ThingLights thing = objectlights::thingLights(
        oneRoom(), outdoorRecord(), {}, {lampAt({20, 0, 1}, 0), lampAt({2, 0, 1}, 1)}, 0.275f, roomOf);
    ASSERT_TRUE(thing);
    Mesh mesh;
    mesh.primitives = {cube(0, 0), cube(0, 1)};
    // The last argument is the light group: 1 asks for Zora, 0 for objects. There is one record
    // for each of the two parts, even where they are equal.
    const std::vector<ObjectLighting> inside = thing(mesh, Transform::at(2, 0, 0, 0), 0, 1);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].ambient, (std::array<float, 3>{0.3f, 0.3f, 0.3f}));
    EXPECT_EQ(inside[0].tint, (std::array<float, 3>{0.5f, 0.6f, 0.7f}));
    EXPECT_TRUE(inside[0].lights.back().point);
    const std::vector<ObjectLighting> objects = thing(mesh, Transform::at(2, 0, 0, 0), 0, 0);
    EXPECT_EQ(objects[0].ambient, (std::array<float, 3>{0.2f, 0.2f, 0.2f}));

    const std::vector<ObjectLighting> outside = thing(mesh, Transform::at(20, 0, 0, 0), 0, 1);
    ASSERT_EQ(outside.size(), 2u);
    // Outdoors, Zora get the record with both lists merged and the lamp added behind them, which
    // leaves zoraLights empty.
    const ObjectLighting merged = withZoraLights(outdoorRecord());
    EXPECT_TRUE(outside[0].zoraLights.empty());
    ASSERT_EQ(outside[0].lights.size(), 3u); // the sun, the Zora light and the lamp
    EXPECT_EQ(outside[0].lights[0], merged.lights[0]);
    EXPECT_EQ(outside[0].lights[1], merged.lights[1]);
    EXPECT_TRUE(outside[0].lights[2].point);
}

// The lot's lighter answers into a list the caller keeps (longer than the answer, holding old records) what its
// function answers: indoors, outdoors with a lamp in reach, outdoors without one (nothing), a room the map lacks.
TEST(ObjectLightsScene, TheLighterAnswersIntoAKeptListWhatItsFunctionAnswers) {
    const objectlights::ThingLights thing = objectlights::thingLights(
        oneRoom(), outdoorRecord(), {}, {lampAt({20, 0, 1}, 0), lampAt({2, 0, 1}, 1)}, 0.275f,
        [](int storey, float x, float y) -> short { return storey == 3 ? 7 : roomOf(storey, x, y); });
    // The std::function has to hold a ThingLighter directly for thingLightsInto to recognise it.
    // The lambda further down takes the other route.
    ASSERT_TRUE(thing.target<objectlights::ThingLighter>());
    Mesh mesh;
    mesh.primitives = {cube(0, 0), cube(0, 1)};
    struct Row {
        float x;
        int storey;
        LightGroup group;
        std::size_t count;
    };
    for (const Row row : {Row{2, 0, 0, 2}, Row{2, 0, 1, 2}, Row{20, 0, 1, 2}, Row{40, 0, 0, 0}, Row{2, 3, 0, 0}}) {
        // Three old records against answers of at most two: the returned count, not the list's
        // size, says how many entries are valid.
        std::vector<ObjectLighting> kept(3, outdoorRecord());
        const Transform at = Transform::at(row.x, 0, 0, 0);
        const std::size_t count = objectlights::thingLightsInto(thing, mesh, at, row.storey, row.group, kept);
        ASSERT_EQ(count, row.count) << row.x;
        EXPECT_EQ(std::vector<ObjectLighting>(kept.begin(), kept.begin() + std::ptrdiff_t(count)),
                  thing(mesh, at, row.storey, row.group))
            << row.x;
    }
    // Any other function's answer is taken whole.
    const objectlights::ThingLights other = [](const Mesh&, const Transform&, int storey, LightGroup) {
        return std::vector<ObjectLighting>(std::size_t(storey));
    };
    std::vector<ObjectLighting> kept(5, outdoorRecord());
    EXPECT_EQ(objectlights::thingLightsInto(other, mesh, Transform{}, 2, 0, kept), 2u);
    // Here the list itself is replaced: five old records become the two default ones that the
    // function returned.
    EXPECT_EQ(kept, std::vector<ObjectLighting>(2));
}

// Placing a lighter twice moves its answers' lamps by each placement in turn, as placing any other function does.
TEST(ObjectLightsScene, APlacedLighterMovesItsAnswersLampsByEachPlacementInTurn) {
    const objectlights::ThingLights thing =
        objectlights::thingLights(oneRoom(), outdoorRecord(), {}, {lampAt({2, 0, 1}, 1)}, 0.275f, roomOf);
    // Wrapping the lighter in a lambda hides its type, so placing it goes the general way. Both
    // ways must give the same answer.
    const objectlights::ThingLights other = [thing](const Mesh& mesh, const Transform& at, int storey,
                                                    LightGroup group) { return thing(mesh, at, storey, group); };
    // A near quarter turn with a shift, followed by a smaller turn with another shift. Applied in
    // the other order they would put the lamp elsewhere, so the result also shows which placement
    // came first.
    const Transform first = Transform::at(10, 4, 0, 1.5707964f);
    const Transform second = Transform::at(-3, 2, 1, 0.25f);
    Mesh mesh;
    mesh.primitives = {cube(0, 0)};
    const Transform at = Transform::at(2, 0, 0, 0);
    const std::vector<ObjectLighting> unplaced = thing(mesh, at, 0, 0);
    std::vector<ObjectLighting> want = unplaced;
    ASSERT_EQ(want.size(), 1u);
    // Without a lamp in the record, the placements would have no position to move.
    ASSERT_TRUE(want[0].lights.back().point);
    for (ObjectLighting& record : want) {
        objectlights::placeLights(record, first);
        objectlights::placeLights(record, second);
    }
    for (const objectlights::ThingLights& lights : {thing, other}) {
        const objectlights::ThingLights placed =
            objectlights::placedThingLights(objectlights::placedThingLights(lights, first), second);
        EXPECT_EQ(placed(mesh, at, 0, 0), want);
    }
    // Guards against an empty check: the two placements must really have changed the record.
    EXPECT_NE(want, unplaced);
    EXPECT_EQ(thing(mesh, at, 0, 0), unplaced) << "the function placed is a copy";
    // Placing an empty function gives an empty function, not one that fails when called.
    EXPECT_FALSE(objectlights::placedThingLights({}, first));
}

TEST(ObjectLightsScene, RoomsTheMapLacksOrWithoutTheLightGiveNoRecord) {
    Rooms rooms = oneRoom();
    Scene scene = sceneWith({cube(0, 0)}, 2, 0);
    // The room function answers 1, but the map is empty.
    EXPECT_TRUE(objectlights::propLights(scene, scene.instances[0], 0, {}, outdoorRecord(), {}, roomOf).empty());
    // Now the room exists but has no light for objects. That too gives no record; the outdoor one
    // does not stand in for it.
    rooms.at(1).objectLights.reset();
    EXPECT_TRUE(objectlights::propLights(scene, scene.instances[0], 0, rooms, outdoorRecord(), {}, roomOf).empty());
    light(scene, rooms, {});
    EXPECT_EQ(scene.instances[0].lighting, -1);
}

TEST(ObjectLightsScene, TopTestedObjectsFindTheirRoomAtTheirBox) {
    // Placed outdoors at x 20, its box lies at x 5 to 5.5, inside room 1.
    Scene scene = sceneWith({cube(-15, 0)}, 20, 0);
    const Rooms rooms = oneRoom();
    // Under SunTest::middle the room is looked up where the object is placed, at x 20, although
    // its only part lies indoors.
    EXPECT_TRUE(objectlights::propLights(scene, scene.instances[0], 0, rooms, outdoorRecord(), {}, roomOf).empty());
    scene.instances[0].sunTest = SunTest::top;
    const std::vector<ObjectLighting> records =
        objectlights::propLights(scene, scene.instances[0], 0, rooms, outdoorRecord(), {}, roomOf);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].tint, rooms.at(1).average);
}

TEST(ObjectLightsScene, WithoutARoomFunctionNothingIsLit) {
    EXPECT_FALSE(objectlights::thingLights(oneRoom(), outdoorRecord(), {}, {}, 0.275f, {}));
    Scene scene = sceneWith({cube(0, 0)}, 2, 0);
    // Without a room function light() still clears the old index, so the object falls back to -1
    // and does not keep pointing at entry 3.
    scene.instances[0].lighting = 3;
    objectlights::light(scene, oneRoom(), outdoorRecord(), {}, {}, 0.275f, {}, 0);
    EXPECT_EQ(scene.instances[0].lighting, -1);
    EXPECT_TRUE(scene.lightings.empty());
    EXPECT_TRUE(objectlights::propLights(scene, scene.instances[0], 0, oneRoom(), outdoorRecord(), {}, {}).empty());
    EXPECT_TRUE(objectlights::portalLights(scene, scene.instances[0], 0, oneRoom(), outdoorRecord(), {}, {}).empty());
}

TEST(ObjectLightsScene, StoreysCountFromTheGroundLevelAndClimbRaisedFloors) {
    // Records every storey the room function is asked about. The single entry expected at the end
    // also shows that the room is looked up just once for this object.
    std::vector<int> storeys;
    auto roomAt = [&](int storey, float, float) -> short {
        storeys.push_back(storey);
        return 1;
    };
    Scene scene = sceneWith({cube(0, 0)}, 2, 0);
    scene.instances[0].level = 3;
    scene.instances[0].transform = Transform::at(2, 0, 9, 0);
    // Floors lie at 0, 3, 6 and 9 for levels 1 to 4, so an object of level 3 at height 9 stands
    // one floor above its own.
    scene.heightAt = [](int level, float, float) { return float(level - 1) * 3; };
    objectlights::light(scene, oneRoom(), outdoorRecord(), {}, {}, 0.275f, roomAt, 1);
    // Level 3 over ground level 1 is storey 2; standing at 9, on the floor of height(4), it counts as storey 3.
    EXPECT_EQ(storeys, (std::vector<int>{3}));
}

TEST(ObjectLightsScene, WindowPartsAreLitOneByOne) {
    const Rooms rooms = oneRoom();
    // Both parts outdoors, no lamp in reach: nothing.
    Scene outside = sceneWith({cube(0, 0), cube(3, 0)}, 20, 0, 2);
    light(outside, rooms, {});
    EXPECT_TRUE(outside.instances[0].primitiveLightings.empty());
    EXPECT_EQ(outside.instances[0].lighting, -1);
    // A lamp by the first part only: that part is lit, the other gets -1.
    light(outside, rooms, {lampAt({20.25f, 0.25f, 1.5f}, 0)});
    ASSERT_EQ(outside.instances[0].primitiveLightings.size(), 2u);
    // The lamp hangs half a unit above the first part. The second part starts 2.75 units further
    // along x, well past the lamp's reach.
    EXPECT_EQ(outside.instances[0].primitiveLightings[0], 0);
    EXPECT_EQ(outside.instances[0].primitiveLightings[1], -1);
    EXPECT_EQ(outside.instances[0].lighting, -1);
}

TEST(ObjectLightsScene, IndoorWindowPartsTakeTheirAmbientFromTheFloorLightMap) {
    Scene scene = sceneWith({cube(0, 0), cube(4, 0)}, 1, 0.5f, 2);
    scene.lightMaps = LightMaps{};
    scene.lightMaps->firstLevel = -1;
    // Entries count from firstLevel: index 0 is level -1, which has no image, and index 1 is level
    // 0, which uses image 1.
    scene.lightMaps->floorImages = {-1, 1};
    scene.images.resize(2);
    Image& map = scene.images[1];
    map.width = 64;
    map.height = 16;
    map.pixels.assign(std::size_t(64 * 16 * 4), 0);
    // The first part's test point (1.25, 0.75) falls on texel (10, 6).
    const std::size_t at = (6 * 64 + 10) * 4;
    map.pixels[at] = 255;
    map.pixels[at + 1] = 102;
    map.pixels[at + 2] = 51;
    light(scene, oneRoom(), {});
    const Instance& window = scene.instances[0];
    ASSERT_EQ(window.primitiveLightings.size(), 2u);
    EXPECT_EQ(window.lighting, -1); // windows keep their list even when the entries agree
    const ObjectLighting& first = scene.lightings[std::size_t(window.primitiveLightings[0])];
    // A texel of 255 becomes 1.5, so 102 (0.4 of full) becomes 0.6 and 51 (0.2) becomes 0.3.
    EXPECT_FLOAT_EQ(first.ambient[0], 1.5f);
    EXPECT_FLOAT_EQ(first.ambient[1], 0.6f);
    EXPECT_FLOAT_EQ(first.ambient[2], 0.3f);
    // The floor map replaces the ambient only; the tint is still the room's average.
    EXPECT_EQ(first.tint, (std::array<float, 3>{0.5f, 0.6f, 0.7f}));
    // The second part's texel is black; without a map the wall light's own ambient stays.
    EXPECT_EQ(scene.lightings[std::size_t(window.primitiveLightings[1])].ambient, (std::array<float, 3>{}));
    scene.lightMaps.reset();
    light(scene, oneRoom(), {});
    ASSERT_EQ(scene.instances[0].primitiveLightings.size(), 2u);
    // Without the map both parts have equal records and share index 0, yet the window keeps one
    // entry per part.
    EXPECT_EQ(scene.instances[0].primitiveLightings, (std::vector<int>{0, 0}));
    EXPECT_EQ(scene.lightings[0].ambient, (std::array<float, 3>{0.4f, 0.4f, 0.4f}));
}

TEST(ObjectLightsScene, EqualRecordsAreStoredOnce) {
    Scene scene = sceneWith({cube(0, 0), cube(1, 1)}, 2, 0);
    scene.instances.push_back(scene.instances[0]);
    // Still at x below 10, so this copy is in room 1 like the first.
    scene.instances[1].transform = Transform::at(5, 5, 0, 0);
    scene.instances.push_back(scene.instances[0]);
    scene.instances[2].lightGroup = 2;
    scene.instances[2].sunTest = SunTest::eachPart;
    light(scene, oneRoom(), {});
    // Two objects and a window in the room without lamps: one record for objects, one for the window.
    ASSERT_EQ(scene.lightings.size(), 2u);
    EXPECT_EQ(scene.instances[0].lighting, 0);
    EXPECT_TRUE(scene.instances[0].primitiveLightings.empty());
    EXPECT_EQ(scene.instances[1].lighting, 0);
    EXPECT_EQ(scene.instances[2].lighting, -1);
    // The window uses the room's wall light, ambient 0.4, so it cannot share the objects' record
    // with 0.2.
    EXPECT_EQ(scene.instances[2].primitiveLightings, (std::vector<int>{1, 1}));
    // A lamp lighting only the first part splits the first object.
    light(scene, oneRoom(), {lampAt({2.25f, 0.25f, 0.5f}, 1)});
    // The lamp sits in the middle of the first part, while the nearest edge of the second is about
    // 1.06 away, out of reach. Once its parts differ, an object moves from the single index to the
    // list.
    EXPECT_EQ(scene.instances[0].lighting, -1);
    ASSERT_EQ(scene.instances[0].primitiveLightings.size(), 2u);
    EXPECT_NE(scene.instances[0].primitiveLightings[0], scene.instances[0].primitiveLightings[1]);
}

TEST(ObjectLightsScene, TheStoredKeyLeavesOutSunZoraLightsAndColourSettings) {
    // An outdoor record and a room's record that differ only in what the key leaves out share one index.
    ObjectLighting outdoor;
    // Matches the ambient of the room's object light below, since a difference there would give
    // two records.
    outdoor.ambient = {0.2f, 0.2f, 0.2f};
    ObjectLighting::Light sun;
    sun.colour = {1, 1, 1};
    sun.direction = {0, 0, -1};
    sun.sun = true;
    outdoor.lights = {sun};
    outdoor.zoraLights = {sun};
    outdoor.ownColourShare = 0.5f;
    outdoor.overrideColour = std::array<float, 3>{1, 0, 0};
    lotlighting::Room room;
    room.objectLights = roomLights(0.2f);
    room.objectLights->directionals[0].direction = {0, 0, 1};
    room.average = {1, 1, 1};
    // Both objects stand at the same spot, one on storey 0 outdoors and the other on storey 1 in
    // room 1.
    auto storeyRoom = [](int storey, float, float) -> short { return storey == 0 ? 0 : 1; };
    Scene scene = sceneWith({cube(0, 0)}, 2, 0);
    scene.instances.push_back(scene.instances[0]);
    scene.instances[1].level = 1;
    // The same lamp once for each room, so both records gain an equal point light. Without one in
    // reach the outdoor object would get no record at all.
    const std::vector<LampLight> lamps{lampAt({2, 0, 1}, 0), lampAt({2, 0, 1}, 1)};
    objectlights::light(scene, {{1, room}}, outdoor, {}, lamps, 0.275f, storeyRoom, 0);
    ASSERT_EQ(scene.lightings.size(), 1u);
    EXPECT_EQ(scene.instances[0].lighting, 0);
    EXPECT_EQ(scene.instances[1].lighting, 0);
    EXPECT_TRUE(scene.lightings[0].lights[0].sun); // the first stored
    // A shared entry keeps the whole record of whoever came first, here the outdoor one, including
    // the fields that were left out of the comparison.
    EXPECT_EQ(scene.lightings[0].ownColourShare, 0.5f);
}

TEST(ObjectLightsScene, NaNKeysAreStoredEachTimeAndNegativeZeroMatchesZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Three rooms whose object lights differ only in the first ambient channel: NaN, -0 and 0.
    Rooms rooms;
    rooms[1].objectLights = roomLights(0);
    rooms[1].objectLights->ambient = {nan, 0, 0};
    rooms[2].objectLights = roomLights(0);
    rooms[2].objectLights->ambient = {-0.0f, 0, 0};
    rooms[3].objectLights = roomLights(0);
    // Ten units of x per room: 2 gives room 1, 12 gives room 2 and 22 gives room 3.
    auto roomAt = [](int, float x, float) -> short { return short(x / 10) + 1; };
    Scene scene = sceneWith({cube(0, 0), cube(1, 0)}, 2, 0);
    // The object already in the scene stands at x 2 as well, so two objects of two parts each are
    // in the NaN room.
    for (float x : {2.0f, 12.0f, 22.0f}) {
        scene.instances.push_back(scene.instances[0]);
        scene.instances.back().transform = Transform::at(x, 0, 0, 0);
    }
    objectlights::light(scene, rooms, outdoorRecord(), {}, {}, 0.275f, roomAt, 0);
    // Four NaN parts, each stored; the -0 room and the 0 room share one record.
    ASSERT_EQ(scene.lightings.size(), 5u);
    // A NaN key does not equal itself, so even two like parts of one object get separate records
    // and the object needs the list.
    EXPECT_EQ(scene.instances[0].primitiveLightings, (std::vector<int>{0, 1}));
    EXPECT_EQ(scene.instances[1].primitiveLightings, (std::vector<int>{2, 3}));
    EXPECT_EQ(scene.instances[2].lighting, 4);
    EXPECT_EQ(scene.instances[3].lighting, 4);
    // The -0 room is lit before the 0 room, so its record is the one kept, sign included.
    EXPECT_TRUE(std::signbit(scene.lightings[4].ambient[0]));
}

TEST(ObjectLightsScene, OnlyObjectsWithAMeshAreLit) {
    Scene scene = sceneWith({cube(0, 0)}, 2, 0);
    scene.instances.push_back(scene.instances[0]);
    // Each copy breaks one condition: this one is a wall, the next names mesh 4 in a scene with a
    // single mesh, and the last is in light group 1.
    scene.instances[1].part = Part::kWall;
    scene.instances.push_back(scene.instances[0]);
    scene.instances[2].mesh = 4;
    scene.instances.push_back(scene.instances[0]);
    scene.instances[3].lightGroup = 1;
    for (Instance& instance : scene.instances)
        instance.lighting = 9;
    light(scene, oneRoom(), {});
    EXPECT_EQ(scene.instances[0].lighting, 0);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(scene.instances[i].lighting, -1) << i;
        EXPECT_TRUE(scene.instances[i].primitiveLightings.empty()) << i;
    }
}

} // namespace
} // namespace wrn::scene
