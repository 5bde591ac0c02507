/*
 * Turns roof entries of a small lot into shaped and drawn roofs and checks the geometry,
 * materials, limits and wall ties that come out. The fixture tests put their entries into the lot
 * first, then call openRoofs() and run the builder's stages, with shapeRoofs ahead of placeRoofs.
 * What they look at is the builder's shapedRoofs and stats, the finished scene, and warnings
 * caught from stderr. The plain tests skip the lot and call gridShape, diagonalShape and
 * meetingRoofs directly on entries built by roofEntry.
 */
#include "scene/lot/lot_walls_fixture.h"
#include "scene/roofs/roof_meshes.h"
#include "scene/roofs/round_roofs.h"
#include "support/cpu_raster.h"
#include "support/stb_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::RoofShape;
using scene::lotscene::ShapedRoof;

constexpr std::uint32_t kPattern = 0x7007;
// openRoofs() never enters this word in the pattern table, so a roof carrying it has to fall back
// to the plain look.
constexpr std::uint32_t kUnknownPattern = 0x7008;

// The corners go in exactly as given, without sorting, and several tests lean on that: a shed runs
// from y 4 down to y 2, and one far-off roof has its larger x first. Level 1 is the lowest storey
// here and comes out of shaping as level 0. The id is left alone, so a test that needs one sets it
// afterwards.
roofs::Roof roofEntry(std::uint32_t kind, float x1, float y1, float x2, float y2, std::int32_t level = 1,
                      float slope = 0.5f, std::uint32_t pattern = kPattern) {
    roofs::Roof roof;
    roof.x1 = x1, roof.y1 = y1, roof.x2 = x2, roof.y2 = y2;
    roof.level = level;
    roof.shape = kind;
    roof.word8 = pattern;
    roof.slope = slope;
    return roof;
}

// The walls' lot with the four roof pictures, and models for the given glass pieces.
class LotRoofs : public LotWallScene {
protected:
    // With no names given, no glass model is packaged, which is how a greenhouse without its
    // models is tested. The pattern is put straight into the assets' table, so its four names must
    // match the textures packaged above.
    void openRoofs(const std::vector<std::string>& glassModels = {}) {
        SceneResources resources;
        for (const char* name : {"rooftop", "roofunder", "roofedges", "rooftrim"})
            append(resources, texture(name, 8, 8));
        for (const std::string& name : glassModels)
            append(resources, modelResources(oneShapeModel(name, {triangle("glass")}, {{"glass", "piecemat"}})));
        install.scenePackage("The Zora 2", "roofs.package", resources);
        open();
        assets->roofPatterns[kPattern] = {"rooftop", "roofunder", "roofedges", "rooftrim"};
        // The builder's own makers, which hand out one material per texture.
        lotScene = std::make_unique<scene::lotscene::LotSceneBuilder>(*builder, lot.lot(), "", false);
    }
    // Walls are collected first because shapeRoofs ties the ceilings of walls under gable ends to
    // the shapes it makes. A test that cares about roofs alone can run shapeRoofs by itself, as
    // the lone builder further down does.
    void shape() {
        lotScene->collectWalls();
        lotScene->shapeRoofs();
    }
    // Hands out the builder's own list, not a copy. Wall ceilings point at the shapes inside it,
    // so comparing addresses against this list is meaningful.
    const std::vector<ShapedRoof>& shaped() const { return lotScene->shapedRoofs; }
    // An index of -1, which a look uses for a missing material, becomes a huge number here, and
    // at() then throws instead of reading past the list.
    const scene::Material& material(int index) const { return builder->scene.materials.at(std::size_t(index)); }
};

