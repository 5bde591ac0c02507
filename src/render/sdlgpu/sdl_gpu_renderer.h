#pragma once

#include "render/interface/renderer_state.h"
#include "render/interface/resource_query.h"
#include "render/plan/draw.h"
#include "render/plan/draw_uniforms.h"
#include "render/plan/mesh_packing.h"
#include "render/plan/shadow_uniforms.h"
#include "render/plan/views.h"
#include "render/sdlgpu/device_state.h"
#include "render/sdlgpu/frame_target.h"
#include "render/sdlgpu/mirror_passes.h"
#include "render/sdlgpu/pass_pipelines.h"
#include "render/sdlgpu/picture_targets.h"
#include "render/sdlgpu/pool_caustics.h"
#include "render/sdlgpu/renderer_object_shadows.h"
#include "render/sdlgpu/renderer_occlusion.h"
#include "render/sdlgpu/scene_drawing.h"
#include "render/sdlgpu/uploads.h"
#include "render/sdlgpu/zora_shadows.h"

#include <SDL3/SDL_gpu.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Window;

namespace wrn::render {

namespace render_detail {
// what + ": " + the GPU interface's last error.
std::runtime_error sdlError(const char* what);
} // namespace render_detail

// The shading interface a device is made for: the suffix of its shader files and its name in messages.
struct ShaderInterface {
    SDL_GPUShaderFormat format;
    const char* suffix;
    const char* name;
};
ShaderInterface shaderInterface(SDL_GPUShaderFormat formats);

// The back-end over SDL3's GPU interface. It owns the device, the window claim, the pipeline sets, the samplers,
// the fixed targets and the shown scene, and records the frame in its order; each pass before the main one is a
// member with its own state and work, which draws the scene through `SceneDrawing`.
class SdlGpuRenderer final : public RendererState, public ResourceQuery, public SceneDrawing {
public:
    static constexpr int kSceneModes = render::kSceneModes;
    static constexpr int kScenePipelines = render::kScenePipelines;
    static constexpr int kParticleModes = render::kParticleModes;
    static constexpr int kImposterModes = render::kImposterModes;
    using PassPipelines = render::PassPipelines;
    using DevicePipelines = render::DevicePipelines;
    using Samplers = render::Samplers;
    using FixedTargets = render::FixedTargets;

    using OcclusionPipelines = render::OcclusionPipelines;
    using OcclusionTargets = render::OcclusionTargets;
    using FrameTarget = render::FrameTarget;
    using MirrorTarget = render::MirrorTarget;
    using Mirrored = render::Mirrored;
    using ShownGlass = render::ShownGlass;
    using TransferPool = render::TransferPool;
    static constexpr int kMirrorSlots = MirrorPasses::kSlots;

    // Scene uploads (scene_gpu.h).
    using MeshBuffers = render::MeshBuffers;
    struct SceneGpu;
    class GpuPrepared;
    // The painted terrain's imposters (scene_gpu.h).
    struct ImposterDraw;
    struct SeaValues;
    class GpuImposterTextures;
    // Scene changes (scene_changes.h) and prepared pictures (prepared_pictures.h).
    class GpuAddition;
    class GpuPictures;
    struct PictureEntry;

    // One per-frame stream: its GPU buffer, the buffer's capacity (joints in floats, sprites and particles in
    // vertices) and the transfer buffer that feeds it.
    struct StreamBuffers {
        SDL_GPUBuffer* buffer = nullptr;
        std::uint32_t capacity = 0;
        StreamUpload upload{};
    };

    // The sprite texture slots and their sizes, by sprite texture number.
    struct SpriteSlots {
        std::vector<SDL_GPUTexture*> textures{};
        std::vector<std::array<std::uint32_t, 2>> sizes{};
    };

    using Frame = render::GpuFrame;

