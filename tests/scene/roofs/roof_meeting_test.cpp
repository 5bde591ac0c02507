#include "scene/roofs/grid_roofs.h"

#include "scene/roofs/grid_roof_fixtures.h"
#include "scene/roofs/roof_fixtures.h"

#include <gtest/gtest.h>

namespace wrn::scene {
namespace {

using test::distinctLook;
using test::roofEntry;
using test::RoofVertex;
using Triangle = test::RoofTriangle;
using Met = TriangleCorners::Met;

RoofGrid gridOf(std::uint32_t kind, float x1, float y1, float x2, float y2, float slope = 0.5f, int firstWord = 7,
                float base = 0) {
    roofs::Roof entry = roofEntry(kind, x1, y1, x2, y2, slope);
    entry.id = std::uint32_t(firstWord);
    std::optional<RoofGrid> grid = RoofGrid::of(entry, base, nullptr);
    EXPECT_TRUE(grid.has_value());
    return grid.value_or(RoofGrid{});
}

std::vector<Triangle> topOf(const RoofGrid& grid, std::vector<const RoofGrid*> meeting, RoofPrimitives* out = nullptr) {
    RoofPrimitives primitives;
    addRoofGrid(primitives, grid, meeting, distinctLook());
    std::vector<Triangle> top = test::roofTriangles(primitives, 0);
    if (out) *out = std::move(primitives);
    return top;
}

// A gable along x under a steep gable along y that covers it up to x = 2 and whose overhang runs on to 2.5.
struct UnderASteepRoof : testing::Test {
    RoofGrid low = gridOf(4, 0, 0, 4, 2);
    RoofGrid steep = gridOf(4, -2, -2, 2, 5, 3.0f);
};

TEST_F(UnderASteepRoof, IsCoveredOnlyOnItsOwnGridAndOutsideTheOthersOverhang) {
    const std::vector<const RoofGrid*> meeting{&steep};
    EXPECT_TRUE(roofCoveredAt(low, 1, 1, 0, meeting));
    EXPECT_FALSE(roofCoveredAt(low, -1, 1, 0, meeting)) << "off the low roof's grid";
    EXPECT_FALSE(roofCoveredAt(low, 2.25f, 1, 0, meeting)) << "a steeper roof's overhang hides nothing";
    EXPECT_FALSE(roofCoveredAt(low, 3, 1, 0, meeting)) << "past the steep roof";
    EXPECT_FALSE(roofCoveredAt(steep, 1, 1, 0, std::vector<const RoofGrid*>{&low}));
}

TEST_F(UnderASteepRoof, LosesItsTrianglesAndStripsWhereCovered) {
    RoofPrimitives primitives;
    const std::vector<Triangle> top = topOf(low, {&steep}, &primitives);
    // Cells from x = 2 to 4.5: 5 by 6, two triangles each.
    EXPECT_EQ(top.size(), 60u);
    for (const Triangle& t : top)
        EXPECT_GT(test::centroidOf(t)[0], 2.0f);
    EXPECT_EQ(test::roofTriangles(primitives, 1).size(), 60u);
    // The x = 4.5 end's 6 edges and 5 edges along each long side past x = 2.
    EXPECT_EQ(test::roofTriangles(primitives, 3).size(), 2u * 16u);
    EXPECT_EQ(test::roofTriangles(primitives, 2).size(), 2u * 16u);
    // The steep roof keeps everything inside its footprint; only where its far eave dips under the low roof's
    // slopes is it hidden in turn.
    int inside = 0;
    int eave = 0;
    for (const Triangle& t : topOf(steep, {&low})) {
        const auto c = test::centroidOf(t);
        if (c[0] < 2) {
            ++inside;
            continue;
        }
        ++eave;
        const float height = (t[0].position[2] + t[1].position[2] + t[2].position[2]) / 3;
        const bool underLow = c[1] > 0 && c[1] < 2 && height + 0.01f < low.surface(c[0], c[1]);
        EXPECT_FALSE(underLow) << c[0] << ", " << c[1];
    }
    EXPECT_EQ(inside, 2 * 9 * 16);
    // Of the eave's lower triangles (centroid 0.58 high at x = 7/3) only those of cell rows 6 and 7, centred at
    // y = 5/6 and 7/6, lie under the low roof's 1.08 - |y - 1|.
    EXPECT_EQ(eave, 2 * 16 - 2);
}

TEST_F(UnderASteepRoof, ARoofWhollyUnderneathDrawsNothing) {
    const RoofGrid small = gridOf(4, 0, 0, 1.5f, 1);
    RoofPrimitives primitives;
    EXPECT_TRUE(topOf(small, {&steep}, &primitives).empty());
    for (const auto& [material, primitive] : primitives)
        EXPECT_TRUE(primitive.indices.empty()) << material;
}

TEST(RoofCovering, ARoofOfTheSameSlopeMustStandAWholeStepHigher) {
    struct Case {
        float otherSlope;
        float otherBase;
        bool covered;
    };
    // The same gable again: at (1, 1) the low top is 1.08, the other its base higher at slope 0.5, 1.38 at 0.6.
    const Case cases[] = {{0.5f, 0.3f, false}, {0.5f, 0.52f, true}, {0.6f, 0, true}, {0.5f, 0, false}};
    const RoofGrid low = gridOf(4, 0, 0, 4, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.otherSlope << " from " << c.otherBase);
        const RoofGrid other = gridOf(4, 0, 0, 4, 2, c.otherSlope, 8, c.otherBase);
        EXPECT_EQ(roofCoveredAt(low, 1, 1, 0, std::vector<const RoofGrid*>{&other}), c.covered);
    }
}

// A long gable along x and a short, taller one across it, both ending at x = 0 and of one slope.
struct CrossingGables : testing::Test {
    RoofGrid along = gridOf(4, 0, 0, 6, 2);
    RoofGrid across = gridOf(3, 0, -1, 2, 3);
    std::vector<const RoofGrid*> meeting{&across};
};

TEST_F(CrossingGables, OnlyTheOverhangPastTheSharedEndIsCovered) {
    ASSERT_TRUE(along.acrossX);
    ASSERT_TRUE(across.acrossX);
    EXPECT_TRUE(roofCoveredAt(along, -0.25f, 1, 0, meeting)) << "past the shared end, in the other's overhang";
    EXPECT_FALSE(roofCoveredAt(along, 2.25f, 1, 0, meeting)) << "in the other's overhang, not past a shared end";
    EXPECT_TRUE(roofCoveredAt(along, 1, 1, 0, meeting)) << "under the other's footprint";
    // A hip is not a gable: the other's overhang hides none of it.
    const RoofGrid hip = gridOf(5, 0, 0, 6, 2);
    EXPECT_FALSE(roofCoveredAt(hip, -0.25f, 1, 0, meeting));
}

TEST_F(CrossingGables, TheLongGableKeepsItsTrianglesInTheOthersFarOverhang) {
    const std::vector<Triangle> top = topOf(along, meeting);
    // Cells from x = 2 to 6.5 stay: 9 by 6.
    EXPECT_EQ(top.size(), 9u * 6u * 2u);
    int poking = 0;
    for (const Triangle& t : top) {
        const float x = test::centroidOf(t)[0];
        EXPECT_GT(x, 2.0f);
        poking += x < 2.5f ? 1 : 0;
    }
    EXPECT_EQ(poking, 12);
}

// Two gables along x side by side whose plain surfaces coincide from x = 1.5 to 4.5.
struct SideBySide {
    RoofGrid left;
    RoofGrid right;
};

SideBySide sideBySide(int leftWord, int rightWord, float shiftX = 0, float raise = 0) {
    return {gridOf(4, 0, 0, 4, 2, 0.5f, leftWord), gridOf(4, 2 + shiftX, 0, 6 + shiftX, 2, 0.5f, rightWord, raise)};
}

// Top triangles in the shared stretch that touch no ridge point (y = 1).
int sharedOffRidge(const std::vector<Triangle>& top) {
    int n = 0;
    for (const Triangle& t : top) {
        const float x = test::centroidOf(t)[0];
        const bool ridge = std::any_of(t.begin(), t.end(), [](const RoofVertex& v) { return v.position[1] == 1.0f; });
        n += x > 1.5f && x < 4.5f && !ridge ? 1 : 0;
    }
    return n;
}

TEST(RoofMeeting, ATriangleTwoRoofsShareIsDrawnByTheLowerFirstWord) {
    struct Case {
        int leftWord;
        int rightWord;
        int leftDraws;
        int rightDraws;
    };
    // 6 cells along the shared stretch, 4 cell rows off the ridge, two triangles each.
    const Case cases[] = {{1, 2, 48, 0}, {2, 1, 0, 48}, {-1, 1, 0, 48}, {3, 3, 48, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.leftWord << " and " << c.rightWord);
        const SideBySide roofs = sideBySide(c.leftWord, c.rightWord);
        EXPECT_EQ(sharedOffRidge(topOf(roofs.left, {&roofs.right})), c.leftDraws);
        EXPECT_EQ(sharedOffRidge(topOf(roofs.right, {&roofs.left})), c.rightDraws);
    }
}

TEST(RoofMeeting, AJointPieceCountsTheMeetsOfTheCellsOtherTriangle) {
    const SideBySide roofs = sideBySide(1, 2);
    // The right roof's cell (column 6, row 0) starts where the shared stretch ends. Its kind 1 triangle meets the
    // left roof at one corner and its kind 0 triangle at two; with s = 2 kind 1's joint row (f 1, a 0) keeps the
    // plain cell, where s = 1 would have made it 20.
    const std::vector<Triangle> top = topOf(roofs.right, {&roofs.left});
    const auto found = std::find_if(top.begin(), top.end(), [](const Triangle& t) {
        return t[0].position == std::array<float, 3>{4.5f, -0.5f, -0.42f} &&
               t[1].position == std::array<float, 3>{5.0f, -0.5f, -0.42f} &&
               std::abs(t[2].position[0] - 5.0f) < 1e-6f && std::abs(t[2].position[1]) < 1e-6f;
    });
    ASSERT_NE(found, top.end());
    EXPECT_EQ(test::pieceOf(*found), 60);
}

const Triangle* triangleAt(const std::vector<Triangle>& top, const std::array<std::array<float, 2>, 3>& plan) {
    for (const Triangle& t : top) {
        bool same = true;
        for (std::size_t k = 0; k < 3; ++k)
            same = same && std::abs(t[k].position[0] - plan[k][0]) < 1e-5f &&
                   std::abs(t[k].position[1] - plan[k][1]) < 1e-5f;
        if (same) return &t;
    }
    return nullptr;
}

std::array<std::array<float, 2>, 3> texels(const Triangle& t) {
    return {{{t[0].uv[0] * 256, t[0].uv[1] * 256},
             {t[1].uv[0] * 256, t[1].uv[1] * 256},
             {t[2].uv[0] * 256, t[2].uv[1] * 256}}};
}

TEST(RoofMeeting, GablesMeetingInATeTakeJointPieces) {
    // A gable along x and one along y over its middle, ridges at one height: their slopes meet in valleys.
    const RoofGrid along = gridOf(4, 0, 0, 6, 2, 0.5f, 1);
    const RoofGrid across = gridOf(4, 2, -2, 4, 4, 0.5f, 2);
    const std::vector<Triangle> top = topOf(along, {&across});
    // Cell (column 4, row 0), kind 0: corners 0 and 1 meet the other gable, both on the cell's diagonal, so the
    // joint row of kind 0 toward -y (f 0, c 1) gives 22 mirrored; offsets 10, 1, 0 mirrored are 11, 0, 1.
    const Triangle* valley = triangleAt(top, {{{1.5f, -0.5f}, {2, 0}, {1.5f, 0}}});
    ASSERT_NE(valley, nullptr);
    EXPECT_EQ(texels(*valley), (std::array<std::array<float, 2>, 3>{{{102, 102}, {51, 51}, {102, 51}}}));
    // Cell (5, 2), kind 2: one corner meets, one lies on the ridge, and the cell's other triangle meets once: row
    // (f 1, a 1, m 1) gives 26 mirrored; offsets 10, 11, 0 mirrored are 11, 10, 1.
    const Triangle* ridge = triangleAt(top, {{{2, 0.5f}, {2.5f, 0.5f}, {2, 1}}});
    ASSERT_NE(ridge, nullptr);
    EXPECT_EQ(texels(*ridge), (std::array<std::array<float, 2>, 3>{{{204, 102}, {153, 102}, {204, 51}}}));
}

TEST(RoofMeeting, CornersMeetOnlyWithinAThousandthInPlaceAndATenThousandthInHeight) {
    struct Case {
        float shiftX;
        float raise;
        bool meets;
    };
    const Case cases[] = {{0.0004f, 0, true}, {0.0006f, 0, false}, {0, 0.00005f, true}, {0, 0.0002f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shiftX << " along, " << c.raise << " up");
        const SideBySide roofs = sideBySide(1, 2, c.shiftX, c.raise);
        EXPECT_EQ(sharedOffRidge(topOf(roofs.left, {&roofs.right})), 48);
        EXPECT_EQ(sharedOffRidge(topOf(roofs.right, {&roofs.left})), c.meets ? 0 : 48);
    }
}

TriangleCorners allMet(const RoofGrid& roof, int ridge = 0, int hip = 0) {
    TriangleCorners corners;
    for (std::size_t i = 0; i < 3; ++i) {
        corners.flags[i] = kMeetsRoof;
        corners.met[i] = {{&roof, ridge, hip}};
    }
    return corners;
}

TEST(RoofMeeting, ASharedTriangleIsDrawnAfterAllWhereTheLowerRoofIsItselfCovered) {
    const SideBySide roofs = sideBySide(1, 2);
    const RoofGrid tall = gridOf(5, -4, -4, 10, 6, 3.0f, 9);
    const RoofPoint centroid{3, 0.5f};
    TriangleCorners corners = allMet(roofs.left);
    EXPECT_TRUE(settleMeeting(corners, roofs.right, 8, centroid, std::vector<const RoofGrid*>{&roofs.left}));
    corners = allMet(roofs.left);
    EXPECT_FALSE(settleMeeting(corners, roofs.right, 8, centroid, std::vector<const RoofGrid*>{&roofs.left, &tall}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(corners.met[i].empty()) << "the holder is struck";
        EXPECT_EQ(corners.flags[i] & kMeetsRoof, 0);
    }
}

TEST(RoofMeeting, WithFewerThanThreeMeetingCornersRoofsTheTriangleRunsIntoAreStruck) {
    RoofGrid ridged;
    RoofGrid plain;
    ridged.firstWord = 4;
    plain.firstWord = 5;
    struct Case {
        int downhill;
        std::vector<Met> first;
        std::vector<Met> second;
        int firstFlag;
        int secondFlag;
    };
    const Case cases[] = {
        // Rising toward +row into a ridge bounding the top's low-y side (8): that roof goes from both corners.
        {8, {{&plain, 0, 0}}, {}, kMeetsRoof, 0},
        // Falling toward +column (1) shares no bit with 12: both corners keep it.
        {1, {{&ridged, 12, 0}, {&plain, 0, 0}}, {{&ridged, 12, 0}}, kMeetsRoof, kMeetsRoof},
        // A hip code counts as well.
        {2, {{&plain, 0, 0}}, {}, kMeetsRoof, 0},
    };
    const std::vector<Met> hipSecond{{&ridged, 0, 10}};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(k);
        TriangleCorners corners;
        corners.flags = {kMeetsRoof | kOnHip, kMeetsRoof, 0};
        corners.met[0] = {{&ridged, k == 2 ? 0 : 12, 0}, {&plain, 0, 0}};
        corners.met[1] = k == 2 ? hipSecond : std::vector<Met>{{&ridged, 12, 0}};
        EXPECT_FALSE(settleMeeting(corners, RoofGrid{}, c.downhill, {0, 0}, {}));
        EXPECT_EQ(corners.met[0], c.first);
        EXPECT_EQ(corners.met[1], c.second);
        EXPECT_EQ(corners.flags[0], kOnHip | c.firstFlag) << "only the meet flag changes";
        EXPECT_EQ(corners.flags[1], c.secondFlag);
        EXPECT_EQ(corners.flags[2], 0);
    }
}

TEST(RoofMeeting, CornersMeetingNoSharedRoofKeepOnlyTheLowestFirstWordTakenStablyAndUnsigned) {
    RoofGrid high;
    RoofGrid first;
    RoofGrid second;
    high.firstWord = -1; // 0xFFFFFFFF, the highest
    first.firstWord = 3;
    second.firstWord = 3;
    TriangleCorners corners;
    corners.flags = {kMeetsRoof, kMeetsRoof, kMeetsRoof};
    corners.met = {std::vector<Met>{{&high, 0, 0}}, std::vector<Met>{{&first, 0, 0}},
                   std::vector<Met>{{&second, 0, 0}}};
    EXPECT_FALSE(settleMeeting(corners, RoofGrid{}, 0, {0, 0}, {}));
    EXPECT_EQ(corners.flags, (std::array<int, 3>{0, kMeetsRoof, 0}));
}

TEST(RoofMeeting, AStruckHolderLeavesTheMeetFlagsToTheRoofsLeft) {
    RoofGrid shared;
    RoofGrid other;
    shared.firstWord = 8;
    other.firstWord = 2;
    TriangleCorners corners;
    corners.flags = {kMeetsRoof, kMeetsRoof, kMeetsRoof};
    corners.met = {std::vector<Met>{{&shared, 0, 0}, {&other, 0, 0}}, std::vector<Met>{{&shared, 0, 0}},
                   std::vector<Met>{{&shared, 0, 0}, {&other, 0, 0}}};
    // `shared` holds all three corners but sits on a hip at one: no plain match, and this roof has no ridge or hip
    // corner, so the triangle is drawn and the flags follow what is left after the holder is struck.
    corners.met[1][0].hip = 10;
    EXPECT_FALSE(settleMeeting(corners, RoofGrid{}, 0, {0, 0}, {}));
    EXPECT_EQ(corners.flags, (std::array<int, 3>{kMeetsRoof, 0, kMeetsRoof}));
}

TEST(RoofMeeting, AHolderOnItsHipLeavesOutATriangleOnTwoOfThisRoofsHips) {
    RoofGrid holder;
    holder.firstWord = 3;
    struct Case {
        std::array<int, 3> own;
        bool leftOut;
    };
    // The holder has one corner on its hips (a = 1, r = 0).
    const Case cases[] = {
        {{kOnHip, kOnHip, 0}, true},
        {{kOnHip, 0, 0}, false},
        {{kOnRidge, kOnRidge, kOnRidge}, false},
        {{kOnRidge, 0, 0}, true},
    };
    for (const Case& c : cases) {
        TriangleCorners corners = allMet(holder);
        corners.met[0][0].hip = 9;
        for (std::size_t i = 0; i < 3; ++i)
            corners.flags[i] |= c.own[i];
        EXPECT_EQ(settleMeeting(corners, RoofGrid{}, 0, {0, 0}, {}), c.leftOut)
            << c.own[0] << " " << c.own[1] << " " << c.own[2];
    }
}

} // namespace
} // namespace wrn::scene
