// 64 MiB of 256 x 256 RGBA8 textures staged into a mapped transfer buffer at 512-byte steps, uploaded in one copy
// pass and fenced; beside it the same bytes through a mapped pixel-unpack buffer and glTextureSubImage2D, on the
// device's GL thread. Each side runs once untimed first, so neither pays the driver's first-use costs (storage
// made on first upload, buffers first mapped) inside its timing. Target: the layer at 0.8 times the raw rate or
// better.

#include <SDL3/SDL.h>
#include <gpu_layer_test.h>

#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

namespace hooks = wrn::sdl3::gpu_test;

constexpr Uint32 kSide = 256;
constexpr Uint32 kTextureBytes = kSide * kSide * 4;
constexpr int kTextures = 256; // 64 MiB
constexpr Uint32 kStep = 512;
// Each texture's bytes are rounded up to the step before multiplying. 256 x 256 x 4 = 262,144 is
// already 512 x 512, so nothing is added and the total is 67,108,864 bytes. The arithmetic is
// 32-bit: 16,384 textures of this size would reach 4 GiB and wrap.
constexpr Uint32 kStagedBytes = (kTextureBytes + kStep - 1) / kStep * kStep * kTextures;

// The textures and source bytes both benchmarks use, so they upload the same data to the same
// destinations. A null device marks failed setup; the vectors are then empty.
struct Scene {
    SDL_GPUDevice* device = nullptr;
    std::vector<SDL_GPUTexture*> textures;
    std::vector<std::uint8_t> texels;