// How many times the text appears in the captured log.
std::size_t logged(const std::string& log, const std::string& text) {
    std::size_t count = 0;
    // The search resumes one character after the last hit, so overlapping hits would count
    // separately; the long messages searched for here cannot overlap themselves.
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// Both texts must match the builder's warnings word for word. The tests expect each of them once
// per shaping, however many roofs it concerns.
constexpr const char* kFarOff = "roofs: a roof reaching past 256 tiles or with broken numbers is left out";
constexpr const char* kPastBudget = "roofs: roofs past the lot's geometry budget are left out";

// Seven indices of the look get filled, but the valley shares the edges' material, so there are at
// most six different materials behind them.
TEST_F(LotRoofs, APatternGivesSevenMaterialsAndMarksTheTopOnes) {
    lot.roof(roofEntry(3, 2, 2, 6, 5));
    openRoofs();
    shape();
    ASSERT_EQ(shaped().size(), 1u);
    const scene::RoofLook& look = shaped()[0].look;
    for (int index : {look.tile, look.under, look.trim, look.edges, look.ridgeStrip, look.valley, look.atlas})
        EXPECT_GE(index, 0);
    EXPECT_EQ(look.valley, look.edges);
    EXPECT_EQ(shaped()[0].valleyMaterial, look.valley);
    const std::set<int> marked{look.tile, look.atlas, look.ridgeStrip};
    // Goes through the scene's whole material list, so a mark on an unrelated material fails as
    // surely as a missing one. The under, trim and edge materials must stay unmarked.
    for (std::size_t i = 0; i < builder->scene.materials.size(); ++i)
        EXPECT_EQ(builder->scene.materials[i].roof, marked.count(int(i)) == 1) << i;
    for (int index : {look.tile, look.atlas, look.ridgeStrip}) {
        EXPECT_NEAR(material(index).color[0], 0.4f, 1e-6);
        EXPECT_NEAR(material(index).color[1], 0.385f, 1e-6);
        EXPECT_NEAR(material(index).color[2], 0.38f, 1e-6);
    }
}

// The fallback fills tile, under and trim with one material and leaves the other four at -1, so
// code drawing a roof must cope with negative indices. The plain material still carries the roof
// mark.
TEST_F(LotRoofs, AnUnknownPatternIsOnePlainMaterial) {
    lot.roof(roofEntry(3, 2, 2, 6, 5, 1, 0.5f, kUnknownPattern));
    openRoofs();
    shape();
    ASSERT_EQ(shaped().size(), 1u);
    const scene::RoofLook& look = shaped()[0].look;
    EXPECT_GE(look.tile, 0);
    EXPECT_EQ(look.under, look.tile);
    EXPECT_EQ(look.trim, look.tile);
    for (int index : {look.edges, look.ridgeStrip, look.valley, look.atlas})
        EXPECT_EQ(index, -1);
    EXPECT_EQ(material(look.tile).name, "roof plain");
    EXPECT_NEAR(material(look.tile).color[0], 0.35f, 1e-6);
    EXPECT_NEAR(material(look.tile).color[1], 0.27f, 1e-6);
    EXPECT_NEAR(material(look.tile).color[2], 0.22f, 1e-6);
    EXPECT_TRUE(material(look.tile).roof);
}

// One entry breaks the limit with its second corner and the other with its first, so both corners
// have to be checked. Neither gets a shape or an instance, yet stats.roofs still reads 2 because
// it counts entries, and the two share one warning.
TEST_F(LotRoofs, FarOffRoofsAreLeftOutButCounted) {
    lot.roof(roofEntry(3, 2, 2, 300, 5)).roof(roofEntry(5, 300, 2, 6, 5));
    openRoofs();
    // Capturing starts after openRoofs() so that whatever opening the assets prints stays out of
    // the text being counted.
    testing::internal::CaptureStderr();
    shape();
    EXPECT_EQ(logged(testing::internal::GetCapturedStderr(), kFarOff), 1u);
    lotScene->placeRoofs();
    EXPECT_TRUE(shaped().empty());
    EXPECT_TRUE(named("roof").empty());
    EXPECT_EQ(lotScene->stats.roofs, 2u);
}

TEST_F(LotRoofs, ALotWithoutRoofsPlacesNone) {
    openRoofs();
    shape();
    lotScene->placeRoofs();
    EXPECT_TRUE(named("roof").empty());
    EXPECT_EQ(lotScene->stats.roofs, 0u);
}

TEST_F(LotRoofs, RoofsStandOnTheirStoreysCornersAndRiseWithTheirSlope) {
    // With heights of 3 + x + 10y the result tells which corner was read: 36 can only be (3, 3)
    // and 25 can only be (2, 2). A level lot would let a wrong rounding pass.
    for (int x = 0; x <= 8; ++x)
        for (int y = 0; y <= 8; ++y)
            lot.height(1, x, y, 3.0f + float(x) + 10.0f * float(y)); // distinct per corner
    lot.roof(roofEntry(3, 2.5f, 2.5f, 6, 5, 1, 0.75f))               // straight: rounded corner (3, 3)
        .roof(roofEntry(10, 2.5f, 2.5f, 5, 5, 1, 0.5f))              // turned: truncated corner (2, 2)
        .roof(roofEntry(22, 1, 1, 3, 3, 1, 0));                      // no shaping takes it: four faces, rise 1
    openRoofs();
    shape();
    ASSERT_EQ(shaped().size(), 3u);
    // The entries say storey 1; levels in the scene count from 0.
    for (const ShapedRoof& roof : shaped())
        EXPECT_EQ(roof.level, 0);
    ASSERT_TRUE(shaped()[0].shape.grid);
    EXPECT_FLOAT_EQ(shaped()[0].shape.baseHeight, 3 + 3 + 30);
    // The rise is twice the slope: 0.75 gives 1.5 here, as the default 0.5 gives 1 in the gable
    // cases below.
    EXPECT_FLOAT_EQ(shaped()[0].shape.risePerUnit, 1.5f);
    ASSERT_TRUE(shaped()[1].shape.diagonal);
    EXPECT_FLOAT_EQ(shaped()[1].shape.diagonal->baseHeight, 3 + 2 + 20);
    // With neither a grid nor a diagonal set, the shape is described by its faces, so readers must
    // test for both before using either.
    EXPECT_FALSE(shaped()[2].shape.grid || shaped()[2].shape.diagonal);
    EXPECT_EQ(shaped()[2].shape.faces.size(), 4u);
    EXPECT_FLOAT_EQ(shaped()[2].shape.risePerUnit, 1.0f);
}

// The drawn cone lives in the primitives, while the shape that walls and neighbouring roofs
// consult holds nothing but a base height. Code asking a round roof for planes, faces or gable
// ends therefore finds empty lists.
TEST_F(LotRoofs, AConeKeepsOnlyItsBase) {
    lot.roof(roofEntry(7, 2, 2, 4, 4));
    openRoofs();
    shape();
    ASSERT_EQ(shaped().size(), 1u);
    const RoofShape& shape = shaped()[0].shape;
    EXPECT_FLOAT_EQ(shape.baseHeight, 3);
    EXPECT_TRUE(shape.faces.empty() && shape.planes.empty() && shape.gableEnds.empty());
    EXPECT_FALSE(shape.grid || shape.diagonal);
    EXPECT_FALSE(shaped()[0].primitives.empty());
}

struct GableCase {
    std::uint32_t kind;
    float x1, y1, x2, y2;
    // The cases use 1 for the high-x side, 2 for the low-y side and -1 where no single side stands
    // highest.
    int highSide;
    std::vector<RoofShape::GableEnd> expected;
};

// Compares by position, so the ends must come in the expected order and each must run from and to
// the same points; a reversed edge counts as different. The sizes are checked first, which keeps
// b[i] within its list.
bool sameEnds(const std::vector<RoofShape::GableEnd>& a, const std::vector<RoofShape::GableEnd>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t k = 0; k < 2; ++k)
            if (std::abs(a[i].from[k] - b[i].from[k]) > 1e-5f || std::abs(a[i].to[k] - b[i].to[k]) > 1e-5f ||
                std::abs(a[i].outward[k] - b[i].outward[k]) > 1e-5f)
                return false;
    return true;
}