    // Throws std::runtime_error when there is no usable GPU, the window can't be claimed, or a shader, pipeline or
    // fixed target is refused; nothing is left allocated then.
    SdlGpuRenderer(SDL_Window* window, const std::filesystem::path& shaderFolder);
    ~SdlGpuRenderer() override;
    SdlGpuRenderer(const SdlGpuRenderer&) = delete;
    SdlGpuRenderer& operator=(const SdlGpuRenderer&) = delete;

    Capabilities capabilities() const override;
    std::string backend() const override;
    std::string device() const override;
    void setSmoothEdges(int samples) override;
    int mostSmoothEdgeSamples() const;

    // The scene shown: prepared on a worker, uploaded and swapped in; drawn to the window or a picture.
    Prepared prepare(const scene::Scene& scene) const override;
    void upload(Prepared scene) override;
    Prepared swap(Prepared scene) override;
    bool uploaded() override;
    void setSprites(const std::vector<std::pair<int, const scene::Image*>>& pictures) override;
    bool draw(const Camera& camera) override;
    bool drawToFile(const Camera& camera, unsigned width, unsigned height, const std::filesystem::path& path) override;
    std::optional<scene::Image> drawInstancesToImage(const Camera& camera, unsigned width, unsigned height,
                                                     std::optional<scene::ObjectLighting> lighting) override;
    void benchmark(const Camera& camera, unsigned width, unsigned height, int frames) override;
    // prepared_pictures.cpp: pictures of a prepared scene that is not shown.
    bool makePreparedLevels(Prepared& scene, std::size_t count) override;
    void releasePictureTargets() override;
    std::unique_ptr<PicturesBase> startPreparedImages(Prepared& scene, const std::vector<PreparedShot>& shots) override;
    std::optional<std::vector<scene::Image>> takePreparedImages(PicturesBase& pictures) override;
    // scene_changes.cpp, scene_additions.cpp: the shown scene changed in place.
    void addMaterials(const scene::Scene& scene) override;
    void addMeshes(const scene::Scene& scene) override;
    void replaceMeshes(const scene::Scene& scene, const std::vector<std::size_t>& meshes) override;
    void updateMeshVertices(const scene::Scene& scene, std::size_t mesh,
                            const std::vector<std::pair<unsigned, unsigned>>& ranges) override;
    std::unique_ptr<AdditionBase> prepareAddition(const scene::Scene& scene,
                                                  const std::vector<int>& knownImages) const override;
    void leaveOutPrepared(std::unique_ptr<AdditionBase>& addition,
                          const std::vector<std::size_t>& images) const override;
    void addPrepared(const scene::Scene& scene, std::unique_ptr<AdditionBase> addition) override;
    void setImages(const scene::Scene& scene, const std::vector<int>& images, bool fade) override;
    void setImagePixels(int image, const scene::Image& pixels) override;
    void setLightMapFade(float fade) override;
    void setLightMapFadeFrom(const std::map<int, scene::Image>& pictures) override;
    void setSkybox(const std::vector<scene::Image>& faces) override;
    // terrain_changes.cpp: the neighborhood's imposters, light map, sky and sea light changed in place.
    void setTerrainLightMap(const scene::Image& lightMap) override;
    void setSeaLight(float light) override;
    void setNeighborhoodSky(const std::vector<scene::Image>& pictures) override;
    void setSurroundings(const scene::Scene& scene) override;
    std::unique_ptr<ImposterTexturesBase> prepareImposterTextures(const scene::SharedImages& images) const override;
    void addImposters(const scene::Scene& scene, std::unique_ptr<ImposterTexturesBase> textures) override;
    void setWaitForScreen(bool wait) override;

    const std::vector<GpuMesh>& meshes() const override;
    bool hasImage(int image) const override;
    bool hasEnvCube(int image) const override;
    bool hasFadeFrom(int image) const override;
    float lightMapFade() const override;
    bool skinReady(unsigned mesh) const override;