    Scene() {
        if (!SDL_Init(SDL_INIT_VIDEO) ||
            (device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr)) == nullptr) {
            return;
        }
        const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D,
                                            SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                            SDL_GPU_TEXTUREUSAGE_SAMPLER,
                                            kSide,
                                            kSide,
                                            1,
                                            1,
                                            SDL_GPU_SAMPLECOUNT_1,
                                            0};
        for (int i = 0; i < kTextures; ++i) {
            textures.push_back(SDL_CreateGPUTexture(device, &info));
        }
        texels.resize(std::size_t{kTextureBytes} * kTextures);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            // A multiplicative hash gives varied, repeatable bytes. The product is formed first,
            // then shifted, and the cast keeps the low eight bits: index 1 gives 2654435761 >> 13
            // = 324027, which is stored as 187.
            texels[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        }
    }
    // Textures go back to the device before it is destroyed; after a failed setup the loop has
    // nothing to release.
    ~Scene() {
        for (SDL_GPUTexture* texture : textures) {
            SDL_ReleaseGPUTexture(device, texture);
        }
        SDL_DestroyGPUDevice(device);
        SDL_Quit();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

Scene& scene() {
    static Scene instance;
    return instance;
}

// Start of a texture's bytes in the staging memory, used for both the copy in and the upload out
// on each side. Texture 3 starts at 786,432. The rounding must stay the same as in kStagedBytes,
// or the last texture could run past the buffer.
Uint32 stagedOffset(int texture) {
    return static_cast<Uint32>(texture) * ((kTextureBytes + kStep - 1) / kStep * kStep);
}

// Times the copy into staging memory, the recording, the submit and the wait together. The
// transfer buffer is created once, outside the loop, and reused by each upload.
void BM_LayerUploads(benchmark::State& state) {
    Scene& s = scene();
    if (s.device == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, kStagedBytes, 0};
    SDL_GPUTransferBuffer* staging = SDL_CreateGPUTransferBuffer(s.device, &info);
    const auto upload = [&] {
        // Cycling lets SDL hand out fresh memory if the GPU still uses the buffer. The old
        // contents are then not kept, which is fine because the loop writes all the textures
        // again.
        auto* mapped = static_cast<std::uint8_t*>(SDL_MapGPUTransferBuffer(s.device, staging, true));
        for (int i = 0; i < kTextures; ++i) {
            std::memcpy(mapped + stagedOffset(i), &s.texels[std::size_t{kTextureBytes} * i], kTextureBytes);
        }
        // The buffer has to be unmapped before the copy pass that reads it is submitted.
        SDL_UnmapGPUTransferBuffer(s.device, staging);
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(s.device);
        SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
        for (int i = 0; i < kTextures; ++i) {
            // The two zeros for row length and layer height mean the texels are tightly packed.
            const SDL_GPUTextureTransferInfo from{staging, stagedOffset(i), 0, 0};
            const SDL_GPUTextureRegion to{s.textures[i], 0, 0, 0, 0, 0, kSide, kSide, 1};
            SDL_UploadToGPUTexture(pass, &from, &to, false);
        }
        SDL_EndGPUCopyPass(pass);
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        // The upload counts as done only when the GPU has finished it, so the byte rate covers the
        // transfer and not just the recording.
        SDL_WaitForGPUFences(s.device, true, &fence, 1);
        SDL_ReleaseGPUFence(s.device, fence);
    };
    upload();
    for (auto _ : state) {
        upload();
    }
    SDL_ReleaseGPUTransferBuffer(s.device, staging);
    // The cast comes first so that the product is 64-bit; 64 iterations already make 4 GiB, more
    // than 32 bits hold.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kTextureBytes * kTextures);
}
BENCHMARK(BM_LayerUploads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Entry points loaded once before the timing. The table is filled by position, so a change in
// member order has to be repeated in the initialiser.
struct RawGl {
    PFNGLCREATEBUFFERSPROC createBuffers;
    PFNGLDELETEBUFFERSPROC deleteBuffers;
    PFNGLNAMEDBUFFERSTORAGEPROC bufferStorage;
    PFNGLMAPNAMEDBUFFERRANGEPROC mapBuffer;
    PFNGLUNMAPNAMEDBUFFERPROC unmapBuffer;
    PFNGLBINDBUFFERPROC bindBuffer;
    PFNGLPIXELSTOREIPROC pixelStore;
    PFNGLTEXTURESUBIMAGE2DPROC textureSubImage;
};

template <typename Function> Function load(const char* name) {
    return reinterpret_cast<Function>(hooks::glProcAddress(name));
}

// Uploads through one pixel-unpack buffer, with the same offsets and source bytes as the layer's
// side. Mapping, copying and uploading all happen inside one job on the GL thread.
void BM_RawGlUploads(benchmark::State& state) {
    Scene& s = scene();
    if (s.device == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const RawGl gl{load<PFNGLCREATEBUFFERSPROC>("glCreateBuffers"),
                   load<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers"),
                   load<PFNGLNAMEDBUFFERSTORAGEPROC>("glNamedBufferStorage"),
                   load<PFNGLMAPNAMEDBUFFERRANGEPROC>("glMapNamedBufferRange"),
                   load<PFNGLUNMAPNAMEDBUFFERPROC>("glUnmapNamedBuffer"),
                   load<PFNGLBINDBUFFERPROC>("glBindBuffer"),
                   load<PFNGLPIXELSTOREIPROC>("glPixelStorei"),
                   load<PFNGLTEXTURESUBIMAGE2DPROC>("glTextureSubImage2D")};
    // GL names are looked up beforehand, so the timed part only indexes them.
    std::vector<GLuint> names;
    for (SDL_GPUTexture* texture : s.textures) {
        names.push_back(hooks::describe(texture).glName);
    }
    GLuint unpack = 0;
    hooks::runOnGlThread(s.device, [&] {
        gl.createBuffers(1, &unpack);
        // This storage is immutable in size and may only be written through a mapping. It is not
        // persistent, so it has to be unmapped before GL reads from it.
        gl.bufferStorage(unpack, kStagedBytes, nullptr, GL_MAP_WRITE_BIT);
    });
    const auto upload = [&] {
        hooks::runOnGlThread(s.device, [&] {
            // Invalidating drops the old contents, so the driver can supply new memory instead of
            // waiting for earlier uploads. That requires rewriting whatever is read later, which
            // the loop does.
            auto* mapped = static_cast<std::uint8_t*>(
                gl.mapBuffer(unpack, 0, kStagedBytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
            for (int i = 0; i < kTextures; ++i) {
                std::memcpy(mapped + stagedOffset(i), &s.texels[std::size_t{kTextureBytes} * i], kTextureBytes);
            }
            gl.unmapBuffer(unpack);
            gl.bindBuffer(GL_PIXEL_UNPACK_BUFFER, unpack);
            // Zero makes the row length follow the image width, so a value left by other code on
            // this context cannot skew the rows.
            gl.pixelStore(GL_UNPACK_ROW_LENGTH, 0);
            for (int i = 0; i < kTextures; ++i) {
                // With an unpack buffer bound, the last argument is a byte offset into it and not
                // an address, hence the cast of the offset to a pointer.
                gl.textureSubImage(names[static_cast<std::size_t>(i)], 0, 0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE,
                                   reinterpret_cast<const void*>(std::uintptr_t{stagedOffset(i)}));
            }
            // Left bound, the buffer would make later uploads on this context treat their client
            // pointers as offsets.
            gl.bindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        });
    };
    upload();
    for (auto _ : state) {
        upload();
    }
    hooks::runOnGlThread(s.device, [&] { gl.deleteBuffers(1, &unpack); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kTextureBytes * kTextures);
}
BENCHMARK(BM_RawGlUploads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
