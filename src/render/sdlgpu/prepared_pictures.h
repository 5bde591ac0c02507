#pragma once

#include "render/sdlgpu/scene_gpu.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace wrn::render {

// Download buffers of side x side x 4 bytes kept for reuse, shared by the back-end and its pictures.
class TransferPool {
public:
    static constexpr std::size_t kMostFree = 16; // per side

    explicit TransferPool(SDL_GPUDevice* gpu) : device(gpu) {}
    // A free buffer of the side, or a new one; none when it can't be made or the pool is shut.
    SDL_GPUTransferBuffer* take(unsigned side);
    void giveBack(unsigned side, SDL_GPUTransferBuffer* buffer);
    // Releases every pooled buffer; `shut` also forgets the device, so later give-backs do nothing.
    void releaseAll(bool shut);
    bool open() const;
    std::size_t freeCount(unsigned side) const;

private:
    mutable std::mutex lock;
    SDL_GPUDevice* device;
    std::map<unsigned, std::vector<SDL_GPUTransferBuffer*>> free{};
};

// One asked picture: the buffer holding it (none when it was not drawn), its target's side and its size.
struct SdlGpuRenderer::PictureEntry {
    SDL_GPUTransferBuffer* buffer = nullptr;
    unsigned side = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Pictures of a prepared scene whose drawing was submitted.
class SdlGpuRenderer::GpuPictures : public IRenderer::PicturesBase {
public:
    using Entry = PictureEntry;

    GpuPictures(SDL_GPUDevice* gpu, std::shared_ptr<TransferPool> transfers, std::size_t count, bool swapped)
        : device(gpu), pool(std::move(transfers)), entries(count), bgra(swapped) {}
    // Waits for a drawing still in flight, then gives every buffer back.
    ~GpuPictures() override;
    GpuPictures(const GpuPictures&) = delete;
    GpuPictures& operator=(const GpuPictures&) = delete;

    SDL_GPUDevice* device;
    std::shared_ptr<TransferPool> pool;
    SDL_GPUFence* fence = nullptr;
    std::vector<Entry> entries;
    bool bgra;
};

} // namespace wrn::render