    // renderer_draw.cpp: the frame, recorded into any target, and its steps in the order `render` takes them.
    bool render(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* target, unsigned width, unsigned height,
                const Camera& camera);
    // The main pass's colour and depth: multisampled while edges are smoothed, else the depth alone.
    struct MainTargets {
        SDL_GPUTexture* colour = nullptr;
        SDL_GPUTexture* depth = nullptr;
        bool smooth = false;
    };
    struct DrawLists;
    void startFrame();
    bool mainTargets(unsigned width, unsigned height, MainTargets& main);
    void uploadFrameStreams(SDL_GPUCommandBuffer* commands);
    Frame frameFor(SDL_GPUCommandBuffer* commands, const Camera& camera, unsigned width, unsigned height) const;
    // The lighting uploads and the Zora shadow atlas of a full frame; the frame's shared block.
    ShadowUniforms frameLighting(const Frame& frame);
    // The frame's caustics and draw lists.
    DrawLists& collectFrame(const Frame& frame, ShadowUniforms& shared);
    // The pictures the main pass shows: water reflection, pool and sea mirrors, wall mirrors.
    void drawMirrorPasses(Frame& frame, const DrawLists& lists);
    bool beginMainPass(Frame& frame, SDL_GPUTexture* target, const MainTargets& main, bool depthLaid);
    void drawMainPass(const Frame& frame, const DrawLists& lists, ShadowUniforms& shared, bool occluded,
                      bool depthLaid);
    bool drawOffscreen(const Camera& camera, unsigned width, unsigned height, scene::Image& out);
    bool showAgain() override;
    void setKeepFrames(bool keep) override;
    double screenRefreshRate() const override;

    // The Zora shadow atlas and its blur, before the scene.
    const ZoraShadows& zoraShadowPass() const { return zoraShadows; }

    // What the lighting subsystem computed, taken to the GPU each time `setShadows` hands it over.
    LightingUploads& lightingUploadPass() { return lightingUploads; }
    // Read by the bounce pass: the values and buffers in force (zero and none while absent).
    const std::array<float, 20>& objectShadowValues() const { return lightingUploads.objectShadows; }
    const std::array<float, 20>& litGroundValues() const { return lightingUploads.litGround; }
    const std::array<float, 8>& filledLightValues() const { return lightingUploads.filledLight; }
    SDL_GPUBuffer* litGroundBuffer() const { return lightingUploads.litGroundBuffer; }
    SDL_GPUBuffer* filledLightBuffer() const { return lightingUploads.filledLightBuffer; }
    SDL_GPUBuffer* zoraBallBuffer() const { return lightingUploads.ballBuffer; }
    // Zora whose three balls are uploaded.
    std::uint32_t zoraBallCount() const { return lightingUploads.ballCount; }
    // The mirrored views drawn into targets of their own, and the glass that shows them.
    MirrorPasses& mirrorPasses() { return mirrors; }
    const MirrorTarget& reflectionTarget() const { return mirrors.reflection; }
    const std::array<MirrorTarget, kMirrorSlots>& mirrorImageTargets() const { return mirrors.images; }
    const std::vector<ShownGlass>& shownGlasses() const { return mirrors.glassesShown; }

    // The pool light, caustics and pool shadow map, before the scene.
    const PoolCaustics& poolCausticsPass() const { return poolCaustics; }
    // renderer_draw_water.cpp: the water surfaces of the main pass, showing the pictures drawn before it.
    // One pool surface showing the pool mirror; the caller has bound its slot's index buffer.
    void drawPoolSurface(const Frame& frame, const Draw& draw);
    // One pond with its own shader: its environment cube and two moving pond pictures.
    void drawPondWater(const Frame& frame, const Draw& draw);
    // One skirt sea showing the water reflection or its own mirror.
    void drawSkirtSea(const Frame& frame, const Draw& draw);
    // The neighborhood's water sheet showing the water reflection.
    void drawWater(const Frame& frame);
    const MirrorTarget& poolMirrorTarget() const { return mirrors.pool; }
    const MirrorTarget& seaMirrorTarget() const { return mirrors.sea; }
    bool seaReflectionShown() const { return mirrors.seaReflectionReady; }
    bool poolMirrorShown() const { return mirrors.poolDrawn; }

