/*
 * Runs hand-made windows and doors through build and checks the records that come out. A
 * PortalObject holds the wall edge and its lights, and LotQueries answers what build asks about
 * heights, walls and rooms. A light yields a record only if it passes the tests on position,
 * direction, wall and rooms; the record then holds the portal's span, the room it lights and the
 * spill point beyond the wall. Most tests start from flatLot and change one answer, so an
 * unexpected result points at that answer.
 */
#include "scene/lighting/portal_records.h"

#include "scene/lighting/level_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace wrn::scene::portalrecords {
namespace {

using Vec3 = std::array<float, 3>;

// Sine and cosine of 45 degrees: a quaternion holds half the angle, so this makes a quarter turn.
const float kHalf = float(std::sqrt(0.5));
// The light's -z turned a quarter about x: toward -y, toward +y, or along +x (along the wall).
const lamplights::Quaternion kTowardMinusY{-kHalf, 0, 0, kHalf};
const lamplights::Quaternion kTowardPlusY{kHalf, 0, 0, kHalf};
// Has no part across a wall that runs along x, so such a light goes through neither side.
const lamplights::Quaternion kAlongWall{0, -kHalf, 0, kHalf};

// Flat storeys of 3 on levels lowest … highest of a 10 × 10 lot; an edge running toward +x has room 1 in front,
// any other room 2.
LotQueries flatLot(std::int32_t lowest = 0, std::int32_t highest = 2) {
    LotQueries q;
    q.lowestLevel = lowest;
    q.highestLevel = highest;
    // Level 1 is at 3 and level 2 at 6. The position is ignored, so only insideLot tells a point
    // off the lot from one on it.
    q.heightAt = [](std::int32_t level, float, float) { return float(level) * 3; };
    q.inGrid = [](std::int32_t, std::int32_t, std::int32_t) { return true; };
    q.roomAt = [](float, float, std::int32_t) { return std::int16_t(1); };
    q.insideLot = [](float x, float y) { return x >= 0 && y >= 0 && x <= 10 && y <= 10; };
    q.hasWall = [](const Edge&) { return true; };
    // The order of the ends picks the side: (2, 3) to (3, 3) gives room 1, and the same edge
    // reversed gives room 2.
    q.roomInFront = [](const Edge& e) { return std::int16_t(e.x1 > e.x0 ? 1 : 2); };
    return q;
}

PortalLight lightAt(float x, float y, float z, lamplights::Quaternion rotation) {
    PortalLight light;
    light.placement = {x, y, z, rotation};
    light.settings = lamplights::settingsFor(nullptr);
    return light;
}

// A window on the edge (2, 3) – (3, 3) of level 0; its right-hand normal is (0, -1).
PortalObject windowWith(std::vector<PortalLight> lights, std::int32_t level = 0) {
    return PortalObject{2, 3, level, 3, 3, false, std::move(lights)};
}

TEST(PortalRecords, SendTheLightThroughTheWayItPoints) {
    // Stands 0.2 behind the wall at y = 3 and shines through it toward -y; the second light does
    // the same from the other side. The third runs along the wall and gets no record, hence two
    // records from three lights.
    PortalLight toward = lightAt(2.5f, 3.2f, 1.5f, kTowardMinusY);
    toward.spot = true;
    toward.cone = 0.5f;
    toward.penumbra = 0.25f;
    std::vector<Built> built =
        build(windowWith({toward, lightAt(2.5f, 2.8f, 1.5f, kTowardPlusY), lightAt(2.5f, 3, 1.5f, kAlongWall)}),
              flatLot(), 0.25f);
    ASSERT_EQ(built.size(), 2u);
    const Built& out = built[0];
    // The light leaves room 2 and portal.room is the room it enters, here 1 on the -y side.
    EXPECT_EQ(out.room, 2);
    EXPECT_EQ(out.portal.room, 1);
    EXPECT_EQ(out.portal.directionX, 0);
    EXPECT_EQ(out.portal.directionY, -1);
    // The ends are swapped against the object's edge. They are ordered so that the span's
    // right-hand normal points against the light: +y here, and -y for the second record, which
    // keeps the edge's own order.
    EXPECT_EQ((std::array<float, 4>{out.portal.x0, out.portal.y0, out.portal.x1, out.portal.y1}),
              (std::array<float, 4>{3, 3, 2, 3}));
    EXPECT_NEAR(out.spillX, 2.5f, 1e-6f);
    // The spill point is the middle of the span moved by build's last argument in the light's
    // direction: 3 - 0.25 here, 3 + 0.25 for the other light. Its height is the middle of the
    // storey, (0 + 3) / 2.
    EXPECT_NEAR(out.spillY, 2.75f, 1e-6f);
    EXPECT_NEAR(out.spillZ, 1.5f, 1e-6f);
    EXPECT_EQ((Vec3{out.lightX, out.lightY, out.lightZ}), (Vec3{2.5f, 3.2f, 1.5f}));
    // The axis points back against the light, so a light toward -y has +y here.
    EXPECT_NEAR(out.axisY, 1, 1e-6f);
    EXPECT_NEAR(out.axisZ, 0, 1e-6f);
    EXPECT_TRUE(out.spot);
    EXPECT_EQ(out.cone, 0.5f);
    EXPECT_EQ(out.penumbra, 0.25f);
    EXPECT_EQ(out.portal.suppression, 1);
    EXPECT_FALSE(out.portal.doorOrArch);
    const Built& in = built[1];
    EXPECT_EQ(in.room, 1);
    EXPECT_EQ(in.portal.room, 2);
    EXPECT_EQ(in.portal.directionY, 1);
    EXPECT_EQ((std::array<float, 4>{in.portal.x0, in.portal.y0, in.portal.x1, in.portal.y1}),
              (std::array<float, 4>{2, 3, 3, 3}));
    EXPECT_NEAR(in.spillY, 3.25f, 1e-6f);
}

// The span moves by the floor of the light's place along it, x - 2: 2.99 gives 0, 3 gives 1 and
// 1.5 gives -1. The start belongs to the span and the end to the next one.
TEST(PortalRecords, MoveTheSpanBesideALightPastItsEnds) {
    struct Row {
        const char* name;
        float x;
        std::array<float, 4> span; // forward: the light points toward +y
        float spillX;
    };
    for (const Row& row : {Row{"over the start", 2, {2, 3, 3, 3}, 2.5f}, Row{"inside", 2.99f, {2, 3, 3, 3}, 2.5f},
                           Row{"one span on", 3, {3, 3, 4, 3}, 3.5f}, Row{"before", 1.5f, {1, 3, 2, 3}, 1.5f}}) {
        std::vector<Built> built = build(windowWith({lightAt(row.x, 3, 1.5f, kTowardPlusY)}), flatLot(), 0.25f);
        ASSERT_EQ(built.size(), 1u) << row.name;
        const windowlight::Portal& p = built[0].portal;
        EXPECT_EQ((std::array<float, 4>{p.x0, p.y0, p.x1, p.y1}), row.span) << row.name;
        EXPECT_EQ(built[0].spillX, row.spillX) << row.name;
    }
}

TEST(PortalRecords, GiveNothingWithoutRoomsLitOrAFrontRoom) {
    struct Row {
        const char* name;
        std::int16_t darkRoom; // 0: every room lit
        bool frontRoom;
        std::size_t records;
    };
    // The rooms on both sides must be lit, whichever way the light goes. Room 0 never occurs here,
    // so a darkRoom of 0 darkens nothing.
    for (const Row& row : {Row{"lit", 0, true, 1}, Row{"front dark", 1, true, 0}, Row{"back dark", 2, true, 0},
                           Row{"no front room", 0, false, 0}}) {
        LotQueries q = flatLot();
        q.roomLightsOn = [dark = row.darkRoom](std::int16_t room) { return room != dark; };
        // An empty callback means that no room is known, and build gives no record.
        if (!row.frontRoom) q.roomInFront = nullptr;
        EXPECT_EQ(build(windowWith({lightAt(2.5f, 3, 1.5f, kTowardPlusY)}), q, 0.25f).size(), row.records) << row.name;
    }
}

TEST(PortalRecords, SkipLightsOutsideBelowOrWithoutAWall) {
    struct Row {
        const char* name;
        PortalLight light;
        bool wall;
    };
    // Each row fails one condition and keeps the others met, so no other check can hide a broken
    // one.
    const std::vector<Row> rows{
        {"outside the lot", lightAt(12, 3, 1.5f, kTowardPlusY), true},
        {"below ground", lightAt(2.5f, 3, -1, kTowardPlusY), true},
        {"no wall", lightAt(2.5f, 3, 1.5f, kTowardPlusY), false},
        {"along the wall", lightAt(2.5f, 3, 1.5f, kAlongWall), true},
    };
    for (const Row& row : rows) {
        LotQueries q = flatLot();
        q.hasWall = [wall = row.wall](const Edge&) { return wall; };
        EXPECT_TRUE(build(windowWith({row.light}), q, 0.25f).empty()) << row.name;
    }
    PortalObject point = windowWith({lightAt(2, 3, 1.5f, kTowardPlusY)});
    // Both ends are now (2, 3): an edge without length has no direction to compare with the
    // light's.
    point.x1 = 2;
    EXPECT_TRUE(build(point, flatLot(), 0.25f).empty());
}

TEST(PortalRecords, WalkToTheLevelTheLightStandsOn) {
    struct Row {
        const char* name;
        std::int32_t objectLevel;
        float z;
        float level;
        float spillZ; // halfway between the floor and the level above the upward walk found
    };
    // At z = 4 the light is between the floors at 3 and 6, so it is on level 1 with its spill at
    // 4.5. From level 2 down to z = 1.5 the floor found is 0, but the upper bound stays at level
    // 3, extrapolated to 9, which gives (0 + 9) / 2 = 4.5.
    for (const Row& row :
         {Row{"own level", 0, 1.5f, 0, 1.5f}, Row{"up one", 0, 4, 1, 4.5f}, Row{"down two", 2, 1.5f, 0, 4.5f}}) {
        std::vector<Edge> walls;
        LotQueries q = flatLot();
        // Notes each edge asked about, to show that the wall is looked up once and on the light's
        // level, not the object's.
        q.hasWall = [&walls](const Edge& e) {
            walls.push_back(e);
            return true;
        };
        std::vector<Built> built = build(windowWith({lightAt(2.5f, 3, row.z, kTowardPlusY)}, row.objectLevel), q, 0);
        ASSERT_EQ(built.size(), 1u) << row.name;
        EXPECT_EQ(built[0].portal.level, row.level) << row.name;
        EXPECT_EQ(built[0].spillZ, row.spillZ) << row.name;
        ASSERT_EQ(walls.size(), 1u) << row.name;
        EXPECT_EQ(walls[0].level, std::int32_t(row.level)) << row.name;
    }
}

TEST(PortalRecords, SkipLightsMoreThan64LevelsAwayWithOneWarningEach) {
    LotQueries tall = flatLot(0, 200);
    testing::internal::CaptureStderr();
    // The second pass would show a warning that repeats.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_TRUE(build(windowWith({lightAt(2.5f, 3, 1000, kTowardPlusY)}), flatLot(), 0).empty());
        // z = 10 is on level 3, 97 levels below the object; from level 60 further down it is 57,
        // within the limit.
        EXPECT_TRUE(build(windowWith({lightAt(2.5f, 3, 10, kTowardPlusY)}, 100), tall, 0).empty());
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::occurrences(log, "portal light: a light more than 64 levels above its portal is skipped"), 1u);
    EXPECT_EQ(test::occurrences(log, "portal light: a light more than 64 levels below its portal is skipped"), 1u);
    EXPECT_EQ(build(windowWith({lightAt(2.5f, 3, 10, kTowardPlusY)}, 60), tall, 0).size(), 1u);
}

