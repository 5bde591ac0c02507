/*
 * Builds a scene's GPU resources, puts them on screen and takes them off again. prepare fills a
 * fresh SceneGpu on a command buffer of its own and waits for the copies; swap exchanges it with
 * the shown one and hands the outgoing scene back to the caller, who may free it at once or a few
 * textures at a time. Mip levels are generated only after the exchange: their textures travel from
 * the prepared scene's pendingMipmaps to pendingLevels, then to levelsRecorded while a command
 * buffer holds the work. Submission clears that list, and a cancelled or failed buffer puts its
 * textures back in front of pendingLevels.
 */
#include "render/sdlgpu/scene_gpu.h"

#include "diag/log.h"
#include "render/interface/scene_fields.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>

namespace wrn::render {

using render_detail::sdlError;

namespace {

// Atomic, so scenes prepared on several threads at once still get different serials. The first one
// handed out is 1.
std::atomic<std::uint64_t> lastSerial{0};

scene::Image onePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    scene::Image image;
    image.width = 1;
    image.height = 1;
    image.pixels = {r, g, b, 255};
    return image;
}

// Light maps are replaced whole as the lighting changes, so they get no mip levels.
std::set<int> lightMapImages(const scene::Scene& scene) {
    std::set<int> images;
    if (!scene.lightMaps) return images;
    const scene::LightMaps& maps = *scene.lightMaps;
    images.insert(maps.floorImages.begin(), maps.floorImages.end());
    images.insert(maps.incidenceImages.begin(), maps.incidenceImages.end());
    // Numbers that match no image have no effect, as uploadImages only asks about indexes that
    // exist.
    images.insert({maps.wallImage, maps.wallIncidenceImage, maps.groundImage});
    return images;
}

// Paint needs a grid side, one layer of weights and a picture.
bool usable(const scene::PaintedTerrain& terrain) {
    const std::size_t side = terrain.blendSize;
    // With a side of 64 the first layer needs 64 * 64 = 4096 weights. A longer list passes as
    // well.
    return side != 0 && terrain.blendWeights.size() >= side * side && !terrain.paintTextures.empty();
}

} // namespace

// Keeps references to the pass and the pending list, so a Copy must not outlive either. The white
// pixel takes the place of pictures that have none.
SdlGpuRenderer::SceneGpu::Copy::Copy(SDL_GPUDevice* gpu, render_detail::UploadPass& uploads,
                                     std::vector<SDL_GPUTexture*>& pending)
    : device(gpu), pass(uploads), pendingMipmaps(pending), white(onePixel(255, 255, 255)) {}

// Creates a 2D array texture and fills level 0 of each layer. layerData must return at least
// height * bytesPerTexel * width readable bytes for every layer from 0 to layers - 1. Unlike
// plain, this doesn't add the texture to pendingMipmaps, so a caller asking for more levels has to
// arrange their generation.
SDL_GPUTexture* SdlGpuRenderer::SceneGpu::Copy::array(SDL_GPUTextureFormat format, std::uint32_t width,
                                                      std::uint32_t height, std::uint32_t layers, std::uint32_t levels,
                                                      std::uint32_t bytesPerTexel,
                                                      const std::function<const void*(std::uint32_t)>& layerData) {
    // SDL generates mip levels by drawing into the texture, which requires the colour target
    // usage. A single level is only sampled.
    const SDL_GPUTextureUsageFlags usage =
        levels >= 2 ? SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET : SDL_GPU_TEXTUREUSAGE_SAMPLER;
    const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D_ARRAY, format, usage, width, height, layers, levels,
                                        SDL_GPU_SAMPLECOUNT_1,        0};
    render_detail::Filling<SDL_GPUTexture> texture(device, SDL_CreateGPUTexture(device, &info));
    if (!texture.get()) throw sdlError("GPU texture");
    // Computed in size_t, since the product of three 32-bit values could wrap for a large layer.
    const std::size_t bytes = std::size_t{height} * bytesPerTexel * width;
    for (std::uint32_t layer = 0; layer < layers; ++layer)
        render_detail::uploadLevel(pass, texture.get(), 0, layer, width, height, layerData(layer), bytes);
    return texture.take();
}