    // renderer_draw_lists.cpp: the scene's draws into a begun render pass.
    SDL_GPUTexture* depthFor(FrameTarget& buffer, unsigned width, unsigned height);
    SDL_GPUTexture* smoothTarget(FrameTarget& buffer, bool depth, unsigned width, unsigned height);
    // How the passes before the main one draw the shown scene.
    const PassPipelines& passPipelines() const override { return *pipelinesInForce; }
    SDL_GPUTexture* lotSky() const override;
    SDL_GPUTexture* waterSky() const override;
    void drawSky(const Frame& frame, SDL_GPURenderPass* pass, SDL_GPUTexture* cube,
                 const std::array<float, 12>& camera) override;
    void drawList(const Frame& frame, std::span<const Draw> draws, int blended, std::span<const DrawUniforms> uniforms,
                  bool depthLaid) override;
    void drawMirroredGround(const Frame& frame) override;
    // The steps of one list draw (renderer_draw_lists.cpp).
    struct ListBindings;
    // Draws a pond, pool, skirt sea or shown mirror glass with its own shader; whether it took the draw (taken
    // draws that lack their pictures are left out).
    bool drawWaterOrGlass(const Frame& frame, const Draw& draw, ListBindings& bound);
    // The scene pipeline index of a draw's sides and skinning, before its mode is added.
    static int pipelineBase(const Draw& draw);
    const std::array<SDL_GPUGraphicsPipeline*, kScenePipelines>& scenePipelines(const Frame& frame) const;
    // False when the pipeline is missing, so the draw is left out.
    bool bindScenePipeline(const Frame& frame, int index, bool skinned, ListBindings& bound);
    std::array<SDL_GPUTextureSamplerBinding, 16> scenePictures(const DrawUniforms& u) const;
    void pushSceneUniforms(const Frame& frame, const DrawUniforms& u, bool skinned, ListBindings& bound);
    // `depthFirst` is the depth-only pipeline drawn before, or -1.
    void drawScenePrimitive(const Frame& frame, const GpuPrimitive& primitive, const MeshBuffers& slot, int pipeline,
                            int depthFirst);
    void drawBlended(const Frame& frame, const std::vector<Draw>& blended) override;
    void drawParticles(const Frame& frame, const ParticleBatch& batch);
    void drawSprites(const Frame& frame);
    SDL_GPUTexture* textureFor(const TextureBinding& binding) const override;
    const MeshBuffers* bindSlot(SDL_GPURenderPass* pass, const GpuPrimitive& primitive,
                                const MeshBuffers*& boundSlot) const override;
    Sint32 bindMeshInput(SDL_GPURenderPass* pass, const MeshBuffers& slot, const GpuPrimitive& primitive,
                         SDL_GPUBuffer* joints) const override;
    void drawRigid(const Frame& frame, const GpuPrimitive& primitive) override;
    const MeshBuffers* shownSlot(const GpuPrimitive& primitive) const override;
    SDL_GPUBuffer* jointBuffer() const override { return jointBuffers.buffer; }
    // One draw of every index of a one-stream vertex buffer and its 32-bit index buffer.
    static void drawWhole(SDL_GPURenderPass* pass, SDL_GPUBuffer* vertices, SDL_GPUBuffer* indices,
                          std::uint32_t indexCount);
    // renderer_terrain_draws.cpp: the painted terrain, its roads and imposters; a full frame draws all three.
    void drawTerrain(const Frame& frame, SDL_GPURenderPass* pass, const Mat4& viewProj, bool mirrored);
    void drawRoads(const Frame& frame);
    void drawImposters(SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass, const Mat4& viewProj);
    void drawNeighborhood(const Frame& frame);
    const FrameTarget& windowDepthTarget() const { return windowDepth; }

