/*
 * Moves pictures and raw bytes into GPU textures and buffers by way of transfer buffers. The
 * upload functions create the target, have UploadPass::stage copy the bytes into a transfer
 * buffer, and record a copy from there in the pass's open copy pass. Targets sit in a Filling
 * while this goes on, so a throw releases them, and take() hands ownership to the caller. The pass
 * must stay open until the last upload is recorded; end() then closes it, and the command buffer
 * is left to the caller. Stream buffers stand apart: they belong to their StreamUpload and are
 * reused between calls.
 */
#include "render/sdlgpu/uploads.h"

#include "formats/picture/texture.h"
#include "render/sdlgpu/sdl_gpu_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace wrn::render {

bool hasPixels(const scene::Image& image) {
    // Widened to size_t before multiplying: in 32 bits, 65536 x 65536 would wrap to 0 and match an
    // empty picture.
    return image.width != 0 && image.height != 0 && image.pixels.size() == std::size_t{image.width} * image.height * 4;
}

// The result may refer to scratch, so scratch must outlive its use. The two arguments must be
// different objects, because scratch is reset before the size is read from image.
const scene::Image& withPixels(const scene::Image& image, scene::Image& scratch) {
    if (hasPixels(image) || image.stored.empty()) return image;
    try {
        std::vector<std::uint8_t> decoded = scenegraph::decodeRgba(image.stored.front(), image.width, image.height,
                                                                   static_cast<std::uint32_t>(image.format));
        // Clears whatever scratch held before, old mip levels included, so they can't be taken for
        // levels of the decoded picture.
        scratch = scene::Image{};
        scratch.width = image.width;
        scratch.height = image.height;
        scratch.pixels = std::move(decoded);
        return scratch;
    } catch (const std::exception&) {
        return image;
    }
}

namespace render_detail {

namespace {

// Halves once per level, rounding down but never below 1: a side of 10 gives 10, 5, 2, 1, 1.
std::uint32_t levelSide(std::uint32_t side, std::uint32_t level) { return std::max<std::uint32_t>(side >> level, 1); }

std::size_t rgbaBytes(std::uint32_t width, std::uint32_t height) { return std::size_t{width} * height * 4; }

// The stored RGBA levels below level 0 are whole down to 1 x 1.
bool completeChain(const scene::Image& image) {
    if (image.mips.empty()) return false;
    for (std::size_t i = 0; i < image.mips.size(); ++i) {
        // mips[0] is level 1, as level 0 lives in pixels. An 8 x 2 picture needs 16, 8 and 4
        // bytes, for 4 x 1, 2 x 1 and 1 x 1.
        const auto level = static_cast<std::uint32_t>(i + 1);
        if (image.mips[i].size() != rgbaBytes(levelSide(image.width, level), levelSide(image.height, level)))
            return false;
    }
    const auto last = static_cast<std::uint32_t>(image.mips.size());
    // Reaching 1 x 1 guarantees at least fullLevelCount - 1 entries, which uploadTexture relies on
    // when it indexes mips.
    return levelSide(image.width, last) == 1 && levelSide(image.height, last) == 1;
}

// Bytes per 4 x 4 block: format 4 maps to BC1 with 8, while the other two codes that blockFormat
// knows, BC2 and BC3, take 16.
std::size_t blockBytes(int storedFormat) { return storedFormat == 4 ? 8 : 16; }

// Turns SDL's null result into an exception, so what gets wrapped in a Filling is a real texture.
SDL_GPUTexture* made(SDL_GPUTexture* texture) {
    if (!texture) throw sdlError("GPU texture");
    return texture;
}

// One level and sampling only: nothing draws into this cube, so it needs no colour target usage.
SDL_GPUTexture* makeCube(SDL_GPUDevice* device, std::uint32_t side) {
    const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_CUBE,
                                        SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                        SDL_GPU_TEXTUREUSAGE_SAMPLER,
                                        side,
                                        side,
                                        6,
                                        1,
                                        SDL_GPU_SAMPLECOUNT_1,
                                        0};
    return made(SDL_CreateGPUTexture(device, &info));
}

// The colour target usage lets SDL generate the lower levels, which it does by drawing into them.
constexpr SDL_GPUTextureUsageFlags kDrawnInto = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;

} // namespace

