/*
 * Draws pictures of a prepared scene without waiting for the GPU: startPreparedImages() records
 * all fitting shots into one command buffer and submits it with a fence, and takePreparedImages()
 * polls that fence and copies the pixels out. While recording, a Lend swaps the prepared scene
 * into the renderer and puts the shown one back when it ends. Each shot is drawn into the corner
 * of a square target and copied into a download buffer of its own. The buffers come from a
 * TransferPool that the pictures hold by shared pointer, so it can outlive the renderer and tell
 * them whether the device is still there.
 */
#include "render/sdlgpu/prepared_pictures.h"

#include <utility>

namespace wrn::render {

namespace {

constexpr std::uint32_t kLargestShot = 8192;
constexpr unsigned kSmallestSide = 64;

bool shotFits(const IRenderer::PreparedShot& shot) {
    return shot.width >= 1 && shot.width <= kLargestShot && shot.height >= 1 && shot.height <= kLargestShot;
}

// Doubles from 64 until the longer side fits: 300 x 100 gets 512, 64 x 64 gets 64. The shot must
// have passed shotFits(), which ends the doubling at 8192. Having few sides lets shots of
// different sizes share targets and buffers.
unsigned sideFor(const IRenderer::PreparedShot& shot) {
    unsigned side = kSmallestSide;
    while (side < std::max(shot.width, shot.height))
        side *= 2;
    return side;
}

// An orthographic rectangle widened so the shot fills the top-left corner of the square target at its own scale.
Camera cornerCamera(const IRenderer::PreparedShot& shot, unsigned side) {
    // A 300 x 100 shot on a side of 512 with left 0, right 30, top 10 and bottom 0 gets right 51.2
    // and bottom -41.2, so it still has 10 pixels to the unit. A camera with equal left and right
    // is passed on unchanged.
    Camera camera = shot.camera;
    if (camera.right != camera.left) {
        camera.right = camera.left + (camera.right - camera.left) * float(side) / float(shot.width);
        camera.bottom = camera.top - (camera.top - camera.bottom) * float(side) / float(shot.height);
    }
    return camera;
}

} // namespace

SDL_GPUTransferBuffer* TransferPool::take(unsigned side) {
    SDL_GPUDevice* gpu = nullptr;
    {
        // The lock covers only the list and the read of the device; a new buffer is created after
        // it is let go, so other threads need not wait for that.
        const std::lock_guard held(lock);
        std::vector<SDL_GPUTransferBuffer*>& list = free[side];
        if (!list.empty()) {
            SDL_GPUTransferBuffer* buffer = list.back();
            list.pop_back();
            return buffer;
        }
        gpu = device;
    }
    if (!gpu) return nullptr;
    // The largest side, 8192, gives 268,435,456 bytes, which still fits 32 bits.
    const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, side * side * 4, 0};
    return SDL_CreateGPUTransferBuffer(gpu, &info);
}

// The side must be the one the buffer was taken with, because take() goes by the list alone and
// never checks a buffer's size.
void TransferPool::giveBack(unsigned side, SDL_GPUTransferBuffer* buffer) {
    if (!buffer) return;
    const std::lock_guard held(lock);
    // A shut pool's device is gone, and its buffers with it.
    if (!device) return;
    std::vector<SDL_GPUTransferBuffer*>& list = free[side];
    if (list.size() >= kMostFree)
        SDL_ReleaseGPUTransferBuffer(device, buffer);
    else
        list.push_back(buffer);
}

void TransferPool::releaseAll(bool shut) {
    const std::lock_guard held(lock);
    if (device)
        for (const auto& [side, list] : free)
            for (SDL_GPUTransferBuffer* buffer : list)
                SDL_ReleaseGPUTransferBuffer(device, buffer);
    free.clear();
    // Without `shut` the pool stays usable: buffers still held by pictures can come back later and
    // be pooled again.
    if (shut) device = nullptr;
}

bool TransferPool::open() const {
    const std::lock_guard held(lock);
    return device != nullptr;
}

std::size_t TransferPool::freeCount(unsigned side) const {
    const std::lock_guard held(lock);
    // Looked up with find() because operator[] would add an empty list and is not allowed on a
    // const map.
    const auto list = free.find(side);
    return list == free.end() ? 0 : list->second.size();
}

