/*
 * Draws test triangles with pipelines chosen by the caller and returns colour and depth as plain
 * arrays that a test can check texel by texel. A test calls setTriangles first, which fills the
 * vertex and skin buffers, then drawn, whose Draw entries each pick a pipeline and one of those
 * triangles. drawn clears both targets, records the draws in the order given, waits for the GPU
 * and downloads both textures. Uploads and downloads go through copyPass and submitAndWait, so
 * their GPU work is over before the staging memory is read or released.
 */
#pragma once

// The back-end's scene pipelines drawing clip-space triangles through the plain scene shaders into a 64 × 64
// colour and depth target of the test's own, read back after each pass.

#include "render/plan/draw_uniforms.h"
#include "support/renderer_harness.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace wrn::test {

class SceneTarget : public RendererHarness {
public:
    static constexpr Uint32 kSide = 64;
    static constexpr std::size_t kFloatsPerVertex = 17; // the 68-byte mesh vertex
    // Bytes per vertex in the second vertex stream, which is bound only for skinned draws.
    static constexpr std::size_t kSkinBytes = 32;

    using Corner = std::array<float, 3>; // clip x, y, z with w = 1
    using Triangle = std::array<Corner, 3>;
    using Colour = std::array<float, 4>;
    using Texel = std::array<std::uint8_t, 4>;

    struct Draw {
        SDL_GPUGraphicsPipeline* pipeline;
        int triangle; // index into the triangles given to SetUpTriangles
        Colour diffuse;
        bool skinned = false;
    };

    struct Picture {
        std::vector<std::uint8_t> rgba;
        std::vector<float> depth;
        // Rows are packed without padding, four bytes per texel: at(2, 1) starts at byte (1 * 64 +
        // 2) * 4 = 264. Nothing checks the range, so x and y must lie in 0 to 63.
        Texel at(int x, int y) const {
            const std::size_t i = (static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)) * 4;
            return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
        }
        // One float per texel, so depthAt(2, 1) reads element 66, with the same range rule as at.
        float depthAt(int x, int y) const { return depth[static_cast<std::size_t>(y) * kSide + std::size_t(x)]; }
    };