// Uploads one picture, or the white pixel when it has none, so the result is never null: a refused
// texture throws.
SDL_GPUTexture* SdlGpuRenderer::SceneGpu::Copy::plain(const scene::Image& image, bool mipmapped) {
    const scene::Image& picture = hasPixels(image) ? image : white;
    const std::uint32_t levels = mipmapped ? render_detail::fullLevelCount(picture.width, picture.height) : 1;
    const SDL_GPUTextureUsageFlags usage =
        levels >= 2 ? SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET : SDL_GPU_TEXTUREUSAGE_SAMPLER;
    render_detail::Filling<SDL_GPUTexture> texture(
        device, render_detail::makeTexture(device, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, usage, picture.width,
                                           picture.height, levels));
    if (!texture.get()) throw sdlError("GPU texture");
    render_detail::uploadLevel(pass, texture.get(), 0, 0, picture.width, picture.height, picture.pixels.data(),
                               picture.pixels.size());
    // The list doesn't own the texture; it only notes that the levels below 0 are still empty.
    if (levels > 1) pendingMipmaps.push_back(texture.get());
    return texture.take();
}

// Records the whole scene in one copy pass and returns when the GPU has finished it. This blocks
// the calling thread, but a scene that comes out of prepare has no copies left to wait for. The
// textures in pendingMipmaps still lack their lower levels at that point.
void SdlGpuRenderer::SceneGpu::upload(SDL_GPUDevice* device, const scene::Scene& scene,
                                      std::vector<SDL_GPUTexture*>& pendingMipmaps) {
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    if (!commands) throw sdlError("GPU command buffer");
    SDL_GPUFence* fence = nullptr;
    {
        render_detail::UploadPass pass(device, commands, SDL_BeginGPUCopyPass(commands));
        Copy copy(device, pass, pendingMipmaps);
        uploadImages(copy, scene);
        uploadMeshes(copy, scene);
        // Without usable paint, the terrain, water, roads and imposters are all left out and their
        // handles stay empty.
        if (scene.paintedTerrain && usable(*scene.paintedTerrain)) {
            const scene::PaintedTerrain& terrain = *scene.paintedTerrain;
            uploadTerrainGrid(copy, terrain);
            uploadTerrainTextures(copy, terrain);
            uploadWater(copy, terrain);
            if (!terrain.roadQuads.empty() && !terrain.roadTextures.empty()) uploadRoads(copy, terrain);
            if (!terrain.imposterParts.empty()) uploadImposters(copy, terrain);
        }
        skybox = render_detail::uploadCube(device, pass, scene.skybox);
        // One entry for each cube of the scene, in the same order, so a cube's number there is
        // also its index here.
        for (const std::vector<scene::Image>& faces : scene.envCubes)
            envCubes.push_back(render_detail::uploadCube(device, pass, faces));
        blackCube = render_detail::uploadCube(device, pass, std::vector<scene::Image>(6, onePixel(0, 0, 0)));
        // A copy pass has to be ended before its command buffer is submitted.
        pass.end();
    }
    fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    if (!fence) throw sdlError("GPU upload");
    SDL_WaitForGPUFences(device, true, &fence, 1);
    SDL_ReleaseGPUFence(device, fence);
}

void SdlGpuRenderer::SceneGpu::uploadImages(Copy& copy, const scene::Scene& scene) {
    const std::set<int> single = lightMapImages(scene);
    const std::vector<scene::Image>& images = scene.images;
    imageTextures.reserve(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        SDL_GPUTexture* texture = nullptr;
        if (hasPixels(images[i]))
            texture = render_detail::uploadTexture(copy.device, copy.pass, images[i],
                                                   !single.contains(static_cast<int>(i)), copy.pendingMipmaps);
        // A picture without pixels still gets its null entry. Leaving it out would shift the
        // numbers of all later images, which materials and light maps use as indexes.
        imageTextures.push_back(texture);
    }
    white = render_detail::uploadTexture(copy.device, copy.pass, copy.white, false, copy.pendingMipmaps);
}