TEST(LotRoofShapes, StraightRoofsGetTheirGableEnds) {
    // A shed lists its high side first and then the two sloping flanks. The one from (2, 4) to (7,
    // 2) climbs towards y 2, so its first end is the edge at y 2 facing (0, -1). Hips have no
    // upright end and expect an empty list.
    const std::vector<GableCase> cases{
        {4, 2, 2, 7, 4, -1, {{{2, 2}, {2, 4}, {-1, 0}}, {{7, 2}, {7, 4}, {1, 0}}}}, // gable along x
        {3, 2, 2, 7, 4, -1, {{{2, 2}, {7, 2}, {0, -1}}, {{2, 4}, {7, 4}, {0, 1}}}}, // gable along y
        {2, 2, 2, 4, 7, 1, {{{4, 2}, {4, 7}, {1, 0}}}},                             // half hip
        {1, 2, 4, 7, 2, 2, {{{2, 2}, {7, 2}, {0, -1}}, {{2, 2}, {2, 4}, {-1, 0}}, {{7, 2}, {7, 4}, {1, 0}}}}, // shed
        {1, 2, 2, 4, 7, 1, {{{4, 2}, {4, 7}, {1, 0}}, {{2, 2}, {4, 2}, {0, -1}}, {{2, 7}, {4, 7}, {0, 1}}}},  // shed
        {5, 2, 2, 7, 4, -1, {}},                                                                              // hip
        {6, 2, 2, 7, 4, -1, {}}, // flat-topped hip
    };
    for (const GableCase& c : cases) {
        const roofs::Roof entry = roofEntry(c.kind, c.x1, c.y1, c.x2, c.y2);
        const auto grid = scene::RoofGrid::of(entry, 3, nullptr);
        // Stops the test before the lines below dereference an empty result.
        ASSERT_TRUE(grid) << c.kind;
        EXPECT_EQ(grid->highSide, c.highSide) << c.kind;
        const RoofShape shape = scene::lotscene::gridShape(entry, 3, *grid);
        EXPECT_TRUE(sameEnds(shape.gableEnds, c.expected)) << "kind " << c.kind << " high " << grid->highSide;
        EXPECT_NEAR(shape.thickness, 0.25f, 1e-5);
        EXPECT_FLOAT_EQ(shape.risePerUnit, 1);
        EXPECT_TRUE(shape.grid);
    }
}

TEST(LotRoofShapes, TurnedRoofsGetOutlineEdgesPointingOutward) {
    std::set<int> shapes;
    for (std::uint32_t kind : {10u, 11u, 12u, 13u, 14u}) {
        const roofs::Roof entry = roofEntry(kind, 4, 2, 6, 6);
        const auto roof = scene::DiagonalRoof::of(entry, 3, nullptr);
        // Kinds that give no turned roof are skipped, which is why the number of shapes seen is
        // checked after the loop; without that check the test could pass having looked at nothing.
        if (!roof) continue; // not every kind is a turned one
        shapes.insert(roof->shape());
        const RoofShape shape = scene::lotscene::diagonalShape(3, *roof);
        const auto& c = roof->footCorners;
        // Opposite foot corners lie evenly about the middle, so half the sum of one pair gives the
        // centre's x and half the sum of the other pair its y.
        const float cx = (c[0][0] + c[2][0]) / 2, cy = (c[1][1] + c[3][1]) / 2;
        // The count goes by what shape() reports, not by the entry's kind: 13 has three ends, 14
        // has one, up to 11 has two, and what remains, 12, has none.
        std::size_t expected = roof->shape() == 13 ? 3 : roof->shape() == 14 ? 1 : roof->shape() <= 11 ? 2 : 0;
        EXPECT_EQ(shape.gableEnds.size(), expected) << kind;
        for (const RoofShape::GableEnd& end : shape.gableEnds) {
            // For turned roofs the outward vector is the edge's middle minus the centre, so its
            // length varies with the size of the roof. Straight roofs give unit vectors instead,
            // and code using both must not count on length 1.
            EXPECT_FLOAT_EQ(end.outward[0], (end.from[0] + end.to[0]) / 2 - cx);
            EXPECT_FLOAT_EQ(end.outward[1], (end.from[1] + end.to[1]) / 2 - cy);
        }
        EXPECT_NEAR(shape.thickness, 0.25f, 1e-5);
        EXPECT_TRUE(shape.diagonal);
    }
    EXPECT_GE(shapes.size(), 3u);
}