std::uint32_t fullLevelCount(std::uint32_t width, std::uint32_t height) {
    const double side = std::max(width, height);
    // The longer side decides: 256 x 64 gives log2 256 = 8 and so 9 levels. An empty picture
    // counts as one level, which also keeps log2 away from 0.
    return side < 1 ? 1 : static_cast<std::uint32_t>(std::floor(std::log2(side))) + 1;
}

UploadPass::UploadPass(SDL_GPUDevice* gpu, SDL_GPUCommandBuffer* buffer, SDL_GPUCopyPass* pass)
    : device(gpu), commands(buffer), copy(pass) {}

// After end() both mapped and copy are null, so only the transfer buffers are released and the
// command buffer is left alone.
UploadPass::~UploadPass() {
    if (mapped) SDL_UnmapGPUTransferBuffer(device, shared);
    if (copy) {
        SDL_EndGPUCopyPass(copy);
        SDL_CancelGPUCommandBuffer(commands);
    }
    for (SDL_GPUTransferBuffer* buffer : made)
        SDL_ReleaseGPUTransferBuffer(device, buffer);
}

Staged UploadPass::stage(const void* data, std::size_t byteCount) {
    // Since larger pieces leave here, what remains is at most 8 MiB and fits in a fresh 32 MiB
    // buffer.
    if (byteCount > kOwnTransferAbove) {
        SDL_GPUTransferBuffer* own = filledUpload(device, data, byteCount);
        if (!own) return {};
        made.push_back(own);
        return {own, 0};
    }
    // Rounds up to the next 512-byte step: used = 700 gives 1024, while 512 stays 512.
    std::uint32_t offset = (used + kPieceAlignment - 1) / kPieceAlignment * kPieceAlignment;
    // Added in 64 bits so the sum can't wrap. A full buffer is only unmapped, not released: copies
    // already recorded still read from it, and made keeps it until the pass is destroyed.
    if (!mapped || std::uint64_t{offset} + byteCount > kSharedTransferBytes) {
        if (mapped) SDL_UnmapGPUTransferBuffer(device, shared);
        // Cleared before the new buffer is requested, so after a failure the destructor has
        // nothing to unmap and the next call starts another buffer.
        mapped = nullptr;
        const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, kSharedTransferBytes, 0};
        shared = SDL_CreateGPUTransferBuffer(device, &info);
        if (!shared) return {};
        // Listed before mapping, so a buffer that can't be mapped is still released with the pass.
        made.push_back(shared);
        mapped = static_cast<std::uint8_t*>(SDL_MapGPUTransferBuffer(device, shared, false));
        if (!mapped) return {};
        offset = 0;
    }
    // An empty piece may come with a null pointer, which memcpy doesn't allow even for zero bytes.
    if (byteCount) std::memcpy(mapped + offset, data, byteCount);
    used = offset + static_cast<std::uint32_t>(byteCount);
    return {shared, offset};
}

void UploadPass::end() {
    if (mapped) SDL_UnmapGPUTransferBuffer(device, shared);
    // Both pointers are nulled so that the destructor neither unmaps nor ends the pass a second
    // time, nor cancels the commands.
    mapped = nullptr;
    if (copy) SDL_EndGPUCopyPass(copy);
    copy = nullptr;
}

SDL_GPUTransferBuffer* filledUpload(SDL_GPUDevice* device, const void* data, std::size_t byteCount) {
    // SDL sizes are 32-bit, and the cast below would silently cut a larger count. The error text
    // is set as a failing SDL call would set it.
    if (byteCount > std::numeric_limits<std::uint32_t>::max()) {
        SDL_SetError("a piece is too large for one transfer buffer");
        return nullptr;
    }
    const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD,
                                               static_cast<std::uint32_t>(byteCount), 0};
    SDL_GPUTransferBuffer* buffer = SDL_CreateGPUTransferBuffer(device, &info);
    if (!buffer) return nullptr;
    void* mapped = SDL_MapGPUTransferBuffer(device, buffer, false);
    if (!mapped) {
        SDL_ReleaseGPUTransferBuffer(device, buffer);
        return nullptr;
    }
    std::memcpy(mapped, data, byteCount);
    SDL_UnmapGPUTransferBuffer(device, buffer);
    // The caller owns the buffer; stage hands it to the pass's made list.
    return buffer;
}