protected:
    void SetUp() override {
        RendererHarness::SetUp();
        renderer = make();
        gpu = renderer->gpuDevice();
        // A pipeline's colour format has to equal that of the pass it draws in. Pinning the
        // swapchain format to the one used for the target below stops the test early where the two
        // would differ.
        ASSERT_EQ(SDL_GetGPUSwapchainTextureFormat(gpu, platform::sdlWindow(*window)),
                  SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM);
        colour = texture(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                         SDL_GPU_TEXTUREUSAGE_COLOR_TARGET | SDL_GPU_TEXTUREUSAGE_SAMPLER);
        depth = texture(SDL_GPU_TEXTUREFORMAT_D32_FLOAT, SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET);
    }

    void TearDown() override {
        // Runs even when an assertion in SetUp returned early, hence the null checks. The handles
        // go back while the device is still there, before the renderer that supplied it is reset.
        if (gpu) {
            for (SDL_GPUBuffer* buffer : {vertices, skin})
                if (buffer) SDL_ReleaseGPUBuffer(gpu, buffer);
            for (SDL_GPUTexture* made : {colour, depth})
                if (made) SDL_ReleaseGPUTexture(gpu, made);
        }
        renderer.reset();
        RendererHarness::TearDown();
    }

    // Uploads the triangles as mesh vertices (positions set, white and opaque as packing makes a vertex without
    // colours) and a zero skin stream.
    void setTriangles(const std::vector<Triangle>& triangles) {
        // Zero-filled, so the vertex fields not written below stay zero. Each triangle has three
        // vertices of its own and there is no index buffer.
        std::vector<float> mesh(triangles.size() * 3 * kFloatsPerVertex, 0.0f);
        for (std::size_t t = 0; t < triangles.size(); ++t)
            for (std::size_t c = 0; c < 3; ++c) {
                // Triangle 1, corner 2 is vertex 5 and starts at float 85.
                float* vertex = &mesh[(t * 3 + c) * kFloatsPerVertex];
                std::memcpy(vertex, triangles[t][c].data(), sizeof(Corner));
                vertex[8] = 1;                             // alpha
                std::fill(vertex + 11, vertex + 14, 1.0f); // colour
            }
        vertices = buffer(mesh.data(), static_cast<Uint32>(mesh.size() * sizeof(float)));
        // One zeroed record per vertex, so a skinned draw can use the same vertex range in both
        // streams.
        const std::vector<std::uint8_t> zeros(triangles.size() * 3 * kSkinBytes, 0);
        skin = buffer(zeros.data(), static_cast<Uint32>(zeros.size()));
    }

    // One pass that clears to `destination` and `clearDepth`, then draws; the target as it is afterwards.
    Picture drawn(const Colour& destination, float clearDepth, const std::vector<Draw>& draws) {
        // All draws share one pass, so later ones blend with and depth-test against earlier ones;
        // nothing carries over from a previous call because both targets are cleared.
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
        SDL_GPUColorTargetInfo colourInfo{};
        colourInfo.texture = colour;
        colourInfo.clear_color = {destination[0], destination[1], destination[2], destination[3]};
        colourInfo.load_op = SDL_GPU_LOADOP_CLEAR;
        // Both targets are stored, since the downloads after the pass read what it left in them.
        colourInfo.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPUDepthStencilTargetInfo depthInfo{};
        depthInfo.texture = depth;
        depthInfo.clear_depth = clearDepth;
        depthInfo.load_op = SDL_GPU_LOADOP_CLEAR;
        depthInfo.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, &colourInfo, 1, &depthInfo);
        EXPECT_NE(pass, nullptr) << SDL_GetError();
        for (const Draw& draw : draws)
            record(commands, pass, draw);
        SDL_EndGPURenderPass(pass);
        submitAndWait(commands);
        Picture picture;
        picture.rgba = download(colour, kSide * kSide * 4);
        const std::vector<std::uint8_t> depthBytes = download(depth, kSide * kSide * 4);
        picture.depth.resize(kSide * kSide);
        // D32_FLOAT is four bytes per texel, so the 16384 downloaded bytes fill the 4096 floats
        // exactly.
        std::memcpy(picture.depth.data(), depthBytes.data(), depthBytes.size());
        return picture;
    }

    std::unique_ptr<render::SdlGpuRenderer> renderer;
    // Obtained from the renderer and never destroyed here; valid only while the renderer lives.
    SDL_GPUDevice* gpu = nullptr;