// Fills in just the storey and the shape, which is what meetingRoofs needs; the look and the
// primitives stay empty. If the entry gives no grid, the roof comes back without one.
ShapedRoof shapedGrid(std::uint32_t kind, float x1, float y1, float x2, float y2, std::int32_t storey = 1) {
    const roofs::Roof entry = roofEntry(kind, x1, y1, x2, y2, storey);
    content::PagodaTuning tuning;
    ShapedRoof roof;
    roof.storey = storey;
    auto grid = scene::RoofGrid::of(entry, 3, &tuning);
    if (grid) roof.shape = scene::lotscene::gridShape(entry, 3, *grid);
    return roof;
}

TEST(LotRoofMeeting, OnlyTouchingStraightRoofsInReachMeet) {
    struct Case {
        const char* what;
        ShapedRoof a;
        ShapedRoof b;
        bool meet;
    };
    const ShapedRoof base = shapedGrid(3, 2, 2, 4, 4);
    const float edge = base.shape.grid->maxX();
    // The neighbour is a copy of the base roof pushed along x so that it starts the given gap past
    // the base's far edge. Its size and y range stay equal, which leaves the gap and the storey as
    // the only things that can stop the two from meeting.
    const auto beside = [&](float gap, std::int32_t storey = 1) {
        ShapedRoof other = base;
        other.storey = storey;
        other.shape.grid->originX = edge + gap;
        return other;
    };
    std::vector<Case> cases;
    // The cases fence in the limits from both sides: 0.0005 counts as touching and 0.002 does not,
    // and a storey difference of 2 is within reach (1 against 3) while 3 is not (1 against 4).
    cases.push_back({"0.0005 apart", base, beside(0.0005f), true});
    cases.push_back({"0.002 apart", base, beside(0.002f), false});
    cases.push_back({"three storeys up", base, beside(0, 4), false});
    cases.push_back({"two storeys up", base, beside(0, 3), true});
    // These two overlap between 3 and 5 on both axes and still must not meet, so overlap alone is
    // not enough.
    cases.push_back({"pagodas", shapedGrid(16, 2, 2, 5, 5), shapedGrid(17, 3, 3, 6, 6), false});
    ShapedRoof turned;
    turned.storey = 1;
    turned.shape.diagonal = scene::DiagonalRoof::of(roofEntry(10, 4, 2, 6, 6), 3, nullptr);
    cases.push_back({"straight and turned", base, turned, false});
    for (const Case& c : cases) {
        ASSERT_TRUE(c.a.shape.grid) << c.what;
        // The result holds pointers to grids inside this vector, so the vector has to outlive it
        // and must not grow in between. The roof at index 0 is the one asked about and is not
        // listed as its own neighbour.
        const std::vector<ShapedRoof> roofs{c.a, c.b};
        const auto meeting = scene::lotscene::meetingRoofs(roofs, 0, 0);
        EXPECT_EQ(meeting.size(), c.meet ? 1u : 0u) << c.what;
        if (c.meet) {
            EXPECT_EQ(meeting[0], &*roofs[1].shape.grid) << c.what;
        }
        // Index 2 is one past the last of the two roofs and must give an empty answer.
        EXPECT_TRUE(scene::lotscene::meetingRoofs(roofs, 2, 0).empty());
    }
}

// The roof's top triangles with no corner at the ridge's height, which two roofs sharing them draw once.
std::size_t offRidgeTriangles(const ShapedRoof& roof, float ridge) {
    auto top = roof.primitives.find(roof.look.atlas);
    if (top == roof.primitives.end()) return 0;
    const scene::Primitive& p = top->second;
    std::size_t count = 0;
    // Positions are x, y, z triples, so + 2 picks the height. One corner within 0.0001 of the
    // ridge is enough to drop the triangle from the count.
    for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
        bool low = true;
        for (std::size_t k = 0; k < 3; ++k)
            low = low && p.positions[3 * p.indices[t + k] + 2] < ridge - 1e-4f;
        count += low;
    }
    return count;
}