void* mapStream(SDL_GPUDevice* device, StreamUpload& stream, std::uint32_t byteCount) {
    // The buffer only grows. From 1000 bytes, a request for 1200 gives 2000 and one for 5000 gives
    // 5000; doubling keeps slowly growing data from reallocating each time. The old contents
    // aren't carried over.
    if (stream.size < byteCount) {
        const std::uint64_t doubled = std::uint64_t{stream.size} * 2;
        const auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            std::max<std::uint64_t>(byteCount, doubled), std::numeric_limits<std::uint32_t>::max()));
        releaseStream(device, stream);
        const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, size, 0};
        stream.buffer = SDL_CreateGPUTransferBuffer(device, &info);
        // A size of 0 after a failure makes the next call with a non-zero count try again.
        stream.size = stream.buffer ? size : 0;
    }
    // Also reached when zero bytes are asked of a stream that has no buffer yet.
    if (!stream.buffer) return nullptr;
    // Cycling: an earlier frame's upload may still read the old bytes.
    return SDL_MapGPUTransferBuffer(device, stream.buffer, true);
}

void releaseStream(SDL_GPUDevice* device, StreamUpload& stream) {
    if (stream.buffer) SDL_ReleaseGPUTransferBuffer(device, stream.buffer);
    // Resets the size too, otherwise mapStream would think the released buffer was still large
    // enough.
    stream = {};
}

SDL_GPUBuffer* filledBuffer(SDL_GPUDevice* device, UploadPass& pass, SDL_GPUBufferUsageFlags usage, const void* data,
                            std::size_t byteCount) {
    if (byteCount > std::numeric_limits<std::uint32_t>::max()) {
        SDL_SetError("too many bytes for one GPU buffer");
        throw sdlError("GPU buffer");
    }
    const auto size = static_cast<std::uint32_t>(byteCount);
    const SDL_GPUBufferCreateInfo info{usage, size, 0};
    // From here on a throw releases the new buffer; only take() at the end lets it go to the
    // caller.
    Filling<SDL_GPUBuffer> buffer(device, SDL_CreateGPUBuffer(device, &info));
    if (!buffer.get()) throw sdlError("GPU buffer");
    const Staged staged = pass.stage(data, byteCount);
    if (!staged.buffer) throw sdlError("GPU upload buffer");
    const SDL_GPUTransferBufferLocation from{staged.buffer, staged.offset};
    const SDL_GPUBufferRegion to{buffer.get(), 0, size};
    // No cycling: the buffer is new, so no earlier work can be using its contents.
    SDL_UploadToGPUBuffer(pass.copy, &from, &to, false);
    return buffer.take();
}

void uploadLevel(UploadPass& pass, SDL_GPUTexture* texture, std::uint32_t level, std::uint32_t layer,
                 std::uint32_t width, std::uint32_t height, const void* data, std::size_t byteCount) {
    const Staged staged = pass.stage(data, byteCount);
    if (!staged.buffer) throw sdlError("GPU upload buffer");
    // The row length and height equal the level's own, so the bytes must be tightly packed,
    // without padding between rows.
    const SDL_GPUTextureTransferInfo from{staged.buffer, staged.offset, width, height};
    const SDL_GPUTextureRegion to{texture, level, layer, 0, 0, 0, width, height, 1};
    SDL_UploadToGPUTexture(pass.copy, &from, &to, false);
}

bool storedBlocksFit(const scene::Image& image) {
    if (image.stored.empty() || image.stored.size() > fullLevelCount(image.width, image.height)) return false;
    for (std::size_t i = 0; i < image.stored.size(); ++i) {
        const auto level = static_cast<std::uint32_t>(i);
        // Partial blocks count as whole ones. A 16 x 8 picture in format 4 needs 4 x 2 x 8 = 64
        // bytes at level 0, 16 at level 1 and 8 at level 2.
        const std::size_t across = (levelSide(image.width, level) + 3) / 4;
        const std::size_t down = (levelSide(image.height, level) + 3) / 4;
        if (image.stored[i].size() != across * down * blockBytes(image.format)) return false;
    }
    return true;
}

SDL_GPUTextureFormat blockFormat(SDL_GPUDevice* device, int storedFormat) {
    SDL_GPUTextureFormat format = SDL_GPU_TEXTUREFORMAT_INVALID;
    if (storedFormat == 4) format = SDL_GPU_TEXTUREFORMAT_BC1_RGBA_UNORM;
    if (storedFormat == 5) format = SDL_GPU_TEXTUREFORMAT_BC2_RGBA_UNORM;
    if (storedFormat == 8) format = SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM;
    // Unknown codes stop at the first test, so the device is asked only about a real format.
    if (format == SDL_GPU_TEXTUREFORMAT_INVALID ||
        !SDL_GPUTextureSupportsFormat(device, format, SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREUSAGE_SAMPLER))
        return SDL_GPU_TEXTUREFORMAT_INVALID;
    return format;
}