SdlGpuRenderer::GpuPictures::~GpuPictures() {
    // Once the renderer is gone its device, fence and buffers went with it.
    if (!pool->open()) return;
    if (fence) {
        // The GPU may still be writing into the buffers; given back before the fence, one could be
        // handed to another picture too early.
        SDL_WaitForGPUFences(device, true, &fence, 1);
        SDL_ReleaseGPUFence(device, fence);
    }
    for (const Entry& entry : entries)
        pool->giveBack(entry.side, entry.buffer);
}

// Takes up to `count` textures from the back of the waiting list; true means that none is left or
// there was nothing to do. With 5 waiting and a count of 2, three calls return false, false and
// true.
bool SdlGpuRenderer::makePreparedLevels(Prepared& scene, std::size_t count) {
    auto* prepared = dynamic_cast<GpuPrepared*>(scene.get());
    if (!prepared || prepared->pendingMipmaps.empty()) return true;
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
    if (!commands) return false;
    std::vector<SDL_GPUTexture*>& waiting = prepared->pendingMipmaps;
    for (std::size_t made = 0; made < count && !waiting.empty(); ++made) {
        SDL_GenerateMipmapsForGPUTexture(commands, waiting.back());
        waiting.pop_back();
    }
    SDL_SubmitGPUCommandBuffer(commands);
    return waiting.empty();
}

// The prepared scene shown for the pictures' sake; everything goes back however the drawing ends.
struct SdlGpuRenderer::Lend {
    Lend(SdlGpuRenderer& to, GpuPrepared& from) : renderer(to), prepared(from) {
        // From here the renderer's own drawing code sees the prepared scene as the shown one. The
        // empty batch list keeps the shown scene's particles out of the pictures.
        std::swap(renderer.shown, prepared.scene);
        renderer.lendScene(prepared, scratch);
        renderer.pictureMode = true;
        renderer.preparedTargets.startDrawing();
        std::swap(renderer.particleBatches, batches);
    }
    ~Lend() {
        // The same scratch state serves both lendScene() calls, so it has to live as long as the
        // Lend.
        std::swap(renderer.particleBatches, batches);
        renderer.preparedTargets.stopDrawing();
        renderer.pictureMode = false;
        std::swap(renderer.shown, prepared.scene);
        renderer.lendScene(prepared, scratch);
    }
    Lend(const Lend&) = delete;
    Lend& operator=(const Lend&) = delete;

    SdlGpuRenderer& renderer;
    GpuPrepared& prepared;
    InstanceState scratch{};
    std::vector<ParticleBatch> batches{};
};

std::unique_ptr<IRenderer::PicturesBase> SdlGpuRenderer::startPreparedImages(Prepared& scene,
                                                                             const std::vector<PreparedShot>& shots) {
    auto* prepared = dynamic_cast<GpuPrepared*>(scene.get());
    const SDL_GPUTextureFormat format = colourFormat();
    const bool bgra = format == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM;
    // The pixels are read back as four bytes each, so only the two 8-bit four-channel formats are
    // taken.
    if (!prepared || !prepared->scene || prepared->device != gpu ||
        !(bgra || format == SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM))
        return nullptr;
    auto result = std::make_unique<GpuPictures>(gpu, preparedTargets.transfers, shots.size(), bgra);
    preparedTargets.serial = prepared->serial;
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
    if (!commands) return nullptr;
    // The prepared scene's levels, like the shown scene's, are given back when the buffer never runs.
    std::vector<SDL_GPUTexture*> preparedLevels = std::exchange(prepared->pendingMipmaps, {});
    // Recorded ahead of the shots, which sample these textures.
    for (SDL_GPUTexture* texture : preparedLevels)
        SDL_GenerateMipmapsForGPUTexture(commands, texture);
    {
        const Lend lend(*this, *prepared);
        try {
            // A shot that does not fit keeps an empty entry, so entry i still belongs to shot i.
            for (std::size_t i = 0; i < shots.size(); ++i)
                if (shotFits(shots[i])) drawShot(commands, shots[i], result->entries[i]);
        } catch (...) {
            cancelRecorded(commands);
            prepared->pendingMipmaps = std::move(preparedLevels);
            throw;
        }
        result->fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    }
    if (result->fence) {
        recordedSubmitted();
    } else {
        cancelRecorded(nullptr);
        prepared->pendingMipmaps = std::move(preparedLevels);
    }
    if (!result->fence) {
        // Returning null destroys `result`, which gives its buffers back with no fence to wait
        // for, so the GPU has to be idle first.
        SDL_WaitForGPUIdle(gpu);
        return nullptr;
    }
    return result;
}

