#pragma once

#include "render/interface/camera.h"
#include "render/interface/records.h"
#include "render/interface/shadows.h"
#include "scene/effects/particle_vertex.h"
#include "scene/lighting/object_lighting.h"
#include "scene/model/image.h"
#include "scene/model/instance.h"
#include "scene/model/material.h"
#include "scene/model/transform.h"
#include "scene/shadows/object_shadow_kinds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wrn::scene {
struct Scene;
struct SharedImages;
} // namespace wrn::scene

namespace wrn::render {

// The one drawing interface the game holds; nothing above it sees the GPU. Operations are declared in their
// fixed slot order. The state half (RendererState) implements every setter that needs no GPU; the bodies here
// serve back-ends that lack a feature.
//
// Threads: where capabilities().preparesOffThread holds, the const preparers `prepare`, `prepareAddition`,
// `leaveOutPrepared` and `prepareImposterTextures` may run on worker threads, several at once and while the
// owning thread draws; they touch no state of the renderer's but the prepared record they return or are given.
// Every other call, `upload`, `swap`, `addPrepared`, `addImposters`, `makePreparedLevels`, the prepared pictures
// (`startPreparedImages`, `takePreparedImages`, `releasePictureTargets`), drawing and every setter, runs only on
// the thread that owns the window.
class IRenderer {
public:
    // A back-end's prepared scene, with the scene state the renderer lends and takes back.
    class PreparedBase {
    public:
        virtual ~PreparedBase() = default;
        // Frees up to `count` textures, and everything else once no texture is left.
        virtual void releaseSome(std::size_t count) = 0;

        std::vector<scene::Material> materials{};
        std::vector<scene::Instance> instances{};
        std::optional<scene::ObjectLighting> lighting{};
        std::vector<scene::ObjectLighting> lightings{};
    };
    using Prepared = std::unique_ptr<PreparedBase>;

    class AdditionBase {
    public:
        virtual ~AdditionBase() = default;
    };
    class ImposterTexturesBase {
    public:
        virtual ~ImposterTexturesBase() = default;
    };
    // Pictures whose drawing has started; destroying one in flight waits for the GPU.
    class PicturesBase {
    public:
        virtual ~PicturesBase() = default;
    };

    // One picture asked of a prepared scene.
    struct PreparedShot {
        Camera camera{};
        std::uint32_t width = 0; // 1..8192
        std::uint32_t height = 0;
        std::vector<unsigned char> shown{};    // per instance, as `show`
        std::vector<unsigned char> poolSees{}; // per instance, what the pool reflects; empty without a pool
    };

    virtual ~IRenderer() = default;

