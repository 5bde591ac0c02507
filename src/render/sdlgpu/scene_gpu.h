#pragma once

#include "render/plan/shadow_uniforms.h"
#include "render/plan/terrain_draws.h"
#include "render/sdlgpu/sdl_gpu_renderer.h"
#include "render/sdlgpu/uploads.h"
#include "scene/model/scene.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace wrn::render {

// One drawn imposter part: its kind, lot, pictures, the shader's three floats, index range and box.
struct SdlGpuRenderer::ImposterDraw {
    std::uint8_t kind = 0;
    std::uint32_t lot = 0;
    SDL_GPUTexture* picture = nullptr;
    SDL_GPUTexture* lightMap = nullptr; // none when the part has none
    std::array<float, 3> values{};
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t firstVertex = 0;
    std::array<float, 3> boxLow{};
    std::array<float, 3> boxHigh{};
};

// The sea's values of the frame's shared block, kept with the painted terrain.
struct SdlGpuRenderer::SeaValues {
    float seaValue = 0;
    float lastWaterSetting = 0;
    float gradientCount = 0;
    float waterStyle = 0;
    float waterLevel = 0;
    float seaLight = 1;
    float depthColumns = 0;
    float depthRows = 0;
    std::array<float, 4> depthPlacement{};
    std::array<Float4, 64> gradient{};
};

// The sea's values into the frame's shared block.
void copySea(const SdlGpuRenderer::SeaValues& sea, ShadowUniforms& shared);

// Everything one drawn scene keeps on the GPU. It holds no device: its objects go only through `release`, and
// its destructor frees memory alone.
struct SdlGpuRenderer::SceneGpu {
    // One batch of a scene's texture uploads.
    struct Copy {
        SDL_GPUDevice* device;
        render_detail::UploadPass& pass;
        std::vector<SDL_GPUTexture*>& pendingMipmaps;
        scene::Image white; // one opaque white texel, for pictures that must exist but have no pixels

        Copy(SDL_GPUDevice* gpu, render_detail::UploadPass& uploads, std::vector<SDL_GPUTexture*>& pending);
        // A 2-D array texture; `layerData` gives each layer's first-level bytes. Throws on failure.
        SDL_GPUTexture* array(SDL_GPUTextureFormat format, std::uint32_t width, std::uint32_t height,
                              std::uint32_t layers, std::uint32_t levels, std::uint32_t bytesPerTexel,
                              const std::function<const void*(std::uint32_t layer)>& layerData);
        // An RGBA texture of the image, or of the white texel when it has no pixels. Throws on failure.
        SDL_GPUTexture* plain(const scene::Image& image, bool mipmapped);
    };

    std::vector<SDL_GPUTexture*> imageTextures{}; // by scene image; none without pixels
    SDL_GPUTexture* white = nullptr;
    std::vector<GpuMesh> meshes{};
    std::vector<MeshBuffers> slots{};
    SDL_GPUTexture* skybox = nullptr;
    std::vector<SDL_GPUTexture*> envCubes{}; // by scene cube; none where the faces make no cube
    SDL_GPUTexture* blackCube = nullptr;
    std::map<int, SDL_GPUTexture*> fadeFrom{}; // by image: what it showed before its light map was replaced
    float lightMapFade = 1;
    // One streamed image: the size its texture was made for and its own upload transfer buffer.
    struct Streamed {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        SDL_GPUTransferBuffer* upload = nullptr;
    };
    std::map<int, Streamed> streams{}; // by image