TEST(PortalRecords, ExtrapolateHeightsAStoreyALevelInsideTheLotOnly) {
    using portalrecords_detail::elevation;
    LotQueries q = flatLot(-1, 2);
    EXPECT_EQ(elevation(q, 1, 5, 5), 3);
    // Level 4 is two above the highest, so 6 + 2 * 3 = 12; the same point off the lot gives 0.
    EXPECT_EQ(elevation(q, 4, 5, 5), 12);
    EXPECT_EQ(elevation(q, 4, 12, 5), 0);
    EXPECT_EQ(elevation(q, -3, 5, 5), -9);
    // The extrapolation stops after 64 storeys, at 198, where level 1000 would otherwise be at
    // 3000.
    EXPECT_EQ(elevation(q, 1000, 5, 5), 6 + 64 * 3);
    // Without insideLot no point counts as inside, so levels beyond the grid get 0; without
    // heightAt even a level within it does.
    q.insideLot = nullptr;
    EXPECT_EQ(elevation(q, 4, 5, 5), 0);
    q.heightAt = nullptr;
    EXPECT_EQ(elevation(q, 1, 5, 5), 0);
}

TEST(PortalRecords, TakeTheNodesLightOrPlainWhiteAndItsLampOrTheDefaultSpill) {
    PortalLight plain = lightAt(2.5f, 3, 1.5f, kTowardPlusY);
    PortalLight lit = plain;
    // This flag separates the two lights: without it the portal is white with strength 0 and the
    // spill keeps its defaults.
    lit.hasResource = true;
    lit.intensity = 2;
    lit.color = {0.5f, 0.25f, 1};
    lit.falloff = 3;
    lit.settings.intensity = 2;
    PortalObject door = windowWith({plain, lit});
    door.door = true;
    std::vector<Built> built = build(door, flatLot(), 0.25f);
    ASSERT_EQ(built.size(), 2u);
    const windowlight::Portal& p = built[0].portal;
    EXPECT_TRUE(p.doorOrArch);
    EXPECT_EQ(p.strength, 0);
    EXPECT_EQ(p.color, (Vec3{1, 1, 1}));
    EXPECT_EQ(p.falloff, 1);
    const LightSource& spill = p.spill;
    EXPECT_EQ(spill.color, (Vec3{0, 0, 0}));
    EXPECT_EQ(spill.level, 0);
    EXPECT_EQ(spill.room, 0);
    EXPECT_EQ((std::array<float, 4>{spill.minX, spill.minY, spill.maxX, spill.maxY}), (std::array<float, 4>{}));
    EXPECT_EQ(spill.falloff, 1);
    EXPECT_EQ(spill.floorScale, 1);
    EXPECT_EQ(spill.wallScale, 1);
    EXPECT_EQ(spill.interFloorFalloff, 0.5f);
    EXPECT_FALSE(spill.directional);
    EXPECT_EQ(spill.angle, 0);
    const windowlight::Portal& q = built[1].portal;
    EXPECT_EQ(q.strength, 2);
    EXPECT_EQ(q.color, (Vec3{0.5f, 0.25f, 1}));
    EXPECT_EQ(q.falloff, 3);
    // The spill doesn't take the light's own colour, which doubled would be (1, 0.5, 2).
    EXPECT_EQ(q.spill.color, (Vec3{2, 2, 2}));
    EXPECT_EQ(q.spill.room, 1);
}

} // namespace
} // namespace wrn::scene::portalrecords