void SdlGpuRenderer::drawShot(SDL_GPUCommandBuffer* commands, const PreparedShot& shot, PictureEntry& entry) {
    const unsigned side = sideFor(shot);
    auto& [colour, depth] = preparedTargets.targetsFor(gpu, colourFormat(), side);
    const Camera camera = cornerCamera(shot, side);
    entry.side = side;
    entry.buffer = preparedTargets.transfers->take(side);
    // Must be set before render(), whose mainTargets() picks the depth target from it;
    // stopDrawing() takes it away again.
    preparedTargets.depthOverride = &depth;
    preparedTargets.poolViews = shot.poolSees;
    show(shot.shown);
    if (colour && entry.buffer && render(commands, colour, side, side, camera)) {
        entry.width = shot.width;
        entry.height = shot.height;
        SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
        // Only the shot's corner is copied, with its rows packed tight: 300 x 100 fills the first
        // 120,000 bytes of a 512-sided buffer.
        const SDL_GPUTextureRegion from{colour, 0, 0, 0, 0, 0, shot.width, shot.height, 1};
        const SDL_GPUTextureTransferInfo to{entry.buffer, 0, shot.width, shot.height};
        SDL_DownloadFromGPUTexture(copy, &from, &to);
        SDL_EndGPUCopyPass(copy);
        return;
    }
    preparedTargets.transfers->giveBack(side, entry.buffer);
    entry = {};
}

// An empty optional means the GPU is still drawing and the caller should ask again; an empty
// vector means there are no pictures to wait for. The buffers stay with the pictures.
std::optional<std::vector<scene::Image>> SdlGpuRenderer::takePreparedImages(PicturesBase& base) {
    auto* pictures = dynamic_cast<GpuPictures*>(&base);
    if (!pictures || !pictures->fence) return std::vector<scene::Image>{};
    if (!SDL_QueryGPUFence(gpu, pictures->fence)) return std::nullopt;
    std::vector<scene::Image> taken(pictures->entries.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const GpuPictures::Entry& entry = pictures->entries[i];
        // A picture that was not drawn or cannot be mapped stays an empty image in its place.
        if (!entry.buffer) continue;
        const auto* mapped = static_cast<const std::uint8_t*>(SDL_MapGPUTransferBuffer(gpu, entry.buffer, false));
        if (!mapped) continue;
        scene::Image& picture = taken[i];
        picture.width = entry.width;
        picture.height = entry.height;
        picture.pixels.assign(mapped, mapped + std::size_t{entry.width} * entry.height * 4);
        SDL_UnmapGPUTransferBuffer(gpu, entry.buffer);
        if (pictures->bgra)
            for (std::size_t at = 0; at < picture.pixels.size(); at += 4)
                std::swap(picture.pixels[at], picture.pixels[at + 2]);
    }
    return taken;
}

void SdlGpuRenderer::releasePictureTargets() { preparedTargets.release(gpu); }

void PictureTargets::startDrawing() { drawing = true; }

void PictureTargets::stopDrawing() {
    drawing = false;
    // Left set, these would give later window frames the picture's depth target and pool views.
    depthOverride = nullptr;
    poolViews.clear();
}

std::pair<SDL_GPUTexture*, FrameTarget>& PictureTargets::targetsFor(SDL_GPUDevice* gpu, SDL_GPUTextureFormat format,
                                                                    unsigned side) {
    auto& pair = bySide[side];
    // A texture that could not be made stays null, so the next call for this side tries again.
    if (!pair.first)
        pair.first = render_detail::makeTexture(
            gpu, format, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET, side, side);
    return pair;
}

void PictureTargets::release(SDL_GPUDevice* gpu) {
    for (auto& [side, pair] : bySide) {
        if (pair.first) SDL_ReleaseGPUTexture(gpu, pair.first);
        if (pair.second.texture) SDL_ReleaseGPUTexture(gpu, pair.second.texture);
    }
    bySide.clear();
    transfers->releaseAll(false);
}

} // namespace wrn::render