    virtual Capabilities capabilities() const = 0;
    virtual Prepared prepare(const scene::Scene& scene) const = 0;
    virtual void upload(Prepared scene) = 0;
    virtual Prepared swap(Prepared scene) = 0;
    virtual bool uploaded() = 0;
    virtual void show(std::vector<unsigned char> shown) = 0;
    virtual void setSprites(const std::vector<std::pair<int, const scene::Image*>>& pictures) = 0;
    virtual void setClearColor(float r, float g, float b) = 0;
    virtual void showSprites(std::vector<Sprite>& sprites, bool worldShown) = 0;
    virtual void showParticles(std::vector<scene::ParticleVertex>& vertices, std::vector<ParticleBatch>& batches) = 0;
    virtual void setSpriteScale(float scale) = 0;
    virtual bool draw(const Camera& camera) = 0;
    virtual bool drawToFile(const Camera& camera, unsigned width, unsigned height,
                            const std::filesystem::path& path) = 0;
    virtual std::optional<scene::Image> drawInstancesToImage(const Camera& camera, unsigned width, unsigned height,
                                                             std::optional<scene::ObjectLighting> lighting) = 0;
    virtual bool makePreparedLevels(Prepared& scene, std::size_t count);
    virtual void releasePictureTargets();
    virtual std::unique_ptr<PicturesBase> startPreparedImages(Prepared& scene, const std::vector<PreparedShot>& shots);
    virtual std::optional<std::vector<scene::Image>> takePreparedImages(PicturesBase& pictures);
    virtual std::string backend() const = 0;
    virtual std::string device() const = 0;
    virtual void benchmark(const Camera& camera, unsigned width, unsigned height, int frames) = 0;
    virtual void setJoints(std::size_t instance, const std::vector<scene::Transform>& joints) = 0;
    virtual void setMorphWeights(std::size_t instance, const std::vector<float>& weights) = 0;
    virtual void setEyes(std::size_t instance, const std::array<float, 4>& eyes) = 0;
    virtual void setPlace(std::size_t instance, const scene::Transform& place) = 0;
    virtual void setMaterials(std::size_t instance, std::vector<int> materials) = 0;
    virtual void addMaterials(const scene::Scene& scene) = 0;
    virtual void addMeshes(const scene::Scene& scene) = 0;
    virtual void replaceMeshes(const scene::Scene& scene, const std::vector<std::size_t>& meshes) = 0;
    // Ranges are (first vertex, vertex count).
    virtual void updateMeshVertices(const scene::Scene& scene, std::size_t mesh,
                                    const std::vector<std::pair<unsigned, unsigned>>& ranges);
    virtual std::unique_ptr<AdditionBase> prepareAddition(const scene::Scene& scene,
                                                          const std::vector<int>& knownImages) const;
    virtual void leaveOutPrepared(std::unique_ptr<AdditionBase>& addition,
                                  const std::vector<std::size_t>& images) const;
    virtual void addPrepared(const scene::Scene& scene, std::unique_ptr<AdditionBase> addition);
    virtual void setInstance(const scene::Scene& scene, std::size_t instance) = 0;
    virtual void setLights(const scene::Scene& scene, std::size_t instance) = 0;
    virtual void setImages(const scene::Scene& scene, const std::vector<int>& images, bool fade) = 0;
    virtual void setImagePixels(int image, const scene::Image& pixels) = 0;
    virtual void setLightMapFade(float fade) = 0;
    virtual void setLightMapFadeFrom(const std::map<int, scene::Image>& pictures) = 0;
    virtual void setSkybox(const std::vector<scene::Image>& faces) = 0;
    virtual void setTerrainLightMap(const scene::Image& lightMap) = 0;
    virtual void setSeaLight(float light);
    virtual void setNeighborhoodSky(const std::vector<scene::Image>& pictures) = 0;
    virtual void setSurroundings(const scene::Scene& scene) = 0;
    virtual std::unique_ptr<ImposterTexturesBase> prepareImposterTextures(const scene::SharedImages& images) const;
    virtual void addImposters(const scene::Scene& scene, std::unique_ptr<ImposterTexturesBase> textures);
    virtual void setImposterLight(const std::array<float, 3>& light) = 0;
    virtual void setImpostersShown(bool shown) = 0;
    virtual void setImposterAlpha(unsigned lot, float alpha) = 0;
    virtual void setImpostersLeftOut(std::set<unsigned> lots) = 0;
    virtual void setObjectLighting(std::optional<scene::ObjectLighting> lighting) = 0;
    virtual void setTime(float seconds) = 0;
    virtual void setLotTime(double seconds) = 0;
    virtual void setShadowOptions(const scene::objectshadow::Options& options) = 0;
    virtual void setReflections(bool on) = 0;
    virtual void setSmoothEdges(int samples);
    virtual void setNeighborGrounds(const std::vector<std::array<float, 4>>& grounds) = 0;
    virtual void setAmbientOcclusion(float strength);
    virtual void setAmbientOcclusionHalfSize(bool halfSize);
    virtual void setTerrainTiles(float tiles) = 0;
    virtual void setSeaReflections(bool on) = 0;
    virtual void setSpecularHighlights(bool on) = 0;
    virtual void setWaitForScreen(bool wait) = 0;
    virtual double screenRefreshRate() const;
    virtual void setKeepFrames(bool keep);
    virtual bool showAgain();
    virtual void setBumpMapping(bool on) = 0;
    virtual void setFloorAndWallNormalMapping(bool on) = 0;
    virtual void setSoftSkinLight(bool on) = 0;
    virtual void setShadows(Shadows shadows) = 0;
    virtual void setHighlight(unsigned id, float amount) = 0;
    virtual void setTileHighlight(std::optional<TileHighlight> highlight) = 0;
    virtual void setShapeColor(std::size_t instance, std::optional<std::array<float, 4>> color) = 0;
    virtual void setRefusedLook(std::size_t instance, bool refused) = 0;
};

} // namespace wrn::render
