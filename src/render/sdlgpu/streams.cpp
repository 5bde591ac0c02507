/*
 * Streams per-frame data and replaceable pictures to the GPU. Sprite vertices, particle vertices
 * and joint floats take one path: growBuffer makes room, the data is written into a mapped
 * transfer buffer, and recordUpload records the copy on the caller's command buffer. Sprite
 * pictures go another way: setSprites acquires and submits its own command buffer and keeps a
 * texture per slot number. The release functions empty the slots and the streams.
 */
#include "render/sdlgpu/scene_gpu.h"

#include <algorithm>
#include <cstring>

namespace wrn::render {

namespace {

// Eight floats per vertex: x, y, u, v, then red, green, blue, alpha. writeSprite fills exactly
// this layout, so the size and the writes there must change together.
constexpr std::uint32_t kSpriteVertexBytes = 32;
constexpr std::uint32_t kSpriteVertices = 6;
constexpr std::uint32_t kParticleVertexBytes = sizeof(scene::ParticleVertex);

// Makes sure the stream's GPU buffer holds `count` units, growing it to max(count, 2 x capacity); false when it
// could not be made, which leaves capacity 0 so that the next frame tries again.
bool growBuffer(SDL_GPUDevice* device, SdlGpuRenderer::StreamBuffers& stream, std::uint32_t count,
                std::uint32_t unitBytes, SDL_GPUBufferUsageFlags usage) {
    // The old contents are not carried over when the buffer is remade, which suits callers that
    // upload their whole list after growing.
    if (count <= stream.capacity) return true;
    if (stream.buffer) SDL_ReleaseGPUBuffer(device, stream.buffer);
    stream.buffer = nullptr;
    // Doubling keeps a slowly growing list from remaking the buffer every time: at capacity 100, a
    // count of 120 gives 200, while a count of 500 gives 500. The sum is done in 64 bits so that
    // the size test below sees the true value.
    const std::uint64_t capacity = std::max<std::uint64_t>(count, std::uint64_t{stream.capacity} * 2);
    // Cleared before either failure return, so capacity never claims room in a buffer that is
    // gone.
    stream.capacity = 0;
    if (capacity * unitBytes > 0xFFFFFFFFu) return false;
    const SDL_GPUBufferCreateInfo info{usage, static_cast<std::uint32_t>(capacity * unitBytes), 0};
    stream.buffer = SDL_CreateGPUBuffer(device, &info);
    if (!stream.buffer) return false;
    stream.capacity = static_cast<std::uint32_t>(capacity);
    return true;
}

// Opens its own copy pass, so the caller must have no other pass open on this command buffer. The
// transfer buffer must be unmapped by then.
void recordUpload(SDL_GPUCommandBuffer* commands, const SdlGpuRenderer::StreamBuffers& stream, std::uint32_t bytes,
                  bool cycle) {
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
    const SDL_GPUTransferBufferLocation from{stream.upload.buffer, 0};
    const SDL_GPUBufferRegion to{stream.buffer, 0, bytes};
    SDL_UploadToGPUBuffer(copy, &from, &to, cycle);
    SDL_EndGPUCopyPass(copy);
}

// Writes 48 floats at `out`: two triangles sharing the diagonal from (x0, y0) to (x1, y1), so no
// index buffer is needed. The one colour is repeated on all six vertices.
void writeSprite(const Sprite& sprite, float* out) {
    const float corners[kSpriteVertices][4] = {
        {sprite.x0, sprite.y0, sprite.u0, sprite.v0}, {sprite.x1, sprite.y0, sprite.u1, sprite.v0},
        {sprite.x1, sprite.y1, sprite.u1, sprite.v1}, {sprite.x0, sprite.y0, sprite.u0, sprite.v0},
        {sprite.x1, sprite.y1, sprite.u1, sprite.v1}, {sprite.x0, sprite.y1, sprite.u0, sprite.v1},
    };
    for (const auto& corner : corners) {
        std::copy(std::begin(corner), std::end(corner), out);
        out[4] = sprite.red;
        out[5] = sprite.green;
        out[6] = sprite.blue;
        out[7] = sprite.alpha;
        out += kSpriteVertexBytes / sizeof(float);
    }
}

// Puts one picture into its slot, remaking the slot's texture only when the size changes.
void fillSlot(SDL_GPUDevice* device, render_detail::UploadPass& pass, SdlGpuRenderer::SpriteSlots& slots,
              std::size_t number, const scene::Image& picture) {
    // Slots between the old end and `number` stay null: with two slots, number 4 resizes to five
    // and leaves 2 and 3 empty. Both vectors grow together because they share the index.
    if (number >= slots.textures.size()) {
        slots.textures.resize(number + 1, nullptr);
        slots.sizes.resize(number + 1, {0, 0});
    }
    SDL_GPUTexture*& texture = slots.textures[number];
    const std::array<std::uint32_t, 2> size{picture.width, picture.height};
    if (!texture || slots.sizes[number] != size) {
        if (texture) SDL_ReleaseGPUTexture(device, texture);
        texture = render_detail::makeTexture(device, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, SDL_GPU_TEXTUREUSAGE_SAMPLER,
                                             picture.width, picture.height);
        // A failed creation stores size 0 x 0 beside the null texture, and the null alone makes
        // the next call try again.
        slots.sizes[number] = texture ? size : std::array<std::uint32_t, 2>{0, 0};
        if (!texture) return;
    }
    const render_detail::Staged staged = pass.stage(picture.pixels.data(), picture.pixels.size());
    if (!staged.buffer) return;
    const SDL_GPUTextureTransferInfo from{staged.buffer, staged.offset, picture.width, picture.height};
    const SDL_GPUTextureRegion to{texture, 0, 0, 0, 0, 0, picture.width, picture.height, 1};
    // Cycling: a frame still drawing the old picture keeps it.
    SDL_UploadToGPUTexture(pass.copy, &from, &to, true);
}

} // namespace

// Slots not named in the list keep their pictures. Entries with a negative number, a null picture
// or no pixels are skipped without affecting the others.
void SdlGpuRenderer::setSprites(const std::vector<std::pair<int, const scene::Image*>>& pictures) {
    if (pictures.empty()) return;
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
    if (!commands) return;
    {
        render_detail::UploadPass pass(gpu, commands, SDL_BeginGPUCopyPass(commands));
        for (const auto& [number, picture] : pictures)
            if (number >= 0 && picture && hasPixels(*picture))
                fillSlot(gpu, pass, slots, static_cast<std::size_t>(number), *picture);
        // The copy pass has to end before the command buffer is submitted, as SDL allows no
        // submission with a pass still open.
        pass.end();
    }
    generatePendingLevels(commands);
    SDL_SubmitGPUCommandBuffer(commands);
    recordedSubmitted();
}

void SdlGpuRenderer::releaseSprites() {
    for (SDL_GPUTexture* texture : slots.textures)
        if (texture) SDL_ReleaseGPUTexture(gpu, texture);
    slots = {};
}

void SdlGpuRenderer::uploadSpriteVertices(SDL_GPUCommandBuffer* commands) {
    // The limit keeps the byte count within 32 bits: a sprite takes 6 x 32 = 192 bytes, so at most
    // 22369621 sprites pass.
    if (sprites.empty() || sprites.size() > 0xFFFFFFFFu / (kSpriteVertices * kSpriteVertexBytes)) return;
    const auto count = static_cast<std::uint32_t>(sprites.size());
    // Capacity is counted in vertices here, not sprites: 10 sprites ask for 60 units, which is
    // 1920 bytes.
    if (!growBuffer(gpu, spriteBuffers, count * kSpriteVertices, kSpriteVertexBytes, SDL_GPU_BUFFERUSAGE_VERTEX))
        return;
    const std::uint32_t bytes = count * kSpriteVertices * kSpriteVertexBytes;
    auto* out = static_cast<float*>(render_detail::mapStream(gpu, spriteBuffers.upload, bytes));
    if (!out) return;
    for (const Sprite& sprite : sprites) {
        writeSprite(sprite, out);
        out += kSpriteVertices * kSpriteVertexBytes / sizeof(float);
    }
    SDL_UnmapGPUTransferBuffer(gpu, spriteBuffers.upload.buffer);
    recordUpload(commands, spriteBuffers, bytes, false);
}

void SdlGpuRenderer::uploadParticleVertices(SDL_GPUCommandBuffer* commands) {
    const std::vector<scene::ParticleVertex>& list = particleVertices;
    if (list.empty() || list.size() > 0xFFFFFFFFu / kParticleVertexBytes) return;
    const auto count = static_cast<std::uint32_t>(list.size());
    // One unit is one whole vertex, so `count` is the list size, and the list can be copied as it
    // lies in memory.
    if (!growBuffer(gpu, particleBuffers, count, kParticleVertexBytes, SDL_GPU_BUFFERUSAGE_VERTEX)) return;
    const std::uint32_t bytes = count * kParticleVertexBytes;
    void* out = render_detail::mapStream(gpu, particleBuffers.upload, bytes);
    if (!out) return;
    std::memcpy(out, list.data(), bytes);
    SDL_UnmapGPUTransferBuffer(gpu, particleBuffers.upload.buffer);
    recordUpload(commands, particleBuffers, bytes, false);
}

void SdlGpuRenderer::uploadJoints(SDL_GPUCommandBuffer* commands) {
    // Unlike the vertex streams, the joints are sent only after the pool changed; otherwise the
    // GPU buffer still holds the last upload.
    if (!poolChanged || pool.empty() || pool.size() > 0xFFFFFFFFu / sizeof(float)) return;
    const auto count = static_cast<std::uint32_t>(pool.size());
    if (!growBuffer(gpu, jointBuffers, count, sizeof(float), SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ)) return;
    const auto bytes = static_cast<std::uint32_t>(count * sizeof(float));
    void* out = render_detail::mapStream(gpu, jointBuffers.upload, bytes);
    if (!out) return;
    std::memcpy(out, pool.data(), bytes);
    SDL_UnmapGPUTransferBuffer(gpu, jointBuffers.upload.buffer);
    // Cleared only after the data has been written, so a failed growth or mapping above leaves the
    // flag set and the next call tries again.
    poolChanged = false;
    jointsRecorded = true;
    // Cycling lets a frame still in flight keep reading its old joints. Nothing is lost by it,
    // since the whole pool is written each time.
    recordUpload(commands, jointBuffers, bytes, true);
}

void SdlGpuRenderer::releaseStreams() {
    // Each stream is reset after its release, so no released handle stays behind for a later
    // upload to use.
    for (StreamBuffers* stream : {&jointBuffers, &spriteBuffers, &particleBuffers}) {
        if (stream->buffer) SDL_ReleaseGPUBuffer(gpu, stream->buffer);
        render_detail::releaseStream(gpu, stream->upload);
        *stream = {};
    }
}

} // namespace wrn::render