    // streams.cpp: this frame's uploads, each in a copy pass of its own on the frame's command buffer.
    void uploadSpriteVertices(SDL_GPUCommandBuffer* commands);
    void uploadParticleVertices(SDL_GPUCommandBuffer* commands);
    void uploadJoints(SDL_GPUCommandBuffer* commands);
    void releaseSprites();
    // scene_upload.cpp: generates the lower levels a swap could not, on the next command buffer acquired.
    void generatePendingLevels(SDL_GPUCommandBuffer* commands);
    // The pending levels and the joint pool that a command buffer recorded stay owed until it is submitted: once
    // submitted they are done, and a buffer cancelled (or lost to a failed submission) gives them back to the next.
    void recordedSubmitted();
    void cancelRecorded(SDL_GPUCommandBuffer* commands);

    void makePassPipelines(PassPipelines& set, int samples);
    void releasePassPipelines(PassPipelines& set);

    // renderer_occlusion.cpp: ambient occlusion and bounce light before the main pass.
    void setAmbientOcclusion(float strength) override;
    void setAmbientOcclusionHalfSize(bool halfSize) override;
    // The frame's occlusion step: true when it was computed (into `uniforms`, one record per opaque draw); the
    // shared block's switches are set and the depth-laid decision made.
    bool occlusionFrame(const Frame& frame, std::span<const Draw> opaque, std::vector<DrawUniforms>& uniforms,
                        ShadowUniforms& shared, bool singleSampled, bool& depthLaid);

    // Read by tests and, later, the passes.
    SDL_GPUDevice* gpuDevice() const { return gpu; }
    const PassPipelines& windowSet() const { return windowPipelines; }
    const PassPipelines& pictureSet() const { return picturePipelines; }
    const PassPipelines& smoothEdgesSet() const { return smoothPipelines; }
    const std::array<SDL_GPUGraphicsPipeline*, kScenePipelines>& mirrorFrameScene() const { return mirrors.scene; }
    const DevicePipelines& devicePipelines() const { return fixedPipelines; }
    const OcclusionPipelines& occlusionPipelines() const { return occlusion.pipelines; }
    const OcclusionTargets& occlusionTargets() const { return occlusion.targets; }
    SDL_GPUTexture* occlusionTextureInForce() const { return occlusion.inForce; }
    OcclusionPass& occlusionPass() { return occlusion; }
    const Samplers& samplers() const { return sampler; }
    const FixedTargets& fixedTargets() const { return targets; }
    SDL_GPUBuffer* placeholderStorage() const override { return placeholder; }
    int samplesInForce() const { return sampleCount; }
    const SceneGpu& shownScene() const { return *shown; }
    const SpriteSlots& spriteSlots() const { return slots; }
    const StreamBuffers& jointStream() const { return jointBuffers; }
    const StreamBuffers& spriteStream() const { return spriteBuffers; }
    const StreamBuffers& particleStream() const { return particleBuffers; }
    std::size_t pendingLevelCount() const { return pendingLevels.size(); }
    const std::shared_ptr<TransferPool>& transferPool() const { return preparedTargets.transfers; }
    // The picture targets by side: the colour texture and its depth buffer.
    const std::map<unsigned, std::pair<SDL_GPUTexture*, FrameTarget>>& pictureTargets() const {
        return preparedTargets.bySide;
    }
    const std::vector<unsigned char>& poolViewInstances() const { return preparedTargets.poolViews; }
    bool drawingPreparedImages() const { return preparedTargets.drawing; }

private:
    void create(const std::filesystem::path& folder);
    void destroy();
    SDL_GPUTextureFormat colourFormat() const;