private:
    void record(SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass, const Draw& draw) {
        // A failed assertion returns from this function only: the draw is left out and drawn goes
        // on to end and submit the pass.
        ASSERT_NE(draw.pipeline, nullptr);
        render::DrawUniforms uniforms{};
        uniforms.viewProj = render::Mat4{}.m;
        uniforms.model = render::Mat4{}.m;
        uniforms.diffuse = draw.diffuse;
        uniforms.unlit = 1;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&uniforms);
        SDL_BindGPUGraphicsPipeline(pass, draw.pipeline);
        const std::array<SDL_GPUBufferBinding, 2> streams{{{vertices, 0}, {skin, 0}}};
        // An unskinned draw binds the mesh stream alone; a skinned one adds the skin stream in
        // slot 1.
        SDL_BindGPUVertexBuffers(pass, 0, streams.data(), draw.skinned ? 2 : 1);
        std::array<SDL_GPUBuffer*, 2> storage{renderer->placeholderStorage(), renderer->placeholderStorage()};
        // The placeholders fill the storage slots: two in the vertex stage for skinned draws, two
        // in the fragment stage for every draw.
        if (draw.skinned) SDL_BindGPUVertexStorageBuffers(pass, 0, storage.data(), 2);
        SDL_BindGPUFragmentStorageBuffers(pass, 0, storage.data(), 2);
        // The two stages get separate ranges of the same struct. Pushed uniforms hold for the
        // draws recorded after them, so they are pushed again for each draw.
        SDL_PushGPUVertexUniformData(commands, 0, bytes, render::DrawUniforms::kVertexBytes);
        SDL_PushGPUFragmentUniformData(commands, 0, bytes + render::DrawUniforms::kFragmentOffset,
                                       render::DrawUniforms::kFragmentBytes);
        // Three vertices from the triangle's first one: triangle 2 starts at vertex 6.
        SDL_DrawGPUPrimitives(pass, 3, 1, static_cast<Uint32>(draw.triangle * 3), 0);
    }

    SDL_GPUTexture* texture(SDL_GPUTextureFormat format, SDL_GPUTextureUsageFlags usage) {
        const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D, format, usage, kSide, kSide, 1, 1,
                                            SDL_GPU_SAMPLECOUNT_1,  0};
        SDL_GPUTexture* made = SDL_CreateGPUTexture(gpu, &info);
        EXPECT_NE(made, nullptr) << SDL_GetError();
        return made;
    }

    void submitAndWait(SDL_GPUCommandBuffer* commands) {
        // The fence is what lets callers read a transfer buffer or release it as soon as this
        // returns.
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        ASSERT_NE(fence, nullptr) << SDL_GetError();
        EXPECT_TRUE(SDL_WaitForGPUFences(gpu, true, &fence, 1));
        SDL_ReleaseGPUFence(gpu, fence);
    }

    void copyPass(const std::function<void(SDL_GPUCopyPass*)>& steps) {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
        SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
        // The steps run before this function returns, so a lambda may capture the caller's locals
        // by reference.
        steps(pass);
        SDL_EndGPUCopyPass(pass);
        submitAndWait(commands);
    }

    SDL_GPUBuffer* buffer(const void* data, Uint32 size) {
        const SDL_GPUBufferCreateInfo info{SDL_GPU_BUFFERUSAGE_VERTEX, size, 0};
        SDL_GPUBuffer* made = SDL_CreateGPUBuffer(gpu, &info);
        const SDL_GPUTransferBufferCreateInfo transferInfo{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, size, 0};
        SDL_GPUTransferBuffer* source = SDL_CreateGPUTransferBuffer(gpu, &transferInfo);
        std::memcpy(SDL_MapGPUTransferBuffer(gpu, source, false), data, size);
        // SDL wants the transfer buffer unmapped before an upload from it is recorded.
        SDL_UnmapGPUTransferBuffer(gpu, source);
        copyPass([&](SDL_GPUCopyPass* pass) {
            const SDL_GPUTransferBufferLocation from{source, 0};
            const SDL_GPUBufferRegion to{made, 0, size};
            SDL_UploadToGPUBuffer(pass, &from, &to, false);
        });
        SDL_ReleaseGPUTransferBuffer(gpu, source);
        return made;
    }

    // Reads mip 0 of the whole target. The size must be 16384, four bytes for each of the 64 x 64
    // texels, which holds for both formats used here.
    std::vector<std::uint8_t> download(SDL_GPUTexture* from, Uint32 size) {
        const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, size, 0};
        SDL_GPUTransferBuffer* target = SDL_CreateGPUTransferBuffer(gpu, &info);
        copyPass([&](SDL_GPUCopyPass* pass) {
            const SDL_GPUTextureRegion region{from, 0, 0, 0, 0, 0, kSide, kSide, 1};
            // Zero for row length and layer height means tightly packed, which is the layout
            // Picture indexes.
            const SDL_GPUTextureTransferInfo to{target, 0, 0, 0};
            SDL_DownloadFromGPUTexture(pass, &region, &to);
        });
        // Mapped only after copyPass has waited for the copy; earlier the memory might not hold
        // the texels yet.
        const auto* mapped = static_cast<const std::uint8_t*>(SDL_MapGPUTransferBuffer(gpu, target, false));
        std::vector<std::uint8_t> bytes(mapped, mapped + size);
        SDL_UnmapGPUTransferBuffer(gpu, target);
        SDL_ReleaseGPUTransferBuffer(gpu, target);
        return bytes;
    }

    // Null until made, which is how TearDown knows what there is to release.
    SDL_GPUTexture* colour = nullptr;
    SDL_GPUTexture* depth = nullptr;
    SDL_GPUBuffer* vertices = nullptr;
    SDL_GPUBuffer* skin = nullptr;
};

} // namespace wrn::test