TEST_F(LotRoofs, TwoGablesOverOneFootprintDrawTheirSharedTrianglesOnce) {
    roofs::Roof first = roofEntry(4, 2, 2, 7, 5);
    // The two entries differ in nothing but the id, which decides who draws what they share: roof
    // 1 keeps the off-ridge triangles and roof 2 draws none of them.
    first.id = 1;
    roofs::Roof second = first;
    second.id = 2;
    lot.roof(first).roof(second);
    openRoofs();
    shape();
    ASSERT_EQ(shaped().size(), 2u);
    EXPECT_EQ(scene::lotscene::meetingRoofs(shaped(), 0, 0).size(), 1u);
    EXPECT_EQ(scene::lotscene::meetingRoofs(shaped(), 1, 0).size(), 1u);
    LotBuilder alone = lot; // the same heights
    alone.lot().roofs = {first};
    // A second scene builder over the same assets keeps the lone roof's materials and meshes apart
    // from those of the pair.
    scene::SceneBuilder other{.assets = *assets};
    scene::lotscene::LotSceneBuilder lone(other, alone.lot(), "", false);
    lone.shapeRoofs();
    ASSERT_EQ(lone.shapedRoofs.size(), 1u);
    // Triangles on the ridge follow the ridge rules instead; the others are drawn by the lower first word.
    const std::vector<float>& top = lone.shapedRoofs[0].primitives.at(lone.shapedRoofs[0].look.atlas).positions;
    // The highest z among the lone roof's top vertices is taken as the ridge and used for the pair
    // too, which works because the three roofs have the same footprint, slope and ground.
    float ridge = -1e9f;
    for (std::size_t v = 2; v < top.size(); v += 3)
        ridge = std::max(ridge, top[v]);
    const std::size_t once = offRidgeTriangles(lone.shapedRoofs[0], ridge);
    // Without this, zero triangles on each side would satisfy the comparison that follows.
    EXPECT_GT(once, 0u);
    EXPECT_EQ(offRidgeTriangles(shaped()[0], ridge), once);
    EXPECT_EQ(offRidgeTriangles(shaped()[1], ridge), 0u);
}

// The two faceted roofs overlap from (2, 2) to (4, 4). Their valley is drawn once, into the
// primitives of the earlier one; the later one may lack the valley's primitive or hold an empty
// one.
TEST_F(LotRoofs, StraightAndTurnedRoofsGetNoValleysButTwoFacetedOnesDo) {
    lot.roof(roofEntry(3, 2, 2, 6, 5))
        .roof(roofEntry(10, 3, 2, 5, 6))
        .roof(roofEntry(22, 1, 1, 4, 4))
        .roof(roofEntry(22, 2, 2, 5, 5));
    openRoofs();
    shape();
    ASSERT_EQ(shaped().size(), 4u);
    const int valley = shaped()[2].valleyMaterial;
    ASSERT_GE(valley, 0);
    ASSERT_TRUE(shaped()[2].primitives.count(valley));
    EXPECT_FALSE(shaped()[2].primitives.at(valley).indices.empty());
    EXPECT_FALSE(shaped()[3].primitives.count(valley) && !shaped()[3].primitives.at(valley).indices.empty());
    for (std::size_t i : {0u, 1u})
        EXPECT_FALSE(shaped()[i].primitives.count(valley) && shaped()[i].look.valley != shaped()[i].look.edges);
}

TEST_F(LotRoofs, AtMost1024EntriesAreShaped) {
    // One-tile hips five tiles apart, 50 to a row, never touch, so none pays for neighbours. The
    // farthest corner is at 49 * 5 + 1 = 246, inside the 256-tile reach, which leaves the number
    // of entries as the limit being hit. The six beyond 1024 still count in stats.roofs.
    for (int i = 0; i < 1030; ++i)
        lot.roof(roofEntry(5, float(i % 50) * 5, float(i / 50) * 5, float(i % 50) * 5 + 1, float(i / 50) * 5 + 1));
    openRoofs();
    testing::internal::CaptureStderr();
    shape();
    EXPECT_EQ(logged(testing::internal::GetCapturedStderr(), kPastBudget), 1u);
    lotScene->placeRoofs();
    EXPECT_EQ(shaped().size(), 1024u);
    EXPECT_EQ(lotScene->stats.roofs, 1030u);
}

TEST_F(LotRoofs, StraightRoofsPastTheGeometryBudgetAreLeftOutBeforeAnyIsDrawn) {
    for (int i = 0; i < 40; ++i)
        lot.roof(roofEntry(5, 2, 2, 92, 92)); // each meets the 39 others
    openRoofs();
    testing::internal::CaptureStderr();
    shape();
    EXPECT_EQ(logged(testing::internal::GetCapturedStderr(), kPastBudget), 1u);
    ASSERT_EQ(shaped().size(), 2u);
    const scene::RoofGrid& grid = *shaped()[0].shape.grid;
    // The charge is worked out with the 39 neighbours each roof had before any was dropped,
    // although the two that stay end up meeting just one another. Two such charges fit the budget
    // and a third does not, hence the two shaped roofs.
    const std::uint64_t cost = scene::lotscene::roofCost(grid.columns, grid.rows, 39);
    EXPECT_GT(cost * 3, scene::lotscene::kRoofGeometryBudget); // a third would not fit
    EXPECT_LE(cost * 2, scene::lotscene::kRoofGeometryBudget);
    EXPECT_EQ(scene::lotscene::meetingRoofs(shaped(), 0, 0).size(), 1u); // the dropped ones are not met
}

// Sums over the primitives of each material; three floats make one vertex.
std::size_t verticesOf(const ShapedRoof& roof) {
    std::size_t vertices = 0;
    for (const auto& [material, primitive] : roof.primitives)
        vertices += primitive.positions.size() / 3;
    return vertices;
}

