#pragma once

#include "render/interface/renderer_state.h"
#include "scene/model/scene.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

// A back-end without a GPU: the state half is the real one, every back-end operation only records its name
// (and, for replaceMeshes, the meshes it was given) so a test can see which calls the interface made.
class StubRenderer : public render::RendererState {
public:
    StubRenderer() = default;
    StubRenderer(StubRenderer&&) = default;
    StubRenderer& operator=(StubRenderer&&) = default;
    ~StubRenderer() override;

    std::vector<std::string> calls;
    std::vector<std::vector<std::size_t>> replacedMeshes;
    render::Capabilities offered{};      // what capabilities() answers
    std::optional<scene::Image> picture; // what drawInstancesToImage answers

    render::Capabilities capabilities() const override { return offered; }
    Prepared prepare(const scene::Scene&) const override { return nullptr; }
    void upload(Prepared) override { calls.push_back("upload"); }
    Prepared swap(Prepared scene) override {
        calls.push_back("swap");
        return scene;
    }
    bool uploaded() override { return true; }
    void setSprites(const std::vector<std::pair<int, const scene::Image*>>&) override { calls.push_back("setSprites"); }
    bool draw(const render::Camera&) override {
        calls.push_back("draw");
        return false;
    }
    bool drawToFile(const render::Camera&, unsigned, unsigned, const std::filesystem::path&) override {
        calls.push_back("drawToFile");
        return false;
    }
    std::optional<scene::Image> drawInstancesToImage(const render::Camera&, unsigned, unsigned,
                                                     std::optional<scene::ObjectLighting>) override {
        calls.push_back("drawInstancesToImage");
        return picture;
    }
    std::string backend() const override { return "stub"; }
    std::string device() const override { return "stub card"; }
    void benchmark(const render::Camera&, unsigned, unsigned, int) override { calls.push_back("benchmark"); }
    void addMaterials(const scene::Scene&) override { calls.push_back("addMaterials"); }
    void addMeshes(const scene::Scene&) override { calls.push_back("addMeshes"); }
    void replaceMeshes(const scene::Scene&, const std::vector<std::size_t>& meshes) override {
        calls.push_back("replaceMeshes");
        replacedMeshes.push_back(meshes);
    }
    void setImages(const scene::Scene&, const std::vector<int>&, bool) override { calls.push_back("setImages"); }
    void setImagePixels(int, const scene::Image&) override { calls.push_back("setImagePixels"); }
    void setLightMapFade(float) override { calls.push_back("setLightMapFade"); }
    void setLightMapFadeFrom(const std::map<int, scene::Image>&) override { calls.push_back("setLightMapFadeFrom"); }
    void setSkybox(const std::vector<scene::Image>&) override { calls.push_back("setSkybox"); }
    void setTerrainLightMap(const scene::Image&) override { calls.push_back("setTerrainLightMap"); }
    void setNeighborhoodSky(const std::vector<scene::Image>&) override { calls.push_back("setNeighborhoodSky"); }
    void setSurroundings(const scene::Scene&) override { calls.push_back("setSurroundings"); }
    void setWaitForScreen(bool) override { calls.push_back("setWaitForScreen"); }
    // Kept apart from `calls`, whose order frame tests read: the instances whose look was set, in order.
    void setShapeColor(std::size_t instance, std::optional<std::array<float, 4>> color) override {
        shapeColoured.push_back(instance);
        RendererState::setShapeColor(instance, color);
    }
    void setRefusedLook(std::size_t instance, bool refused) override {
        refusedLooks.push_back(instance);
        RendererState::setRefusedLook(instance, refused);
    }
    std::vector<std::size_t> shapeColoured;
    std::vector<std::size_t> refusedLooks;
};

// Hands `count` default instances over one by one, the way the game fills a renderer.
inline void fillInstances(render::RendererState& renderer, std::size_t count) {
    scene::Scene scene;
    scene.instances.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        renderer.setInstance(scene, i);
}

// A prepared scene that only carries the state the renderer lends and takes back.
class StubPrepared : public render::IRenderer::PreparedBase {
public:
    void releaseSome(std::size_t) override {}
};

} // namespace wrn::test
