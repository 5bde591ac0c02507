/*
 * Checks how compute lights portals and rooms on small lots, mostly by working out the expected
 * value from the same building blocks, such as windowlight::lightsFor and roomsamples::addPortal.
 * The portal tests follow a portal from its place in the order, through suppression and the wall
 * light it samples, to the spills that light the floor. The room tests cover which rooms are
 * listed and how their light, unlit share and average come about. Inputs only points at the lot
 * inside a builder, so the builder has to outlive each call to compute.
 */
#include "scene/lighting/lot_lighting.h"

#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace wrn::scene::lotlighting {
namespace {

using lotlighting_detail::portalKey;
using test::LotBuilder;
using Rgb = std::array<float, 3>;

LotBuilder openLot(int side = 16) {
    LotBuilder builder(side, side);
    // Lays a single floor quarter, on the last tile of level 0: tile (15, 15) for the default
    // side.
    builder.floor(0, side - 1, side - 1, 0, 1);
    return builder;
}

// Daylight that brings a plain sky colour in through every portal, with its spills.
Settings skySettings() {
    Settings s;
    s.daylight.skyColor = {0.5f, 0.6f, 0.7f};
    s.daylight.outdoorStrength = 1;
    s.daylight.insidePortals = {1, 1, 1, 1};
    s.daylight.outsidePortals = {0.5f, 1, 0.5f, 1};
    return s;
}

// A window on the span (x0, 4) - (x0 + 1, 4), light travelling +y into `portalRoom`, from `room`.
portalrecords::Built window(std::int16_t room, std::int16_t portalRoom, float x0, float marker) {
    portalrecords::Built b;
    b.room = room;
    windowlight::Portal& p = b.portal;
    p.room = portalRoom;
    p.directionX = 0;
    p.directionY = 1;
    p.x0 = x0;
    p.y0 = 4;
    p.x1 = x0 + 1;
    p.y1 = 4;
    p.strength = 1;
    p.color = {1, 1, 1};
    p.falloff = 1;
    p.spill.color = {1, 1, 1};
    p.spill.room = portalRoom;
    // The spill covers the tile that the light enters: for x0 = 6 it reaches from (6, 4) to (7,
    // 5).
    p.spill.minX = x0;
    p.spill.minY = 4;
    p.spill.maxX = x0 + 1;
    p.spill.maxY = 5;
    p.spill.falloff = 1;
    p.spill.floorScale = 1;
    p.spill.wallScale = 1;
    // Starting from 0.5 shows whether compute writes the field, because a portal alone in its
    // group is expected to come out at 1.
    p.suppression = 0.5f; // suppression sets its own
    // Counting up from the marker gives each of these numbers its own value, so a swapped or
    // forgotten copy shows. Marker 100 gives spillX 100, lightX 103, axisX 106 and penumbra 110.
    b.spillX = marker;
    b.spillY = marker + 1;
    b.spillZ = marker + 2;
    b.lightX = marker + 3;
    b.lightY = marker + 4;
    b.lightZ = marker + 5;
    b.axisX = marker + 6;
    b.axisY = marker + 7;
    b.axisZ = marker + 8;
    b.spot = true;
    b.cone = marker + 9;
    b.penumbra = marker + 10;
    return b;
}

// Floats are compared exactly, so the expected light has to come from the same calculation with
// the same inputs. Of inner only the presence is compared.
void expectSameLight(const windowlight::Result& got, const windowlight::Result& want) {
    EXPECT_EQ(got.ambient, want.ambient);
    EXPECT_EQ(got.main.color, want.main.color);
    EXPECT_EQ(got.main.falloff, want.main.falloff);
    EXPECT_EQ(got.inner.has_value(), want.inner.has_value());
    // Stops this helper before the loop could index past the shorter list; the calling test goes
    // on.
    ASSERT_EQ(got.spills.size(), want.spills.size());
    for (std::size_t i = 0; i < got.spills.size(); ++i) {
        EXPECT_EQ(got.spills[i].color, want.spills[i].color);
        EXPECT_EQ(got.spills[i].falloff, want.spills[i].falloff);
    }
}

void expectBuiltFields(const PortalLight& got, const portalrecords::Built& built) {
    // The result's room is the one the light enters, not the one it comes from: window(3, 5, ...)
    // is grouped under 3 but reports 5.
    EXPECT_EQ(got.room, built.portal.room);
    EXPECT_EQ(got.spillX, built.spillX);
    EXPECT_EQ(got.spillY, built.spillY);
    EXPECT_EQ(got.spillZ, built.spillZ);
    EXPECT_EQ(got.lightX, built.lightX);
    EXPECT_EQ(got.lightY, built.lightY);
    EXPECT_EQ(got.lightZ, built.lightZ);
    EXPECT_EQ(got.axisX, built.axisX);
    EXPECT_EQ(got.axisY, built.axisY);
    EXPECT_EQ(got.axisZ, built.axisZ);
    EXPECT_EQ(got.spot, built.spot);
    EXPECT_EQ(got.cone, built.cone);
    EXPECT_EQ(got.penumbra, built.penumbra);
    EXPECT_EQ(got.portal.x0, built.portal.x0);
    EXPECT_EQ(got.portal.directionY, built.portal.directionY);
}

TEST(LotLightingPortals, LightRoomByRoomInInputOrderWithinARoom) {
    LotBuilder builder = openLot();
    Inputs in;
    in.lot = &builder.lot();
    // Two portals of room 3 side by side into room 5, and one from the outdoors into room 3 between them.
    in.portals = {window(3, 5, 2, 100), window(0, 3, 6, 200), window(3, 5, 3, 300)};
    Settings s = skySettings();
    Result r = compute(in, s);
    ASSERT_EQ(r.portalLights.size(), 3u);
    // The group of room 0 comes before that of room 3, so input 1 is first, and inputs 0 and 2
    // follow in their given order.
    expectBuiltFields(r.portalLights[0], in.portals[1]);
    expectBuiltFields(r.portalLights[1], in.portals[0]);
    expectBuiltFields(r.portalLights[2], in.portals[2]);
    // Suppression works among the portals of one source room, so the expected values come from
    // running it over the two portals of room 3 alone.
    std::vector<windowlight::Portal> room3{in.portals[0].portal, in.portals[2].portal};
    windowlight::suppress(room3, s.suppression);
    // Makes sure the neighbours really weaken each other; otherwise the comparisons below could
    // hold with every factor at 1.
    ASSERT_LT(room3[0].suppression, 1);
    EXPECT_EQ(r.portalLights[1].portal.suppression, room3[0].suppression);
    EXPECT_EQ(r.portalLights[2].portal.suppression, room3[1].suppression);
    EXPECT_EQ(r.portalLights[0].portal.suppression, 1);
    for (const PortalLight& light : r.portalLights)
        ASSERT_TRUE(light.lit.has_value());
    // No wall stands at any of them, so their wall light is black; only the room-0 group comes from outdoors.
    windowlight::Portal outdoor = in.portals[1].portal;
    // Replaces the 0.5 from window by the factor of an unsuppressed portal, since this one is
    // alone in its group.
    outdoor.suppression = 1;
    expectSameLight(*r.portalLights[0].lit, windowlight::lightsFor(outdoor, true, s.daylight, {}));
    expectSameLight(*r.portalLights[1].lit, windowlight::lightsFor(room3[0], false, s.daylight, {}));
    expectSameLight(*r.portalLights[2].lit, windowlight::lightsFor(room3[1], false, s.daylight, {}));
    EXPECT_NE(r.portalLights[0].lit->ambient, (Rgb{0, 0, 0}));
    EXPECT_EQ(r.portalLights[1].lit->ambient, (Rgb{0, 0, 0}));
}

TEST(LotLightingPortals, FindTheWallFaceByTruncatedLevelAndRoundedSpan) {
    struct Row {
        float level, x0, y0, x1, y1;
        wallruns::Key key;
    };
    // The level is cut towards zero, so 1.9 gives 1 and -1.9 gives -1. Coordinates round to the
    // nearest whole number with halves going away from zero: 2.5 gives 3, 3.49 gives 3 and -2.5
    // gives -3. The last row runs from high y to low y and must keep that direction, because the
    // two directions are different keys.
    const std::vector<Row> rows{
        {0, 2, 3, 3, 3, wallruns::keyOf(0, 2, 3, 3, 3)},
        {1.9f, 2.5f, 3.49f, 3.5f, 3.49f, wallruns::keyOf(1, 3, 3, 4, 3)},
        {-1.9f, -2.5f, 0.5f, -2.5f, 1.5f, wallruns::keyOf(-1, -3, 1, -3, 2)},
        {0.99f, 4.5f, 2.5f, 4.5f, 1.5f, wallruns::keyOf(0, 5, 3, 5, 2)},
    };
    for (const Row& row : rows) {
        windowlight::Portal p;
        p.level = row.level;
        p.x0 = row.x0;
        p.y0 = row.y0;
        p.x1 = row.x1;
        p.y1 = row.y1;
        EXPECT_EQ(portalKey(p), row.key) << row.level << " " << row.x0;
    }
    windowlight::Portal broken;
    // Converting NaN or 1e30 to an integer is undefined in C++, so portalKey has to deal with such
    // values before it casts. A NaN level is expected to become 0.
    broken.level = NAN;
    broken.x0 = 1e30f;
    EXPECT_EQ(portalKey(broken).level, 0);
}

TEST(LotLightingPortals, TakeTheWallLightOfTheFaceThePortalStandsOn) {
    // A walled room 1 from (2, 2) to (6, 6) with a lamp inside; a portal out through its low-y wall.
    LotBuilder builder = openLot(8);
    builder.wall(1, 0, {2, 2}, {6, 2}, 1).wall(2, 0, {6, 2}, {6, 6}, 1);
    builder.wall(3, 0, {6, 6}, {2, 6}, 1).wall(4, 0, {2, 6}, {2, 2}, 1);
    Inputs in;
    in.lot = &builder.lot();
    // The comparison itself is the room number: 1 inside the walls, 0 outside. The low edges at 2
    // belong to room 1, the high edges at 6 do not.
    in.roomAt = [](int, float x, float y) { return std::int16_t(x >= 2 && x < 6 && y >= 2 && y < 6); };
    LightSource lamp;
    lamp.color = {3, 3, 3};
    lamp.room = 1;
    lamp.minX = 2;
    lamp.minY = 2;
    lamp.maxX = 6;
    lamp.maxY = 6;
    lamp.falloff = 1;
    lamp.floorScale = 1;
    lamp.wallScale = 1;
    in.lights = {lamp};
    portalrecords::Built out = window(1, 0, 3, 0);
    out.portal.directionY = -1;
    out.portal.x0 = 3.5f; // the face looking into the room, from (4, 2) to (3, 2), slightly off
    out.portal.y0 = 2.4f;
    // After rounding, the span from (3.5, 2.4) to (2.5, 2.4) is the one from (4, 2) to (3, 2), the
    // key used for the expected sample below.
    out.portal.x1 = 2.5f;
    out.portal.y1 = 2.4f;
    in.portals = {out};
    Settings s = skySettings();
    Result r = compute(in, s);
    ASSERT_EQ(r.portalLights.size(), 1u);
    // The wall light is sampled after the first pass, which this lamp alone lit.
    Inputs lampOnly = in;
    // Without portals there are no spills, so this run's walls hold the lamp's light alone. The
    // walls of r would not do, as the final pass takes in the spills too.
    lampOnly.portals.clear();
    Result first = compute(lampOnly, s);
    const Rgb wallLight = wallruns::portalSample(first.walls.runs, first.layout, wallruns::keyOf(0, 4, 2, 3, 2),
                                                 s.removeOutsideAmbient, s.outsideAmbientColor, s.outsideWallAmbient);
    // A black sample would let the test pass even if the wall light were ignored.
    ASSERT_GT(wallLight[0], 0);
    windowlight::Portal expected = out.portal;
    // A lone portal is not suppressed, and coming from room 1 it does not count as outdoor, hence
    // the false below.
    expected.suppression = 1;
    expectSameLight(*r.portalLights[0].lit, windowlight::lightsFor(expected, false, s.daylight, wallLight));
}

TEST(LotLightingPortals, LightARoomWithoutALampByAWindowsSpill) {
    LotBuilder builder = openLot();
    Inputs in;
    in.lot = &builder.lot();
    // The room begins at y = 4, the line the window stands on, so the spill's tile lies in room 3.
    in.roomAt = [](int, float, float y) { return std::int16_t(y >= 4 ? 3 : 0); };
    in.portals = {window(0, 3, 6, 0)};
    Settings s = skySettings();
    // The baseline is the same lot without its window, made from a copy so that the inputs for the
    // lit run stay as they are.
    Result dark = compute(
        [&] {
            Inputs none = in;
            none.portals.clear();
            return none;
        }(),
        s);
    Result lit = compute(in, s);
    ASSERT_EQ(lit.portalLights.size(), 1u);
    ASSERT_FALSE(lit.portalLights[0].lit->spills.empty());
    // The middle of the spill's tile, (6, 4) to (7, 5), in both runs.
    const float before = floorlight::sample(dark.floors[0], 6.5f, 4.5f)[0];
    const float after = floorlight::sample(lit.floors[0], 6.5f, 4.5f)[0];
    EXPECT_GT(after, before + 0.5f);
    // The floors and walls are exactly one pass of the lamps and spills over fresh runs.
    Inputs spillsAsLamps = in;
    spillsAsLamps.portals.clear();
    // Feeds the finished spills back in as ordinary lamps. Equal floors then show that spills are
    // spread just like lamps, and that nothing of the first pass is left in the result.
    spillsAsLamps.lights = lit.portalLights[0].lit->spills;
    Result again = compute(spillsAsLamps, s);
    EXPECT_EQ(again.floors, lit.floors);
    EXPECT_EQ(again.around, lit.around);
    ASSERT_EQ(again.walls.runs.size(), lit.walls.runs.size());
}

// A 16 x 16 lot whose quarters are all in room 2.
struct RoomLot {
    LotBuilder builder = openLot();
    Inputs in;