TEST_F(LotRoofs, TheBiggestSensibleTurnedRoofIsRefusedWhileWholeLotRoofsOnFourStoreysAreDrawn) {
    // Corners at exactly 256 are still within reach, so it is the budget that turns this roof
    // away. It comes first in the lot to show that a refused roof uses up nothing: the eight after
    // it must still fit.
    lot.roof(roofEntry(10, -256, 0, 256, 0));
    for (std::int32_t level = 1; level <= 4; ++level)
        lot.roof(roofEntry(6, 0, 0, 64, 64, level)).roof(roofEntry(12, 0, 32, 64, 32, level));
    openRoofs();
    testing::internal::CaptureStderr();
    shape();
    EXPECT_EQ(logged(testing::internal::GetCapturedStderr(), kPastBudget), 1u);
    ASSERT_EQ(shaped().size(), 8u);
    std::uint64_t made = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const ShapedRoof& roof = shaped()[i];
        // The loop above adds a straight roof and then a turned one for each storey, and the
        // refused entry leaves no gap, so odd indices are the turned roofs.
        const bool turned = i % 2 == 1;
        ASSERT_EQ(bool(roof.shape.diagonal), turned) << i;
        const int columns = turned ? roof.shape.diagonal->columns : roof.shape.grid->columns;
        const int rows = turned ? roof.shape.diagonal->rows : roof.shape.grid->rows;
        // What the budget counts holds what was made (roofs above hide some of it).
        EXPECT_GT(verticesOf(roof), 0u) << i;
        EXPECT_LE(verticesOf(roof), scene::lotscene::roofCost(columns, rows, 0)) << i;
        made += verticesOf(roof);
    }
    EXPECT_LE(made, scene::lotscene::kRoofGeometryBudget);
    // Builds the refused roof's grid again to show that its own cost exceeds the budget, not
    // merely the sum with the others.
    const std::optional<scene::DiagonalRoof> biggest =
        scene::DiagonalRoof::of(roofEntry(10, -256, 0, 256, 0), 0, nullptr);
    ASSERT_TRUE(biggest);
    EXPECT_GT(scene::lotscene::roofCost(biggest->columns, biggest->rows, 0), scene::lotscene::kRoofGeometryBudget);
}

TEST_F(LotRoofs, ARoundRoofPastTheGeometryBudgetIsRefusedWhileWholeLotRoundRoofsAreDrawn) {
    // About 806,000 ring vertices, within a round roof's own limit, but drawn as some 4.8 million vertices.
    const roofs::Roof dome = roofEntry(8, 0, 0, 225, 225);
    lot.roof(dome);
    // The kinds for levels 1 to 4 work out as 8, 9, 7 and 8, so the three round kinds each occur
    // at least once.
    for (std::int32_t level = 1; level <= 4; ++level)
        lot.roof(roofEntry(7 + std::uint32_t(level % 3), 0, 0, 64, 64, level));
    openRoofs();
    testing::internal::CaptureStderr();
    shape();
    EXPECT_EQ(logged(testing::internal::GetCapturedStderr(), kPastBudget), 1u);
    EXPECT_GT(scene::roundRoofCost(dome, 0, 1e9f, 1e9f), scene::lotscene::kRoofGeometryBudget);
    // The dome is the missing fifth, and its refusal leaves the budget free for the four that
    // follow.
    ASSERT_EQ(shaped().size(), 4u);
    std::uint64_t made = 0;
    for (const ShapedRoof& roof : shaped()) {
        EXPECT_GT(verticesOf(roof), 0u);
        made += verticesOf(roof);
    }
    EXPECT_LE(made, scene::lotscene::kRoofGeometryBudget);
}

TEST_F(LotRoofs, SecondLargeGreenhouseLosesItsGlass) {
    // The glass limit is shared by the lot. The first roof takes more than half of the 65536
    // pieces, so the next two go without, with one warning between them. They stay in the shaped
    // list, just with no glass.
    lot.roof(roofEntry(15, 2, 2, 202, 152)).roof(roofEntry(15, 2, 155, 252, 255)).roof(roofEntry(15, 2, 155, 252, 255));
    openRoofs();
    testing::internal::CaptureStderr();
    shape();
    EXPECT_EQ(logged(testing::internal::GetCapturedStderr(),
                     "roofs: greenhouse roofs needing more than 65536 glass pieces are left out"),
              1u);
    ASSERT_EQ(shaped().size(), 3u);
    EXPECT_GT(shaped()[0].glass.size(), 32768u);
    EXPECT_TRUE(shaped()[1].glass.empty());
    EXPECT_TRUE(shaped()[2].glass.empty());
}

TEST_F(LotRoofs, AGreenhouseIsPlacedAsGlassModels) {
    const roofs::Roof entry = roofEntry(15, 2, 2, 5, 6);
    // The base height of 3 must equal the lot's height under the roof, or the expected pieces
    // would sit at other heights than the placed ones.
    const std::vector<scene::GreenhousePiece> pieces = scene::greenhousePieces(entry, 3);
    ASSERT_FALSE(pieces.empty());
    std::set<std::string> names;
    for (const scene::GreenhousePiece& piece : pieces)
        names.insert(piece.model);
    lot.roof(entry);
    openRoofs({names.begin(), names.end()});
    shape();
    lotScene->placeRoofs();
    std::size_t placed = 0;
    // Each expected piece is looked up among the instances of its own model, and the matrices may
    // be compared exactly because both come from the same numbers. The instance total checked at
    // the end rules out extra pieces.
    for (const scene::GreenhousePiece& piece : pieces) {
        bool found = false;
        for (const scene::Instance* instance : named(piece.model))
            found = found || (instance->transform.m == scene::Transform::at(piece.x, piece.y, piece.z, piece.turn).m &&
                              instance->part == scene::Part::kRoof && instance->level == 0);
        placed += found;
    }
    EXPECT_EQ(placed, pieces.size());
    EXPECT_TRUE(named("roof").empty()); // the glass is the roof
    EXPECT_EQ(builder->scene.instances.size(), pieces.size());
}

