/*
 * Gives drawing tests a fixture whose helpers follow the order of a draw. shader and pipelineInfo
 * feed pipeline, target makes the texture that colourTarget describes, renderPass records and
 * submits the draw, and pixels reads the result, from which pixelAt picks a texel. renderPass
 * returns after the GPU has finished, so no further wait is needed before reading. The objects
 * handed out belong to the test, which releases them through the device.
 */
#pragma once

// Shaders from GLSL text, pipelines with the renderer's usual state, targets to draw into and read back.

#include "compat/sdl3_gpu_support.h"

#include <array>
#include <string>

namespace wrn::test::gpu {

// The zero defaults let a test name just the counts it uses. The order differs from SDL's create
// info, so shader passes them on field by field.
struct ShaderCounts {
    Uint32 samplers = 0;
    Uint32 uniformBuffers = 0;
    Uint32 storageBuffers = 0;
    Uint32 storageTextures = 0;
};

// Three vertices covering the whole target without a vertex buffer: gl_VertexID picks the corner.
constexpr const char* kFullTargetVertex = R"(
void main0() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.5, 1.0);
}
)";

class GpuDrawTest : public GpuTest {
protected:
    // The code size is the text's length without a terminator, and the entry point must be called
    // main0. The result isn't checked here, so a caller has to test for null itself.
    SDL_GPUShader* shader(SDL_GPUShaderStage stage, const std::string& source, ShaderCounts counts = {}) {
        const SDL_GPUShaderCreateInfo info{source.size(),
                                           reinterpret_cast<const Uint8*>(source.data()),
                                           "main0",
                                           SDL_GPU_SHADERFORMAT_PRIVATE,
                                           stage,
                                           counts.samplers,
                                           counts.storageTextures,
                                           counts.storageBuffers,
                                           counts.uniformBuffers,
                                           0};
        return SDL_CreateGPUShader(device, &info);
    }

    // A pipeline state with one colour target of `format`, no blending, no depth, no culling.
    static SDL_GPUGraphicsPipelineCreateInfo pipelineInfo(SDL_GPUShader* vertex, SDL_GPUShader* fragment,
                                                          const SDL_GPUColorTargetDescription* target) {
        SDL_GPUGraphicsPipelineCreateInfo info{};
        info.vertex_shader = vertex;
        info.fragment_shader = fragment;
        info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
        info.rasterizer_state.enable_depth_clip = true;
        info.multisample_state.sample_count = SDL_GPU_SAMPLECOUNT_1;
        // Has no effect until a test also turns on the depth test, which the zeroed state leaves
        // off.
        info.depth_stencil_state.compare_op = SDL_GPU_COMPAREOP_GREATER_OR_EQUAL;
        // Only the pointer is kept, so the description must live until the pipeline has been
        // created.
        info.target_info.color_target_descriptions = target;
        // A null target gives a pipeline with no colour output, for passes that write depth alone.
        info.target_info.num_color_targets = target == nullptr ? 0 : 1;
        return info;
    }

    SDL_GPUGraphicsPipeline* pipeline(const SDL_GPUGraphicsPipelineCreateInfo& info) {
        SDL_GPUGraphicsPipeline* made = SDL_CreateGPUGraphicsPipeline(device, &info);
        // ASSERT can't be used in a function that returns a value, so a failure is recorded and
        // null still reaches the caller.
        EXPECT_NE(made, nullptr) << SDL_GetError();
        return made;
    }

    SDL_GPUTexture* target(SDL_GPUTextureFormat format, Uint32 w, Uint32 h,
                           SDL_GPUSampleCount samples = SDL_GPU_SAMPLECOUNT_1) {
        // D32_FLOAT is the one format treated as depth here. Another depth format would wrongly
        // get colour usage.
        const bool depth = format == SDL_GPU_TEXTUREFORMAT_D32_FLOAT;
        SDL_GPUTextureUsageFlags usage =
            depth ? SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET : SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
        // SDL doesn't allow a multisampled texture to be sampled, so the usage is added only for a
        // single sample.
        if (samples == SDL_GPU_SAMPLECOUNT_1) {
            usage |= SDL_GPU_TEXTUREUSAGE_SAMPLER;
        }
        const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D, format, usage, w, h, 1, 1, samples, 0};
        SDL_GPUTexture* made = SDL_CreateGPUTexture(device, &info);
        EXPECT_NE(made, nullptr) << SDL_GetError();
        return made;
    }

    // Copies size bytes from data through a transfer buffer, so data must hold at least that many.
    SDL_GPUBuffer* filledBuffer(SDL_GPUBufferUsageFlags usage, const void* data, Uint32 size) {
        const SDL_GPUBufferCreateInfo info{usage, size, 0};
        SDL_GPUBuffer* buffer = SDL_CreateGPUBuffer(device, &info);
        Bytes bytes(size);
        std::memcpy(bytes.data(), data, size);
        SDL_GPUTransferBuffer* source = filledTransfer(bytes);
        copyPass([&](SDL_GPUCopyPass* pass) {
            const SDL_GPUTransferBufferLocation from{source, 0};
            const SDL_GPUBufferRegion to{buffer, 0, size};
            SDL_UploadToGPUBuffer(pass, &from, &to, false);
        });
        // SDL puts off the real release until the GPU no longer uses the buffer.
        SDL_ReleaseGPUTransferBuffer(device, source);
        return buffer;
    }

    static SDL_GPUColorTargetInfo colourTarget(SDL_GPUTexture* texture, SDL_GPULoadOp load = SDL_GPU_LOADOP_CLEAR,
                                               SDL_FColor clear = {0, 0, 0, 0}) {
        SDL_GPUColorTargetInfo info{};
        info.texture = texture;
        info.clear_color = clear;
        info.load_op = load;
        // Without a store the drawn texels could be dropped at the end of the pass, leaving
        // nothing to download.
        info.store_op = SDL_GPU_STOREOP_STORE;
        return info;
    }

    // Records one render pass with `draw` and waits for it.
    void renderPass(const SDL_GPUColorTargetInfo* colour, const SDL_GPUDepthStencilTargetInfo* depth,
                    const std::function<void(SDL_GPUCommandBuffer*, SDL_GPURenderPass*)>& draw) {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        // A null colour means zero colour targets, which allows a pass with depth only.
        SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, colour, colour == nullptr ? 0 : 1, depth);
        ASSERT_NE(pass, nullptr) << SDL_GetError();
        // Runs before this function returns, so the callback may capture locals by reference. It
        // must leave ending the pass and submitting to the lines below.
        draw(commands, pass);
        SDL_EndGPURenderPass(pass);
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        ASSERT_NE(fence, nullptr) << SDL_GetError();
        SDL_WaitForGPUFences(device, true, &fence, 1);
        SDL_ReleaseGPUFence(device, fence);
    }

    // The RGBA8 texels of a whole target.
    Bytes pixels(SDL_GPUTexture* texture, Uint32 w, Uint32 h, Uint32 texelBytes = 4) {
        // Widened before multiplying, so the size is computed in size_t. Formats with larger
        // texels must pass their own texelBytes.
        return download(texture, w, h, std::size_t{w} * h * texelBytes);
    }
};

// Expects four-byte texels in rows without padding, and coordinates inside the picture, as nothing
// is checked. At width 64, texel (4, 4) starts at (4 * 64 + 4) * 4 = 1040.
inline std::array<std::uint8_t, 4> pixelAt(const Bytes& texels, Uint32 width, Uint32 x, Uint32 y) {
    const std::size_t at = (std::size_t{y} * width + x) * 4;
    return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
}

} // namespace wrn::test::gpu
