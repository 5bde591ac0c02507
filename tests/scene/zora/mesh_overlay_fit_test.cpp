#include "scene/zora/mesh_overlay_fit.h"

#include "support/scene_resources.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace wrn::scene {
namespace {

using overlayfit::addNearest;
using overlayfit::Nearest;

void expectPoints(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "at " << i;
}

TEST(OverlayNearest, KeepsTheNearestFirstAndPutsTiesAfter) {
    Nearest list;
    addNearest(list, 5, 0, 3);
    addNearest(list, 4, 1, 3);
    addNearest(list, 3, 2, 3);
    EXPECT_EQ(list, (Nearest{{3, 2}, {4, 1}, {5, 0}}));
    addNearest(list, 4, 3, 3); // after the 4 already there; 5 drops out
    EXPECT_EQ(list, (Nearest{{3, 2}, {4, 1}, {4, 3}}));
    addNearest(list, 4, 4, 3); // its place would be fourth
    addNearest(list, 9, 5, 3);
    EXPECT_EQ(list, (Nearest{{3, 2}, {4, 1}, {4, 3}}));
    addNearest(list, 1, 6, 3);
    EXPECT_EQ(list, (Nearest{{1, 6}, {3, 2}, {4, 1}}));
}

// A face of four vertices far apart, the after-face moving each by its own step.
const std::vector<float> kFace{0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10};
const std::vector<float> kFaceAfter{0, 0, 1, 10, 0, 2, 0, 10, 3, 0, 0, 14};

TEST(OverlayFit, WithoutAnchoringMaskEveryVertexMovesWithItsThreeNearestFaceVertices) {
    const std::vector<float> overlay{1, 1, 0, 0, 0, 0};
    // Vertex 0 is nearest face vertices 0, then 1 and 2 (equally far; 1 first); vertex 1 sits on face vertex 0.
    const std::vector<float> moved{1, 1, 2, 0, 0, 1};
    expectPoints(fitMeshOverlay(overlay, {}, {}, kFace, kFaceAfter), moved);
    // A mask with no alpha of 128 or more anchors nothing, so everything moves alike.
    const std::vector<float> mask{5, 5, 5};
    expectPoints(fitMeshOverlay(overlay, mask, std::vector<std::uint8_t>{9, 9, 9, 127}, kFace, kFaceAfter), moved);
    // An unchanged face leaves every vertex.
    expectPoints(fitMeshOverlay(overlay, {}, {}, kFace, kFace), overlay);
}

TEST(OverlayFit, AVertexOnAFaceVertexTakesItsNewPositionExactly) {
    const std::vector<float> overlay{10.0005f, 0, 0};
    const std::vector<float> fitted = fitMeshOverlay(overlay, {}, {}, kFace, kFaceAfter);
    EXPECT_EQ(fitted, (std::vector<float>{10, 0, 2}));
}

TEST(OverlayFit, VerticesOffTheMaskFollowTheirFiveNearestAnchoredOnes) {
    // Anchored: the first six vertices, the mask's opaque points (within 0.0001 of each); vertex 6 is not.
    std::vector<float> overlay;
    std::vector<float> mask;
    std::vector<std::uint8_t> colours;
    for (int k = 0; k < 6; ++k) {
        overlay.insert(overlay.end(), {float(k), 0, 0});
        mask.insert(mask.end(), {float(k) + 0.00005f, 0, 0});
        colours.insert(colours.end(), {0, 0, 0, 128});
    }
    overlay.insert(overlay.end(), {0.2f, 0, 0});
    mask.insert(mask.end(), {0.2f, 0, 0});
    colours.insert(colours.end(), {255, 255, 255, 0});
    // Each face vertex j sits on overlay vertex j and moves up by j + 1.
    std::vector<float> face, after;
    for (int k = 0; k < 6; ++k) {
        face.insert(face.end(), {float(k), 0, 0});
        after.insert(after.end(), {float(k), 0, float(k + 1)});
    }
    const std::vector<float> fitted = fitMeshOverlay(overlay, mask, colours, face, after);
    ASSERT_EQ(fitted.size(), 21u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(fitted[k * 3 + 2], float(k + 1)) << k;
    // Its five nearest anchored are 0 to 4, moved 1 to 5: a mean of 3.
    EXPECT_FLOAT_EQ(fitted[18], 0.2f);
    EXPECT_FLOAT_EQ(fitted[20], 3.0f);
}

TEST(OverlayFit, RefusesInputThatDoesntFit) {
    const std::vector<float> one{0, 0, 0};
    struct Case {
        const char* name;
        std::vector<float> overlay, mask;
        std::vector<std::uint8_t> colours;
        std::vector<float> before, after;
    };
    const std::vector<Case> cases{
        {"overlay of 49155 floats", std::vector<float>(49155), {}, {}, one, one},
        {"mask colours of three bytes a vertex", one, one, {1, 2, 3}, one, one},
        {"an after-face of another length", one, {}, {}, one, {0, 0, 0, 1, 1, 1}},
        {"a stray overlay float", {0, 0, 0, 1}, {}, {}, one, one},
        {"a face of 49155 floats", one, {}, {}, std::vector<float>(49155), std::vector<float>(49155)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(fitMeshOverlay(c.overlay, c.mask, c.colours, c.before, c.after).empty()) << c.name;
    EXPECT_EQ(fitMeshOverlay(std::vector<float>(49152, 1), {}, {}, one, one).size(), 49152u);
}

// Geometry data whose elements get value counts 0, 1, 2, ... in order, as the writer numbers them.
std::vector<std::uint8_t> geometry(std::vector<test::ModelElement> elements) {
    test::ModelSpec spec;
    spec.name = "glasses";
    spec.geometries = {{.name = "glasses_gmnd", .meshes = {{.name = "glasses_gmdc"}}}};
    spec.geometries[0].meshes[0].groups = {{.name = "lens", .elements = std::move(elements)}};
    for (const test::SceneResource& r : test::modelResources(spec))
        if (r.key.type == test::scenetype::kGmdc) return r.bytes;
    ADD_FAILURE() << "no geometry data";
    return {};
}

TEST(OverlayGeometry, PositionsAndColoursOfRepetitionZeroWithValuesInElementOrder) {
    using namespace test::elementkind;
    const std::vector<std::uint8_t> bytes = geometry({
        {.kind = kPositions, .floats = {9, 9, 9}},                 // value count 0: passed over
        {.kind = kPositions, .floats = {1, 2, 3}},                 // 1
        {.kind = kColours, .packed = {1, 2, 3, 4}},                // 2
        {.kind = kPositions, .floats = {7, 7, 7}, .set = 1},       // a repetition: passed over
        {.kind = kColours, .packed = {5, 6, 7, 8, 9, 10, 11, 12}}, // 4
        {.kind = kPositions, .floats = {4, 5, 6}},                 // 5
        {.kind = kNormals, .floats = {0, 0, 1}},                   // another kind
    });
    EXPECT_EQ(meshPositions(bytes), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(meshColours(bytes), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(meshPositions({}).empty());
    EXPECT_TRUE(meshColours({}).empty());
}

TEST(OverlayGeometry, PackedPositionsAreRefusedWithTheReadersMessage) {
    using namespace test::elementkind;
    const std::vector<std::uint8_t> bytes =
        geometry({{.kind = kNormals, .floats = {0, 0, 1}}, {.kind = kPositions, .packed = {1, 2, 3, 4}}});
    try {
        meshPositions(bytes);
        FAIL() << "read packed positions";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "scenegraph: element is not made of floats");
    }
    EXPECT_THROW(meshPositions(std::vector<std::uint8_t>{1, 2, 3}), std::runtime_error);
}

} // namespace
} // namespace wrn::scene