// No glass model is packaged here, and the builder must then leave the pieces out without putting
// an ordinary roof mesh in their place.
TEST_F(LotRoofs, WithoutTheGlassModelNothingIsPlaced) {
    lot.roof(roofEntry(15, 2, 2, 5, 6));
    openRoofs();
    shape();
    lotScene->placeRoofs();
    EXPECT_TRUE(builder->scene.instances.empty());
}

TEST_F(LotRoofs, FloorToRoofWallsUnderAGableEndFollowTheRoof) {
    lot.wall(1, 1, {2, 2}, {2, 4}, kRoofStyle, kBrick, kBrick)   // the gable's low-x end
        .wall(2, 1, {7, 2}, {7, 4}, kPlainStyle, kBrick, kBrick) // not reaching the roof
        .wall(3, 0, {2, 5}, {2, 7}, kPlainStyle, kBrick, kBrick)
        .roof(roofEntry(4, 2, 2, 7, 4))
        .roof(roofEntry(5, 2, 2, 7, 4, 2)); // a hip over another storey
    openRoofs();
    shape();
    ASSERT_EQ(shaped().size(), 2u);
    const scene::ThickWall* tied = nullptr;
    // The wall is recognised by having (2, 2) at either end, so neither the order nor the
    // direction the builder gives its walls matters.
    for (const scene::ThickWall& wall : lotScene->walls) {
        if (wall.start == scene::WallPoint{2, 2} || wall.end == scene::WallPoint{2, 2})
            tied = &wall;
        else
            EXPECT_TRUE(wall.ceiling.roofs.empty());
    }
    ASSERT_TRUE(tied);
    ASSERT_EQ(tied->ceiling.roofs.size(), 1u);
    // The ceiling points at the shape inside shapedRoofs, so that list must not move its elements
    // once walls are tied to it.
    EXPECT_EQ(tied->ceiling.roofs[0], &shaped()[0].shape);
    const RoofShape& roof = shaped()[0].shape;
    // Taken at (2, 3), halfway along the end wall and under the ridge. The wall stops at the
    // roof's lower surface, so the thickness comes off the height.
    const float underside = roof.height(2, 3) - roof.thickness;
    EXPECT_NEAR(tied->ceiling.at(2, 3, -1), underside, 1e-4);
    EXPECT_GT(underside, 3.0f);

    lotScene->drawWalls();
    lotScene->placeRoofs();
    lotScene->keepWalls();
    // Destroys the builder and its shapedRoofs on purpose. The kept walls must by now point at
    // shapes owned by the scene, and just the gable is kept, since no wall follows the hip.
    lotScene.reset();
    const scene::LotWalls& kept = *builder->scene.lotWalls;
    ASSERT_EQ(kept.roofs.size(), 1u);
    for (const scene::ThickWall& wall : kept.walls)
        for (const RoofShape* shape : wall.ceiling.roofs) {
            EXPECT_EQ(shape, kept.roofs[0].get());
            EXPECT_NEAR(wall.ceiling.at(2, 3, -1), underside, 1e-4);
        }
}

// Every stage but those of objects and Zora, which read the lot's package.
TEST_F(LotRoofs, TheDrawingStagesMarkOnlyTheRoofsMaterials) {
    lot.wall(1, 1, {2, 2}, {2, 4}, kRoofStyle, kBrick, kBrick).roof(roofEntry(4, 2, 2, 7, 4));
    openRoofs();
    lotScene->collectWalls();
    lotScene->cutWalls();
    lotScene->shapeRoofs();
    // The stages are member function pointers, called in the listed order on one builder. Terrain,
    // floors, walls and water add their own materials along the way, and the check below needs
    // those to come out unmarked.
    for (auto stage :
         {&scene::lotscene::LotSceneBuilder::drawWalls, &scene::lotscene::LotSceneBuilder::drawTerrain,
          &scene::lotscene::LotSceneBuilder::drawFloors, &scene::lotscene::LotSceneBuilder::drawUpperGrids,
          &scene::lotscene::LotSceneBuilder::drawPoolWater, &scene::lotscene::LotSceneBuilder::drawCurvedPoolCorners,
          &scene::lotscene::LotSceneBuilder::drawPondWater, &scene::lotscene::LotSceneBuilder::placeRoofs,
          &scene::lotscene::LotSceneBuilder::keepWalls})
        ((*lotScene).*stage)();
    EXPECT_EQ(lotScene->stats.roofs, 1u);
    ASSERT_EQ(lotScene->shapedRoofs.size(), 1u);
    const scene::RoofLook& look = lotScene->shapedRoofs[0].look;
    const std::set<int> marked{look.tile, look.atlas, look.ridgeStrip};
    for (std::size_t i = 0; i < builder->scene.materials.size(); ++i)
        EXPECT_EQ(builder->scene.materials[i].roof, marked.count(int(i)) == 1) << builder->scene.materials[i].name;
    ASSERT_EQ(named("roof").size(), 1u);
    ASSERT_TRUE(builder->scene.lotWalls);
    ASSERT_EQ(builder->scene.lotWalls->roofs.size(), 1u);
}

