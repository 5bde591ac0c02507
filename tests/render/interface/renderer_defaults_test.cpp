/*
 * Calls the interface's default bodies through StubRenderer, which lists the calls that reach it
 * in `calls`. An empty list shows that a default passed nothing on; a filled one shows which basic
 * upload it fell back to.
 */
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace wrn::render {
namespace {

class NoPictures : public IRenderer::PicturesBase {};
class NoAddition : public IRenderer::AdditionBase {};

// The bodies a back-end without a feature inherits, seen through a back-end that only records its calls.
TEST(RendererDefaults, preparedPicturesAreDoneAtOnceWithNothing) {
    test::StubRenderer renderer;
    IRenderer& r = renderer;
    IRenderer::Prepared prepared = std::make_unique<test::StubPrepared>();
    EXPECT_TRUE(r.makePreparedLevels(prepared, 3));
    EXPECT_EQ(r.startPreparedImages(prepared, {IRenderer::PreparedShot{}}), nullptr);
    NoPictures pictures;
    const auto taken = r.takePreparedImages(pictures);
    // The optional holds a list, so the work counts as finished, and the list is empty because no
    // pictures were started.
    ASSERT_TRUE(taken.has_value());
    EXPECT_TRUE(taken->empty());
    r.releasePictureTargets();
    EXPECT_TRUE(renderer.calls.empty());
}

TEST(RendererDefaults, preparersGiveNothing) {
    test::StubRenderer renderer;
    const IRenderer& r = renderer;
    const scene::Scene scene;
    EXPECT_EQ(r.prepareAddition(scene, {0, -1}), nullptr);
    std::unique_ptr<IRenderer::AdditionBase> addition = std::make_unique<NoAddition>();
    r.leaveOutPrepared(addition, {0});
    // leaveOutPrepared gets the unique_ptr itself and must leave it owning its object.
    EXPECT_NE(addition, nullptr);
}

TEST(RendererDefaults, changesFallBackToWholeUploads) {
    const scene::Scene scene;
    test::StubRenderer renderer;
    IRenderer& r = renderer;
    // Two vertex ranges of mesh 4 are given, but the default ignores them and replaces the mesh
    // whole, once.
    r.updateMeshVertices(scene, 4, {{0, 3}, {10, 2}});
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"replaceMeshes"}));
    EXPECT_EQ(renderer.replacedMeshes, (std::vector<std::vector<std::size_t>>{{4}}));

    // Cleared so that the next comparison sees one call's effects alone.
    renderer.calls.clear();
    r.addPrepared(scene, std::make_unique<NoAddition>());
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"addMaterials", "addMeshes"}));

    renderer.calls.clear();
    r.addImposters(scene, nullptr);
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"setSurroundings"}));
}

TEST(RendererDefaults, framesAndOptionsWithoutTheFeature) {
    test::StubRenderer renderer;
    IRenderer& r = renderer;
    EXPECT_EQ(r.screenRefreshRate(), 0.0);
    r.setKeepFrames(true);
    // Keeping frames was asked for just before, yet the answer stays false, as the default keeps
    // none.
    EXPECT_FALSE(r.showAgain());
    r.setSeaLight(0.5f);
    r.setSmoothEdges(4);
    r.setAmbientOcclusion(1);
    r.setAmbientOcclusionHalfSize(true);
    EXPECT_TRUE(renderer.calls.empty());
}

} // namespace
} // namespace wrn::render