    // The painted terrain (terrain_upload.cpp).
    SDL_GPUBuffer* terrainVertices = nullptr;
    SDL_GPUBuffer* terrainIndices = nullptr;
    std::uint32_t terrainIndexCount = 0;
    SDL_GPUTexture* paint = nullptr;
    SDL_GPUTexture* weights = nullptr;
    SDL_GPUTexture* secondWeights = nullptr;
    SDL_GPUTexture* terrainLightMap = nullptr;
    SDL_GPUTexture* gradient = nullptr;
    TerrainBlock terrainBlock{};
    SeaValues sea{};
    SDL_GPUBuffer* seaDepth = nullptr;
    SDL_GPUBuffer* waterVertices = nullptr;
    SDL_GPUBuffer* waterIndices = nullptr;
    std::uint32_t waterIndexCount = 0;
    float waterLevel = 0;
    SDL_GPUTexture* waterPicture = nullptr;
    SDL_GPUTexture* waterSky = nullptr;
    std::array<float, 12> waterValues{};
    bool waterSea = false; // the terrain's first water flag
    SDL_GPUBuffer* roadVertices = nullptr;
    SDL_GPUBuffer* roadIndices = nullptr;
    std::uint32_t roadIndexCount = 0;
    SDL_GPUTexture* roadPictures = nullptr;
    float roadTextureScale = 1280;
    SDL_GPUBuffer* imposterVertices = nullptr;
    SDL_GPUBuffer* imposterIndices = nullptr;
    std::vector<SDL_GPUTexture*> imposterTextures{}; // by shared imposter image
    std::vector<ImposterDraw> imposterDraws{};

    // Records and submits every upload of the scene and waits for them.
    void upload(SDL_GPUDevice* device, const scene::Scene& scene, std::vector<SDL_GPUTexture*>& pendingMipmaps);
    void uploadImages(Copy& copy, const scene::Scene& scene);
    void uploadMeshes(Copy& copy, const scene::Scene& scene);
    void uploadTerrainGrid(Copy& copy, const scene::PaintedTerrain& terrain);
    void uploadTerrainTextures(Copy& copy, const scene::PaintedTerrain& terrain);
    // The underwater gradient and the sea's depths and values (`sea`).
    void uploadSeaValues(Copy& copy, const scene::PaintedTerrain& terrain, float seaLight);
    void uploadWater(Copy& copy, const scene::PaintedTerrain& terrain);
    void uploadRoads(Copy& copy, const scene::PaintedTerrain& terrain);
    // Uploads the shared images not yet uploaded and rebuilds the records and buffers.
    void uploadImposters(Copy& copy, const scene::PaintedTerrain& terrain);
    // A mipmapped cube of six pictures of the first one's size, waiting on the pending levels.
    static SDL_GPUTexture* uploadSkyCube(Copy& copy, const std::vector<scene::Image>& pictures);
    static SDL_GPUTexture* uploadImposterTexture(Copy& copy, const scene::Image& image);
    void releaseImposters(SDL_GPUDevice* device);
    // Releases every GPU object; a second call does nothing.
    void release(SDL_GPUDevice* device);
    // Releases up to `count` textures from the end of the image list, then of the imposter textures; true once
    // both are empty.
    bool releaseTextures(SDL_GPUDevice* device, std::size_t count);
};

// The back-end's prepared scene: the state half in the base, the GPU half here.
class SdlGpuRenderer::GpuPrepared : public IRenderer::PreparedBase {
public:
    GpuPrepared() = default;
    GpuPrepared(SDL_GPUDevice* gpu, std::uint64_t number);
    ~GpuPrepared() override;
    GpuPrepared(const GpuPrepared&) = delete;
    GpuPrepared& operator=(const GpuPrepared&) = delete;

    void releaseSome(std::size_t count) override;
    void release();

    SDL_GPUDevice* device = nullptr;
    std::unique_ptr<SceneGpu> scene{};
    std::vector<SDL_GPUTexture*> pendingMipmaps{};
    std::uint64_t serial = 0; // from one process-wide counter; the first prepared scene is 1
};

// Imposter textures made on a worker, waiting to be moved into the shown scene.
class SdlGpuRenderer::GpuImposterTextures : public IRenderer::ImposterTexturesBase {
public:
    explicit GpuImposterTextures(SDL_GPUDevice* gpu) : device(gpu) {}
    ~GpuImposterTextures() override;
    GpuImposterTextures(const GpuImposterTextures&) = delete;
    GpuImposterTextures& operator=(const GpuImposterTextures&) = delete;

    SDL_GPUDevice* device;
    std::vector<SDL_GPUTexture*> textures{}; // one per shared image, in order
};

} // namespace wrn::render