// The wall is the same one that follows the gable in the tests above. A hip has no gable ends, so
// there is no upright end for it to stand under.
TEST_F(LotRoofs, AHipEndTiesNoWall) {
    lot.wall(1, 1, {2, 2}, {2, 4}, kRoofStyle, kBrick, kBrick).roof(roofEntry(5, 2, 2, 7, 4));
    openRoofs();
    shape();
    for (const scene::ThickWall& wall : lotScene->walls)
        EXPECT_TRUE(wall.ceiling.roofs.empty());
}

TEST_F(LotRoofs, EachShapedRoofBecomesOneRoofInstance) {
    lot.roof(roofEntry(3, 2, 2, 6, 5)).roof(roofEntry(5, 2, 2, 6, 5, 2));
    openRoofs();
    shape();
    lotScene->placeRoofs();
    const auto roofs = named("roof");
    ASSERT_EQ(roofs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The mesh's vertices are already in lot coordinates, so the instance is not moved; moving
        // it would count the position twice.
        EXPECT_EQ(roofs[i]->transform.m, scene::Transform{}.m);
        EXPECT_EQ(roofs[i]->part, scene::Part::kRoof);
        EXPECT_EQ(roofs[i]->level, int(i));
        const scene::Mesh& mesh = builder->scene.meshes.at(std::size_t(roofs[i]->mesh));
        EXPECT_EQ(mesh.name, "roof");
        EXPECT_FALSE(mesh.primitives.empty());
    }
    EXPECT_EQ(lotScene->stats.roofs, 2u);
}

// A gable and a hip seen from above, each triangle shaded by its mean height (brighter higher, upper surfaces in
// front); the picture is left as lot_roofs_from_above.png in the test's temporary folder.
TEST_F(LotRoofs, PictureFromAboveRisesToTheRidges) {
    constexpr int kPixelsPerTile = 16;
    lot.roof(roofEntry(4, 1, 1, 7, 4)).roof(roofEntry(5, 1, 5, 5, 7));
    openRoofs();
    shape();
    lotScene->placeRoofs();
    CpuRaster raster(8 * kPixelsPerTile, 8 * kPixelsPerTile, {0, 0, 0.3f, 1});
    for (const scene::Instance* instance : named("roof"))
        for (const scene::Primitive& primitive : builder->scene.meshes.at(std::size_t(instance->mesh)).primitives)
            for (std::size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
                // Lot positions 0 to 8 map to -1 to 1 in clip space. Depth falls as height grows,
                // 0.6 at height 3 and 0.4 at height 5, so upper surfaces win.
                std::array<CpuRaster::Clip, 3> clip{};
                float height = 0;
                for (std::size_t c = 0; c < 3; ++c) {
                    const float* p = &primitive.positions[3 * primitive.indices[i + c]];
                    clip[c] = {p[0] / 4 - 1, p[1] / 4 - 1, 0.9f - 0.1f * p[2], 1};
                    height += p[2] / 3;
                }
                // Height 3 gives black and height 6 or more gives full brightness, so the red
                // channel can be compared as a height.
                const float shade = std::clamp((height - 3) / 3, 0.0f, 1.0f);
                raster.triangle(clip, {shade, shade, 0.2f + 0.5f * shade, 1}, 0, true);
            }
    tga::Pixels picture{.width = 8 * kPixelsPerTile, .height = 8 * kPixelsPerTile, .rgba = {}};
    for (int y = 0; y < int(picture.height); ++y)
        for (int x = 0; x < int(picture.width); ++x) {
            const std::array<std::uint8_t, 4> pixel = raster.at(x, y);
            picture.rgba.insert(picture.rgba.end(), pixel.begin(), pixel.end());
        }
    const std::vector<std::uint8_t> png = stbPng(picture);
    std::ofstream(std::filesystem::path(testing::TempDir()) / "lot_roofs_from_above.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    // Lot point (x, y) lies at pixel column x * 16 and row (8 - y) * 16.
    auto red = [&](float x, float y) { return raster.at(int(x * kPixelsPerTile), int((8 - y) * kPixelsPerTile))[0]; };
    // The gable spans y 1 to 4, so 2.5 is its ridge and 1.2 lies just inside the eave.
    EXPECT_GT(red(4, 2.5f), red(4, 1.2f)) << "the gable's ridge over its eave";
    EXPECT_GT(red(3, 6), red(1.3f, 6)) << "the hip's ridge over its end";
    // The background's blue of 0.3 is stored as 77, since 0.3 * 255 = 76.5 rounds up. Row 16 from
    // the top corresponds to y = 8 - 1 = 7.
    EXPECT_EQ(raster.at(int(7.5f * kPixelsPerTile), int(1 * kPixelsPerTile))[2], 77) << "no roof at (7.5, 7)";
}

} // namespace
} // namespace wrn::test