// Packs all the scene's meshes into one shared set of streams, uploaded as slot 0. The meshes are
// recorded in scene order, so a mesh keeps its number.
void SdlGpuRenderer::SceneGpu::uploadMeshes(Copy& copy, const scene::Scene& scene) {
    slots.emplace_back();
    MeshData data;
    // The streams' final sizes, so packing appends without moving megabytes of vertices again and again.
    std::size_t vertices = 0;
    std::size_t indices = 0;
    for (const scene::Mesh& mesh : scene.meshes)
        for (const scene::Primitive& primitive : mesh.primitives) {
            // Positions are three floats each, so 300 floats count as 100 vertices.
            vertices += primitive.positions.size() / 3;
            indices += primitive.indices.size();
        }
    // Capped at the limits of MeshData, so a huge scene doesn't reserve more than one buffer may
    // hold.
    data.vertices.reserve(std::min(vertices * MeshData::kVertexFloats, data.maxVertexFloats));
    data.indices.reserve(std::min(indices, data.maxIndices));
    const std::vector<scene::Material>& materials = fields::sceneMaterials(scene);
    meshes.reserve(meshes.size() + scene.meshes.size());
    for (const scene::Mesh& mesh : scene.meshes)
        meshes.push_back(packMesh(mesh, materials, 0, data));
    if (data.tooLarge)
        diag::write(diag::Level::warning,
                    "renderer: the scene's meshes are too big for one GPU buffer; some are left out");
    MeshBuffers& slot = slots.front();
    auto filled = [&](SDL_GPUBufferUsageFlags usage, const auto& list) {
        return render_detail::filledBuffer(copy.device, copy.pass, usage, list.data(),
                                           list.size() * sizeof(list.front()));
    };
    // Vertices are of use only through indices, so without any indices neither buffer is made.
    // Skin and morph data are optional in the same way.
    if (!data.indices.empty()) {
        slot.vertices = filled(SDL_GPU_BUFFERUSAGE_VERTEX, data.vertices);
        slot.indices = filled(SDL_GPU_BUFFERUSAGE_INDEX, data.indices);
    }
    if (!data.skin.empty()) slot.skin = filled(SDL_GPU_BUFFERUSAGE_VERTEX, data.skin);
    if (!data.morphs.empty()) slot.morphs = filled(SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ, data.morphs);
}

// Frees everything the scene holds and leaves its lists empty and its index counts at 0. The
// SceneGpu object itself survives, so releaseUploads can empty the shown scene without leaving a
// null pointer.
void SdlGpuRenderer::SceneGpu::release(SDL_GPUDevice* device) {
    meshes.clear();
    for (SDL_GPUTexture*& texture : imageTextures)
        render_detail::releaseInto(device, texture);
    imageTextures.clear();
    for (auto& [image, texture] : fadeFrom)
        render_detail::releaseInto(device, texture);
    fadeFrom.clear();
    // Only the transfer buffer belongs to the stream. Its texture sits in imageTextures and was
    // released above.
    for (auto& [image, stream] : streams)
        if (stream.upload) SDL_ReleaseGPUTransferBuffer(device, stream.upload);
    streams.clear();
    render_detail::releaseInto(device, white);
    for (MeshBuffers& slot : slots)
        for (SDL_GPUBuffer** buffer : {&slot.vertices, &slot.indices, &slot.skin, &slot.morphs})
            render_detail::releaseInto(device, *buffer);
    slots.clear();
    for (SDL_GPUBuffer** buffer : {&terrainVertices, &terrainIndices, &waterVertices, &waterIndices, &roadVertices,
                                   &roadIndices, &imposterVertices, &imposterIndices, &seaDepth})
        render_detail::releaseInto(device, *buffer);
    for (SDL_GPUTexture** texture : {&paint, &weights, &secondWeights, &terrainLightMap, &gradient, &waterSky, &skybox,
                                     &blackCube, &waterPicture, &roadPictures})
        render_detail::releaseInto(device, *texture);
    releaseImposters(device);
    for (SDL_GPUTexture*& cube : envCubes)
        render_detail::releaseInto(device, cube);
    envCubes.clear();
    terrainIndexCount = waterIndexCount = roadIndexCount = 0;
}

// Frees at most count textures, images first and then imposters, so a large scene can be taken
// down over several calls. With 3 images and 2 imposters, a count of 4 frees the images and one
// imposter and returns false; the next call frees the last and returns true. Null entries count
// too.
bool SdlGpuRenderer::SceneGpu::releaseTextures(SDL_GPUDevice* device, std::size_t count) {
    for (std::size_t taken = 0; taken < count && !(imageTextures.empty() && imposterTextures.empty()); ++taken) {
        std::vector<SDL_GPUTexture*>& from = imageTextures.empty() ? imposterTextures : imageTextures;
        render_detail::releaseInto(device, from.back());
        from.pop_back();
    }
    return imageTextures.empty() && imposterTextures.empty();
}

SdlGpuRenderer::GpuPrepared::GpuPrepared(SDL_GPUDevice* gpu, std::uint64_t number)
    : device(gpu), scene(std::make_unique<SceneGpu>()), serial(number) {}

SdlGpuRenderer::GpuPrepared::~GpuPrepared() { release(); }

void SdlGpuRenderer::GpuPrepared::releaseSome(std::size_t count) {
    if (!scene) return;
    // Once the textures are gone, the buffers and cubes left over are freed in one go.
    if (scene->releaseTextures(device, count)) release();
}

void SdlGpuRenderer::GpuPrepared::release() {
    if (scene) scene->release(device);
    scene.reset();
    // These pointers name textures that were just released.
    pendingMipmaps.clear();
}