SDL_GPUTexture* uploadTexture(SDL_GPUDevice* device, UploadPass& pass, const scene::Image& image, bool mipmapped,
                              std::vector<SDL_GPUTexture*>& pendingMipmaps) {
    // Stored blocks are preferred even when RGBA pixels exist, but only for mipmapped pictures
    // whose sides are multiples of 4. If the device lacks the format, the picture is decoded
    // instead.
    if (mipmapped && image.width % 4 == 0 && image.height % 4 == 0 && storedBlocksFit(image)) {
        const SDL_GPUTextureFormat format = blockFormat(device, image.format);
        if (format != SDL_GPU_TEXTUREFORMAT_INVALID) return uploadBlocks(device, pass, image, format);
    }
    scene::Image scratch;
    const scene::Image& rgba = withPixels(image, scratch);
    // Reached by a picture with nothing stored and by one whose decoding failed; null is a normal
    // result here, not an error.
    if (!hasPixels(rgba)) return nullptr;
    const std::uint32_t levels = mipmapped ? fullLevelCount(rgba.width, rgba.height) : 1;
    Filling<SDL_GPUTexture> texture(device, made(makeTexture(device, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, kDrawnInto,
                                                             rgba.width, rgba.height, levels)));
    uploadLevel(pass, texture.get(), 0, 0, rgba.width, rgba.height, rgba.pixels.data(), rgba.pixels.size());
    // A picture decoded from blocks has no mips, so it counts as incomplete and its lower levels
    // are generated.
    const bool complete = mipmapped && completeChain(rgba);
    if (complete) {
        for (std::uint32_t level = 1; level < levels; ++level)
            uploadLevel(pass, texture.get(), level, 0, levelSide(rgba.width, level), levelSide(rgba.height, level),
                        rgba.mips[level - 1].data(), rgba.mips[level - 1].size());
    }
    // Queued last, because nothing after it can throw: the list never gets a texture that this
    // function then releases.
    if (levels > 1 && !complete) pendingMipmaps.push_back(texture.get());
    return texture.take();
}

SDL_GPUTexture* uploadBlocks(SDL_GPUDevice* device, UploadPass& pass, const scene::Image& image,
                             SDL_GPUTextureFormat format) {
    // The texture has just the stored levels, which may stop short of 1 x 1; none are generated.
    // The caller must have checked storedBlocksFit, as the sizes aren't tested again.
    const auto levels = static_cast<std::uint32_t>(image.stored.size());
    Filling<SDL_GPUTexture> texture(
        device, made(makeTexture(device, format, SDL_GPU_TEXTUREUSAGE_SAMPLER, image.width, image.height, levels)));
    for (std::uint32_t level = 0; level < levels; ++level)
        uploadLevel(pass, texture.get(), level, 0, levelSide(image.width, level), levelSide(image.height, level),
                    image.stored[level].data(), image.stored[level].size());
    return texture.take();
}

SDL_GPUTexture* uploadCube(SDL_GPUDevice* device, UploadPass& pass, const std::vector<scene::Image>& images) {
    if (images.size() != 6 || images.front().width == 0 || images.front().width != images.front().height)
        return nullptr;
    const std::uint32_t side = images.front().width;
    // The faces are checked before the cube is created, so one bad face gives null without any GPU
    // work. No white face is put in its place.
    for (const scene::Image& face : images)
        if (face.width != side || face.height != side || face.pixels.size() != rgbaBytes(side, side)) return nullptr;
    Filling<SDL_GPUTexture> cube(device, makeCube(device, side));
    for (std::uint32_t layer = 0; layer < 6; ++layer)
        uploadLevel(pass, cube.get(), 0, layer, side, side, images[layer].pixels.data(), images[layer].pixels.size());
    return cube.take();
}

SDL_GPUTexture* makeTexture(SDL_GPUDevice* device, SDL_GPUTextureFormat format, SDL_GPUTextureUsageFlags usage,
                            std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                            SDL_GPUSampleCount samples) {
    const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D, format, usage, width, height, 1, levels, samples, 0};
    // Returns null on failure instead of throwing, so callers that need a texture must test it or
    // pass it through made().
    return SDL_CreateGPUTexture(device, &info);
}

} // namespace render_detail
} // namespace wrn::render
