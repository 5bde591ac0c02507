#pragma once

#include "scene/model/image.h"

#include <SDL3/SDL_gpu.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wrn::render {

// A transfer buffer kept across frames for one kind of per-frame data; size 0 means there is none.
struct StreamUpload {
    SDL_GPUTransferBuffer* buffer = nullptr;
    std::uint32_t size = 0; // bytes
};

// True when the first level holds exactly width x height x 4 bytes of a picture with both sides non-zero.
bool hasPixels(const scene::Image& image);

// `image` itself when it has pixels or no stored block levels; otherwise its first block level decoded into
// `scratch` (a picture whose decoding fails comes back as it is).
const scene::Image& withPixels(const scene::Image& image, scene::Image& scratch);

namespace render_detail {

inline constexpr std::uint32_t kSharedTransferBytes = 32u << 20; // one shared transfer buffer
inline constexpr std::uint32_t kOwnTransferAbove = 8u << 20;     // larger pieces get a buffer of their own
inline constexpr std::uint32_t kPieceAlignment = 512;

// floor(log2(max(width, height))) + 1.
std::uint32_t fullLevelCount(std::uint32_t width, std::uint32_t height);

// Where a staged piece lies; no buffer when staging failed.
struct Staged {
    SDL_GPUTransferBuffer* buffer = nullptr;
    std::uint32_t offset = 0;
};

// One batch of uploads recorded into one copy pass. The pass owns every transfer buffer it made; small pieces
// share 32 MiB buffers at 512-byte steps. Destroyed with the copy pass still open (an exception while recording),
// it ends the pass and cancels the command buffer.
struct UploadPass {
    UploadPass(SDL_GPUDevice* device, SDL_GPUCommandBuffer* commands, SDL_GPUCopyPass* copy);
    ~UploadPass();
    UploadPass(const UploadPass&) = delete;
    UploadPass& operator=(const UploadPass&) = delete;

    Staged stage(const void* data, std::size_t byteCount);
    // Unmaps the shared buffer and ends the copy pass.
    void end();

    SDL_GPUDevice* device;
    SDL_GPUCommandBuffer* commands;
    SDL_GPUCopyPass* copy;
    std::vector<SDL_GPUTransferBuffer*> made{};
    SDL_GPUTransferBuffer* shared = nullptr;
    std::uint8_t* mapped = nullptr;
    std::uint32_t used = 0;
};

inline void releaseObject(SDL_GPUDevice* device, SDL_GPUBuffer* buffer) { SDL_ReleaseGPUBuffer(device, buffer); }
inline void releaseObject(SDL_GPUDevice* device, SDL_GPUTexture* texture) { SDL_ReleaseGPUTexture(device, texture); }

// Releases the buffer or texture if there is one and leaves the pointer null.
template <typename Object> void releaseInto(SDL_GPUDevice* device, Object*& object) {
    if (object) releaseObject(device, object);
    object = nullptr;
}

// A plain 2-D texture of one layer; none when the device can't make it.
SDL_GPUTexture* makeTexture(SDL_GPUDevice* device, SDL_GPUTextureFormat format, SDL_GPUTextureUsageFlags usage,
                            std::uint32_t width, std::uint32_t height, std::uint32_t levels = 1,
                            SDL_GPUSampleCount samples = SDL_GPU_SAMPLECOUNT_1);

// Holds a buffer or texture while its uploads are recorded, releasing it if they fail half-way.
template <typename Object> class Filling {
public:
    Filling(SDL_GPUDevice* gpu, Object* made) : device(gpu), object(made) {}
    ~Filling() {
        if (object) releaseObject(device, object);
    }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
    Object* get() const { return object; }
    Object* take() {
        Object* done = object;
        object = nullptr;
        return done;
    }

private:
    SDL_GPUDevice* device;
    Object* object;
};

// A new, unmapped upload transfer buffer of exactly `byteCount` bytes holding the data; none on failure.
SDL_GPUTransferBuffer* filledUpload(SDL_GPUDevice* device, const void* data, std::size_t byteCount);
// Grows `stream` to at least `byteCount` bytes (to max(byteCount, 2 x old)) and maps it cycling; none on failure.
void* mapStream(SDL_GPUDevice* device, StreamUpload& stream, std::uint32_t byteCount);
void releaseStream(SDL_GPUDevice* device, StreamUpload& stream);
// A GPU buffer holding the data, its upload recorded in `pass`. Throws on failure.
SDL_GPUBuffer* filledBuffer(SDL_GPUDevice* device, UploadPass& pass, SDL_GPUBufferUsageFlags usage, const void* data,
                            std::size_t byteCount);
// Stages the bytes and records their upload into one whole level or layer; throws "GPU upload buffer" on failure.
void uploadLevel(UploadPass& pass, SDL_GPUTexture* texture, std::uint32_t level, std::uint32_t layer,
                 std::uint32_t width, std::uint32_t height, const void* data, std::size_t byteCount);

// Whether the stored block levels can go to the GPU as they are: no more levels than the size allows and each
// level exactly the size of its blocks.
bool storedBlocksFit(const scene::Image& image);
// The block format of a stored format code on this device, or INVALID.
SDL_GPUTextureFormat blockFormat(SDL_GPUDevice* device, int storedFormat);
// A texture of the image, from its stored blocks, its stored RGBA chain or level 0 alone (the lower levels then
// wait on `pendingMipmaps`); none when the picture has no pixels to give. Throws on failure.
SDL_GPUTexture* uploadTexture(SDL_GPUDevice* device, UploadPass& pass, const scene::Image& image, bool mipmapped,
                              std::vector<SDL_GPUTexture*>& pendingMipmaps);
SDL_GPUTexture* uploadBlocks(SDL_GPUDevice* device, UploadPass& pass, const scene::Image& image,
                             SDL_GPUTextureFormat format);
// A cube from six equal square pictures with pixels, or none. Throws when the GPU fails.
SDL_GPUTexture* uploadCube(SDL_GPUDevice* device, UploadPass& pass, const std::vector<scene::Image>& images);

} // namespace render_detail
} // namespace wrn::render