// Changes nothing in the renderer itself. If the upload throws, the destructor of the GpuPrepared
// frees what the SceneGpu already holds.
IRenderer::Prepared SdlGpuRenderer::prepare(const scene::Scene& scene) const {
    auto prepared = std::make_unique<GpuPrepared>(gpu, ++lastSerial);
    prepared->scene->upload(gpu, scene, prepared->pendingMipmaps);
    RendererState::copyScene(*prepared, scene);
    return prepared;
}

// Shows the given scene and returns the previous one, still allocated, for the caller to release.
// A null scene shows an empty one. Releasing the result at the caller's own pace avoids freeing
// everything in the frame that swaps.
IRenderer::Prepared SdlGpuRenderer::swap(Prepared scene) {
    std::unique_ptr<GpuPrepared> incoming;
    if (!scene) {
        incoming = std::make_unique<GpuPrepared>();
    } else {
        auto* ours = dynamic_cast<GpuPrepared*>(scene.get());
        if (!ours) throw std::logic_error("a scene prepared by another renderer was given to the SDL GPU one");
        // Ownership moves only after the type check, so a foreign scene is still destroyed by its
        // own pointer when the throw above leaves.
        scene.release();
        incoming.reset(ours);
    }
    // A prepared scene may have been released before it got here. An empty SceneGpu keeps shown
    // from ever becoming null.
    if (!incoming->scene) incoming->scene = std::make_unique<SceneGpu>();
    // An empty GpuPrepared made above knows no device, yet from here on it has to release the
    // outgoing scene.
    incoming->device = gpu;
    std::swap(shown, incoming->scene);
    swapScene(*incoming);
    // What the outgoing scene still waited for goes with it; the new scene's levels wait here until generated.
    pendingLevels.swap(incoming->pendingMipmaps);
    // After the exchange this list names levels of the outgoing scene, which nobody will draw
    // again.
    incoming->pendingMipmaps.clear();
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
    if (!commands) throw sdlError("GPU command buffer");
    generatePendingLevels(commands);
    // Only the latest swap is tracked, so uploaded reports on that one.
    if (uploadFence) SDL_ReleaseGPUFence(gpu, uploadFence);
    uploadFence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    // A null fence means the submission failed. The buffer is gone either way, hence the nullptr;
    // the levels return to pendingLevels for the next command buffer.
    if (uploadFence)
        recordedSubmitted();
    else
        cancelRecorded(nullptr);
    return incoming;
}

// The returned outgoing scene is dropped here, which frees all of it at once.
void SdlGpuRenderer::upload(Prepared scene) { swap(std::move(scene)); }

// Asks without waiting. True when the last swap's mip generation is finished, and also when there
// is no fence to wait for.
bool SdlGpuRenderer::uploaded() {
    if (!uploadFence) return true;
    if (!SDL_QueryGPUFence(gpu, uploadFence)) return false;
    SDL_ReleaseGPUFence(gpu, uploadFence);
    uploadFence = nullptr;
    return true;
}

// Must be called outside any render, compute or copy pass, as SDL requires for mip generation. The
// caller then owes a call to recordedSubmitted or cancelRecorded, depending on what becomes of the
// buffer.
void SdlGpuRenderer::generatePendingLevels(SDL_GPUCommandBuffer* commands) {
    for (SDL_GPUTexture* texture : pendingLevels)
        SDL_GenerateMipmapsForGPUTexture(commands, texture);
    levelsRecorded.insert(levelsRecorded.end(), pendingLevels.begin(), pendingLevels.end());
    pendingLevels.clear();
}

void SdlGpuRenderer::recordedSubmitted() {
    levelsRecorded.clear();
    jointsRecorded = false;
}

// Pass null when the buffer no longer exists. With A and B recorded and C waiting, the list
// becomes A, B, C. A recorded joint upload is lost as well, so poolChanged is set to have it
// repeated.
void SdlGpuRenderer::cancelRecorded(SDL_GPUCommandBuffer* commands) {
    if (commands) SDL_CancelGPUCommandBuffer(commands);
    pendingLevels.insert(pendingLevels.begin(), levelsRecorded.begin(), levelsRecorded.end());
    levelsRecorded.clear();
    if (jointsRecorded) poolChanged = true;
    jointsRecorded = false;
}

void SdlGpuRenderer::releaseUploads() {
    shown->release(gpu);
    // Both lists point at textures the shown scene has just released, so neither may reach a later
    // command buffer.
    pendingLevels.clear();
    levelsRecorded.clear();
    jointsRecorded = false;
    if (uploadFence) SDL_ReleaseGPUFence(gpu, uploadFence);
    uploadFence = nullptr;
    releaseStreams();
    releaseSprites();
}

} // namespace wrn::render