    explicit RoomLot(std::int32_t roomCount) {
        builder.floorPattern(1, "wood");
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                for (int q = 0; q < 4; ++q)
                    builder.floor(0, x, y, q, 1);
        // Points into this object's own builder, so a copied RoomLot would still refer to the lot
        // of the one it was copied from. The tests use each RoomLot in place.
        in.lot = &builder.lot();
        in.quarterRoom = [](int, int, int, int) { return std::int16_t(2); };
        in.roomAt = [](int, float, float) { return std::int16_t(2); };
        in.roomCount = roomCount;
    }
};

std::vector<std::int16_t> roomNumbers(const Result& r) {
    std::vector<std::int16_t> out;
    for (const auto& [room, light] : r.rooms)
        out.push_back(room);
    return out;
}

TEST(LotLightingRooms, ListEveryRoomBelowTheCountButNeverRoomZero) {
    RoomLot lot(5);
    lot.in.quarterRoom = [](int, int x, int, int) { return std::int16_t(x < 8 ? 2 : 0); };
    Settings s;
    // Gives the quarters of room 2 some light to sample, so that its cube differs from the empty
    // ones.
    s.insideFloorAmbient = 0.5f;
    Result r = compute(lot.in, s);
    // A count of 5 lists rooms 1 to 4, whether or not they have any floor. Room 0 is left out even
    // though it holds the half of the lot from x = 8.
    EXPECT_EQ(roomNumbers(r), (std::vector<std::int16_t>{1, 2, 3, 4}));
    for (std::int16_t empty : {1, 3, 4})
        EXPECT_EQ(r.rooms.at(empty).light, roomlight::Cube{}) << empty;
    EXPECT_NE(r.rooms.at(2).light, roomlight::Cube{});
    EXPECT_TRUE(r.rooms.at(2).objectLights.has_value());
    EXPECT_TRUE(r.rooms.at(2).zoraLights.has_value());
    EXPECT_TRUE(r.rooms.at(2).wallLights.has_value());
}

TEST(LotLightingRooms, ListEmptyRoomsOnlyBelowFourThousandAndNinetySix) {
    RoomLot lot(5000);
    lot.in.quarterRoom = [](int, int x, int, int) { return std::int16_t(x == 0 ? 4500 : 2); };
    Result r = compute(lot.in, Settings{});
    // Rooms 1 to 4095 are listed without needing any floor, which makes 4095 entries. Room 4500 is
    // above that limit and appears because it has quarters of its own: 4096 in all.
    ASSERT_EQ(r.rooms.size(), 4096u);
    EXPECT_EQ(r.rooms.begin()->first, 1);
    EXPECT_EQ(std::prev(r.rooms.end(), 2)->first, 4095);
    EXPECT_EQ(r.rooms.rbegin()->first, 4500);
}

TEST(LotLightingRooms, TakeTheUnlitShareBeforeAddingItAndTheAverageAfter) {
    RoomLot lot(4);
    // With every quarter in room 0, room 3 gets no sample and is black until the unlit colour is
    // added.
    lot.in.quarterRoom = [](int, int, int, int) { return std::int16_t(0); };
    Settings s;
    s.unlitRoomColor = {0.2f, 0.4f, 0.2f};
    s.unlitRoomThreshold = 0.5f;
    Result r = compute(lot.in, s);
    const Room& room = r.rooms.at(3);
    // The share is 1 because it is taken while the room is still black. The average has to follow
    // the addition: taken earlier, its green would be 0 instead of 0.4.
    EXPECT_EQ(room.unlitShare, 1);
    EXPECT_EQ(room.light[0], (Rgb{0.2f, 0.4f, 0.2f}));
    EXPECT_EQ(room.average, roomlight::average(room.light));
    EXPECT_FLOAT_EQ(room.average[1], 0.4f);
}

TEST(LotLightingRooms, CountARoomNamedByASpillAsLamplit) {
    RoomLot lot(5);
    lot.in.quarterRoom = [](int, int, int, int) { return std::int16_t(0); };
    lot.in.portals = {window(0, 4, 6, 0)};
    Settings s = skySettings();
    s.unlitRoomColor = {0.3f, 0.3f, 0.3f};
    s.unlitRoomThreshold = 0; // then only lamplit rooms take none
    // Keeps the portal's ambient out of the room's samples, so the share of 0 for room 4 can only
    // come from the spill naming it.
    s.roomSamples.roomPortalStrength = 0;
    Result r = compute(lot.in, s);
    ASSERT_FALSE(r.portalLights.at(0).lit->spills.empty());
    EXPECT_EQ(r.rooms.at(4).unlitShare, 0);
    EXPECT_EQ(r.rooms.at(3).unlitShare, 1);
    EXPECT_EQ(r.rooms.at(3).light[4], (Rgb{0.3f, 0.3f, 0.3f}));
}

TEST(LotLightingRooms, SampleEachLitPortalsAmbientInItsRoom) {
    RoomLot lot(5);
    lot.in.quarterRoom = [](int, int, int, int) { return std::int16_t(0); };
    portalrecords::Built sideways = window(0, 4, 10, 0);
    // A slanted direction of unit length, as 0.36 + 0.64 = 1, so this portal has a part along x as
    // well as along y.
    sideways.portal.directionX = 0.6f;
    sideways.portal.directionY = 0.8f;
    lot.in.portals = {window(0, 4, 2, 0), sideways};
    Settings s = skySettings();
    Result r = compute(lot.in, s);
    ASSERT_EQ(r.portalLights.size(), 2u);
    // Both portals go into one set of samples, in result order, and are averaged once at the end.
    // Comparing exactly relies on adding them in the same order as compute.
    roomlight::Samples expected;
    for (const PortalLight& light : r.portalLights)
        roomsamples::addPortal(expected, light.portal.directionX, light.portal.directionY, light.lit->ambient,
                               s.roomSamples);
    EXPECT_EQ(r.rooms.at(4).light, expected.averages());
    EXPECT_NE(r.rooms.at(4).light, roomlight::Cube{});
    EXPECT_EQ(r.rooms.at(3).light, roomlight::Cube{});
}

} // namespace
} // namespace wrn::scene::lotlighting