    // renderer_pipelines.cpp
    void makeScenePipelines(const std::filesystem::path& folder, PassPipelines& set, int samples, bool forPictures);
    void makePoolPipeline(const std::filesystem::path& folder, PassPipelines& set, int samples, bool forPictures);
    void makeSpritePipeline(const std::filesystem::path& folder, PassPipelines& set, int samples);
    void makeParticlePipelines(const std::filesystem::path& folder, PassPipelines& set, int samples);
    void makeTerrainPipeline(const std::filesystem::path& folder, PassPipelines& set, int samples);
    void makeRoadPipeline(const std::filesystem::path& folder, PassPipelines& set, int samples);
    void makeImposterPipelines(const std::filesystem::path& folder, PassPipelines& set, int samples);
    void makeSkyPipeline(const std::filesystem::path& folder, PassPipelines& set, int samples);
    void makeWaterPipeline(const std::filesystem::path& folder, PassPipelines& set, int samples);
    void makeSeaPipeline(const std::filesystem::path& folder, PassPipelines& set, int samples);
    void makePondPipeline(const std::filesystem::path& folder, PassPipelines& set, int samples);
    void makeMirrorPipeline(const std::filesystem::path& folder, PassPipelines& set, int samples);
    void makeCausticsPipelines(const std::filesystem::path& folder);
    void makeShadowPipelines(const std::filesystem::path& folder);
    void makeObjectShadowPipelines(const std::filesystem::path& folder);

    // renderer_targets.cpp
    void makeSamplers();
    void makeShadowSamplers();
    void makeCausticsTargets();
    void makeShadowTargets();
    void makeObjectShadowTargets();
    SDL_GPUTexture* makeTarget(SDL_GPUTextureFormat format, Uint32 width, Uint32 height, SDL_GPUTextureUsageFlags usage,
                               const char* what);
    void releaseSamplers();
    void releaseTargets();
    void releaseDevicePipelines();

    // prepared_pictures.cpp
    struct Lend;
    void drawShot(SDL_GPUCommandBuffer* commands, const PreparedShot& shot, PictureEntry& entry);

    // scene_changes.cpp
    SDL_GPUCommandBuffer* commandsOrThrow() const;
    // Releases a texture of the shown scene, taking it off the levels still waiting.
    void releaseShownTexture(SDL_GPUTexture* texture);
    void replaceSlotBuffers(const MeshData& data, std::size_t slot, bool reused);
    void releaseUnnamedSlots();
    // terrain_changes.cpp
    template <typename Each> void uploadNow(Each&& each);

    // scene_upload.cpp, streams.cpp
    void releaseUploads();
    void releaseStreams();
    void releaseFrameTargets();

    SDL_Window* window = nullptr;
    SDL_GPUDevice* gpu = nullptr;
    std::filesystem::path shaders{};
    PassPipelines windowPipelines{};
    PassPipelines smoothPipelines{};
    PassPipelines picturePipelines{};
    const PassPipelines* pipelinesInForce = &windowPipelines; // the set the frame draws with
    DevicePipelines fixedPipelines{};
    Samplers sampler{};
    FixedTargets targets{};
    SDL_GPUBuffer* placeholder = nullptr;
    int sampleCount = 1;
    std::unique_ptr<SceneGpu> shown{};             // the drawn scene, from construction to destruction
    SDL_GPUFence* uploadFence = nullptr;           // the last swap's mip generation
    std::vector<SDL_GPUTexture*> pendingLevels{};  // of the shown scene, when its swap got no command buffer
    std::vector<SDL_GPUTexture*> levelsRecorded{}; // taken from pendingLevels by a buffer not yet submitted
    bool jointsRecorded = false;                   // the same for the joint pool's upload
    SpriteSlots slots{};
    StreamBuffers jointBuffers{};
    StreamBuffers spriteBuffers{};
    StreamBuffers particleBuffers{};
    FrameTarget windowDepth{};
    FrameTarget pictureDepth{};
    FrameTarget smoothColour{};
    FrameTarget smoothDepth{};
    FrameTarget kept{}; // the kept frame, in the window's format
    LightingUploads lightingUploads{};
    // The passes before the main one, each with its own targets, pipelines and lists.
    MirrorPasses mirrors{};
    OcclusionPass occlusion{};
    ZoraShadows zoraShadows{};
    PoolCaustics poolCaustics{};
    PictureTargets preparedTargets{};
    bool keepFrames = false;
    bool keptValid = false;
    bool waitForScreen = true;
};

} // namespace wrn::render
